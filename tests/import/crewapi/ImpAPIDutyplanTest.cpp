// A saved crew-API duty plan, imported the way the main window's duty-plan
// command does it, into a temporary logbook: which events become duties, their
// times and links, and that a plan without days changes nothing.

#include "CommonExceptions.h"
#include "CommonRebuild.h"
#include "DMPriv.h"
#include "ImpAPIDutyplan.h"
#include "ImportAction.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelSpesen.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "ViewModelMain.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>

namespace {

// A plan of one week of June 2024 (the fixture's today is 15 May 2024).
const char* const kPlan = R"({
  "fromDate": "2024-06-03", "toDate": "2024-06-09", "pkNumber": "123456",
  "rosterDays": [
    {"day": "2024-06-03", "events": [
      {"eventCategory": "vac", "eventDetails": "U", "wholeDay": "true",
       "startLocation": "FRA", "endLocation": "FRA"}]},
    {"day": "2024-06-04", "events": [
      {"eventCategory": "sb", "eventDetails": "SB", "startLocation": "FRA", "endLocation": "FRA",
       "startTime": "2024-06-04T04:00:00Z", "endTime": "2024-06-04T10:00:00Z", "wholeDay": false},
      {"eventCategory": "sb", "eventDetails": "Reserve call", "startLocation": "FRA", "endLocation": "FRA",
       "startTime": "2024-06-04T12:00:00Z", "endTime": "2024-06-04T14:00:00Z"}]},
    {"day": "2024-06-05", "events": [
      {"eventCategory": "briefing", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "FRA",
       "startTime": "2024-06-05T07:00:00Z", "endTime": "2024-06-05T08:00:00Z"},
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-06-05T08:00:00", "endTime": "2024-06-05T16:30:00.000Z",
       "_links": {"crewList": {"href": "/crew/LH400/2024-06-05"},
                  "landingReport": {"href": "/lleg/LH400/2024-06-05"}}},
      {"eventCategory": "hotel", "eventDetails": "Hotel JFK", "startLocation": "JFK", "endLocation": "JFK",
       "startTime": "2024-06-05T17:30:00Z", "endTime": "2024-06-06T16:00:00Z"}]},
    {"day": "2024-06-06", "events": [
      {"eventCategory": "flight", "eventDetails": "DH LH401/JFK", "startLocation": "JFK", "endLocation": "FRA",
       "startTime": "2024-06-06T20:00:00+02:00", "endTime": "2024-06-07T05:30:00+02:00"}]},
    {"day": "2024-06-08", "events": [
      {"eventCategory": "flight", "eventDetails": "X", "startLocation": "FRA", "endLocation": "MUC",
       "startTime": "2024-06-08T08:00:00Z", "endTime": "2024-06-08T09:00:00Z"},
      {"eventCategory": "off", "eventDetails": "OFF", "wholeDay": true}]}
  ]})";

class ImpAPIDutyplanTest : public tarv::test::MergeDbFixture {
public:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        LogbookServices().Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
        // As the program installs it.
        ImportServices().DutyplanAPIEinlesen = ImportAction(std::make_shared<TImpAPIDutyplan>());
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        LogbookServices() = TLogbookServices();
        MergeDbFixture::TearDown();
    }

    // The main window's command "Dutyplan Einlesen" with the file chosen.
    void Import(const QString& aFile)
    {
        TMainActions actions(&main);
        ASSERT_TRUE(actions.Available(TMainImport::Dutyplan));
        actions.ChooseFiles = [aFile](int, const QString&) { return QStringList({aFile}); };
        actions.Run(TMainImport::Dutyplan);
    }

    void StoreOff(TDateTime aTag)
    {
        auto f = tarv::test::PlannedEntry(6, QStringLiteral("OFF"), QStringLiteral("FRA"), QStringLiteral("FRA"),
                                          aTag - 2.0 / 24, aTag + 22.0 / 24 - 1.0 / 1440);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
        GAktuell().SetLastModified(0);
    }

    static QString Golden(const char* name) { return QStringLiteral(TARV_GOLDEN_DIR "/") + QString::fromLatin1(name); }

    // What the user was shown, "caption: text" each.
    QStringList Meldungen() const
    {
        QStringList l;
        for (const auto& m : dialogs.Messages)
            l << m.caption + QStringLiteral(": ") + m.message;
        return l;
    }

    tarv::test::ScriptedDialogs dialogs;
    TMainViewModel main;  // the main window's view model: it regroups after the import
};

