// Editing the logbook month: the completion rules of typed cells, rows
// inserted and deleted, the comment dialog's round trip, the crew editor's save
// and its date and function columns, the page used with the keyboard and the
// flight analysis offered on flown legs only, on a real personal database.
//
// May 2024: home-base local time is UTC + 2.

#include "Bemerkform.h"
#include "CommonSettingsFile.h"
#include "CrewForm.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "FakeServices.h"
#include "FlugbuchEditor.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "SenListeForm.h"
#include "TestEnvironment.h"
#include "ViewModelBemerkung.h"
#include "ViewModelCrew.h"
#include "ViewModelFlugbuch.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using tarv::test::ScriptedDialogs;

namespace {

const TDateTime May1 = EncodeDate(2024, 5, 1);

TEST(CompleteTimeTest, DigitsBecomeTimesNearThePlan)
{
    struct Case {
        const char* typed;
        const char* ref;
        const char* result;
    };
    for (const Case& c : {
             Case{"1430", "", "14:30"}, Case{"14:30", "", "14:30"},  // five characters stay
             Case{"930", "", "09:30"}, Case{"7", "", "00:07"}, Case{"5", "", "00:05"}, Case{"45", "12:30", "12:45"},
             Case{"5", "12:30", "12:35"}, Case{"05", "12:50", "13:05"},   // 45 minutes before the plan: one hour later
             Case{"55", "12:10", "11:55"},                                // 45 minutes after the plan: one hour earlier
             Case{"08", "07:55", "08:08"}, Case{"20", "12:10", "12:20"},  // near enough: stays
             Case{"40", "12:10", "12:40"},                                // exactly 30 minutes: stays
             Case{"10", "12:10", "12:10"}, Case{"1305", "12:10", "13:05"},  // a whole time is taken as typed
             Case{"x5", "ab:cd", "x5"},                                     // no time: unchanged
         }) {
        QString t = QString::fromLatin1(c.typed);
        TFlugbuchEditor::CompleteTime(t, QString::fromLatin1(c.ref));
        EXPECT_EQ(t, c.result) << c.typed << " ref " << c.ref;
    }
}

TEST(CompleteTimeTest, FlightNumbersGetZerosAndThePrefix)
{
    struct Case {
        const char* typed;
        const char* result;
    };
    for (const Case& c : {Case{"5", "LH005"}, Case{"123", "LH123"}, Case{"0123", "LH123"}, Case{"4711", "LH4711"},
                          Case{"12", "LH012"}, Case{"LH123", "LH123"}, Case{"", ""}})
        EXPECT_EQ(TFlugbuchEditor::CompleteFlugNrText(QString::fromLatin1(c.typed), "LH"), c.result) << c.typed;
}

// ---- the comment dialog ----------------------------------------------------------------

TEST(BemerkDialogTest, RoundTripKeepsWhatTheDialogDoesNotShow)
{
    const QChar s = BemerkungSeparator;
    TFlugbuchitem e;
    e.SetOnlyBemerkung(QStringLiteral("erste") + s + "zweite" + s + "dritte");
    e.SetDelay(QStringLiteral("93/12") + s + "81/5" + s + "11/" + s + "41/7");
    e.SetHotel(QStringLiteral("Hilton Fax 123"));
    e.SetCheckIn(QStringLiteral("07:15"));
    e.SetCrewlink(QStringLiteral("https://crew/4711"));
    e.SetBuchung(QStringLiteral("NeuF/0/8//C/12/30//E/0/0//M/100/150//"));
    const QString vorher = e.Bemerkung;

    TBemerkViewModel vm;
    vm.SetData(&e);
    EXPECT_EQ(vm.Memo, "erste\nzweite\ndritte");
    EXPECT_EQ(vm.DelayCode[0], "93");
    EXPECT_EQ(vm.DelayMin[0], "12");
    EXPECT_EQ(vm.DelayCode[2], "11");
    EXPECT_EQ(vm.DelayMin[2], "");
    EXPECT_EQ(vm.BookC, "12");
    EXPECT_EQ(vm.BookM, "100");
    EXPECT_EQ(vm.Hotel, "Hilton Fax 123");  // as stored, not as shown in a hint
    EXPECT_EQ(vm.CheckIn, "07:15");

    // Confirmed unchanged: the fourth delay is gone, everything else stays.
    TFlugbuchitem nachher;
    nachher.Bemerkung = vm.GetData();
    EXPECT_EQ(nachher.OnlyBemerkung(), e.OnlyBemerkung());
    EXPECT_EQ(nachher.Delay(), QStringLiteral("93/12") + s + "81/5" + s + "11/");
    EXPECT_EQ(nachher.Hotel(), e.Hotel());
    EXPECT_EQ(nachher.CheckIn(), "07:15");
    EXPECT_EQ(nachher.Crewlink(), "https://crew/4711");
    EXPECT_EQ(nachher.Buchung()->RawData(), "NeuF/0/8//C/12/30//E/0/0//M/100/150//");
    EXPECT_NE(nachher.Bemerkung, vorher);

    // Confirmed twice: the same comment (the hotel does not grow).
    vm.SetData(&nachher);
    EXPECT_EQ(vm.GetData(), nachher.Bemerkung);

    // Minutes without a code are dropped; a booking beyond the known seats
    // takes its count as seats; no number counts 0.
    vm.DelayCode = {"", "", ""};
    vm.DelayMin = {"12", "", ""};
    vm.BookC = "40";
    vm.BookM = "viel";
    nachher.Bemerkung = vm.GetData();
    EXPECT_EQ(nachher.Delay(), "");
    EXPECT_EQ(nachher.Buchung()->ComfortClass()->Total(), 40);
    EXPECT_EQ(nachher.Buchung()->EcoClass()->Booked(), 0);
}

TEST(BemerkDialogTest, CancelLeavesTheEntryAndOkShowsTheLines)
{
    TBemerkForm f;
    TFlugbuchitem e;
    e.SetOnlyBemerkung(QStringLiteral("alt"));
    f.SetData(&e);
    QTimer::singleShot(0, &f, [&f] {
        f.Memo1->setPlainText("neu");
        f.reject();
    });
    EXPECT_EQ(f.exec(), QDialog::Rejected);
    EXPECT_EQ(e.OnlyBemerkung(), "alt");

    f.SetData(&e);
    EXPECT_EQ(f.Memo1->toPlainText(), "alt");
    f.Memo1->setPlainText("a\nb\nc");
    f.DelayCodeEdits[0]->setText("93");
    f.DelayMinEdits[0]->setText("15");
    e.Bemerkung = f.GetData();
    EXPECT_EQ(e.OnlyBemerkung(), QStringLiteral("a") + BemerkungSeparator + "b" + BemerkungSeparator + "c");
    EXPECT_EQ(e.Delay(), "93/15");
}

TEST(BemerkDialogTest, BracketsTypedNeitherSplitAPartNorLoseText)
{
    // What the user typed, and what the dialog shows after OK and opening it
    // again: brackets of the parts and of a tag in the free text become "[" and
    // "]", nothing spills into another field, nothing is lost.
    TBemerkForm f;
    TFlugbuchitem e;
    f.SetData(&e);
    f.Memo1->setPlainText("Hotel(Hilton) war gut\nABS(3) und Delay(ATC)\nEnde)");
    f.EditCheckin->setText("07:15 (LT)");
    f.EditCheckOut->setText("12:00)");
    f.DelayCodeEdits[0]->setText("93");
    f.DelayMinEdits[0]->setText("12)");
    f.DelayCodeEdits[1]->setText("8(1");
    f.DelayMinEdits[1]->setText("5");
    e.Bemerkung = f.GetData();

    f.SetData(&e);
    struct Case {
        const char* feld;
        QString gezeigt, erwartet;
    };
    const QList<Case> cases = {
        {"Memo", f.Memo1->toPlainText(), "Hotel[Hilton] war gut\nABS[3] und Delay[ATC]\nEnde)"},
        {"Hotel", f.EditHotel->text(), ""},
        {"CheckIn", f.EditCheckin->text(), "07:15 [LT]"},
        {"CheckOut", f.EditCheckOut->text(), "12:00]"},
        {"Code 1", f.DelayCodeEdits[0]->text(), "93"},
        {"Min 1", f.DelayMinEdits[0]->text(), "12]"},
        {"Code 2", f.DelayCodeEdits[1]->text(), "8[1"},
        {"Min 2", f.DelayMinEdits[1]->text(), "5"},
        {"Code 3", f.DelayCodeEdits[2]->text(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.gezeigt, c.erwartet) << c.feld;
    // Confirmed again unchanged: the same comment.
    EXPECT_EQ(f.GetData(), e.Bemerkung);
}

// ---- on a personal database ------------------------------------------------------------

class EditorDbTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    // The logbook page at a size that shows every column, the month read and shown.
    static void ShowMonth(TFlugbuchframe& page)
    {
        page.resize(1400, 800);
        page.Flugbucheinlesen();
        page.show();
    }

    void SetUp() override
    {
        using namespace Settings;
        Anzeige::Bemerkung = Anzeige::BZW68 = Anzeige::BZW = Anzeige::Muster = Anzeige::PIC = true;
        Anzeige::Crew = true;
        for (int& c : Flubu::col)
            c = 0;
        ProfilListe.Clear();
        TProfil p;
        p.Datum = EncodeDate(2024, 1, 1);
        p.Firma = QStringLiteral("LH");
        p.Position = QStringLiteral("FO");
        p.Homebase = QStringLiteral("FRA");
        p.Muster = QStringLiteral("A320");
        ProfilListe.Add(p);
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.35, -11.78, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        OpenPersonalDb(Use::GlobalWithCrew);
        GAktuell().SetAktDay(EncodeDate(2024, 5, 15));
        LogbookServices().Rebuild = [this](bool, TDateTime d) { rebuilds.append(d); };
        // A stored LH123 of April gives route and plan to a new LH123.
        auto alt = tarv::test::PlannedEntry(1, "LH123", "FRA", "MUC", EncodeDateTime(2024, 4, 2, 7, 55),
                                            EncodeDateTime(2024, 4, 2, 8, 55));
        ASSERT_TRUE(priv->SaveFlug(alt.get()));
        for (int leg = 1; leg <= 3; ++leg) {
            auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH40%1").arg(leg), "FRA", "MUC",
                                              EncodeDateTime(2024, 5, 3, 4 + 2 * leg, 0),
                                              EncodeDateTime(2024, 5, 3, 5 + 2 * leg, 0), leg);
            ASSERT_TRUE(priv->SaveFlug(f.get()));
        }
        auto urlaub = tarv::test::PlannedEntry(2, "", "", "", EncodeDateTime(2024, 5, 19, 22, 0),
                                               EncodeDateTime(2024, 5, 20, 21, 59), 0, EncodeDate(2024, 5, 20));
        ASSERT_TRUE(priv->SaveFlug(urlaub.get()));
    }
    void TearDown() override
    {
        LogbookServices().Rebuild = nullptr;
        ClosePersonalDb();
        ProfilListe.Clear();
    }
    int DayRow(const TFlugbuchGridModel& m, const QString& text)
    {
        for (int r = 1; r < m.RowCount(); ++r)
            if (m.Cell(0, r).Text == text)
                return r;
        return -1;
    }
    QStringList Stored(const QString& tag)
    {
        return Rows(
            "select Leg, Flugnr, Von, Nach, Ab, An, IstAb, IstAn, Gelandet, Muster, KZ from flugdat "
            "where Tag = '" +
            tag + "' order by Leg");
    }

    ScriptedDialogs dialogs;
    QList<TDateTime> rebuilds;
    tarv::test::FakeBlz68 blz68;        // no reference block times
    tarv::test::FakeAirports airports;  // FRA, MUC and JFK; any other code is unknown
};

TEST_F(EditorDbTest, TypedFlightIsCompletedStoredAndCounted)
{
    TFlugbuchViewModel vm;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(vm.FlugList(), May1, May1, EncodeDate(2024, 7, 1));
    TFlugbuchEditor ed(&m, &vm);
    ed.OnMusterVorhanden = [](const QString& t) { return t == "A320" || t == "A321"; };
    ed.OnFindMuster = [](const QString& kz, TDateTime) { return kz == "D-AIPA" ? QString("A321") : QString(); };
    QStringList angelegt;
    ed.OnMusterAnlegen = [&angelegt](const QString& t) {
        angelegt << t;
        return false;
    };

    const int tag = DayRow(m, "07.05.24 Di");
    ASSERT_GT(tag, 0);
    EXPECT_EQ(m.EditorKind(1, tag), TFlugbuchGridModel::TEditorKind::None);  // a day line takes no text
    const int R = ed.EinfuegenFlug(tag);
    EXPECT_EQ(R, tag + 1);
    EXPECT_TRUE(vm.Modified());
    EXPECT_EQ(m.EditorKind(1, R), TFlugbuchGridModel::TEditorKind::Edit);
    EXPECT_EQ(m.EditorKind(0, R), TFlugbuchGridModel::TEditorKind::DHList);
    EXPECT_EQ(m.EditorKind(11, R), TFlugbuchGridModel::TEditorKind::None);
    EXPECT_FALSE(m.CanSelect(12, R));
    EXPECT_TRUE(m.CanSelect(12, tag));

    // 123 becomes LH123 and takes route and plan of the stored LH123.
    ed.EditorDataToGrid(1, R, "123");
    EXPECT_EQ(m.Cell(1, R).Text, "LH123");
    EXPECT_EQ(m.Cell(2, R).Text, "FRA");
    EXPECT_EQ(m.Cell(5, R).Text, "MUC");
    EXPECT_EQ(m.Cell(3, R).Text, "07:55");
    EXPECT_EQ(m.Cell(4, R).Text, "08:55");
    // Minutes only: the hour nearest to the plan.
    ed.EditorDataToGrid(8, R, "08");
    ed.EditorDataToGrid(9, R, "10");
    EXPECT_EQ(m.Cell(8, R).Text, "08:08");
    EXPECT_EQ(m.Cell(9, R).Text, "09:10");
    EXPECT_EQ(m.Cell(11, R).Text, "01:02");
    // Landings: "l" is one landing; a letter is refused and the count stays.
    ed.EditorDataToGrid(10, R, "l");
    EXPECT_EQ(m.Cell(10, R).Text, "1");
    ed.EditorDataToGrid(10, R, "x");
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, "Landung");
    EXPECT_EQ(dialogs.Messages[0].caption, "Falsche eingabe");
    EXPECT_EQ(m.Cell(10, R).Text, "1");
    // The registration brings its type; a known type is taken upper case without
    // a question; an unknown one asks, and No leaves the cell empty.
    ed.EditorDataToGrid(7, R, "aipa");
    EXPECT_EQ(m.Cell(7, R).Text, "AIPA");
    EXPECT_EQ(m.Cell(6, R).Text, "A321");
    ed.EditorDataToGrid(6, R, "a320");
    EXPECT_EQ(m.Cell(6, R).Text, "A320");
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    dialogs.Answer(true);
    ed.EditorDataToGrid(6, R, "x99");
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].message.endsWith("Muster x99 ist nicht vorhanden. Jetzt anlegen?"));
    EXPECT_TRUE(dialogs.Questions[0].message.startsWith("Flugzeugmuster"));
    EXPECT_EQ(angelegt, QStringList{"X99"});
    EXPECT_EQ(m.Cell(6, R).Text, "");
    ed.EditorDataToGrid(6, R, "A320");

    EXPECT_EQ(m.gesFlugZText(), "01:02");
    EXPECT_EQ(m.GesLandText(), "1");

    // Deadhead: flagged, marked, no block time in the totals.
    ed.EditorDataToGrid(0, R, "DH", 1);
    EXPECT_TRUE(m.GetFlugRow(R)->DH);
    EXPECT_EQ(m.Cell(0, R).Text, "DH");
    EXPECT_EQ(m.gesFlugZText(), "");
    ed.EditorDataToGrid(0, R, " ", 0);
    EXPECT_FALSE(m.GetFlugRow(R)->DH);
    EXPECT_EQ(m.gesFlugZText(), "01:02");

    ASSERT_TRUE(vm.Save());
    EXPECT_EQ(Stored("2024-05-07"), QStringList{"1|LH123|FRA|MUC|07:55:00|08:55:00|08:08:00|09:10:00|1|A320|AIPA"});
    EXPECT_EQ(rebuilds.size(), 1);
}

