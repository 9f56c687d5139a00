// The logbook page: the cells of a month, the totals with the share of a
// flight begun in the month before, colours of delays and night stops, the
// unsaved-changes guard, the month saved in one transaction, the sliding
// settings panel and the rotation detail.
//
// May 2024: home-base local time is UTC + 2.

#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "Detailframe.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "FlugbuchEditor.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "MyMessages.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "ShowinTimer.h"
#include "TestEnvironment.h"
#include "UmlaufDetail.h"
#include "ViewModelFlugbuch.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace flugbuchgridmodeltest {

using namespace tarv::db;
using tarv::test::ScriptedDialogs;

namespace {

constexpr TDateTime H = OneHour;
const TDateTime May1 = EncodeDate(2024, 5, 1);

TFlugbuchitem* Flight(const QString& nr, const QString& von, const QString& nach, TDateTime start, TDateTime ende,
                      int leg, TDateTime schicht = 0, int typ = 1)
{
    TFlugbuchitem* f = tarv::test::PlannedEntry(typ, nr, von, nach, start, ende, leg, schicht).release();
    f->Muster = QStringLiteral("A320");
    return f;
}

// Settings and profile every test starts from: the thread's profile is a first
// officer at MUC, the logbook's history says captain at FRA from 2024 on.
class LogbookFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace Settings;
        Flugbuch::Nightstop = Flugbuch::DEPDelay = Flugbuch::ARRDelay = Flugbuch::BZW = true;
        Anzeige::Bemerkung = Anzeige::BZW68 = Anzeige::BZW = Anzeige::Muster = true;
        Anzeige::Crew = Anzeige::PIC = Anzeige::LSW = false;
        for (int& c : Flubu::col)
            c = 0;
        ProfilListe.Clear();
        TProfil p;
        p.Datum = EncodeDate(2024, 1, 1);
        p.Firma = QStringLiteral("LH");
        p.Position = QStringLiteral("CPT");
        p.Homebase = QStringLiteral("FRA");
        p.Muster = QStringLiteral("A320");
        ProfilListe.Add(p);
        AktPosition = QStringLiteral("FO");
        AktHomebase = QStringLiteral("MUC");
    }
    void TearDown() override { ResetSettings(); }

    // Places and the BLZ68 table unknown: the grid shows the entries' own values.
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;

    // The fixture month: a flight of 30 April landing in May, two legs on the
    // 3rd (the second one hour late), a flight to New York on the 10th, the
    // layover day there on the 11th and a vacation day on the 20th.
    std::unique_ptr<TFlugList> Month()
    {
        auto l = std::make_unique<TFlugList>();
        TFlugbuchitem* vor =
            Flight("LH900", "FRA", "LIS", EncodeDateTime(2024, 4, 30, 21, 30), EncodeDateTime(2024, 5, 1, 1, 30), 1);
        vor->Ist()->SetUTCStart(vor->Plan()->UTCStart());
        vor->Ist()->SetUTCEnde(vor->Plan()->UTCEnde());
        vor->Gelandet = 1;
        l->Add(vor);
        l->Add(Flight("LH400", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0), EncodeDateTime(2024, 5, 3, 7, 0), 1));
        TFlugbuchitem* spaet =
            Flight("LH401", "MUC", "FRA", EncodeDateTime(2024, 5, 3, 8, 0), EncodeDateTime(2024, 5, 3, 9, 0), 2);
        spaet->Ist()->SetUTCStart(EncodeDateTime(2024, 5, 3, 9, 0));
        spaet->Ist()->SetUTCEnde(EncodeDateTime(2024, 5, 3, 10, 0));
        spaet->Gelandet = 1;
        l->Add(spaet);
        l->Add(
            Flight("LH400", "FRA", "JFK", EncodeDateTime(2024, 5, 10, 10, 0), EncodeDateTime(2024, 5, 10, 18, 30), 1));
        TFlugbuchitem* lay = Flight("", "JFK", "JFK", EncodeDateTime(2024, 5, 10, 22, 0),
                                    EncodeDateTime(2024, 5, 11, 21, 59), 0, EncodeDate(2024, 5, 11));
        lay->Layover = true;
        lay->Bez = QStringLiteral("LAY");
        l->Add(lay);
        TFlugbuchitem* urlaub = Flight("", "", "", EncodeDateTime(2024, 5, 19, 22, 0),
                                       EncodeDateTime(2024, 5, 20, 21, 59), 0, EncodeDate(2024, 5, 20), 2);
        l->Add(urlaub);
        // A shift of June ends the month, even before later May entries.
        l->Add(Flight("LH402", "FRA", "MUC", EncodeDateTime(2024, 6, 1, 6, 0), EncodeDateTime(2024, 6, 1, 7, 0), 1));
        l->Add(Flight("LH403", "FRA", "MUC", EncodeDateTime(2024, 5, 30, 6, 0), EncodeDateTime(2024, 5, 30, 7, 0), 1));
        return l;
    }

    // The first row holding an entry with that flight number and route.
    static int RowOf(const TFlugbuchGridModel& m, const QString& nr, const QString& nach)
    {
        for (int r = 1; r < m.RowCount(); ++r)
            if (auto* e = m.GetFlugRow(r); e && e->FlugNr() == nr && e->Nach() == nach)
                return r;
        return -1;
    }

    TFlugbuchColors colors;
};