TEST_F(ImpAPIDutyplanTest, FillsTheLogbookFromTheDaysOfThePlan)
{
    StoreOff(EncodeDate(2024, 6, 7));  // no longer in the plan: goes
    Import(root.Write(QStringLiteral("Dutyplan/dutyplan_2406.json"), kPlan));
    EXPECT_GE(reloads, 1);

    // Leave covers the local day; standby stays only when its details say so;
    // briefing, hotel and the "X" flight are dropped; times without an offset
    // are UTC; the deadhead sign gives DH and the flight number.
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Flugnr, Von, Nach, Ab, An, DH from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-03|2|U|FRA|FRA|22:00:00|21:59:00|0"),
                           QStringLiteral("2024-06-04|13|SB|FRA|FRA|04:00:00|10:00:00|0"),
                           QStringLiteral("2024-06-05|1|LH400|FRA|JFK|08:00:00|16:30:00|0"),
                           QStringLiteral("2024-06-06|1|LH401|JFK|FRA|18:00:00|03:30:00|1"),
                           QStringLiteral("2024-06-08|6|OFF|||22:00:00|21:59:00|0")}));
    EXPECT_EQ(Rows(QStringLiteral("select Bemerkung from flugdat where Flugnr = 'LH400'"))
                  .value(0)
                  .contains(QStringLiteral("/crew/LH400/2024-06-05")),
              true);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Einlesen: Dutyplan wird eingelesen"),
                                        QStringLiteral("Dutyplan einlesen: Fertig")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("crewapi_dutyplan.txt"), Dump()));
}

TEST_F(ImpAPIDutyplanTest, APlanWithoutDaysChangesNothingAndADocumentWithoutThemIsNoPlan)
{
    StoreOff(EncodeDate(2024, 6, 7));
    const QString vorher = Dump();
    reloads = 0;
    Import(root.Write(QStringLiteral("dutyplan_leer.json"), R"({"fromDate": "2024-06-01", "rosterDays": []})"));
    EXPECT_EQ(Meldungen().value(1), QStringLiteral("Dutyplan einlesen: Fertig"));
    // Valid JSON of another kind: named as such, never "Fertig".
    try {
        Import(root.Write(QStringLiteral("dutyplan_ohne.json"), R"({"fromDate": "2024-06-01", "crew": []})"));
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("Die Datei \"dutyplan_ohne.json\" enthält keinen Dienstplan der "
                                                "Crew-API (Liste \"rosterDays\"); es wurde nichts eingelesen.")))
            << e.what();
    }
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
}

TEST_F(ImpAPIDutyplanTest, ABrokenPlanMergesNothing)
{
    StoreOff(EncodeDate(2024, 6, 5));
    const QString vorher = Dump();
    // The first day is fine, a later time is no ISO 8601 text.
    const QString kaputt = root.Write(QStringLiteral("dutyplan_kaputt.json"), R"({"rosterDays": [
        {"day": "2024-06-04", "events": [{"eventCategory": "off", "eventDetails": "OFF", "wholeDay": true}]},
        {"day": "2024-06-05", "events": [{"eventCategory": "flight", "eventDetails": "LH400",
                                          "startTime": "05.06.2024 08:00"}]}]})");
    try {
        Import(kaputt);
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        // The command names the file and the day with the reader's cause.
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\nDie Datei \"dutyplan_kaputt.json\", Tag 05.06.2024: "
                                              "\"05.06.2024 08:00\" ist keine Zeitangabe nach ISO 8601; es wurde "
                                              "nichts eingelesen."));
    }
    EXPECT_EQ(Dump(), vorher);
}

