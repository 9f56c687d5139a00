// The flight-analysis window's logic: the flight it builds from the inputs,
// the result texts, what a logbook entry fills in, and what stays on screen
// when an analysis cannot run.

#include "CommonUtils.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelFlugAnalyse.h"

#include <gtest/gtest.h>

namespace {

using tarv::test::FakeAirports;
using tarv::test::ScriptedDialogs;

// Each test gets a new view model, a dialog stub that records every message, a clock fixed at noon
// on 5 May 2024 and the same five airports, so no state carries from one test to the next.
class FlugAnalyse : public ::testing::Test {
protected:
    // The fixed date matters in TakesRouteAndTimesOfALogbookEntry: an entry without a date is
    // expected to get 5 May 2024.
    FlugAnalyse() : now(EncodeDate(2024, 5, 5) + 0.5)
    {
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("DXB", "OMDB", 25.2528, -55.3644, "Asia/Dubai", false);
        airports.Add("MUC", "EDDM", 48.3538, -11.7861, "Europe/Berlin", true);
        airports.Add("SIN", "WSSS", 1.3502, -103.9940, "Asia/Singapore", false);
        airports.Add("JFK", "KJFK", 40.6398, 73.7789, "America/New_York", false);
    }

    // Sets only the route, date and block times, which are time-of-day fractions without a date;
    // Rollzeit is left alone and keeps its value between calls in one test. Codes go in as given,
    // so lower case such as "fra" is left to the view model.
    void Route(const char* von, const char* nach, TDateTime datum, int sh, int sm, int eh, int em)
    {
        vm.Von = QString::fromLatin1(von);
        vm.Nach = QString::fromLatin1(nach);
        vm.Datum = datum;
        vm.StartZeit = EncodeTime(sh, sm, 0, 0);
        vm.EndZeit = EncodeTime(eh, em, 0, 0);
    }

    tarv::test::FixedNow now;
    FakeAirports airports;
    ScriptedDialogs dialogs;
    TFlugAnalyseViewModel vm;
};

}  // namespace

TEST_F(FlugAnalyse, BuildsTheFlightFromTheInputsAndShowsTheResult)
{
    // 13:00 block off, 10 minutes taxi, 19:00 on block: 5:50 in the air.
    Route("fra", "dxb", EncodeDate(2024, 12, 10), 13, 0, 19, 0);
    // Taxi time in minutes: 13:00 + 10 gives the 13:10 take-off checked below, and 19:00 − 13:10
    // gives 350 minutes in the air.
    vm.Rollzeit = 10;
    vm.BtnStartClick();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    const TFlugdaten& d = vm.Daten();
    // flugzeit is a fraction of a day, so multiplying by 1440 gives minutes: 5:50 is 350.
    EXPECT_NEAR(d.flugzeit * 1440, 350, 1e-6);
    // The actual UTC start is the block-off time plus taxi time on the chosen date, not the
    // block-off time itself.
    EXPECT_NEAR(d.fFlug->Ist()->UTCStart(), EncodeDate(2024, 12, 10) + EncodeTime(13, 10, 0, 0), 1e-9);
    EXPECT_EQ(d.FL, 340);
    EXPECT_EQ(vm.Labeldistnm, FormatNumber(d.distnm, 0) + QStringLiteral(" nm"));
    // The distance here is over a thousand nautical miles, so the format with no decimals must
    // group the thousands with a dot.
    EXPECT_TRUE(vm.Labeldistnm.contains(QLatin1Char('.')));  // thousands separator
    EXPECT_EQ(vm.LabelFlugzeit, QStringLiteral("05:50"));
    // One change from day to night: only the day/night label and its point are filled, and the
    // night/day point stays empty.
    EXPECT_EQ(vm.LabelTN, QStringLiteral("Tag/Nacht"));
    EXPECT_TRUE(vm.LabelTTNN.isEmpty());
    EXPECT_TRUE(vm.LabelNT.isEmpty());
    EXPECT_TRUE(vm.PunktTN.Zeit.endsWith(QStringLiteral(" UTC")));
    EXPECT_TRUE(vm.PunktTN.Distanz.endsWith(QStringLiteral(" nm")));
    EXPECT_TRUE(vm.PunktNT.Lat.isEmpty());
    EXPECT_EQ(vm.LabelStart, QStringLiteral("Tag"));
    EXPECT_EQ(vm.LabelLandung, QStringLiteral("Nacht"));

    // An end before the start is the next day.
    Route("FRA", "MUC", EncodeDate(2024, 6, 21), 23, 30, 0, 30);
    // Reset because Rollzeit kept its 10 from the first run.
    vm.Rollzeit = 0;
    vm.BtnStartClick();
    EXPECT_EQ(vm.LabelFlugzeit, QStringLiteral("01:00"));
    // With no change of light on the way, LabelTTNN names the whole flight instead of a change
    // label.
    EXPECT_EQ(vm.LabelTTNN, QStringLiteral("Nachtflug"));
}

