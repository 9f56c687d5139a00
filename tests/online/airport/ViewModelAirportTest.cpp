// The airport information panel's logic: offsets and their period across a
// summer-time change and on both hemispheres, zones without a change, polar
// days, currencies and unknown codes.

#include "FakeServices.h"
#include "ModelWechselkurse.h"
#include "TestEnvironment.h"
#include "ViewModelAirport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using tarv::test::FakeAirports;
using tarv::test::FixedNow;

class AirportPanel : public ::testing::Test {
protected:
    // Adding 0.5 to the encoded day makes the fixed instant noon of that day; the first test
    // expects the view model's day to be this date.
    AirportPanel() : now(EncodeDate(2024, 3, 30) + 0.5)
    {
        // Longitudes here are west-positive: FRA's -8.57 is expected to show as "E " and JFK's
        // 73.78 as "W ". XYZ has no ICAO code and no zone, for the missing-zone test.
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("SYD", "YSSY", -33.9461, -151.1772, "Australia/Sydney", false);
        airports.Add("NRT", "RJAA", 35.7647, -140.3864, "Asia/Tokyo", false);
        airports.Add("LYR", "ENSB", 78.2461, -15.4656, "Arctic/Longyearbyen", true);
        airports.Add("JFK", "KJFK", 40.6398, 73.7789, "America/New_York", false);
        airports.Add("XYZ", "", 10, 10, "", false);
        // The currency callback builds a new record on each call and fills it only for JFK, so
        // every other airport gets an empty one; each code it is asked for is recorded in the
        // order of the calls.
        vm.ActualWuk = [this](const QString& aIATA) {
            auto w = std::make_unique<TWUK>();
            if (aIATA == QLatin1String("JFK")) {
                w->Coalpha = QStringLiteral("USD");
                w->FInEuroText = QStringLiteral("1 EUR = 1,08 USD");
                w->FInWaehrText = QStringLiteral("1 USD = 0,93 EUR");
            }
            asked << aIATA;
            return w;
        };
    }

    // Local minus UTC sun time, in hours.
    static double Versatz(const QString& utc, const QString& lt)
    {
        // Reads "HH:MM" from the first five characters as minutes since midnight; a " UTC" or "
        // LT" suffix is ignored.
        auto minuten = [](const QString& s) { return s.left(2).toInt() * 60 + s.mid(3, 2).toInt(); };
        int d = minuten(lt) - minuten(utc);
        // The difference is folded into plus or minus 12 hours so that a pair spanning midnight
        // counts right: UTC 23:30 and LT 00:30 give 30 - 1410 = -1380 minutes, plus 1440 is 60,
        // that is 1 hour.
        if (d < -12 * 60)
            d += 24 * 60;
        if (d > 12 * 60)
            d -= 24 * 60;
        return d / 60.0;
    }

    FixedNow now;
    FakeAirports airports;
    TAirportViewModel vm;
    QStringList asked;
};

}  // namespace

TEST_F(AirportPanel, OffsetsAndPeriodAcrossTheSummerTimeChange)
{
    // A lower-case code is accepted; the labels show it upper-case.
    vm.SetAirport(QStringLiteral("fra"));
    EXPECT_EQ(vm.Dat(), EncodeDate(2024, 3, 30));
    EXPECT_EQ(vm.LabelIATA, QStringLiteral("FRA"));
    EXPECT_EQ(vm.LabelICAO, QStringLiteral("EDDF"));
    EXPECT_TRUE(vm.PanelUTCVisible);
    EXPECT_EQ(vm.LabelWinter, QStringLiteral("+1 Std."));
    EXPECT_EQ(vm.LabelSommer, QStringLiteral("+2 Std."));
    EXPECT_TRUE(vm.SommerVisible);
    // The day before Berlin's spring change still has standard time in force, so the winter offset
    // is bold and the period ends on the change.
    EXPECT_TRUE(vm.WinterBold);
    EXPECT_EQ(vm.LabelZeitraum, QStringLiteral("29.10.23 - 31.03.24"));
    EXPECT_TRUE(vm.LTVisible);
    EXPECT_EQ(Versatz(vm.LabelSunrise, vm.LabelSunriseLT), 1);
    EXPECT_EQ(Versatz(vm.LabelSunset, vm.LabelSunsetLT), 1);
    EXPECT_TRUE(vm.LabelSunrise.endsWith(QStringLiteral(" UTC")));
    EXPECT_TRUE(vm.LabelSunriseLT.endsWith(QStringLiteral(" LT")));

    // Moving the day past the change switches the bold offset, the period and the sun-time
    // difference without choosing the airport again.
    vm.SetDat(EncodeDate(2024, 4, 2));
    EXPECT_FALSE(vm.WinterBold);
    EXPECT_EQ(vm.LabelZeitraum, QStringLiteral("31.03.24 - 27.10.24"));
    EXPECT_EQ(Versatz(vm.LabelSunrise, vm.LabelSunriseLT), 2);
    EXPECT_EQ(Versatz(vm.LabelSunset, vm.LabelSunsetLT), 2);
}