TEST_F(ImpAPIDutyplanTest, AnEventWithoutTimesCoversItsDayAndWithoutADayIsSkipped)
{
    // A rotation of 2020: a rebuild from the imported days leaves it alone, a
    // rebuild of the whole logbook takes it away (it has no entries).
    ASSERT_EQ(Rows(QStringLiteral("select count(*) from flugbuch")), QStringList({QStringLiteral("0")}));
    tarv::db::ExecSQL(priv->Connection(),
                      QStringLiteral("insert into flugbuch (Startdatum, Startzeit, UmlNr, Enddatum, Endzeit, "
                                     "Typ) values ('2020-03-01', '00:00:00', 'ALT', '2020-03-01', "
                                     "'23:59:00', 6)"));
    ASSERT_EQ(Rows(QStringLiteral("select count(*) from flugbuch")), QStringList({QStringLiteral("1")}));

    Import(root.Write(QStringLiteral("Dutyplan/dutyplan_boden.json"), R"({"rosterDays": [
        {"day": "2024-06-04", "events": [
          {"eventCategory": "groundevent", "eventDetails": "BUERO", "startLocation": "FRA", "endLocation": "FRA"},
          {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
           "startTime": "2024-06-04T08:00:00Z", "endTime": "2024-06-04T16:30:00Z"}]},
        {"day": "", "events": [
          {"eventCategory": "groundevent", "eventDetails": "SCHULUNG", "startLocation": "FRA", "endLocation": "FRA"},
          {"eventCategory": "flight", "eventDetails": "LH402", "startLocation": "FRA", "endLocation": "JFK",
           "startTime": "2024-06-06T08:00:00Z", "endTime": "2024-06-06T16:30:00Z"}]}]})"));

    // The ground duty is a whole-day entry of its day, beside the flight; the
    // flight of a day without its date keeps its own start.
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Leg, Typ, Flugnr, Ab, An from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-04|1|5|BUERO|22:00:00|21:59:00"),
                           QStringLiteral("2024-06-04|2|1|LH400|08:00:00|16:30:00"),
                           QStringLiteral("2024-06-06|1|1|LH402|08:00:00|16:30:00")}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where Tag is null or Tag < '2024-01-01'")),
              QStringList({QStringLiteral("0")}));
    // The rotations were rebuilt from June on, not from the logbook's beginning.
    EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugbuch where Startdatum < '2024-01-01'")),
              QStringList({QStringLiteral("ALT")}));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Einlesen: Dutyplan wird eingelesen"),
                                        QStringLiteral("Import: Nicht eingelesen aus ") +
                                            root.File(QStringLiteral("Dutyplan/dutyplan_boden.json")) +
                                            QStringLiteral(":\n1 Eintrag ohne Tag"),
                                        QStringLiteral("Dutyplan einlesen: Fertig")}));
}