TEST_F(LogbookFixture, MonthCellsTotalsAndColours)
{
    auto list = Month();
    TFlugbuchGridModel m;
    m.SetColors(colors);
    m.Flugbucheinlesen(list.get(), May1, May1, EncodeDate(2024, 7, 1));

    // 31 day lines and three flight rows; the June shift and what follows it get none.
    EXPECT_EQ(m.RowCount(), 1 + 31 + 3);
    EXPECT_EQ(RowOf(m, "LH402", "MUC"), -1);
    EXPECT_EQ(RowOf(m, "LH403", "MUC"), -1);
    EXPECT_EQ(RowOf(m, "LH900", "LIS"), -1);  // begun in April: totals only

    // Day lines: the date, the rest of the row spanned, in the window colours.
    EXPECT_EQ(m.Cell(0, 1).Text, "01.05.24 Mi");
    EXPECT_EQ(m.Cell(1, 1).Span, 19);
    EXPECT_EQ(m.Cell(0, 1).Background, colors.daycolor);

    // The legs of the 3rd below their day line, in leg order.
    const int r1 = RowOf(m, "LH400", "MUC");
    const int r2 = RowOf(m, "LH401", "FRA");
    ASSERT_GT(r1, 0);
    EXPECT_EQ(m.Cell(0, r1 - 1).Text, "03.05.24 Fr");
    EXPECT_EQ(r2, r1 + 1);
    struct Case {
        int row;
        int col;
        const char* text;
    };
    for (const Case& c :
         {Case{r1, 1, "LH400"}, Case{r1, 2, "FRA"}, Case{r1, 3, "06:00"}, Case{r1, 4, "07:00"}, Case{r1, 5, "MUC"},
          Case{r1, 6, "A320"}, Case{r1, 8, ""}, Case{r1, 9, ""}, Case{r1, 11, ""}, Case{r2, 8, "09:00"},
          Case{r2, 9, "10:00"}, Case{r2, 10, "1"}, Case{r2, 11, "01:00"}, Case{r2, 16, "01:00"}})
        EXPECT_EQ(m.Cell(c.col, c.row).Text, c.text) << "row " << c.row << " col " << c.col;

    // An hour late off-block: the strongest red; on time or without actual times: pale yellow.
    const QColor gelb = BlendColors(colors.flugcolor, ColorFromBGR(0xE6FFFF), 180);
    EXPECT_EQ(m.Cell(8, r2).Background, BlendColors(colors.flugcolor, QColor(255, 25, 0), 50));
    EXPECT_EQ(m.Cell(8, r1).Background, gelb);
    EXPECT_EQ(m.Cell(10, r1).Background, gelb);

    // The second leg ends at home: no night stop; New York is one.
    const QColor gruen = BlendColors(colors.flugcolor, ColorFromBGR(0xCDFFCD), 50);
    EXPECT_NE(m.Cell(5, r1).Background, gruen);
    EXPECT_NE(m.Cell(5, r2).Background, gruen);
    const int rj = RowOf(m, "LH400", "JFK");
    EXPECT_EQ(m.Cell(5, rj).Background, gruen);
    EXPECT_EQ(m.GetFlugRow(rj)->Nightstop, "JFK");

    // Layover and vacation sit on their day lines.
    const int rl = rj + 1;
    EXPECT_EQ(m.Cell(0, rl).Text, "11.05.24 Sa");
    EXPECT_TRUE(m.GetFlugRow(rl)->Layover);
    EXPECT_EQ(m.Cell(1, rl).Text, "Layover");
    int ru = -1;
    for (int r = 1; r < m.RowCount(); ++r)
        if (m.Cell(0, r).Text == "20.05.24 Mo")
            ru = r;
    ASSERT_GT(ru, 0);
    EXPECT_EQ(m.Cell(1, ru).Text, "Urlaub");
    EXPECT_EQ(m.GetFlugRow(ru)->Typ, 2);
    EXPECT_EQ(m.GetRefDatum(ru + 1), EncodeDate(2024, 5, 21));

    // Totals of the flown block times: the April flight's 1:30 after midnight
    // UTC and LH401's hour; landings of the April flight (it ends in May) and
    // of LH401. The captain's PIC time is his block time (the April flight
    // brings its stored PIC time, none).
    EXPECT_EQ(m.gesFlugZText(), "02:30");
    EXPECT_EQ(m.GesLandText(), "2");
    EXPECT_EQ(m.gesPICText(), "01:00");

    // The thread's own profile is back.
    EXPECT_EQ(AktPosition, "FO");
    EXPECT_EQ(AktHomebase, "MUC");
}