// A leg with only one of its times typed (the take-off, or the landing) makes up
// no other: no time of 00:00 and no block time, in the grid, in the totals and
// in the stored month. The missing time typed later completes it; a landing at
// midnight is a landing; a time cleared again takes the block time away.
struct OneTimeCase {
    const char* name;
    int typedCol;  // 8 take-off, 9 landing
    const char* typed;
    const char* ab;
    const char* an;
    const char* stored;
    struct Later {
        int col;
        const char* typed;
        const char* shown;
        const char* block;
    };
    std::vector<Later> later;
};

class EditorOneTimeTest : public EditorDbTest, public ::testing::WithParamInterface<OneTimeCase> {};

TEST_P(EditorOneTimeTest, ALegWithOneTimeMakesUpNoOther)
{
    const OneTimeCase& c = GetParam();
    TFlugbuchViewModel vm;
    TFlugbuchGridModel m;
    const auto lies = [&] { m.Flugbucheinlesen(vm.FlugList(), May1, May1, EncodeDate(2024, 7, 1)); };
    lies();
    TFlugbuchEditor ed(&m, &vm);
    const int tag = DayRow(m, "07.05.24 Di");
    ASSERT_GT(tag, 0);
    int R = ed.EinfuegenFlug(tag);
    ed.EditorDataToGrid(1, R, "123");  // planned 07:55 to 08:55
    ed.EditorDataToGrid(c.typedCol, R, QString::fromLatin1(c.typed));
    const auto gezeigt = [&] {
        EXPECT_EQ(m.Cell(8, R).Text, c.ab);
        EXPECT_EQ(m.Cell(9, R).Text, c.an);
        EXPECT_EQ(m.Cell(11, R).Text, "");
        EXPECT_EQ(m.gesFlugZText(), "");
    };
    gezeigt();
    EXPECT_EQ(m.GetFlugRow(R)->Flugzeit(), 0);
    ASSERT_TRUE(vm.Save());
    // Stored with the time typed; the one left open reads back as open.
    EXPECT_EQ(Stored("2024-05-07"), QStringList{QString::fromLatin1(c.stored)});
    lies();
    R = tag + 1;
    ASSERT_NE(m.GetFlugRow(R), nullptr);
    gezeigt();

    for (const OneTimeCase::Later& l : c.later) {
        SCOPED_TRACE(l.typed);
        ed.EditorDataToGrid(l.col, R, QString::fromLatin1(l.typed));
        EXPECT_EQ(m.Cell(l.col, R).Text, l.shown);
        EXPECT_EQ(m.Cell(11, R).Text, l.block);
        EXPECT_EQ(m.gesFlugZText(), l.block);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TakeOffOrLanding, EditorOneTimeTest,
    ::testing::Values(OneTimeCase{"TakeOffOnly",
                                  8,
                                  "08",
                                  "08:08",
                                  "",
                                  "1|LH123|FRA|MUC|07:55:00|08:55:00|08:08:00|08:08:00|0||",
                                  {{9, "10", "09:10", "01:02"}, {9, "0000", "00:00", "15:52"}, {9, "", "", ""}}},
                      OneTimeCase{"LandingOnly",
                                  9,
                                  "0910",
                                  "",
                                  "09:10",
                                  "1|LH123|FRA|MUC|07:55:00|08:55:00||09:10:00|0||",
                                  {{8, "0805", "08:05", "01:05"}, {8, "", "", ""}}}),
    [](const ::testing::TestParamInfo<OneTimeCase>& aInfo) { return std::string(aInfo.param.name); });

// Flights typed one below the other without their times all start at 00:00 of
// their day: each is stored in its own row, in the order they stand, and
// neither takes the other's place; a row inserted and left empty is not stored.
TEST_F(EditorDbTest, FlightsTypedWithoutTimesAreAllStoredInTheirOrder)
{
    TFlugbuchViewModel vm;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(vm.FlugList(), May1, May1, EncodeDate(2024, 7, 1));
    TFlugbuchEditor ed(&m, &vm);
    const int tag = DayRow(m, "07.05.24 Di");
    ASSERT_GT(tag, 0);
    int R = ed.EinfuegenFlug(tag);
    ed.EditorDataToGrid(1, R, "LH1");
    for (const char* nr : {"LH2", "LH3"}) {
        R = ed.EinfuegenFlug(R);
        ed.EditorDataToGrid(1, R, nr);
    }
    // A row inserted and left empty is no entry.
    ed.EinfuegenFlug(R);
    ASSERT_TRUE(vm.Save());
    EXPECT_EQ(Rows("select Leg, Flugnr from flugdat where Tag = '2024-05-07' order by Leg"),
              QStringList({"1|LH1", "2|LH2", "3|LH3"}));
}

TEST_F(EditorDbTest, DeletingALegRenumbersTheOthers)
{
    TFlugbuchViewModel vm;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(vm.FlugList(), May1, May1, EncodeDate(2024, 7, 1));
    TFlugbuchEditor ed(&m, &vm);
    const int tag = DayRow(m, "03.05.24 Fr");
    ASSERT_EQ(m.GetFlugRow(tag + 1)->FlugNr(), "LH401");

    dialogs.Answer(false);
    EXPECT_FALSE(ed.LoeschenFlug(tag + 1));
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_EQ(dialogs.Questions[0].message, "Eintrag löschen\nFlug LH401 wirklich löschen ?");
    dialogs.Answer(true);
    EXPECT_TRUE(ed.LoeschenFlug(tag + 1));
    EXPECT_EQ(m.GetFlugRow(tag + 1)->FlugNr(), "LH402");
    EXPECT_EQ(m.GetFlugRow(tag + 1)->Leg(), 1);
    EXPECT_EQ(m.GetFlugRow(tag + 2)->Leg(), 2);
    EXPECT_EQ(m.GetFlugRow(tag + 3), nullptr);

    // The vacation on its day line: the line stays, empty.
    const int urlaub = DayRow(m, "20.05.24 Mo");
    ASSERT_NE(m.GetFlugRow(urlaub), nullptr);
    EXPECT_EQ(ed.LoeschName(urlaub), "Urlaub");
    ed.DeleteFlug(m.GetFlugRow(urlaub), urlaub);
    EXPECT_EQ(m.GetFlugRow(urlaub), nullptr);
    EXPECT_EQ(m.Cell(1, urlaub).Text, "");
    EXPECT_EQ(m.Cell(0, urlaub).Text, "20.05.24 Mo");

    ASSERT_TRUE(vm.Save());
    EXPECT_EQ(Stored("2024-05-03"), (QStringList{"1|LH402|FRA|MUC|08:00:00|09:00:00|00:00:00|00:00:00|0||",
                                                 "2|LH403|FRA|MUC|10:00:00|11:00:00|00:00:00|00:00:00|0||"}));
    EXPECT_TRUE(Stored("2024-05-20").isEmpty());
}

TEST_F(EditorDbTest, TwoNewRowsOnOneDayAreTwoRows)
{
    TFlugbuchViewModel vm;
    TFlugbuchGridModel m;
    m.Flugbucheinlesen(vm.FlugList(), May1, May1, EncodeDate(2024, 7, 1));
    TFlugbuchEditor ed(&m, &vm);
    const int tag = DayRow(m, "07.05.24 Di");
    const int zeilen = m.RowCount();
    const int r1 = ed.EinfuegenFlug(tag);
    const int r2 = ed.EinfuegenFlug(tag);
    EXPECT_EQ(m.RowCount(), zeilen + 2);
    EXPECT_EQ(r2, r1 + 1);
    EXPECT_NE(m.GetFlugRow(r1), m.GetFlugRow(r2));
    EXPECT_EQ(vm.FlugList()->Count(), 6);
}

// ---- crews -----------------------------------------------------------------------------

TEST_F(EditorDbTest, CrewSaveReplacesTheCrewOrKeepsTheOld)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    auto flug = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                         EncodeDateTime(2024, 5, 3, 7, 0));
    flug->Muster = "A320";
    crew->InsertCrew("K1", "Karl", "Kapitän", "CP", "", EncodeDate(1970, 5, 1), EncodeDate(2000, 5, 1), 0, 0);
    const QString sql =
        "select Position, PkNr, Fkt, Nach, Platz from flugcrew where FlugNr = 'LH401' order by Position";

    // The month's crews are loaded before the save (as the logbook page does).
    crew->PreloadCrewlisten(EncodeDate(2024, 4, 26), EncodeDate(2024, 6, 6), false);
    EXPECT_EQ(crew->GetMonthCrewlist(nullptr, flug.get(), nullptr)->Count(), 0);

    TCrewViewModel vm(flug.get(), nullptr, nullptr);
    EXPECT_EQ(vm.AC(), "A320");
    EXPECT_EQ(vm.NextFlugNr(), "-");
    QList<TCrewZeile> rows(4);
    rows[0].PkNr = "k1";
    rows[0].Fkt = "CP";
    rows[0].Platz = "1L";
    rows[2].PkNr = "F2";  // an empty row before it counts
    rows[2].Name = "Fuchs";
    rows[2].Fkt = "FO";
    rows[3].Name = "Ohne";  // no staff number: told, not stored
    vm.SaveCrew(rows);
    EXPECT_EQ(Rows(sql), (QStringList{"0|||A320|", "1|K1|CP||1L", "3|F2|FO||"}));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains("Ohne"));
    // The month's next load shows the new crew, not the one loaded before.
    crew->PreloadCrewlisten(EncodeDate(2024, 4, 26), EncodeDate(2024, 6, 6), false);
    EXPECT_EQ(crew->GetMonthCrewlist(nullptr, flug.get(), nullptr)->Count(), 2);

    // A write that fails half-way keeps the crew as it was.
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec("create trigger boom before insert on flugcrew when new.PkNr = 'BAD' "
               "begin select raise(abort, 'boom'); end"));
    QList<TCrewZeile> neu(2);
    neu[0].PkNr = "N1";
    neu[1].PkNr = "BAD";
    EXPECT_THROW(vm.SaveCrew(neu), std::exception);
    EXPECT_EQ(Rows(sql), (QStringList{"0|||A320|", "1|K1|CP||1L", "3|F2|FO||"}));
    EXPECT_TRUE(Rows("select PkNr from crew where PkNr = 'N1'").isEmpty());

    // Read back for the editor: the known member with service years and age.
    auto list = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    TCrewViewModel leser(flug.get(), list.get(), nullptr);
    const QList<TCrewZeile> z = leser.LoadCrew();
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[0].PkNr, "K1");
    EXPECT_EQ(z[0].Name, "KAPITÄN");
    EXPECT_EQ(z[0].DJAlter, "0/54");  // a captain's service counts from his second date, none here
    EXPECT_EQ(z[0].Kommt, "START");
    EXPECT_EQ(z[1].DJAlter, "-/-");
    QString v, n, f;
    EXPECT_TRUE(leser.FindName("k1", v, n, f));
    EXPECT_EQ(v, "KARL");
    EXPECT_EQ(f, "CP");
    EXPECT_FALSE(leser.FindName("ZZ", v, n, f));
    EXPECT_EQ(v, "KARL");  // unknown: left as it was
}

