// Calendar entries and birthdays entered by hand: runs of whole days, single
// duties, birthdays, deletion, and the rebuild that follows a save.
//
// May 2020: home-base local time is UTC + 2.

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DateTyping.h"
#include "Flugbuchitem.h"
#include "LogbookServices.h"
#include "ModelEventEintrag.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewEventEintrag.h"
#include "ViewModelEventEintrag.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

TDateTime May(int d)
{
    return EncodeDate(2020, 5, d);
}

class EventEintragTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::Global);
        LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
            EXPECT_FALSE(silent);
            rebuilds.append(d);
        };
    }
    void TearDown() override { ClosePersonalDb(); }

    tarv::test::ScopedValue<TLogbookServices> services{LogbookServices()};

    // The view model's buffer as the dialog fills it, then "Eintragen".
    void Enter(TEventEintragViewModel& vm, TDateTime von, TDateTime bis, TDateTime vonTime = 0, TDateTime bisTime = 0,
               const QString& jahr = QString(), const QString& name = QString())
    {
        vm.Event()->SetVonDate(von);
        vm.Event()->SetBisDate(bis);
        vm.Event()->SetVonTime(vonTime);
        vm.Event()->SetBisTime(bisTime);
        vm.Event()->SetJahr(jahr);
        vm.Event()->SetName(name);
        vm.Einfuegen();
    }

    QStringList Lines(TEventEintragViewModel& vm)
    {
        QStringList lines;
        for (TBaseEintrag* item : vm.EventListe()->Items())
            lines << item->DisplayText();
        return lines;
    }

    tarv::test::FixedNow now{May(15) + 0.5};
    tarv::test::ScriptedDialogs dialogs;
    QList<TDateTime> rebuilds;
};

}  // namespace

TEST_F(EventEintragTest, WholeDaysFormOneRunStoredDayByDayAndRebuiltFromTheFirst)
{
    TEventEintragViewModel vm;
    vm.EinlesenTyp(6);  // OFF
    Enter(vm, May(1), May(3));
    EXPECT_EQ(Lines(vm), QStringList{"**neu** 01.05.2020 - 03.05.2020"});
    EXPECT_TRUE(Rows("select * from flugdat").isEmpty());  // nothing written before the save

    vm.Abspeichern();
    EXPECT_EQ(Rows("select Tag, Leg, Typ from flugdat order by Tag"),
              (QStringList{"2020-05-01|0|6", "2020-05-02|0|6", "2020-05-03|0|6"}));
    EXPECT_EQ(rebuilds, QList<TDateTime>{May(1)});

    // Loaded again: one run; a day after it joins the run, which is then written again.
    vm.EinlesenTyp(6);
    EXPECT_EQ(Lines(vm), QStringList{"01.05.2020 - 03.05.2020"});
    Enter(vm, May(4), May(4));
    Enter(vm, May(20), May(20));
    EXPECT_EQ(Lines(vm), (QStringList{"**neu** 01.05.2020 - 04.05.2020", "**neu** 20.05.2020 - 20.05.2020"}));
    vm.EinlesenTyp(2);  // changing the type saves first
    EXPECT_EQ(Rows("select Tag from flugdat order by Tag"),
              (QStringList{"2020-05-01", "2020-05-02", "2020-05-03", "2020-05-04", "2020-05-20"}));
    EXPECT_EQ(rebuilds.size(), 2);
    EXPECT_EQ(rebuilds.last(), May(1));

    // Closing without changes writes nothing and rebuilds nothing.
    vm.Abspeichern();
    EXPECT_EQ(rebuilds.size(), 2);
    EXPECT_EQ(vm.EventListe()->Speichern(), 0.0);
}