TEST_F(LogbookFixture, EmptyMonthAndSwitches)
{
    TFlugList leer;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(&leer, EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 15));
    EXPECT_EQ(m.RowCount(), 31);  // June: 30 day lines
    EXPECT_EQ(m.gesFlugZText(), "");
    EXPECT_EQ(m.gesPICText(), "");
    EXPECT_EQ(m.gesIstBZWText(), "0,00");
    EXPECT_EQ(m.GesLandText(), "0");
    // Today's day line is found and shown red.
    EXPECT_EQ(m.TodayRow(), 15);
    EXPECT_EQ(m.Cell(0, 15).Font, QColor(255, 0, 0));

    // Columns follow the display settings.
    Settings::Anzeige::Crew = false;
    Settings::Anzeige::BZW68 = false;
    Settings::Anzeige::PIC = true;
    m.BesetzeCols();
    EXPECT_EQ(m.ColWidth(18), 0);
    EXPECT_EQ(m.ColWidth(15), 0);
    EXPECT_EQ(m.ColWidth(12), 0);
    EXPECT_EQ(m.ColWidth(16), 55);
    EXPECT_EQ(m.ColWidth(17), 0);
}

// A German user's C library writes numbers with a decimal comma (QApplication
// takes LANG=de_DE.UTF-8 from the environment): the month shows the same texts.
TEST_F(LogbookFixture, TheMonthReadsTheSameUnderTheGermanLocale)
{
    Settings::Anzeige::LSW = true;
    const auto texte = [this] {
        auto list = Month();
        TFlugbuchGridModel m;
        m.Flugbucheinlesen(list.get(), May1, May1, EncodeDate(2024, 7, 1));
        QStringList t;
        for (int r = 1; r < m.RowCount(); ++r)
            for (int c = 0; c < TFlugbuchGridModel::ColCount; ++c)
                t << m.Cell(c, r).Text;
        t << m.gesLSWText() << m.gesIstBZWText() << m.ges68BZWText() << m.gesFlugZText() << m.gesPICText();
        return t;
    };
    const QStringList c = texte();
    QStringList de;
    {
        tarv::test::ScopedCLocale german(tarv::test::GermanLocale);
        de = texte();
    }
    ASSERT_EQ(de.size(), c.size());
    for (qsizetype i = 0; i < c.size(); ++i)
        EXPECT_EQ(de[i], c[i]) << "text " << i;
    // The pay values are there, with two decimals behind the comma.
    const QRegularExpression betrag(QStringLiteral("^\\d+,\\d\\d$"));
    for (const QString& t : {de.at(de.size() - 5), de.at(de.size() - 4), de.at(de.size() - 3)})
        EXPECT_TRUE(betrag.match(t).hasMatch()) << t.toStdString();
    EXPECT_NE(de.at(de.size() - 4), "0,00");
}

// The grid's times are UTC: the time columns' titles say so in their hints
// (the page's bottom line too: LogbookDbTest.PageShowsTheMonth).
TEST_F(LogbookFixture, TimeColumnsNameTheirTimeBase)
{
    TFlugList leer;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(&leer, May1, May1, EncodeDate(2024, 7, 1));
    for (int c = 0; c < TFlugbuchGridModel::ColCount; ++c) {
        const QString tip = m.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        const bool zeit = c == 3 || c == 4 || c == 8 || c == 9;
        EXPECT_EQ(tip.contains(QStringLiteral("UTC")), zeit) << c << " " << tip.toStdString();
    }
}

TEST_F(LogbookFixture, DelayAndNightstopSwitchedOff)
{
    Settings::Flugbuch::DEPDelay = false;
    Settings::Flugbuch::Nightstop = false;
    auto list = Month();
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(list.get(), May1, May1, EncodeDate(2024, 7, 1));
    const int r2 = RowOf(m, "LH401", "FRA");
    const int rj = RowOf(m, "LH400", "JFK");
    EXPECT_EQ(m.Cell(8, r2).Background, BlendColors(colors.flugcolor, ColorFromBGR(0xE6FFFF), 180));
    EXPECT_EQ(m.Cell(5, rj).Background, colors.flugcolor);
    EXPECT_TRUE(m.GetFlugRow(rj)->Nightstop.isEmpty());
}

// ---- the view model on a real personal database ----

class LogbookDbTest : public LogbookFixture, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        LogbookFixture::SetUp();
        OpenPersonalDb(Use::GlobalWithCrew);
        GAktuell().SetAktDay(EncodeDate(2024, 5, 15));
        LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
            rebuilds.append(d);
            EXPECT_TRUE(silent);
        };
        const auto month = Month();
        for (TFlugbuchitem* f : *month) {
            if (f->Plan()->UTCStartdatum() >= May1 && f->Plan()->UTCStartdatum() < EncodeDate(2024, 6, 1)) {
                ASSERT_TRUE(priv->SaveFlug(f));
            }
        }
    }
    void TearDown() override
    {
        TFlugbuchViewModel::SetMonthLoader(nullptr);
        ClosePersonalDb();
        LogbookFixture::TearDown();
    }
    QStringList Stored()
    {
        QStringList rows;
        QSqlQuery q(priv->Connection());
        q.exec("select Tag, Leg, Flugnr, IstAb from flugdat order by Tag, Leg");
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }

    ScriptedDialogs dialogs;
    QList<TDateTime> rebuilds;
    tarv::test::ScopedValue<TLogbookServices> services{LogbookServices()};
};