TEST_F(EditorDbTest, CrewSaveKeepsTheRouteTextOfTheCrewList)
{
    // A crew list stored the flight's route text in its header row; the editor
    // has no field for it and must not clear it.
    auto flug = tarv::test::PlannedEntry(1, "LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20),
                                         EncodeDateTime(2024, 1, 5, 13, 30));
    flug->Muster = "B744";
    TDataCrew::TFlugCrewEintrag k1;
    k1.PkNr = "K1";
    k1.Fkt = "CP";
    k1.Position = 1;
    crew->SaveFlugcrew("LH400", "FRA", EncodeDate(2024, 1, 5), "744", {k1}, "FRA1020-1330JFK");
    const QString kopf = "select Von, Nach from flugcrew where FlugNr = 'LH400' and Position = 0";
    const QStringList gelesen = Rows(kopf);
    ASSERT_EQ(gelesen.size(), 1);
    const QString route = gelesen[0].section(QLatin1Char('|'), 0, 0);
    ASSERT_TRUE(route.startsWith("FRA1020-")) << route.toStdString();

    QList<TCrewZeile> rows(2);
    rows[0].PkNr = "K1";
    rows[0].Fkt = "CP";
    rows[1].PkNr = "F2";
    rows[1].Fkt = "FO";
    TCrewViewModel(flug.get(), nullptr, nullptr).SaveCrew(rows);
    EXPECT_EQ(Rows(kopf), QStringList{route + "|B744"});
    EXPECT_EQ(Rows("select Position, PkNr from flugcrew where FlugNr = 'LH400' and Position > 0 order by Position"),
              (QStringList{"1|K1", "2|F2"}));

    // A flight without a crew list gets no route text.
    auto ohne = tarv::test::PlannedEntry(1, "LH402", "FRA", "MUC", EncodeDateTime(2024, 1, 6, 6, 0),
                                         EncodeDateTime(2024, 1, 6, 7, 0));
    TCrewViewModel(ohne.get(), nullptr, nullptr).SaveCrew(rows);
    EXPECT_EQ(Rows("select Von from flugcrew where FlugNr = 'LH402' and Position = 0"), QStringList{""});
}