// A damaged plan: a flight without its number or places, a place that is no
// code, control characters in its texts, or a time outside the years a logbook
// holds is skipped and counted; a code no
// airport list knows and a ground duty without places are stored.
TEST_F(ImpAPIDutyplanTest, DamagedEventsAreSkippedAndCounted)
{
    const QString datei = root.Write(QStringLiteral("Dutyplan/dutyplan_beschaedigt.json"), R"({"rosterDays": [
        {"day": "2024-06-04", "events": [
          {"eventCategory": "flight", "eventDetails": "", "startLocation": "FRA", "endLocation": "JFK",
           "startTime": "2024-06-04T08:00:00Z", "endTime": "2024-06-04T09:00:00Z"},
          {"eventCategory": "flight", "eventDetails": "LH402", "startLocation": "F", "endLocation": "JFK",
           "startTime": "2024-06-04T10:00:00Z", "endTime": "2024-06-04T11:00:00Z"},
          {"eventCategory": "flight", "eventDetails": "LH404", "startLocation": "", "endLocation": "",
           "startTime": "2024-06-04T12:00:00Z", "endTime": "2024-06-04T13:00:00Z"},
          {"eventCategory": "flight", "eventDetails": "LH\u0001406", "startLocation": "FRA", "endLocation": "JFK",
           "startTime": "2024-06-04T14:00:00Z", "endTime": "2024-06-04T15:00:00Z"},
          {"eventCategory": "flight", "eventDetails": "LH408", "startLocation": "FRA", "endLocation": "MU\tC",
           "startTime": "2024-06-04T16:00:00Z", "endTime": "2024-06-04T17:00:00Z"},
          {"eventCategory": "sb", "eventDetails": "SB", "startLocation": "FRA", "endLocation": "FRA",
           "startTime": "1012-06-04T04:00:00Z", "endTime": "2024-06-04T10:00:00Z"},
          {"eventCategory": "flight", "eventDetails": "LH412", "startLocation": "FRA", "endLocation": "JFK",
           "startTime": "2024-06-04T18:00:00Z", "endTime": "4048-06-04T19:00:00Z"}]},
        {"day": "2024-06-05", "events": [
          {"eventCategory": "flight", "eventDetails": "LH410", "startLocation": "XQZ", "endLocation": "ZZZZ",
           "startTime": "2024-06-05T08:00:00Z", "endTime": "2024-06-05T09:00:00Z"},
          {"eventCategory": "groundevent", "eventDetails": "BUERO"}]}]})");
    Import(datei);
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Flugnr, Von, Nach from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-05|5|BUERO||"), QStringLiteral("2024-06-05|1|LH410|XQZ|ZZZZ")}));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Einlesen: Dutyplan wird eingelesen"),
                                        QStringLiteral("Import: Nicht eingelesen aus ") + datei +
                                            QStringLiteral(":\n1 Eintrag ohne Flugnummer\n2 Einträge ohne "
                                                           "lesbaren Ort\n2 Einträge mit Steuerzeichen\n2 Einträge mit "
                                                           "Datum außerhalb 1950–2025"),
                                        QStringLiteral("Dutyplan einlesen: Fertig")}));
}