TEST_F(LogbookDbTest, SaveWritesTheMonthInOneTransactionThenRebuilds)
{
    TFlugbuchViewModel vm;
    TFlugList* l = vm.FlugList();
    ASSERT_EQ(l->Count(), 6);  // 3, 3, 10, 11, 20 May and 30 May
    const QStringList vorher = Stored();

    // An edit and an inserted flight, then Save.
    l->GetFlug(0)->Ist()->SetUTCStart(EncodeDateTime(2024, 5, 3, 6, 5));
    l->GetFlug(0)->Ist()->SetUTCEnde(EncodeDateTime(2024, 5, 3, 7, 5));
    TFlugbuchitem* neu =
        Flight("LH404", "FRA", "HAM", EncodeDateTime(2024, 5, 3, 12, 0), EncodeDateTime(2024, 5, 3, 13, 0), -1);
    l->Add(neu);
    vm.SetModified(true);
    ASSERT_TRUE(vm.Save());
    EXPECT_FALSE(vm.Modified());
    ASSERT_EQ(rebuilds.size(), 1);
    EXPECT_EQ(rebuilds[0], May1);
    const QStringList nachher = Stored();
    EXPECT_EQ(nachher.size(), vorher.size() + 1);
    EXPECT_TRUE(nachher.contains("2024-05-03 1 LH400 06:05:00"));
    EXPECT_TRUE(nachher.contains("2024-05-03 3 LH404 00:00:00"));
    EXPECT_EQ(neu->Leg(), 3);

    // A second save writes the same rows; the new flight keeps its leg.
    vm.SetModified(true);
    ASSERT_TRUE(vm.Save());
    EXPECT_EQ(Stored(), nachher);
}

// A roster day with two whole-day events (leave and OFF, stored as two legs of
// the day): each has a line, the second one below the day's own, and a flight
// inserted on that day goes below both.
TEST_F(LogbookDbTest, EveryWholeDayEntryOfADayHasItsLine)
{
    // The month holds leave on the 20th; an OFF of the same day is stored beside it.
    const TDateTime tag = EncodeDate(2024, 5, 20);
    std::unique_ptr<TFlugbuchitem> off(Flight("", "", "", EncodeDateTime(2024, 5, 19, 22, 0),
                                              EncodeDateTime(2024, 5, 20, 21, 59), 1, tag, DutyType::Off));
    ASSERT_TRUE(priv->SaveFlug(off.get()));
    TFlugbuchViewModel vm;
    TFlugList* l = vm.FlugList();
    const int eintraege = l->Count();
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(l, May1, May1, EncodeDate(2024, 7, 1));

    int ru = -1;
    for (int r = 1; r < m.RowCount(); ++r)
        if (m.Cell(0, r).Text == "20.05.24 Mo")
            ru = r;
    ASSERT_GT(ru, 0);
    EXPECT_EQ(m.RowCount(), 1 + 31 + 4 + 1);  // four flights, a second line of the 20th
    ASSERT_TRUE(m.GetFlugRow(ru) && m.GetFlugRow(ru + 1));
    EXPECT_EQ(m.Cell(1, ru).Text, "Urlaub");
    EXPECT_EQ(m.Cell(1, ru + 1).Text, "OFF");
    EXPECT_EQ(m.GetFlugRow(ru + 1)->Typ, DutyType::Off);
    // The second line is a line of the same day, spanned as day lines are.
    EXPECT_TRUE(m.IsDayRow(ru + 1));
    EXPECT_TRUE(m.IsWeitereTageszeile(ru + 1));
    EXPECT_FALSE(m.IsWeitereTageszeile(ru));
    EXPECT_EQ(m.Cell(1, ru + 1).Span, 19);
    EXPECT_EQ(m.GetRefDatum(ru + 1), tag);
    EXPECT_EQ(m.Cell(0, ru + 2).Text, "21.05.24 Di");

    // A flight inserted on that day comes below both lines; the OFF deleted
    // takes its line along, the leave stays.
    TFlugbuchEditor ed(&m, &vm);
    const int neu = ed.EinfuegenFlug(ru + 1);
    EXPECT_EQ(neu, ru + 2);
    EXPECT_EQ(m.Cell(0, neu + 1).Text, "21.05.24 Di");
    ed.DeleteFlug(m.GetFlugRow(ru + 1), ru + 1);
    EXPECT_EQ(m.Cell(1, ru).Text, "Urlaub");
    EXPECT_EQ(m.GetFlugRow(ru)->Typ, DutyType::Urlaub);
    EXPECT_EQ(m.GetFlugRow(ru + 1)->Leg(), -1);  // the new flight moved up
    EXPECT_EQ(l->Count(), eintraege);
}