TEST_F(EditorDbTest, CrewFormShowsAndSavesTheGrid)
{
    auto flug = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                         EncodeDateTime(2024, 5, 3, 7, 0));
    crew->InsertCrew("K1", "Karl", "Kapitän", "CP", "", 0, 0, 0, 0);
    TCrewForm form(nullptr, new TCrewViewModel(flug.get(), nullptr, nullptr));
    EXPECT_EQ(form.FlugNrLabel->text(), "LH401");
    EXPECT_EQ(form.StreckeLabel->text(), "03.Mai.24 FRA 06:00 - 07:00 MUC");
    EXPECT_EQ(form.crewgrid->rowCount(), 1);
    // No column title is cut ("zuletzt geflog.").
    const QHeaderView* kopf = form.crewgrid->horizontalHeader();
    for (int c = 0; c < kopf->count(); ++c) {
        if (!form.crewgrid->isColumnHidden(c)) {
            EXPECT_GE(kopf->sectionSize(c), kopf->sectionSizeHint(c)) << c;
        }
    }
    EXPECT_FALSE(form.Speicherbtn->isEnabled());
    form.BearbeitenbtnClick();
    EXPECT_TRUE(form.Speicherbtn->isEnabled());
    form.crewgrid->item(0, 2)->setText("k1");  // a known staff number fills the names
    EXPECT_EQ(form.crewgrid->item(0, 3)->text(), "KAPITÄN");
    EXPECT_EQ(form.crewgrid->item(0, 5)->text(), "CP");
    form.LoeschenbtnClick();  // the only row is cleared, not removed
    EXPECT_EQ(form.crewgrid->rowCount(), 1);
    EXPECT_EQ(form.crewgrid->item(0, 2)->text(), "");
    form.crewgrid->item(0, 2)->setText("K1");
    form.SpeicherbtnClick();
    EXPECT_EQ(form.result(), TCrewForm::ResultOK);
    EXPECT_EQ(Rows("select Position, PkNr from flugcrew where FlugNr = 'LH401' order by Position"),
              (QStringList{"0|", "1|K1"}));
}

namespace {

void SaveCrewOf(TFlugbuchitem* aFlug, const QStringList& aPkNr, const QStringList& aFkt)
{
    QList<TCrewZeile> rows(aPkNr.size());
    for (int i = 0; i < aPkNr.size(); ++i) {
        rows[i].PkNr = aPkNr[i];
        rows[i].Name = "Name" + aPkNr[i];
        rows[i].Fkt = aFkt.value(i);
    }
    TCrewViewModel(aFlug, nullptr, nullptr).SaveCrew(rows);
}

}  // namespace

TEST_F(EditorDbTest, PassingThroughTheFunctionColumnChangesNoFunction)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    auto flug = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                         EncodeDateTime(2024, 5, 3, 7, 0));
    SaveCrewOf(flug.get(), {"P1", "P2", "P3", "P4", "P5"}, {"PU", "PUR", "CPT", "", "FO"});
    auto list = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    TCrewForm form(nullptr, new TCrewViewModel(flug.get(), list.get(), nullptr));
    form.show();
    ASSERT_EQ(form.crewgrid->rowCount(), 5);
    form.BearbeitenbtnClick();
    // Through the column row by row; only for P5 the user picks another function.
    for (int r = 0; r < 5; ++r) {
        form.crewgrid->setCurrentCell(r, 5);
        QApplication::processEvents();
        QComboBox* combo = nullptr;
        for (QComboBox* c : form.crewgrid->viewport()->findChildren<QComboBox*>())
            if (c->isVisible())
                combo = c;
        ASSERT_TRUE(combo) << "no editor in row " << r;
        if (form.crewgrid->item(r, 2)->text() == "P5")
            combo->setCurrentIndex(combo->findText("CP"));
    }
    form.crewgrid->setCurrentCell(0, 2);
    QApplication::processEvents();
    form.SpeicherbtnClick();
    EXPECT_EQ(Rows("select PkNr, Fkt from flugcrew where FlugNr = 'LH401' and Position > 0 order by PkNr"),
              (QStringList{"P1|PU", "P2|PUR", "P3|CPT", "P4|", "P5|CP"}));
}

TEST_F(EditorDbTest, ALastFlownDateOfAnotherMonthIsTakenAfterTheCrewIsDone)
{
    // The chosen day loads its month, which replaces the entries the crew
    // editor works on: the day changes once the editor is closed and done.
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    auto april = tarv::test::PlannedEntry(1, "LH123", "FRA", "MUC", EncodeDateTime(2024, 4, 2, 7, 55),
                                          EncodeDateTime(2024, 4, 2, 8, 55));
    auto mai = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                        EncodeDateTime(2024, 5, 3, 7, 0));
    SaveCrewOf(april.get(), {"K1"}, {"CP"});
    SaveCrewOf(mai.get(), {"K1"}, {"CP"});
    TFlugbuchframe page;
    page.resize(1400, 800);
    page.Flugbucheinlesen();
    TFlugbuchGridModel* m = page.GridModel();
    page.FlugbuchGrid->setCurrentIndex(m->index(DayRow(*m, "03.05.24 Fr"), 1));
    QApplication::processEvents();
    QString geflogen;
    int gezeigt = 0;
    page.ShowCrewForm = [&](QWidget* w) {
        auto* form = static_cast<TCrewForm*>(w);
        ++gezeigt;
        form->show();
        QApplication::processEvents();
        const QTableWidgetItem* datum = form->crewgrid->item(0, 0);
        geflogen = datum ? datum->text() : QString();
        if (datum)
            QTest::mouseClick(form->crewgrid->viewport(), Qt::LeftButton, {},
                              form->crewgrid->visualItemRect(datum).center());
        return form->result();
    };
    page.CrewButtonClick();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(geflogen, "02.04.2024");
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2024, 4, 2));
    EXPECT_GT(DayRow(*page.GridModel(), "02.04.24 Di"), 0);
}