TEST_F(EventEintragTest, DutiesWithTimesCarryTheirCodesAndPlaces)
{
    struct Case {
        int typ;
        QString jahr, name;
        QString flugnr, von, bemerkung, line;
    };
    const QList<Case> cases = {
        {8, "x", "FRA", "MED", "FRA", "", "**neu** 01.05.2020 : 08:00:00 - 10:30:00 Ort : FRA"},
        {4, "", "MUC", "EM", "MUC", "", "**neu** 02.05.2020 : 08:00:00 - 10:30:00 Ort : MUC"},
        {3, "sim12345", "FRA", "SIM1234", "FRA", "",
         "**neu** 03.05.2020 : 08:00:00 - 10:30:00 Kürzel : SIM1234 Ort : FRA"},
        {5, "bür", "Meeting", "BÜR", "", "Meeting", "**neu** 04.05.2020 : 08:00:00 - 10:30:00 Kürzel : BÜR"},
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        TEventEintragViewModel vm;
        vm.EinlesenTyp(c.typ);
        Enter(vm, May(day), May(day), 8 * OneHour, 10.5 * OneHour, c.jahr, c.name);
        ++day;
        EXPECT_EQ(Lines(vm), QStringList{c.line});
        vm.Abspeichern();
        EXPECT_EQ(Rows(QStringLiteral("select Flugnr, Von, Nach, Bemerkung from flugdat where Typ = %1").arg(c.typ)),
                  QStringList{c.flugnr + "|" + c.von + "|" + c.von + "|" + c.bemerkung});
    }
    // Each duty with times is an item of its own, also on consecutive days.
    TEventEintragViewModel vm;
    vm.EinlesenTyp(8);
    Enter(vm, May(6), May(6), 8 * OneHour, 9 * OneHour, "", "HAM");
    vm.Abspeichern();
    vm.EinlesenTyp(8);
    EXPECT_EQ(vm.EventListe()->Count(), 2);
}