TEST_F(LogbookDbTest, AnEntryInsertedBetweenTwoLegsOfItsDayPushesTheLaterOneBack)
{
    TFlugbuchViewModel vm;
    TFlugList* l = vm.FlugList();
    // A flight at 07:15 between LH400 (06:00, leg 1) and LH401 (08:00, leg 2) of
    // 3 May, standing in the list where it belongs in time.
    TFlugbuchitem* neu =
        Flight("LH410", "MUC", "FRA", EncodeDateTime(2024, 5, 3, 7, 15), EncodeDateTime(2024, 5, 3, 7, 45), -1);
    l->Add(neu);
    l->Sort(
        [](const TFlugbuchitem* a, const TFlugbuchitem* b) { return a->Plan()->UTCStart() < b->Plan()->UTCStart(); });
    vm.SetModified(true);
    ASSERT_TRUE(vm.Save());

    auto tag3 = [this] {
        QStringList rows;
        for (const QString& r : Stored())
            if (r.startsWith("2024-05-03"))
                rows << r.section(' ', 1, 2);
        return rows;
    };
    EXPECT_EQ(tag3(), (QStringList{"1 LH400", "2 LH410", "3 LH401"}));

    // Saved again without a reload in between: the same rows.
    vm.SetModified(true);
    ASSERT_TRUE(vm.Save());
    EXPECT_EQ(tag3(), (QStringList{"1 LH400", "2 LH410", "3 LH401"}));
}

TEST_F(LogbookDbTest, FailedSaveRollsBackAndKeepsTheEdits)
{
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec("create trigger boom before insert on flugdat when new.Flugnr = 'BOOM' "
               "begin select raise(abort, 'boom'); end"));
    TFlugbuchViewModel vm;
    TFlugList* l = vm.FlugList();
    const QStringList vorher = Stored();
    TFlugbuchitem* neu =
        Flight("BOOM", "FRA", "HAM", EncodeDateTime(2024, 5, 21, 12, 0), EncodeDateTime(2024, 5, 21, 13, 0), -1);
    l->Add(neu);
    vm.SetModified(true);

    EXPECT_FALSE(vm.Save());
    EXPECT_EQ(Stored(), vorher);  // the deletion of the month is rolled back too
    EXPECT_TRUE(vm.Modified());
    EXPECT_EQ(neu->Leg(), -1);
    EXPECT_TRUE(rebuilds.isEmpty());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, "Datenbank");
    // The message names the entry and carries the database's own text.
    EXPECT_TRUE(dialogs.Messages[0].message.contains("BOOM")) << dialogs.Messages[0].message.toStdString();
    EXPECT_TRUE(dialogs.Messages[0].message.contains("boom")) << dialogs.Messages[0].message.toStdString();
    EXPECT_EQ(l->Count(), 7);  // the edits are still there
}

TEST_F(LogbookDbTest, EditsThatCannotBeSavedSurviveAMonthChange)
{
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec("create trigger boom before insert on flugdat when new.Flugnr = 'BOOM' "
               "begin select raise(abort, 'boom'); end"));
    TFlugbuchViewModel vm;
    TFlugList* l = vm.FlugList();
    l->Add(Flight("BOOM", "FRA", "HAM", EncodeDateTime(2024, 5, 21, 12, 0), EncodeDateTime(2024, 5, 21, 13, 0), -1));
    vm.SetModified(true);

    // Yes, save: it fails, is reported, and the month's edits stay where they are.
    dialogs.Answer(true);
    GAktuell().SetAktDay(EncodeDate(2024, 6, 10));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(vm.FlugList(), l);
    EXPECT_TRUE(vm.Modified());
    // The program goes back to the month of the edits, without asking again.
    QApplication::processEvents();
    EXPECT_EQ(MonthOf(GAktuell().AktDay()), 5);
    EXPECT_EQ(vm.FlugList(), l);
    EXPECT_EQ(l->Count(), 7);
    EXPECT_EQ(dialogs.Questions.size(), 1);

    // The same after a rebuild: the reload keeps what could not be saved.
    dialogs.Answer(true);
    MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(EncodeDate(2024, 5, 1)));
    MessageManager().SendMessage(nullptr, new TReloadMessage(EncodeDate(2024, 5, 1)));
    EXPECT_EQ(vm.FlugList(), l);
    EXPECT_TRUE(vm.Modified());
}