// A drag that begins on the crew or remark cell moves the rows like any other;
// only a click that does not move opens the cell's dialog.
TEST_F(EditorDbTest, ADragFromTheCrewOrRemarkCellPansAndOnlyAClickOpensItsDialog)
{
    TFlugbuchframe page;
    ShowMonth(page);
    page.resize(1400, 420);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    int R = -1;
    for (int r = 1; r < m->RowCount(); ++r)
        if (auto* e = m->GetFlugRow(r); e && e->FlugNr() == "LH402")
            R = r;
    ASSERT_GT(R, 0);
    int crewGezeigt = 0, bemerkGezeigt = 0;
    page.ShowCrewForm = [&](QWidget*) {
        ++crewGezeigt;
        return 0;
    };
    TBemerkForm* bemerk = page.BemerkForm();
    QTimer schliessen;
    schliessen.setInterval(0);
    QObject::connect(&schliessen, &QTimer::timeout, [&] {
        if (bemerk->isVisible()) {
            ++bemerkGezeigt;
            bemerk->reject();
        }
    });
    schliessen.start();

    QTableView* grid = page.FlugbuchGrid;
    QWidget* vp = grid->viewport();
    const auto maus = [vp](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(p), vp->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    const int zeile = grid->verticalHeader()->defaultSectionSize();
    struct Fall {
        int spalte;
        int weg;  // pixels dragged up; 0 is a click
    };
    for (const Fall& f : {Fall{18, 4 * zeile}, Fall{19, 4 * zeile}, Fall{18, 0}, Fall{19, 0}}) {
        SCOPED_TRACE(QStringLiteral("column %1, dragged %2 pixels").arg(f.spalte).arg(f.weg).toStdString());
        grid->scrollToTop();
        QApplication::processEvents();
        const int oben = grid->rowAt(0);
        const QPoint p = grid->visualRect(m->index(R - 1, f.spalte)).center();
        ASSERT_TRUE(vp->rect().contains(p));
        crewGezeigt = bemerkGezeigt = 0;
        maus(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QPoint q = p;
        for (int i = 1; i <= 4 && f.weg > 0; ++i) {
            q = p - QPoint(0, f.weg * i / 4);
            maus(QEvent::MouseMove, q, Qt::NoButton, Qt::LeftButton);
        }
        maus(QEvent::MouseButtonRelease, q, Qt::LeftButton, Qt::NoButton);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (f.weg > 0) {
            EXPECT_GT(grid->rowAt(0), oben) << "the rows did not move";
            EXPECT_EQ(crewGezeigt + bemerkGezeigt, 0);
        } else {
            EXPECT_EQ(grid->rowAt(0), oben);
            EXPECT_EQ(crewGezeigt, f.spalte == 18 ? 1 : 0);
            EXPECT_EQ(bemerkGezeigt, f.spalte == 19 ? 1 : 0);
        }
    }
}

// ---- seniority list --------------------------------------------------------------------

TEST_F(EditorDbTest, SeniorityListFiltersAndSorts)
{
    QSqlQuery q(priv->Connection());
    for (const char* row : {"('A1','ALT','ANNA','CPT','A320',3,'LH')", "('B2','BERG','BEN','CP','B747',1,'LH')",
                            "('C3','CORN','CARL','FO','A320',2,'LH')", "('D4','DORN','DIRK','FO','A320',4,'CL')",
                            "('E5','EDEL','EVA','PUR','A320',-2,'LH')", "('F6','FINK','FRED','PU','A320',-1,'LH')",
                            "('G7','GANS','GUS','FOX','A320',5,'LH')"})
        ASSERT_TRUE(q.exec(QStringLiteral("insert into crew (PkNr, Name, Vorname, Fkt, Flotte, SenRang, Firma) "
                                          "values ") +
                           row));
    const auto pknr = [](const QList<TDataCrew::TSenRow>& rows) {
        QStringList l;
        for (const auto& r : rows)
            l << r.PkNr;
        return l;
    };
    EXPECT_EQ(pknr(crew->SenListe(false, "", "", "", 0)), (QStringList{"B2", "C3", "A1", "D4", "G7"}));
    EXPECT_EQ(pknr(crew->SenListe(false, "", "", "CPT", 0)), (QStringList{"B2", "A1"}));
    EXPECT_EQ(pknr(crew->SenListe(false, "", "", "FO", 0)), (QStringList{"C3", "D4"}));
    EXPECT_EQ(pknr(crew->SenListe(false, "LH", "A320", "", 0)), (QStringList{"C3", "A1", "G7"}));
    EXPECT_EQ(pknr(crew->SenListe(false, "", "", "", 1)), (QStringList{"A1", "B2", "C3", "D4", "G7"}));
    EXPECT_EQ(pknr(crew->SenListe(true, "", "", "", 0)), (QStringList{"F6", "E5"}));
    EXPECT_EQ(pknr(crew->SenListe(true, "", "", "PUR", 0)), (QStringList{"F6", "E5"}));
    EXPECT_EQ(crew->SenFilterValues(true, "Fkt").size(), 2);
    EXPECT_THROW(crew->SenFilterValues(false, "Name; drop table crew"), std::exception);
    // Right after building, the first row can be found; a search without a
    // match ends on the last row.
    const auto alle = crew->SenListe(false, "", "", "", 0);
    EXPECT_EQ(TSenListeForm::Suche(alle, 0, "BERG", true), 0);
    EXPECT_EQ(TSenListeForm::Suche(alle, 0, "BERG", false), 0);  // from the top again
    EXPECT_EQ(TSenListeForm::Suche(alle, 0, "NIEMAND", false), 4);
    EXPECT_EQ(TSenListeForm::Suche(alle, 2, "A1", false), 2);  // the staff number
    // A value with a quote is bound, not pasted into the text.
    EXPECT_TRUE(crew->SenListe(false, "x' or '1'='1", "", "", 0).isEmpty());

    // The window: cockpit list in rank order, the function filter, the search.
    TSenListeForm form;
    form.SetTag(0);
    form.Activate();
    EXPECT_EQ(form.windowTitle(), "Senioritätsliste Cockpit");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 5);
    EXPECT_EQ(form.FktCombo->itemText(0), "Alle");
    form.FktCombo->setCurrentText("CPT");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 2);
    form.FktCombo->setCurrentIndex(0);
    form.Edit1->setText("ORN");
    form.SuchButtonClick();
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);  // CORN
    form.SuchButtonClick();
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 3);  // DORN, below
    form.SuchButtonClick();
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);  // none below: from the top
    form.SetTag(1);
    form.Activate();
    EXPECT_EQ(form.windowTitle(), "Senioritätsliste Kabine");
    EXPECT_EQ(form.FirmaLabel->text(), "Area");
    EXPECT_EQ(form.DBGrid1->model()->index(0, 2).data().toString(), "F6");  // rank -1 first

    QString v = "x", n = "y", f = "z", kurs;
    TDateTime s1 = 7, s2 = 7;
    EXPECT_FALSE(crew->FindCrewByPkNr("zz", v, n, f, s1, s2, kurs));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(n.isEmpty());
    EXPECT_EQ(s1, 7);
    EXPECT_TRUE(crew->FindCrewByPkNr("a1", v, n, f, s1, s2, kurs));
    EXPECT_EQ(n, "ALT");
    EXPECT_EQ(f, "CPT");
}

// ---- the page, used with the keyboard ------------------------------------------------