TEST_F(EventEintragTest, ADutyPastMidnightIsOneEntry)
{
    struct Case {
        TDateTime day, von, bis;
    };
    // Times are UTC: 20:00 in May and 22:00 in January are late evening at home.
    const QList<Case> cases = {{May(1), 20 * OneHour, 2 * OneHour},
                               {EncodeDate(2020, 1, 10), 22 * OneHour, 2 * OneHour},
                               {May(3), 8 * OneHour, 12 * OneHour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from flugdat"));
        TEventEintragViewModel vm;
        vm.EinlesenTyp(3);  // SIM
        Enter(vm, c.day, c.day, c.von, c.bis, "sim1", "FRA");
        EXPECT_EQ(vm.EventListe()->Count(), 1);
        vm.Abspeichern();
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat")), QStringList{"1"});
    }
}

TEST_F(EventEintragTest, AnotherKindStartsWithEmptyFields)
{
    TEventEintragViewModel vm;
    vm.EinlesenTyp(3);
    Enter(vm, May(1), May(1), 8 * OneHour, 12 * OneHour, "sim1", "FRA");
    vm.EinlesenTyp(10);
    EXPECT_EQ(vm.Event()->Jahr(), QString());
    EXPECT_EQ(vm.Event()->Name(), QString());

    // The dialog shows the emptied fields.
    TEventEintragForm form;
    form.SelectTyp(1);  // SIM
    form.EditJahr()->setText("sim1");
    form.EditName()->setText("FRA");
    form.Eintragen();
    form.SelectTyp(8);  // Geburtstag
    EXPECT_EQ(form.EditJahr()->text(), QString());
    EXPECT_EQ(form.EditName()->text(), QString());
    form.SelectTyp(4);  // OFF: nothing of it was entered
    form.close();
}

TEST_F(EventEintragTest, EveryTimeAndTextFieldShownHasItsLabel)
{
    TEventEintragForm form;
    form.show();
    for (int i = 0; i < TEventEintragForm::TypCaptions.size(); ++i) {
        SCOPED_TRACE(TEventEintragForm::TypCaptions.at(i).toStdString());
        form.SelectTyp(i);
        QList<QWidget*> fields{form.VonDate(), form.BisDate(), form.BisTime(), form.EditJahr(), form.EditName()};
        for (QWidget* field : fields) {
            if (!field->isVisible())
                continue;
            bool labelled = false;
            for (QLabel* l : form.findChildren<QLabel*>())
                labelled = labelled || (l->buddy() == field && l->isVisible() && !l->text().isEmpty());
            EXPECT_TRUE(labelled) << field->metaObject()->className();
        }
    }
    form.close();
}

// The days and times are typed whole, key by key; the entry takes the day typed.
TEST_F(EventEintragTest, DatesAndTimesAreTakenAsTyped)
{
    TEventEintragForm form;
    form.SelectTyp(1);  // SIM: from and to with times
    tarv::test::ExpectDatesTypedWhole(form.VonDate(), dialogs,
                                      [&form] { return ToQDate(form.ViewModel()->Event()->VonDate()); });
    tarv::test::ExpectDatesTypedWhole(form.BisDate(), dialogs,
                                      [&form] { return ToQDate(form.ViewModel()->Event()->BisDate()); });
    tarv::test::ExpectTimesTypedWhole(form.VonTime(), dialogs);
    tarv::test::ExpectTimesTypedWhole(form.BisTime(), dialogs);
}

TEST_F(EventEintragTest, ItemsDeletedBeforeSavingLeaveStoredRowsAlone)
{
    // A stored OFF day and a stored birthday on the days the new items take.
    {
        TEventEintragViewModel vm;
        vm.EinlesenTyp(6);
        Enter(vm, May(10), May(10));
        vm.EinlesenTyp(10);
        Enter(vm, May(10), May(10), 0, 0, "1970", "Anna");
        vm.Abspeichern();
    }
    ASSERT_EQ(Rows("select Tag from flugdat"), QStringList{"2020-05-10"});
    rebuilds.clear();

    TEventEintragViewModel vm;
    vm.EinlesenTyp(7);  // part time on the same day, flagged for deletion at once
    Enter(vm, May(10), May(10));
    ASSERT_EQ(vm.EventListe()->Count(), 1);
    vm.Loeschen(vm.EventListe()->Items().first());
    EXPECT_EQ(Lines(vm), QStringList{"**gelöscht** 10.05.2020 - 10.05.2020"});
    vm.EinlesenTyp(10);  // saves
    EXPECT_EQ(Rows("select Tag, Leg, Typ from flugdat"), QStringList{"2020-05-10|0|6"});

    // The same birthday entered again and deleted before saving.
    Enter(vm, May(10), May(10), 0, 0, "1970", "Anna");
    vm.Loeschen(vm.EventListe()->Items().last());
    vm.Abspeichern();
    EXPECT_EQ(Rows("select Tag, Jahr, Name from geburtstag"), QStringList{"0510|1970|Anna"});
}

TEST_F(EventEintragTest, BirthdaysAreListedStoredOnceAndDeletedByTheirValues)
{
    TEventEintragViewModel vm;
    vm.EinlesenTyp(10);
    Enter(vm, May(7), May(7), 0, 0, "", "O'Brien");
    Enter(vm, EncodeDate(2021, 2, 28), EncodeDate(2021, 2, 28), 0, 0, "19x", "Berta");
    Enter(vm, May(7), May(7), 0, 0, "", "O'Brien");  // the same again: dropped when saved
    EXPECT_EQ(Lines(vm), (QStringList{"**neu** 07.05 O'Brien : Jahrgang --", "**neu** 28.02 Berta : Jahrgang --",
                                      "**neu** 07.05 O'Brien : Jahrgang --"}));
    vm.Abspeichern();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(Rows("select Tag, Jahr, Name from geburtstag order by Tag"),
              (QStringList{"0228|1000|Berta", "0507|1000|O'Brien"}));
    ASSERT_EQ(rebuilds.size(), 1);
    EXPECT_EQ(rebuilds.first(), EncodeDate(2000, 2, 28));  // birthdays live in the year 2000

    vm.EinlesenTyp(10);
    ASSERT_EQ(vm.EventListe()->Count(), 2);
    TBaseEintrag* obrien = nullptr;
    for (TBaseEintrag* item : vm.EventListe()->Items())
        if (item->Name() == "O'Brien")
            obrien = item;
    ASSERT_NE(obrien, nullptr);
    vm.Loeschen(obrien);
    EXPECT_TRUE(obrien->DisplayText().startsWith("**gelöscht** 07.05 O'Brien"));
    vm.Abspeichern();
    EXPECT_EQ(Rows("select Name from geburtstag"), QStringList{"Berta"});

    // A year that is no number reads as 0; a stored day that is no date is refused.
    TGeburtstag g;
    g.SetJahr(QStringLiteral("abc"));
    EXPECT_EQ(g.Jahrgang(), 0);
    EXPECT_THROW(g.SetDay(QStringLiteral("1301")), EConvertError);
    g.SetDay(QStringLiteral("0229"));
    EXPECT_EQ(g.VonDate(), EncodeDate(2000, 2, 29));
}

TEST_F(EventEintragTest, StoredRunsJoinConsecutiveDaysOnly)
{
    // Vacation 10 to 12 May and 20 May, a medical check, and a type-5 duty of a whole day.
    TEventEintragViewModel vm;
    vm.EinlesenTyp(2);
    Enter(vm, May(10), May(12));
    Enter(vm, May(20), May(20));
    vm.Abspeichern();
    vm.EinlesenTyp(2);
    EXPECT_EQ(Lines(vm), (QStringList{"10.05.2020 - 12.05.2020", "20.05.2020 - 20.05.2020"}));

    TEventListe list;
    auto entry = [](int typ, TDateTime start, TDateTime dauer) {
        auto* f = new TFlugbuchitem();
        f->Typ = typ;
        f->Plan()->SetUTCStart(start);
        f->Plan()->SetUTCEnde(start + dauer);
        return f;
    };
    list.EventEintragen(entry(5, May(1) - 2 * OneHour, GanzerTag), 0);  // local whole day
    list.EventEintragen(entry(5, May(2) - 2 * OneHour, GanzerTag), 0);
    list.EventEintragen(entry(5, May(3) + 8 * OneHour, 2 * OneHour), 0);  // two hours: never joins
    EXPECT_EQ(list.Count(), 2);
}

TEST(EventEintragDates, FromAndToDateStayInOrder)
{
    TEintrag e;
    e.SetVonDate(May(10));
    EXPECT_EQ(e.BisDate(), May(10));
    e.SetBisDate(May(12));
    e.SetVonDate(May(14));
    EXPECT_EQ(e.BisDate(), May(14));
    e.SetBisDate(May(3));
    EXPECT_EQ(e.VonDate(), May(3));
    EXPECT_EQ(TEintrag().DisplayText(), "**undefined**");
}

TEST_F(EventEintragTest, DialogLoadsTheChosenKindAndSavesWhenClosed)
{
    TEventEintragForm form;
    form.SelectTyp(8);
    EXPECT_EQ(form.ViewModel()->Typ(), 10);
    EXPECT_TRUE(form.EditJahr()->isVisibleTo(&form));
    EXPECT_FALSE(form.BisDate()->isVisibleTo(&form));
    form.show();
    EXPECT_EQ(form.VonDate()->date(), QDate(2020, 5, 15));

    form.SelectTyp(4);  // OFF
    EXPECT_TRUE(form.BisDate()->isVisibleTo(&form));
    form.VonDate()->setDate(QDate(2020, 5, 21));
    EXPECT_EQ(form.BisDate()->date(), QDate(2020, 5, 21));  // the to-date moves along
    form.BisDate()->setDate(QDate(2020, 5, 22));
    form.Eintragen();
    ASSERT_EQ(form.ListBox1()->count(), 1);
    EXPECT_EQ(form.ListBox1()->item(0)->text(), "**neu** 21.05.2020 - 22.05.2020");
    form.close();
    EXPECT_EQ(Rows("select Tag from flugdat order by Tag"), (QStringList{"2020-05-21", "2020-05-22"}));
    EXPECT_EQ(rebuilds, QList<TDateTime>{May(21)});
}

TEST_F(EventEintragTest, ASaveThatFailsHalfWayLeavesTheStoredRowsAsTheyWere)
{
    TEventEintragViewModel vm;
    vm.EinlesenTyp(6);
    Enter(vm, May(1), May(3));
    vm.Abspeichern();
    const QStringList vorher = Rows("select Tag, Leg, Typ from flugdat order by Tag");
    ASSERT_EQ(vorher.size(), 3);

    // The run is deleted day by day; the second day's row cannot be deleted.
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec("create trigger keep before delete on flugdat when old.Tag = '2020-05-02' "
               "begin select raise(abort, 'locked'); end"));
    vm.EinlesenTyp(6);
    ASSERT_EQ(vm.EventListe()->Items().size(), 1);
    vm.Loeschen(vm.EventListe()->Items().first());
    EXPECT_THROW(vm.Abspeichern(), std::exception);

    EXPECT_EQ(Rows("select Tag, Leg, Typ from flugdat order by Tag"), vorher);  // not the first day gone alone
    EXPECT_EQ(rebuilds.size(), 1);
    // No transaction is left open on the connection.
    QSqlQuery t(priv->Connection());
    EXPECT_TRUE(t.exec("begin"));
    t.exec("rollback");
}