TEST_F(LogbookDbTest, UnsavedChangesGuard)
{
    QList<TDateTime> geladen;
    TFlugbuchViewModel::SetMonthLoader([&geladen](TDateTime d) {
        geladen.append(d);
        return std::make_unique<TFlugList>();
    });
    TFlugbuchViewModel vm;
    vm.FlugList();
    vm.SetModified(true);

    // Changing the month asks once (R); No drops the edits and loads the new month.
    dialogs.Answer(false);
    GAktuell().SetAktDay(EncodeDate(2024, 6, 10));
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].message.startsWith("Flugbuch speichern (R)"));
    EXPECT_FALSE(vm.Modified());
    ASSERT_EQ(geladen.size(), 2);
    EXPECT_EQ(MonthOf(geladen.last()), 6);

    // A rebuild asks before it starts (U); the reload after it asks nothing more.
    vm.SetModified(true);
    dialogs.Answer(false);
    MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(EncodeDate(2024, 6, 1)));
    MessageManager().SendMessage(nullptr, new TReloadMessage(EncodeDate(2024, 6, 1)));
    ASSERT_EQ(dialogs.Questions.size(), 2);
    EXPECT_TRUE(dialogs.Questions[1].message.startsWith("Flugbuch speichern (U)"));
    EXPECT_FALSE(vm.Modified());
    EXPECT_EQ(geladen.size(), 3);
}

TEST_F(LogbookDbTest, CompleteFlugTakesTheLatestStoredFlight)
{
    TFlugbuchViewModel vm;
    QString von, nach;
    TDateTime ab = 0, an = 0;
    EXPECT_FALSE(vm.CompleteFlug("LH999", von, nach, ab, an));
    EXPECT_TRUE(von.isEmpty());
    ASSERT_TRUE(vm.CompleteFlug("LH400", von, nach, ab, an));  // 3 and 10 May: the 10th wins
    EXPECT_EQ(nach, "JFK");
    EXPECT_EQ(FormatDateTime("hh:nn", ab), "10:00");
    von = "MUC";
    EXPECT_FALSE(vm.CompleteFlug("LH400", von, nach, ab, an));
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // A failing look-up is shown with the database's text, not taken for "not found".
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(q.exec("drop table flugdat"));
    von.clear();
    EXPECT_FALSE(vm.CompleteFlug("LH400", von, nach, ab, an));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains("no such table")) << dialogs.Messages[0].message.toStdString();
}

// The page itself, with a screenshot of the fixture month.
TEST_F(LogbookDbTest, PageShowsTheMonth)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 3, 12, 0));
    TFlugbuchframe page;
    page.resize(1400, 800);
    page.Flugbucheinlesen();
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.FlugbuchGrid->model()->rowCount(), 31 + 4);
    EXPECT_EQ(page.gesFlugZLabel->text(), "01:00");
    EXPECT_FALSE(page.SpeicherButton->isEnabled());
    page.ViewModel()->SetModified(true);
    EXPECT_TRUE(page.SpeicherButton->isEnabled());
    page.ViewModel()->SetModified(false);
    // The bottom line names the grid's time base at its right end, clear of the totals.
    EXPECT_TRUE(page.ZeitbasisLabel->isVisible());
    EXPECT_EQ(page.ZeitbasisLabel->text(), "Alle Zeiten in UTC");
    EXPECT_LE(page.ZeitbasisLabel->geometry().right(), page.width());
    for (QLabel* l : {page.gesFlugZLabel, page.gesIstBZWLabel, page.ges68BZWLabel, page.GesLandLabel})
        EXPECT_LT(l->x() + l->sizeHint().width(), page.ZeitbasisLabel->x()) << l->text().toStdString();
    const QString shots = qEnvironmentVariable("TARV_SHOTS");
    if (!shots.isEmpty()) {
        page.grab().save(shots + "/logbook.png");
        page.EinstellbuttonClick();
        QTest::qWait(600);
        page.grab().save(shots + "/logbook_settings.png");
    }
}

// ---- the slide-in timer ----

TEST(ShowinTimerTest, StepsSlowDownTowardsTheStop)
{
    const std::vector<int> s = TShowinTimer::Steps(-121, 0);
    ASSERT_EQ(s.size(), 34u);
    EXPECT_EQ((std::vector<int>(s.begin(), s.begin() + 5)), (std::vector<int>{-109, -98, -88, -79, -71}));
    EXPECT_EQ((std::vector<int>(s.end() - 9, s.end())), (std::vector<int>{-8, -7, -6, -5, -4, -3, -2, -1, 0}));
    const std::vector<int> back = TShowinTimer::Steps(0, -121);
    EXPECT_EQ(back.front(), -12);
    EXPECT_EQ(back.back(), -121);
}

TEST(ShowinTimerTest, RunsToggleBetweenTheStops)
{
    QWidget parent;
    QWidget panel(&parent);
    panel.setGeometry(0, -121, 300, 121);
    TShowinTimer t;
    t.SetWindow(&panel);
    t.SetStopDown(0);
    t.SetFirstInterval(10);
    int ticks = 0;
    t.OnTimer = [&ticks](QObject*) { ++ticks; };

    t.SetEnabled(true);
    ASSERT_TRUE(t.Animation());
    t.Animation()->setCurrentTime(10);
    EXPECT_EQ(panel.y(), -109);
    t.Animation()->setCurrentTime(20);
    EXPECT_EQ(panel.y(), -98);
    t.Animation()->setCurrentTime(t.Animation()->duration());
    EXPECT_EQ(panel.y(), 0);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(ticks, 4);  // two steps seen, the last one and the end of the run
    EXPECT_EQ(panel.width(), 300);

    // Again: back up. A panel between the stops goes to the first stop.
    t.SetEnabled(true);
    t.Animation()->setCurrentTime(t.Animation()->duration());
    EXPECT_EQ(panel.y(), -121);
    panel.move(0, -50);
    t.SetEnabled(true);
    t.Animation()->setCurrentTime(t.Animation()->duration());
    EXPECT_EQ(panel.y(), -121);
    t.ResetStopValues();
    EXPECT_EQ(panel.y(), -121);
}