TEST_F(EditorDbTest, PageTypedWithTheKeyboard)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int tag = DayRow(*m, "07.05.24 Di");
    page.FlugbuchGrid->setFocus();
    page.FlugbuchGrid->setCurrentIndex(m->index(tag - 1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(page.EinfuegenButton->isEnabled());
    EXPECT_FALSE(page.BemerkButton->isEnabled());

    // Ctrl+Insert: a new flight below the day, the cursor back on the day line
    // in the flight number column; down into the new flight's flight number.
    QTest::keyClick(page.FlugbuchGrid, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    const int R = tag + 1;
    ASSERT_NE(m->GetFlugRow(R), nullptr);
    EXPECT_EQ(page.SelectedRow(), tag);
    EXPECT_EQ(page.FlugbuchGrid->currentIndex().column(), 1);
    QTest::keyClick(page.FlugbuchGrid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(page.SelectedRow(), R);
    EXPECT_TRUE(page.BemerkButton->isEnabled());
    EXPECT_TRUE(page.CrewButton->isEnabled());
    const auto tippe = [&page](const QString& text) {
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << "no editor open";
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    tippe("400");  // -> LH400, not stored before: Von and times by hand
    tippe("fra");
    tippe("1000");
    tippe("1830");
    tippe("jfk");
    EXPECT_EQ(m->Cell(1, R).Text, "LH400");
    EXPECT_EQ(m->Cell(5, R).Text, "JFK");
    // Registration, off-block, on-block, landings, moved on with Enter.
    page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, 7));
    QApplication::processEvents();
    for (const char* t : {"aipa", "05", "25", "1"}) {
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << t;
        QTest::keyClicks(ed, t);
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    EXPECT_EQ(m->Cell(8, R).Text, "10:05");
    EXPECT_EQ(m->Cell(9, R).Text, "18:25");
    EXPECT_EQ(m->Cell(10, R).Text, "1");
    EXPECT_EQ(m->Cell(11, R).Text, "08:20");
    EXPECT_EQ(page.gesFlugZLabel->text(), "08:20");
    EXPECT_TRUE(page.SpeicherButton->isEnabled());

    // Insert alone does nothing; Delete inside an editor deletes characters.
    const int zeilen = m->RowCount();
    page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, 2));
    QApplication::processEvents();
    QWidget* ed = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(ed));
    QTest::keyClick(ed, Qt::Key_Insert);
    QTest::keyClick(ed, Qt::Key_Home);
    QTest::keyClick(ed, Qt::Key_Delete);
    EXPECT_EQ(qobject_cast<QLineEdit*>(ed)->text(), "RA");
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_EQ(m->RowCount(), zeilen);

    page.SpeicherButton->click();
    QApplication::processEvents();
    EXPECT_EQ(Stored("2024-05-07"), QStringList{"1|LH400|FRA|JFK|10:00:00|18:30:00|10:05:00|18:25:00|1||AIPA"});
}

// Return in the landings moves on to the next flight's registration; after the
// month's last flight it stays on that flight, so that "Einfügen" adds the new
// leg below it (not under the month's last day).
TEST_F(EditorDbTest, ReturnInTheLandingsKeepsTheLastFlightForEinfuegen)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int tag = DayRow(*m, "03.05.24 Fr");
    ASSERT_GT(tag, 0);
    ASSERT_EQ(m->GetFlugRow(tag + 2)->FlugNr(), "LH402");
    const int R = tag + 3;
    ASSERT_EQ(m->GetFlugRow(R)->FlugNr(), "LH403");
    const auto landungen = [&](int aRow) {
        page.FlugbuchGrid->setFocus();
        page.FlugbuchGrid->setCurrentIndex(m->index(aRow - 1, 10));
        QApplication::processEvents();
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << "no editor open";
        QTest::keyClicks(ed, "1");
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    landungen(tag + 2);
    EXPECT_EQ(page.SelectedRow(), R);
    EXPECT_EQ(page.FlugbuchGrid->currentIndex().column(), 7);

    landungen(R);
    EXPECT_EQ(page.SelectedRow(), R);
    const int zeilen = m->RowCount();
    ASSERT_TRUE(page.EinfuegenButton->isEnabled());
    page.EinfuegenButton->click();
    QApplication::processEvents();
    ASSERT_EQ(m->RowCount(), zeilen + 1);
    const TFlugbuchitem* neu = m->GetFlugRow(R + 1);
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(neu->FlugNr().isEmpty());
    EXPECT_EQ(DateOf(neu->Plan()->UTCStartdatum()), EncodeDate(2024, 5, 3));
    // Deleting it again asks for "Flug", without a gap for the missing number.
    EXPECT_EQ(page.Editor()->LoeschName(R + 1), "Flug");
}

// What is typed into times and airports is checked before it is taken: a time
// that does not read is refused with a message naming the cell; an unknown
// airport and a block time over 20 hours are asked for. Whatever is refused or
// declined leaves the cell, the entry and the save button as they were.
TEST_F(EditorDbTest, TypedTimesAndAirportsAreCheckedBeforeTheyAreTaken)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int R = DayRow(*m, "03.05.24 Fr") + 1;  // LH401 FRA-MUC, planned 06:00-07:00
    TFlugbuchitem* E = m->GetFlugRow(R);
    ASSERT_EQ(E->FlugNr(), "LH401");
    page.FlugbuchGrid->setFocus();

    struct Case {
        int col;
        const char* typed;
        int answer;         // -1: no question expected, 0 No, 1 Yes
        const char* cell;   // the cell afterwards
        const char* block;  // the block time afterwards
        const char* shown;  // part of the message or question; empty: none
    };
    const Case cases[] = {
        {8, "abc", -1, "", "", "\"Ab\" am 03.05.24, LH401: \"abc\" ist keine Uhrzeit."},
        {8, "25:00", -1, "", "", "\"25:00\" ist keine Uhrzeit"},
        {3, "6x", -1, "06:00", "", "\"Plan Ab\" am 03.05.24, LH401: \"6x\""},
        {16, "1:2:3", -1, "", "", "\"PIC\""},
        {8, "0605", -1, "06:05", "", ""},  // An still empty: no landing, no block time yet
        {9, "0650", -1, "06:50", "00:45", ""},
        // Landing before the take-off: 23 hours, asked; No restores the landing.
        {9, "0555", 0, "06:50", "00:45", "Die Blockzeit wäre 23:50 Stunden (\"An\" am 03.05.24, LH401)"},
        {8, "0800", 0, "06:05", "00:45", "Die Blockzeit wäre 22:50"},
        {9, "0555", 1, "05:55", "23:50", "Blockzeit"},
        {9, "0655", -1, "06:55", "00:50", ""},
        // An unknown code is asked for; a known one typed in lower case is not.
        {2, "xxx", 0, "FRA", "00:50", "Flughafen XXX ist nicht bekannt (\"Von\" am 03.05.24, LH401)."},
        {5, "jfk", -1, "JFK", "00:50", ""},
        {5, "zzz", 1, "ZZZ", "00:50", "Flughafen ZZZ ist nicht bekannt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.typed);
        dialogs.Messages.clear();
        dialogs.Questions.clear();
        if (c.answer >= 0)
            dialogs.Answer(c.answer == 1);
        const bool warGeaendert = page.ViewModel()->Modified();
        page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, c.col));
        QApplication::processEvents();
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << "no editor open";
        QTest::keyClicks(ed, c.typed);
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();

        EXPECT_EQ(m->Cell(c.col, R).Text, c.cell);
        EXPECT_EQ(m->Cell(11, R).Text, c.block);
        const QString shown = QString::fromUtf8(c.shown);
        if (c.answer >= 0) {
            ASSERT_EQ(dialogs.Questions.size(), 1);
            EXPECT_TRUE(dialogs.Questions[0].message.contains(shown)) << dialogs.Questions[0].message.toStdString();
            EXPECT_TRUE(dialogs.Messages.isEmpty());
        } else if (!shown.isEmpty()) {
            ASSERT_EQ(dialogs.Messages.size(), 1);
            EXPECT_TRUE(dialogs.Messages[0].message.contains(shown)) << dialogs.Messages[0].message.toStdString();
            EXPECT_EQ(dialogs.Messages[0].caption, "Falsche eingabe");
            EXPECT_TRUE(dialogs.Questions.isEmpty());
        } else {
            EXPECT_TRUE(dialogs.Messages.isEmpty());
            EXPECT_TRUE(dialogs.Questions.isEmpty());
        }
        // Refused or declined: still unchanged when nothing else was changed before.
        if ((c.answer == 0 || (c.answer < 0 && !shown.isEmpty())) && !warGeaendert) {
            EXPECT_FALSE(page.ViewModel()->Modified());
        }
    }
    EXPECT_EQ(E->Von(), "FRA");
    EXPECT_EQ(E->Nach(), "ZZZ");
    EXPECT_EQ(FormatDateTime("hh:nn", E->Ist()->UTCStart()), "06:05");
    EXPECT_EQ(FormatDateTime("hh:nn", E->Ist()->UTCEnde()), "06:55");
    EXPECT_EQ(FormatDateTime("hh:nn", E->Plan()->UTCStart()), "06:00");
}