TEST_F(ImpAPIDutyplanTest, LeavesTheMergedDutiesForTheOnlineImport)
{
    TImpAPIDutyplan imp;
    imp.Import(root.Write(QStringLiteral("dutyplan_2406.json"), kPlan));
    ASSERT_NE(imp.ImpEinsatzplan(), nullptr);
    EXPECT_EQ(imp.ImpEinsatzplan()->PkNr, QStringLiteral("123456"));
    QStringList links;
    for (const auto& f : imp.ImpEinsatzplan()->ImpFlights())
        if (!f->links.lleg.isEmpty())
            links << f->FlugNr() + QLatin1Char(' ') + f->links.crewlist + QLatin1Char(' ') + f->links.lleg;
    EXPECT_EQ(links, QStringList({QStringLiteral("LH400 /crew/LH400/2024-06-05 /lleg/LH400/2024-06-05")}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat")), QStringList({QStringLiteral("5")}));
}

// The online import merges as the duty-plan command does: a plan declaring
// May stores no July duty, and the user is told it was skipped.
TEST_F(ImpAPIDutyplanTest, TheOnlineImportKeepsToThePeriodOfThePlan)
{
    const QString datei = root.Write(QStringLiteral("dutyplan_2405.json"), R"({
  "fromDate": "2024-05-01", "toDate": "2024-05-31", "rosterDays": [
    {"day": "2024-05-20", "events": [
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-05-20T08:00:00Z", "endTime": "2024-05-20T16:00:00Z"}]},
    {"day": "2024-07-10", "events": [
      {"eventCategory": "flight", "eventDetails": "LH402", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-07-10T08:00:00Z", "endTime": "2024-07-10T16:00:00Z"}]}]})");
    TImpAPIDutyplan imp;
    imp.Import(datei);
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Flugnr from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-05-20|LH400")}));
    ASSERT_NE(imp.ImpEinsatzplan(), nullptr);
    EXPECT_EQ(imp.ImpEinsatzplan()->ImpFlights().size(), 1u);
    EXPECT_EQ(Meldungen(),
              QStringList({QStringLiteral("Import: Nicht eingelesen aus ") + datei +
                           QStringLiteral(":\n1 Eintrag außerhalb des Zeitraums 01.05.2024 - 31.05.2024")}));
}

// A rotation may run on past the plan's last day, but a week at most from it:
// a chain of daily flights never breaks, and still nothing later is stored,
// and no stored row there is replaced.
TEST_F(ImpAPIDutyplanTest, NothingIsStoredLaterThanAWeekAfterTheDeclaredEnd)
{
    // A planned flight the user has on 15 June (no longer the plan's).
    auto gespeichert =
        tarv::test::PlannedEntry(1, QStringLiteral("LH999"), QStringLiteral("FRA"), QStringLiteral("MUC"),
                                 EncodeDate(2024, 6, 15) + 8.0 / 24, EncodeDate(2024, 6, 15) + 9.0 / 24);
    ASSERT_TRUE(priv->SaveNewFlug(gespeichert.get()));
    GAktuell().SetLastModified(0);
    QString tage;
    for (int tag = 3; tag <= 20; ++tag) {
        const QString d = QStringLiteral("2024-06-%1").arg(tag, 2, 10, QLatin1Char('0'));
        tage += QStringLiteral(R"(%1{"day": "%2", "events": [{"eventCategory": "flight", "eventDetails": "LH400",
          "startLocation": "FRA", "endLocation": "MUC", "startTime": "%2T08:00:00Z", "endTime": "%2T09:00:00Z"}]})")
                    .arg(tag == 3 ? QString() : QStringLiteral(","), d);
    }
    const QString datei = root.Write(
        QStringLiteral("Dutyplan/dutyplan_kette.json"),
        QStringLiteral(R"({"fromDate": "2024-06-03", "toDate": "2024-06-04", "rosterDays": [%1]})").arg(tage).toUtf8());
    Import(datei);
    QStringList erwartet;
    for (int tag = 3; tag <= 11; ++tag)
        erwartet << QStringLiteral("2024-06-%1|LH400").arg(tag, 2, 10, QLatin1Char('0'));
    erwartet << QStringLiteral("2024-06-15|LH999");
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Flugnr from flugdat order by Tag, Leg")), erwartet);
    EXPECT_TRUE(Meldungen().contains(QStringLiteral("Import: Nicht eingelesen aus ") + datei +
                                     QStringLiteral(":\n9 Einträge außerhalb des Zeitraums 03.06.2024 - 04.06.2024")))
        << Meldungen().join(QLatin1Char('\n')).toStdString();
}

// An event the plan repeats is one duty, stored once and told; another
// flight of the day becomes its second leg.
TEST_F(ImpAPIDutyplanTest, AnEventRepeatedInThePlanIsStoredOnce)
{
    const char* const flug = R"({"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA",
       "endLocation": "MUC", "startTime": "2024-06-05T08:00:00Z", "endTime": "2024-06-05T09:00:00Z"})";
    const char* const weiter = R"({"eventCategory": "flight", "eventDetails": "LH401", "startLocation": "MUC",
       "endLocation": "FRA", "startTime": "2024-06-05T10:00:00Z", "endTime": "2024-06-05T11:00:00Z"})";
    const QString datei =
        root.Write(QStringLiteral("Dutyplan/dutyplan_doppelt.json"),
                   QStringLiteral(R"({"fromDate": "2024-06-03", "toDate": "2024-06-09", "rosterDays": [
          {"day": "2024-06-05", "events": [%1, %2, %1]}, {"day": "2024-06-05", "events": [%1]}]})")
                       .arg(QLatin1String(flug), QLatin1String(weiter))
                       .toUtf8());
    Import(datei);
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Leg, Flugnr from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-05|1|LH400"), QStringLiteral("2024-06-05|2|LH401")}));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Einlesen: Dutyplan wird eingelesen"),
                                        QStringLiteral("Import: Nicht eingelesen aus ") + datei +
                                            QStringLiteral(":\n2 Einträge doppelt in der Datei"),
                                        QStringLiteral("Dutyplan einlesen: Fertig")}));
}