TEST_F(FlugAnalyse, RoutesWithTwoChangesShowBothPoints)
{
    struct Case {
        const char *von, *nach;
        TDateTime datum;
        int sh, sm, eh, em;
        const char *tn, *nt, *start, *landung;
    };
    const Case cases[] = {
        // Off in the afternoon, through the night, on block after sunrise.
        {"FRA", "SIN", EncodeDate(2024, 12, 10), 12, 0, 23, 35, "Tag/Nacht", "Nacht/Tag", "Tag", "Tag"},
        // Off before sunrise, into the early sun over the Atlantic, down before New York's sunrise.
        {"FRA", "JFK", EncodeDate(2024, 6, 21), 2, 0, 9, 0, "Nacht/Tag", "Tag/Nacht", "Nacht", "Nacht"},
    };
    // The same view model runs every case, so each run has to overwrite all labels of the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nach);
        Route(c.von, c.nach, c.datum, c.sh, c.sm, c.eh, c.em);
        vm.BtnStartClick();
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        // LabelTTNN stays empty whenever there is at least one change of light.
        EXPECT_TRUE(vm.LabelTTNN.isEmpty());
        EXPECT_EQ(vm.LabelTN, QString::fromUtf8(c.tn));
        EXPECT_EQ(vm.LabelNT, QString::fromUtf8(c.nt));
        EXPECT_EQ(vm.LabelStart, QString::fromUtf8(c.start));
        EXPECT_EQ(vm.LabelLandung, QString::fromUtf8(c.landung));
        // Both points, the first before the second.
        const TFlugdaten& d = vm.Daten();
        EXPECT_FALSE(vm.PunktTN.Lat.isEmpty());
        EXPECT_FALSE(vm.PunktNT.Lat.isEmpty());
        // Point times are Time3 and Time4 formatted as hours and minutes with a UTC suffix.
        EXPECT_EQ(vm.PunktTN.Zeit, FormatDateTime(QStringLiteral("hh:nn"), d.Time3) + QStringLiteral(" UTC"));
        EXPECT_EQ(vm.PunktNT.Zeit, FormatDateTime(QStringLiteral("hh:nn"), d.Time4) + QStringLiteral(" UTC"));
        EXPECT_LT(d.Time3, d.Time4);
        EXPECT_NE(vm.LabelNighttime, QStringLiteral("00:00"));
    }
}