// The list of "DH" and "LVO" in the "Datum" column of a flight changes only
// when it is opened: the arrow keys and the wheel go on to the grid.
TEST_F(EditorDbTest, ArrowKeysInTheDatumColumnMoveBetweenRows)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int R = DayRow(*m, "03.05.24 Fr") + 2;  // LH402, between LH401 and LH403
    ASSERT_EQ(m->GetFlugRow(R)->FlugNr(), "LH402");
    page.FlugbuchGrid->setFocus();
    const auto datum = [&](int row) {
        page.FlugbuchGrid->setCurrentIndex(m->index(row - 1, 0));
        QApplication::processEvents();
        auto* c = qobject_cast<QComboBox*>(QApplication::focusWidget());
        EXPECT_TRUE(c) << "no list open in row " << row;
        return c;
    };
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) {
        SCOPED_TRACE(key);
        QComboBox* c = datum(R);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->currentIndex(), 0);
        QTest::keyClick(c, key);
        QApplication::processEvents();
        QApplication::processEvents();
        if (key == Qt::Key_Down)
            EXPECT_EQ(page.SelectedRow(), R + 1);
        else if (key == Qt::Key_Up)
            EXPECT_EQ(page.SelectedRow(), R - 1);
        else
            EXPECT_GT(page.SelectedRow(), R + 1);
        EXPECT_EQ(page.FlugbuchGrid->currentIndex().column(), 0);
        for (int r = R - 1; r <= R + 1; ++r) {
            EXPECT_FALSE(m->GetFlugRow(r)->DH) << r;
            EXPECT_FALSE(m->GetFlugRow(r)->LVO) << r;
            EXPECT_EQ(m->Cell(0, r).Text, "") << r;
        }
        EXPECT_FALSE(page.ViewModel()->Modified());
    }

    // The wheel over the closed list scrolls the grid, the flags stay.
    QComboBox* c = datum(R);
    ASSERT_TRUE(c);
    QWheelEvent wheel(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &wheel);
    QApplication::processEvents();
    EXPECT_EQ(c->currentIndex(), 0);

    // Opened, the list is chosen from as before: "DH" marks the flight.
    c->setCurrentIndex(1);
    QTest::keyClick(c, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(m->GetFlugRow(R)->DH);
    EXPECT_EQ(m->Cell(0, R).Text, "DH");
}

// Ctrl+S saves the month, with the text still being typed into a cell.
TEST_F(EditorDbTest, CtrlSSavesTheMonthWithTheCellBeingTyped)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::setActiveWindow(&page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int R = DayRow(*m, "03.05.24 Fr") + 1;  // LH401
    ASSERT_EQ(m->Cell(1, R).Text, "LH401");
    page.FlugbuchGrid->setFocus();
    page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, 7));
    QApplication::processEvents();
    QWidget* ed = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << "no editor open";
    QTest::keyClicks(ed, "aipa");
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(page.ViewModel()->Modified());
    const QString gespeichert = Stored("2024-05-03").value(0);
    EXPECT_TRUE(gespeichert.startsWith("1|LH401|") && gespeichert.endsWith("|AIPA")) << gespeichert.toStdString();
    EXPECT_EQ(page.SpeichernAction->shortcut(), QKeySequence(QKeySequence::Save));
}

TEST_F(EditorDbTest, CrewButtonStepsToTheNextAndPreviousFlight)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    page.resize(1400, 800);
    page.Flugbucheinlesen();
    TFlugbuchGridModel* m = page.GridModel();
    const int tag = DayRow(*m, "03.05.24 Fr");
    page.FlugbuchGrid->setCurrentIndex(m->index(tag, 1));  // the first leg
    QApplication::processEvents();
    ASSERT_TRUE(page.CrewButton->isEnabled());

    // Next, next, previous, then closed: the editor shows LH401, LH402, LH403, LH402.
    QStringList gezeigt;
    QList<int> antworten = {TCrewForm::ResultNext, TCrewForm::ResultNext, TCrewForm::ResultPrev, QDialog::Rejected};
    page.ShowCrewForm = [&](QWidget* w) {
        auto* form = static_cast<TCrewForm*>(w);
        gezeigt << form->FlugNrLabel->text() + "/" + form->NextFlugNrLabel->text();
        return antworten.takeFirst();
    };
    page.CrewButtonClick();
    EXPECT_EQ(gezeigt, (QStringList{"LH401/LH402", "LH402/LH403", "LH403/-", "LH402/LH403"}));
}

TEST_F(EditorDbTest, FlugAnalyseIsOfferedOnFlownLegsOnly)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    std::vector<QString> analysiert;
    tarv::test::ScopedValue<std::function<void(const TFlugbuchitem&)>> analyse(
        WindowServices().FlugAnalyseVon, [&](const TFlugbuchitem& f) { analysiert.push_back(f.FlugNr()); });
    TFlugbuchframe page;
    page.resize(1400, 800);
    page.show();
    page.Flugbucheinlesen();
    TFlugbuchGridModel* m = page.GridModel();

    // The context menu of the departure cell of row R: its entries, closed again.
    const auto menu = [&](int R) {
        QStringList items;
        QTimer::singleShot(0, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : popup->actions())
                    items << a->text();
                popup->close();
            }
        });
        page.FlugbuchGrid->scrollTo(m->index(R - 1, 2));
        const QPoint at = page.FlugbuchGrid->visualRect(m->index(R - 1, 2)).center();
        QTest::mousePress(page.FlugbuchGrid->viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        return items;
    };
    // The grid rows of the first leg of 3 May and of the leave of 20 May.
    const auto row = [m](const std::function<bool(const TFlugbuchitem&)>& aIs) {
        for (int R = 1; R < m->RowCount(); ++R)
            if (const TFlugbuchitem* e = m->GetFlugRow(R); e && aIs(*e))
                return R;
        return -1;
    };
    const int flug = row([](const TFlugbuchitem& e) { return e.FlugNr() == QLatin1String("LH401"); });
    const int urlaub = row([](const TFlugbuchitem& e) { return e.Typ == 2; });
    ASSERT_GT(flug, 0);
    ASSERT_GT(urlaub, 0);
    EXPECT_TRUE(menu(flug).contains(QStringLiteral("Flug Analyse")));
    EXPECT_FALSE(menu(urlaub).contains(QStringLiteral("Flug Analyse")));

    page.FlugAnalyseClick(urlaub);
    page.FlugAnalyseClick(flug);
    EXPECT_EQ(analysiert, std::vector<QString>{QStringLiteral("LH401")});
}

}  // namespace

// ---- panning the grids by hand and by touch ----------------------------------------------

namespace {

void Maus(QWidget* w, QEvent::Type typ, QPoint pos)
{
    QMouseEvent e(typ, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                  typ == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One finger put down at aVon, drawn to aBis and lifted.
void Wischen(QWidget* w, QPointingDevice* aGeraet, QPoint aVon, QPoint aBis)
{
    QTest::touchEvent(w, aGeraet).press(0, aVon);
    QTest::touchEvent(w, aGeraet).move(0, (aVon + aBis) / 2);
    QTest::touchEvent(w, aGeraet).move(0, aBis);
    QTest::touchEvent(w, aGeraet).release(0, aBis);
    QApplication::processEvents();
}

}  // namespace

// Pressing the button and dragging moves the rows with the pointer (more than
// a row height: the distance divided by the row height), not the selection;
// one finger does the same, and a finger that does not move selects its cell.
TEST_F(EditorDbTest, TheLogbookGridPansWithTheMouseAndOneFinger)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 7, 15, 12, 0));  // May opens at its top
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    QTableView* g = page.FlugbuchGrid;
    QWidget* vp = g->viewport();
    const int h = g->verticalHeader()->defaultSectionSize();
    ASSERT_EQ(g->rowAt(0), 0);
    ASSERT_LT(vp->height() / h, page.GridModel()->rowCount());

    // Three and a half rows up with the mouse: three rows.
    const QPoint p(g->columnViewportPosition(2) + 5, 10 * h + h / 2);
    Maus(vp, QEvent::MouseButtonPress, p);
    QApplication::processEvents();
    const QModelIndex gewaehlt = g->currentIndex();
    Maus(vp, QEvent::MouseMove, p - QPoint(0, h / 2));  // within a row: nothing moves
    EXPECT_EQ(g->rowAt(0), 0);
    Maus(vp, QEvent::MouseMove, p - QPoint(0, 3 * h + h / 2));
    EXPECT_EQ(g->rowAt(0), 3);
    EXPECT_EQ(g->currentIndex(), gewaehlt);
    // Back down past the first row: the first row stays at the top.
    Maus(vp, QEvent::MouseMove, p + QPoint(0, 8 * h));
    EXPECT_EQ(g->rowAt(0), 0);
    Maus(vp, QEvent::MouseButtonRelease, p + QPoint(0, 8 * h));
    // Moving without the button pans nothing.
    Maus(vp, QEvent::MouseMove, p - QPoint(0, 5 * h));
    EXPECT_EQ(g->rowAt(0), 0);

    // One finger, four and a half rows up: four rows; dragged far down: back to the top.
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    Wischen(vp, finger.get(), p, p - QPoint(0, 4 * h + h / 2));
    EXPECT_EQ(g->rowAt(0), 4);
    // Never past the last screenful.
    Wischen(vp, finger.get(), QPoint(p.x(), vp->height() - 5), QPoint(p.x(), 5));
    Wischen(vp, finger.get(), QPoint(p.x(), vp->height() - 5), QPoint(p.x(), 5));
    const int letzte = page.GridModel()->rowCount() - 1;
    EXPECT_GT(g->rowAt(0), 4);
    EXPECT_TRUE(vp->rect().contains(g->visualRect(page.GridModel()->index(letzte, 0))));
    EXPECT_FALSE(vp->rect().contains(g->visualRect(page.GridModel()->index(g->rowAt(0) - 1, 0))));
    // A tap selects the cell under the finger.
    g->scrollToTop();
    QApplication::processEvents();
    const int tagRow = DayRow(*page.GridModel(), "03.05.24 Fr") + 1;  // LH401
    const QRect zelle = g->visualRect(page.GridModel()->index(tagRow - 1, 2));
    ASSERT_TRUE(vp->rect().contains(zelle.center()));
    Wischen(vp, finger.get(), zelle.center(), zelle.center());
    EXPECT_EQ(page.SelectedRow(), tagRow);
    EXPECT_EQ(g->currentIndex().column(), 2);
}