// ---- the rotation detail ----

class DetailTest : public LogbookFixture {
protected:
    tarv::test::FakeSpesen spesen;  // no rates: the detail without per diem
};

TEST_F(DetailTest, LongHaulRotationDayByDay)
{
    TUmlObj u;
    u.art = 2;
    u.UmlNr = QStringLiteral("4711");
    TFlugbuchitem* hin =
        Flight("LH400", "FRA", "JFK", EncodeDateTime(2024, 5, 10, 10, 0), EncodeDateTime(2024, 5, 10, 18, 30), 1);
    hin->Ist()->SetUTCStart(EncodeDateTime(2024, 5, 10, 10, 15));
    hin->Ist()->SetUTCEnde(EncodeDateTime(2024, 5, 10, 18, 40));
    hin->Nightstop = QStringLiteral("JFK");
    TFlugbuchitem* lay = Flight("", "JFK", "JFK", EncodeDateTime(2024, 5, 10, 22, 0),
                                EncodeDateTime(2024, 5, 11, 21, 59), 0, EncodeDate(2024, 5, 11));
    lay->Layover = true;
    TFlugbuchitem* zurueck =
        Flight("LH401", "JFK", "FRA", EncodeDateTime(2024, 5, 12, 20, 0), EncodeDateTime(2024, 5, 13, 4, 0), 1);
    TFlugbuchitem* dh = Flight("LH100", "FRA", "MUC", EncodeDateTime(2024, 5, 13, 6, 0),
                               EncodeDateTime(2024, 5, 13, 7, 0), 2, EncodeDate(2024, 5, 12));
    dh->DH = true;
    for (TFlugbuchitem* f : {hin, lay, zurueck, dh})
        u.AddFlug(f);
    u.Typ = 1;
    u.Datum()->SetUTCStart(hin->Plan()->UTCStart() - H);
    u.Datum()->SetUTCEnde(dh->Plan()->UTCEnde());

    const QColor g(200, 200, 200), e(255, 255, 255);
    const TUmlaufDetail d = BuildUmlaufDetail(&u, g, e);
    EXPECT_EQ(d.UmlNr, "4711");
    EXPECT_TRUE(d.IstSichtbar);
    EXPECT_EQ(d.Kopf, "10.Mai.24 - 09:00\n13.Mai.24 - 07:00");
    // Four local days (10 to 13 May), each followed by the shifts beginning on it.
    QStringList zeilen;
    for (const TDetailLine& l : d.Lines)
        zeilen << (l.DayLine ? l.Cells[0].Text : QStringLiteral("  ") + l.Cells[0].Text + "|" + l.Cells[1].Text);
    EXPECT_EQ(zeilen, (QStringList{"Fr 10.Mai", "  |LH400", "Sa 11.Mai", "  Layover|", "So 12.Mai", "  |LH401",
                                   "  DH|LH100", "Mo 13.Mai"}));
    const TDetailLine& l1 = d.Lines[1];
    EXPECT_EQ(l1.Cells[3].Text, "10:00");
    EXPECT_EQ(l1.Cells[6].Text, "10:15");
    EXPECT_EQ(l1.Cells[8].Text, "08:25");
    // The test knows no time zones: no difference to the home base, no bracket.
    EXPECT_EQ(l1.Cells[10].Text, "JFK");
    EXPECT_EQ(l1.Cells[4].Background, BlendColors(g, e, 125));
    const TDetailLine& l3 = d.Lines[3];
    EXPECT_EQ(l3.Cells[0].Span, 11);
    EXPECT_EQ(l3.Cells[0].Background, BlendColors(g, e, 205));
    EXPECT_TRUE(l3.Cells[8].Text.isEmpty());
    EXPECT_TRUE(d.Lines[6].Cells[0].RightAlign);
    // Day lines: duty, rest and per diem joined by tabs.
    EXPECT_EQ(d.Lines[0].Cells[10].Text.count('\t'), 2);
    EXPECT_TRUE(d.Lines[0].Cells[10].Text.endsWith(QStringLiteral(" €")));
    EXPECT_TRUE(d.Brief.endsWith(" LT"));
    EXPECT_EQ(AktPosition, "FO");

    // A sick leave shows its kind and no pay value.
    u.Typ = 11;
    const TUmlaufDetail krank = BuildUmlaufDetail(&u, g, e);
    EXPECT_EQ(krank.UmlNr, "Krank");
    EXPECT_EQ(krank.BZW, "0,00 (0,00 std/tag)");
    u.art = 1;
    EXPECT_FALSE(BuildUmlaufDetail(&u, g, e).IstSichtbar);

    TDetailframe frame;
    frame.resize(996, 400);
    frame.setUmlObj(&u);
    u.Typ = 1;
    u.art = 2;
    frame.setUmlObj(&u);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(frame.Detailgrid->rowCount(), 8);
    EXPECT_EQ(frame.UmlNrLabel->text(), "4711");
    EXPECT_FALSE(frame.Detailgrid->isColumnHidden(6));
    const QString shots = qEnvironmentVariable("TARV_SHOTS");
    if (!shots.isEmpty())
        frame.grab().save(shots + "/detail.png");
}