TEST_F(AirportPanel, SouthernSummerAndZonesWithoutChange)
{
    // Sydney keeps daylight time in January: the larger offset is summer's and in force.
    vm.SetAirport(QStringLiteral("SYD"));
    vm.SetDat(EncodeDate(2024, 1, 15));
    EXPECT_EQ(vm.LabelWinter, QStringLiteral("+10 Std."));
    EXPECT_EQ(vm.LabelSommer, QStringLiteral("+11 Std."));
    EXPECT_FALSE(vm.WinterBold);
    EXPECT_EQ(Versatz(vm.LabelSunrise, vm.LabelSunriseLT), 11);
    vm.SetDat(EncodeDate(2024, 7, 15));
    EXPECT_TRUE(vm.WinterBold);
    EXPECT_EQ(Versatz(vm.LabelSunset, vm.LabelSunsetLT), 10);

    vm.SetAirport(QStringLiteral("NRT"));
    // Tokyo has no change: on both dates only the standard offset is shown, in bold, and the
    // period reads "keine Umstellung".
    for (TDateTime d : {EncodeDate(2024, 1, 15), EncodeDate(2024, 7, 15)}) {
        vm.SetDat(d);
        EXPECT_EQ(vm.LabelWinter, QStringLiteral("+9 Std."));
        EXPECT_FALSE(vm.SommerVisible);
        EXPECT_EQ(vm.LabelZeitraum, QStringLiteral("keine Umstellung"));
        EXPECT_TRUE(vm.WinterBold);
    }
}

TEST_F(AirportPanel, PolarDayShowsNever)
{
    vm.SetAirport(QStringLiteral("LYR"));
    // At midsummer at 78 degrees north the sun does not set, so all four sun labels are expected
    // to read "Nie"; at the equinox real times return.
    vm.SetDat(EncodeDate(2024, 6, 21));
    for (const QString& s : {vm.LabelSunrise, vm.LabelSunset, vm.LabelSunriseLT, vm.LabelSunsetLT})
        EXPECT_EQ(s, QStringLiteral("Nie"));
    vm.SetDat(EncodeDate(2024, 3, 21));
    EXPECT_NE(vm.LabelSunrise, QStringLiteral("Nie"));
}

TEST_F(AirportPanel, CurrencyAndHemispheres)
{
    vm.SetAirport(QStringLiteral("FRA"));
    EXPECT_FALSE(vm.WukVisible);
    EXPECT_TRUE(vm.LabelLon.startsWith(QStringLiteral("E ")));
    EXPECT_TRUE(vm.LabelLat.startsWith(QStringLiteral("N ")));
    // The airport is found by its ICAO code as well; the currency callback is still asked with the
    // IATA code, as the last check shows.
    vm.SetAirport(QStringLiteral("KJFK"));
    EXPECT_TRUE(vm.WukVisible);
    EXPECT_EQ(vm.LabelEuroIn, QStringLiteral("1 EUR = 1,08 USD"));
    EXPECT_EQ(vm.LabelInEuro, QStringLiteral("1 USD = 0,93 EUR"));
    EXPECT_TRUE(vm.LabelLon.startsWith(QStringLiteral("W ")));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("FRA"), QStringLiteral("JFK")}));
}

TEST_F(AirportPanel, UnknownCodeAndMissingZone)
{
    vm.SetAirport(QStringLiteral("FRA"));
    // An unknown code after a known one is expected to clear the earlier airport's labels and hide
    // the zone panels, yet sun times are still given in UTC.
    vm.SetAirport(QStringLiteral("QQQ"));
    EXPECT_TRUE(vm.LabelIATA.isEmpty());
    EXPECT_TRUE(vm.LabelName.isEmpty());
    EXPECT_TRUE(vm.LabelLat.isEmpty());
    EXPECT_FALSE(vm.WukVisible);
    EXPECT_FALSE(vm.PanelUTCVisible);
    EXPECT_FALSE(vm.LTVisible);
    EXPECT_TRUE(vm.LabelSunrise.endsWith(QStringLiteral(" UTC")));

    // A known airport without zone data: codes shown, no zone panel, UTC sun times only.
    vm.SetAirport(QStringLiteral("XYZ"));
    EXPECT_EQ(vm.LabelIATA, QStringLiteral("XYZ"));
    EXPECT_FALSE(vm.PanelUTCVisible);
    EXPECT_FALSE(vm.LTVisible);
}