TEST_F(FlugAnalyse, MissingAirportsAreAskedForUnknownOnesNamedAndBothClearTheResult)
{
    struct Case {
        const char *von, *nach;
        const char* message;
    };
    const Case cases[] = {
        {"FRA", "", "Geben Sie bitte Abflug und Ankunft ein."},
        {" ", "DXB", "Geben Sie bitte Abflug und Ankunft ein."},
        {"FRA", "xxx", "Der Flughafen \"XXX\" ist nicht bekannt."},
        {"QQQQ", "DXB", "Der Flughafen \"QQQQ\" ist nicht bekannt."},
        {"ABC", "XYZ", "Die Flughäfen \"ABC\" und \"XYZ\" sind nicht bekannt."},
        {"ABC", "abc", "Der Flughafen \"ABC\" ist nicht bekannt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A good analysis first, so the empty fields after the failing run prove that the failure
        // cleared them and did not just leave them unset.
        Route("FRA", "DXB", EncodeDate(2024, 12, 10), 13, 0, 19, 0);
        vm.BtnStartClick();
        ASSERT_FALSE(vm.LabelNighttime.isEmpty());
        // Only the airports change; the date and times stay valid, so the message can only come
        // from the airports.
        vm.Von = QString::fromLatin1(c.von);
        vm.Nach = QString::fromLatin1(c.nach);
        vm.BtnStartClick();
        // Exactly one message per failing run; takeFirst also empties the list for the next case.
        // The cases show that a blank code counts as missing, unknown codes are named in upper
        // case, and the same unknown code at both ends is named once.
        ASSERT_EQ(dialogs.Messages.size(), 1);
        const auto shown = dialogs.Messages.takeFirst();
        EXPECT_EQ(shown.message, QString::fromUtf8(c.message));
        EXPECT_EQ(shown.caption, QStringLiteral("Analyse"));
        EXPECT_TRUE(vm.Labeldistnm.isEmpty());
        EXPECT_TRUE(vm.LabelNighttime.isEmpty());
        EXPECT_TRUE(vm.LabelTN.isEmpty());
    }
}

TEST_F(FlugAnalyse, AnAnalysisThatStopsEarlyLeavesNoEarlierValues)
{
    Route("FRA", "DXB", EncodeDate(2024, 12, 10), 13, 0, 19, 0);
    vm.BtnStartClick();
    ASSERT_FALSE(vm.LabelTN.isEmpty());

    // The same airport at both ends: a distance of 0 and nothing else.
    vm.Nach = QStringLiteral("FRA");
    vm.BtnStartClick();
    EXPECT_EQ(vm.Labeldistnm, QStringLiteral("0 nm"));
    EXPECT_TRUE(vm.labelgeschwnm.isEmpty());
    EXPECT_TRUE(vm.LabelNighttime.isEmpty());
    EXPECT_TRUE(vm.LabelTN.isEmpty());
    EXPECT_TRUE(vm.LabelStart.isEmpty());

    // No flight time: the distance only.
    Route("FRA", "DXB", EncodeDate(2024, 12, 10), 13, 0, 13, 0);
    vm.BtnStartClick();
    EXPECT_FALSE(vm.Labeldistnm.isEmpty());
    EXPECT_TRUE(vm.LabelFlugzeit.isEmpty());
    EXPECT_TRUE(vm.LabelTTNN.isEmpty());

    // More taxi time than block time: no negative flight time or speed.
    Route("FRA", "DXB", EncodeDate(2024, 12, 10), 13, 0, 13, 10);
    vm.Rollzeit = 15;
    vm.BtnStartClick();
    EXPECT_FALSE(vm.Labeldistnm.isEmpty());
    EXPECT_TRUE(vm.labelgeschwnm.isEmpty());
    EXPECT_TRUE(vm.LabelFlugzeit.isEmpty());
    // The speed is 0 in the data, not a negative value.
    EXPECT_EQ(vm.Daten().Geschwnm, 0);
}

TEST_F(FlugAnalyse, TakesRouteAndTimesOfALogbookEntry)
{
    TFlugbuchitem f;
    f.Typ = DutyType::Flug;
    f.SetVon(QStringLiteral("FRA"));
    f.SetNach(QStringLiteral("DXB"));
    // Both planned and actual times are set; the checks below expect the actual ones (13:20 and
    // 19:05), not the planned 13:00 and 19:00.
    f.Plan()->SetUTCStart(EncodeDate(2024, 12, 10) + EncodeTime(13, 0, 0, 0));
    f.Plan()->SetUTCEnde(EncodeDate(2024, 12, 10) + EncodeTime(19, 0, 0, 0));
    f.Ist()->SetUTCStart(EncodeDate(2024, 12, 10) + EncodeTime(13, 20, 0, 0));
    f.Ist()->SetUTCEnde(EncodeDate(2024, 12, 10) + EncodeTime(19, 5, 0, 0));
    vm.SetFlug(f);
    EXPECT_EQ(vm.Von, QStringLiteral("FRA"));
    EXPECT_EQ(vm.Nach, QStringLiteral("DXB"));
    // The entry's start splits into Datum (the date part) and StartZeit/EndZeit (the time parts).
    EXPECT_EQ(vm.Datum, EncodeDate(2024, 12, 10));
    EXPECT_NEAR(vm.StartZeit, EncodeTime(13, 20, 0, 0), 1e-9);
    EXPECT_NEAR(vm.EndZeit, EncodeTime(19, 5, 0, 0), 1e-9);

    // Without a date: today.
    TFlugbuchitem ohne;
    ohne.SetVon(QStringLiteral("FRA"));
    ohne.SetNach(QStringLiteral("MUC"));
    ohne.Plan()->SetUTCStart(EncodeTime(8, 0, 0, 0));
    ohne.Plan()->SetUTCEnde(EncodeTime(9, 0, 0, 0));
    vm.SetFlug(ohne);
    EXPECT_EQ(vm.Datum, EncodeDate(2024, 5, 5));
    EXPECT_NEAR(vm.StartZeit, EncodeTime(8, 0, 0, 0), 1e-9);
}