// The detail's BLZ68 column shows what the logbook grid shows: the table's
// reference time, or the block time where the table has none, marked so.
TEST_F(DetailTest, BLZ68AsTheGridShowsItAndMarkedWhereTheTableHasNone)
{
    TBlz68Item row;
    row.Von = QStringLiteral("FRA");
    row.Nach = QStringLiteral("JFK");
    row.Typ = 7;  // summer, A320 family
    row.BLZ68 = 8 * H;
    row.dvon = EncodeDate(2024, 1, 1);
    row.dbis = EncodeDate(2024, 12, 31);
    tarv::test::FakeBlz68 table({row});

    const auto legs = [] {
        TFlugbuchitem* hin =
            Flight("LH400", "FRA", "JFK", EncodeDateTime(2024, 5, 10, 10, 0), EncodeDateTime(2024, 5, 10, 18, 30), 1);
        hin->Ist()->SetUTCStart(EncodeDateTime(2024, 5, 10, 10, 15));
        hin->Ist()->SetUTCEnde(EncodeDateTime(2024, 5, 10, 18, 40));
        TFlugbuchitem* zurueck =
            Flight("LH401", "JFK", "FRA", EncodeDateTime(2024, 5, 12, 20, 0), EncodeDateTime(2024, 5, 13, 4, 0), 1);
        zurueck->Ist()->SetUTCStart(EncodeDateTime(2024, 5, 12, 20, 5));
        zurueck->Ist()->SetUTCEnde(EncodeDateTime(2024, 5, 13, 4, 15));
        return std::pair{hin, zurueck};
    };
    TUmlObj u;
    u.Typ = 1;
    const auto [hin, zurueck] = legs();
    u.AddFlug(hin);
    u.AddFlug(zurueck);
    u.Datum()->SetUTCStart(hin->Plan()->UTCStart() - H);
    u.Datum()->SetUTCEnde(zurueck->Plan()->UTCEnde());
    const TUmlaufDetail d = BuildUmlaufDetail(&u, QColor(200, 200, 200), QColor(255, 255, 255));
    QMap<QString, TDetailCell> blz68;
    for (const TDetailLine& l : d.Lines)
        if (!l.DayLine)
            blz68.insert(l.Cells[1].Text, l.Cells[9]);
    ASSERT_EQ(blz68.size(), 2);

    TFlugList liste;
    const auto [gHin, gZurueck] = legs();
    liste.Add(gHin);
    liste.Add(gZurueck);
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(&liste, May1, May1, EncodeDate(2024, 7, 1));
    const QString gridHin = m.Cell(12, RowOf(m, "LH400", "JFK")).Text;
    const QString gridZurueck = m.Cell(12, RowOf(m, "LH401", "FRA")).Text;
    EXPECT_EQ(gridHin, "08:00");
    EXPECT_EQ(gridZurueck, "08:10");  // no value for the way back: its block time

    EXPECT_EQ(blz68["LH400"].Text, gridHin);
    EXPECT_TRUE(blz68["LH400"].Hint.isEmpty());
    EXPECT_EQ(blz68["LH401"].Text, gridZurueck + "*");
    EXPECT_EQ(blz68["LH401"].Hint, "Kein BLZ68-Wert hinterlegt: Blockzeit");

    TDetailframe frame;
    frame.setUmlObj(&u);
    for (int r = 0; r < frame.Detailgrid->rowCount(); ++r) {
        if (QTableWidgetItem* nr = frame.Detailgrid->item(r, 1); nr && nr->text() == "LH401") {
            EXPECT_EQ(frame.Detailgrid->item(r, 9)->toolTip(), "Kein BLZ68-Wert hinterlegt: Blockzeit");
        }
    }
}

// The column titles of the detail are never cut, whatever the font.
TEST_F(DetailTest, ColumnTitlesAreNotCut)
{
    QFont big = QApplication::font();
    big.setPointSize(14);
    TDetailframe frame;
    frame.Detailgrid->horizontalHeader()->setFont(big);
    frame.BesetzeTitel();
    QHeaderView* h = frame.Detailgrid->horizontalHeader();
    for (int c = 0; c < h->count() - 1; ++c)
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c))
            << frame.Detailgrid->horizontalHeaderItem(c)->text().toStdString();
}

}  // namespace

}  // namespace flugbuchgridmodeltest