// The plan's own period and the one place rule: a Boolean or a number as a
// place damages its event (skipped and counted, the rest is stored); a ground
// duty at a place that is no code keeps its day at the home base; what starts
// outside the years a logbook holds is not stored.
TEST_F(ImpAPIDutyplanTest, PlacesOfTheWrongKindAndDaysOutsideThePlanAreNotStored)
{
    const QString datei = root.Write(QStringLiteral("Dutyplan/dutyplan_orte.json"), R"({
  "fromDate": "2024-06-03", "toDate": "2024-06-09", "rosterDays": [
    {"day": "2024-06-03", "events": [
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": true, "endLocation": "JFK",
       "startTime": "2024-06-03T08:00:00Z", "endTime": "2024-06-03T16:00:00Z"},
      {"eventCategory": "flight", "eventDetails": "LH402", "startLocation": "FRA", "endLocation": 1234,
       "startTime": "2024-06-03T18:00:00Z", "endTime": "2024-06-03T20:00:00Z"}]},
    {"day": "2024-06-04", "events": [
      {"eventCategory": "sb", "eventDetails": "SB", "startLocation": "Frankfurt", "endLocation": "Frankfurt",
       "startTime": "2024-06-04T04:00:00Z", "endTime": "2024-06-04T10:00:00Z"}]},
    {"day": "2024-06-05", "events": [
      {"eventCategory": "flight", "eventDetails": "LH404", "startLocation": "FRA", "endLocation": "MUC",
       "startTime": "2024-06-05T08:00:00Z", "endTime": "2024-06-05T09:00:00Z"}]},
    {"day": "1900-01-02", "events": [
      {"eventCategory": "off", "eventDetails": "OFF", "wholeDay": true}]}]})");
    Import(datei);
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Flugnr, Von, Nach from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-04|13|SB|FRA|FRA"), QStringLiteral("2024-06-05|1|LH404|FRA|MUC")}));
    EXPECT_EQ(Meldungen(),
              QStringList(
                  {QStringLiteral("Einlesen: Dutyplan wird eingelesen"),
                   QStringLiteral("Import: Nicht eingelesen aus ") + datei +
                       QStringLiteral(":\n2 Einträge mit einem Wert falscher Art\n1 Eintrag mit Datum "
                                      "außerhalb 1950–2025"),
                   QStringLiteral("Import: ") + datei + QStringLiteral(":\n1 Ort nicht lesbar, Heimatbasis eingesetzt"),
                   QStringLiteral("Dutyplan einlesen: Fertig")}));
}

// A refusal names the file and the day, and quotes at most 40 characters of
// the damaged text.
TEST(ImpAPIDutyplanMeldung, NamesFileAndDayAndQuotesAShortPiece)
{
    const QString lang(300, QLatin1Char('9'));
    const QString kurz = QLatin1Char('"') + QString(40, QLatin1Char('9')) + QChar(0x2026) + QLatin1Char('"');
    const std::pair<QString, QString> faelle[] = {
        {QStringLiteral(
             R"({"rosterDays": [{"day": "2024-06-05", "events": [{"eventDetails": "LH400", "startTime": "%1"}]}]})")
             .arg(lang),
         QStringLiteral("Die Datei \"plan.json\", Tag 05.06.2024: ") + kurz +
             QStringLiteral(" ist keine Zeitangabe nach ISO 8601; es wurde nichts eingelesen.")},
        {QStringLiteral(R"({"rosterDays": [{"day": "%1", "events": []}]})").arg(lang),
         QStringLiteral("Die Datei \"plan.json\", Tag ") + kurz +
             QStringLiteral(": keine Zeitangabe nach ISO 8601; es wurde nichts eingelesen.")},
        {QStringLiteral(R"({"rosterDays": [{"day": "2024-06-05", "events": "%1"}]})").arg(lang),
         QStringLiteral("Die Datei \"plan.json\": JSON: eine Liste erwartet, aber ein Text (") + kurz +
             QStringLiteral(") gefunden. Es wurde nichts eingelesen.")},
    };
    for (const auto& [json, meldung] : faelle) {
        TImpAPIDutyplan leser;
        TImportResult r;
        try {
            leser.EinlesenDaten(json.toUtf8(), QStringLiteral("plan.json"), r);
            ADD_FAILURE() << "accepted";
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), meldung);
        }
    }
}

}  // namespace