// "Einfügen" puts the new flight below the day's entries and the cursor back
// on the row it was on, in the flight number column.
TEST_F(EditorDbTest, AfterEinfuegenTheCursorIsOnTheRowItWasOn)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int tag = DayRow(*m, "03.05.24 Fr");
    const int R = tag + 2;  // LH402, the second of three legs
    page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, 8));
    QApplication::processEvents();
    TFlugbuchitem* vorher = m->GetFlugRow(R);
    page.EinfuegenButton->click();
    QApplication::processEvents();
    EXPECT_EQ(page.SelectedRow(), R);
    EXPECT_EQ(page.FlugbuchGrid->currentIndex().column(), 1);
    EXPECT_EQ(m->GetFlugRow(R), vorher);
    ASSERT_NE(m->GetFlugRow(tag + 4), nullptr);
    EXPECT_EQ(m->GetFlugRow(tag + 4)->Leg(), -1);  // below the three legs
    EXPECT_TRUE(page.SpeicherButton->isEnabled());
}

// Typed on a day line, the text begins a new flight of that day: the row is
// made, the text is in its flight number and goes on being typed there.
TEST_F(EditorDbTest, TypingOnADayLineBeginsAFlightOfThatDay)
{
    tarv::test::FixedNow now(EncodeDateTime(2024, 5, 15, 12, 0));
    TFlugbuchframe page;
    ShowMonth(page);
    QApplication::processEvents();
    TFlugbuchGridModel* m = page.GridModel();
    const int tag = DayRow(*m, "07.05.24 Di");
    const int zeilen = m->RowCount();
    page.FlugbuchGrid->setFocus();
    page.FlugbuchGrid->setCurrentIndex(m->index(tag - 1, 1));
    QApplication::processEvents();
    // Keys that type nothing make no flight.
    QTest::keyClick(page.FlugbuchGrid, Qt::Key_Space);
    QTest::keyClick(page.FlugbuchGrid, Qt::Key_Right);
    page.FlugbuchGrid->setCurrentIndex(m->index(tag - 1, 1));
    QApplication::processEvents();
    EXPECT_EQ(m->RowCount(), zeilen);

    QTest::keyClick(page.FlugbuchGrid, Qt::Key_4);
    QApplication::processEvents();
    ASSERT_EQ(m->RowCount(), zeilen + 1);
    EXPECT_EQ(page.SelectedRow(), tag + 1);
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(ed) << "no editor open";
    EXPECT_EQ(ed->text(), "4");
    QTest::keyClicks(ed, "00");
    QTest::keyClick(ed, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
    TFlugbuchitem* E = m->GetFlugRow(tag + 1);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(m->Cell(1, tag + 1).Text, "LH400");
    EXPECT_EQ(E->FlugNr(), "LH400");
    EXPECT_EQ(E->SchichtDatum(), EncodeDate(2024, 5, 7));
    EXPECT_TRUE(page.SpeicherButton->isEnabled());
}

// The crew editor: Enter moves down; in the last row while editing it appends
// a row and moves into it. The pointer moves with the window's size.
TEST_F(EditorDbTest, CrewFormEnterAppendsARowAndThePointerFollowsTheWindow)
{
    auto flug = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                         EncodeDateTime(2024, 5, 3, 7, 0));
    SaveCrewOf(flug.get(), {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}, {});
    auto list = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    ASSERT_EQ(list->Count(), 8);
    {
        // No crew: the window shrinks from its design height; the pointer moves up with it.
        const QPoint vorher(400, 500);
        QCursor::setPos(vorher);
        TCrewForm leer(nullptr, new TCrewViewModel(flug.get(), nullptr, nullptr));
        EXPECT_EQ(QCursor::pos(), vorher + QPoint(0, leer.height() - 392));
        EXPECT_NE(leer.height(), 392);
    }
    const QPoint vorher(400, 300);
    QCursor::setPos(vorher);
    TCrewForm form(nullptr, new TCrewViewModel(flug.get(), list.get(), nullptr));
    const int zeile = form.crewgrid->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(form.height(), zeile * (8 + 2) + 140);
    EXPECT_EQ(QCursor::pos(), vorher + QPoint(0, form.height() - 392));
    form.show();
    QApplication::processEvents();

    // Viewing: Enter moves down, the last row wraps to the top of the next column.
    form.crewgrid->setFocus();
    form.crewgrid->setCurrentCell(6, 2);
    QTest::keyClick(form.crewgrid, Qt::Key_Return);
    EXPECT_EQ(form.crewgrid->currentRow(), 7);
    QTest::keyClick(form.crewgrid, Qt::Key_Return);
    EXPECT_EQ(form.crewgrid->rowCount(), 8);
    EXPECT_EQ(form.crewgrid->currentRow(), 0);
    EXPECT_EQ(form.crewgrid->currentColumn(), 3);

    // Editing: Enter in the editor of the last row hands the text over and
    // appends an empty row; the staff number typed there is saved.
    form.BearbeitenbtnClick();
    form.crewgrid->setCurrentCell(7, 2);
    QApplication::processEvents();
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(ed) << "no editor open";
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(form.crewgrid->rowCount(), 9);
    EXPECT_EQ(form.crewgrid->currentRow(), 8);
    EXPECT_EQ(form.crewgrid->currentColumn(), 2);
    ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(ed) << "no editor in the new row";
    QTest::keyClicks(ed, "P9");
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form.crewgrid->rowCount(), 10);
    form.SpeicherbtnClick();
    EXPECT_EQ(form.result(), TCrewForm::ResultOK);
    EXPECT_EQ(Rows("select PkNr from flugcrew where FlugNr = 'LH401' and Position = 9"), QStringList{"P9"});
}

// The crew grid pans its rows with one finger.
TEST_F(EditorDbTest, TheCrewGridPansWithOneFinger)
{
    auto flug = tarv::test::PlannedEntry(1, "LH401", "FRA", "MUC", EncodeDateTime(2024, 5, 3, 6, 0),
                                         EncodeDateTime(2024, 5, 3, 7, 0));
    QStringList pk;
    for (int i = 1; i <= 20; ++i)
        pk << QStringLiteral("P%1").arg(i);
    SaveCrewOf(flug.get(), pk, {});
    auto list = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    TCrewForm form(nullptr, new TCrewViewModel(flug.get(), list.get(), nullptr));
    form.resize(form.width(), 300);  // room for a few rows only
    form.show();
    QApplication::processEvents();
    QTableWidget* g = form.crewgrid;
    QWidget* vp = g->viewport();
    const int h = g->verticalHeader()->defaultSectionSize();
    ASSERT_EQ(g->rowAt(0), 0);
    ASSERT_GT(vp->height(), 3 * h);
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    const QPoint p(g->columnViewportPosition(3) + 5, vp->height() - 5);
    Wischen(vp, finger.get(), p, p - QPoint(0, 2 * h + h / 2));
    EXPECT_EQ(g->rowAt(0), 2);
    Wischen(vp, finger.get(), QPoint(p.x(), 5), QPoint(p.x(), vp->height() - 5));
    EXPECT_EQ(g->rowAt(0), 0);
}
