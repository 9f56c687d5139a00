#include "AstroMath.h"
#include "DateTime.h"
#include "SunPosition.h"
#include "Vsop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Minutes between two moments.
double Minutes(TDateTime a, TDateTime b)
{
    return (a - b) * MinsPerDay;
}

QString Hhmm(TDateTime t)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t);
}

}  // namespace

// Longitudes are west positive, as in the airports table.
TEST(SunRiseSet, KnownTimesAtTheGroundAndAtFlightLevel)
{
    struct Case {
        const char* place;
        TDateTime day;
        double lat, lon, fl;
        TDateTime rise, set;  // UTC
        double tolerance;     // minutes
    };
    const TDateTime june21 = EncodeDate(2019, 6, 21);
    const TDateTime dec21 = EncodeDate(2019, 12, 21);
    const Case cases[] = {
        {"FRA", june21, 50.0333, -8.5706, 0, june21 + EncodeTime(3, 16, 0), june21 + EncodeTime(19, 39, 0), 1.0},
        {"FRA FL 350", june21, 50.0333, -8.5706, 350, june21 + EncodeTime(2, 48, 0), june21 + EncodeTime(20, 6, 0),
         1.0},
        {"FRA winter", dec21, 50.0333, -8.5706, 0, dec21 + EncodeTime(7, 22, 0), dec21 + EncodeTime(15, 26, 0), 1.0},
        {"London", june21, 51.5074, 0.1278, 0, june21 + EncodeTime(3, 43, 0), june21 + EncodeTime(20, 21, 0), 1.5},
        // west of Greenwich the evening's sunset falls on the next UTC day: the sunset
        // found for the UTC day is that of the evening before
        {"New York", june21, 40.7128, 74.0060, 0, june21 + EncodeTime(9, 25, 0), june21 + EncodeTime(0, 31, 0), 2.0},
        // far east the morning's sunrise falls on the UTC day before: the sunrise found
        // for the UTC day is that of the next local morning
        {"Sydney", june21, -33.8688, -151.2093, 0, june21 + EncodeTime(21, 0, 0), june21 + EncodeTime(6, 54, 0), 2.0},
    };
    for (const auto& c : cases) {
        const TDateTime rise = CalcSunRise(c.day, c.lat, c.lon, c.fl);
        const TDateTime set = CalcSunSet(c.day, c.lat, c.lon, c.fl);
        EXPECT_NEAR(Minutes(rise, c.rise), 0, c.tolerance) << c.place << " sunrise " << qPrintable(Hhmm(rise));
        EXPECT_NEAR(Minutes(set, c.set), 0, c.tolerance) << c.place << " sunset " << qPrintable(Hhmm(set));
    }
}

TEST(SunRiseSet, OnlyTheUtcDayAndTheHeightAboveGroundCount)
{
    const TDateTime day = EncodeDate(2019, 6, 21);
    const double lat = 50.0333, lon = -8.5706;
    const TDateTime rise = CalcSunRise(day, lat, lon, 0);
    const TDateTime set = CalcSunSet(day, lat, lon, 0);

    // the time of day of the date passed does not matter
    for (TDateTime t : {day + EncodeTime(0, 0, 1), day + EncodeTime(15, 30, 0), day + EncodeTime(23, 59, 59)}) {
        EXPECT_DOUBLE_EQ(CalcSunRise(t, lat, lon, 0), rise) << qPrintable(Hhmm(t));
        EXPECT_DOUBLE_EQ(CalcSunSet(t, lat, lon, 0), set) << qPrintable(Hhmm(t));
    }
    // a flight level of 0 or less is the ground
    EXPECT_DOUBLE_EQ(CalcSunRise(day, lat, lon, -50), rise);
    EXPECT_DOUBLE_EQ(CalcSunSet(day, lat, lon, -50), set);

    // the higher, the lower the horizon: sunrise earlier, sunset later
    TDateTime lastRise = rise, lastSet = set;
    for (double fl : {10.0, 100.0, 350.0, 450.0}) {
        const TDateTime r = CalcSunRise(day, lat, lon, fl);
        const TDateTime s = CalcSunSet(day, lat, lon, fl);
        EXPECT_LT(r, lastRise) << "FL " << fl;
        EXPECT_GT(s, lastSet) << "FL " << fl;
        lastRise = r;
        lastSet = s;
    }
}

TEST(SunRiseSet, PolarDayAndNightRaise)
{
    struct Case {
        const char* what;
        TDateTime day;
        double lat;
        double fl;
    };
    const Case cases[] = {
        {"80 N in June (polar day)", EncodeDate(2019, 6, 21), 80.0, 0},
        {"80 N in June at FL 350", EncodeDate(2019, 6, 21), 80.0, 350},
        {"80 N in December (polar night)", EncodeDate(2019, 12, 21), 80.0, 0},
        {"80 S in June (polar night)", EncodeDate(2019, 6, 21), -80.0, 0},
        {"North Pole", EncodeDate(2019, 6, 21), 90.0, 0},
        {"South Pole", EncodeDate(2019, 3, 1), -90.0, 0},
    };
    for (const auto& c : cases) {
        for (int which = 0; which < 2; ++which) {
            try {
                const TDateTime t =
                    which == 0 ? CalcSunRise(c.day, c.lat, 15.0, c.fl) : CalcSunSet(c.day, c.lat, 15.0, c.fl);
                ADD_FAILURE() << c.what << ": no exception, got " << qPrintable(Hhmm(t));
            } catch (const E_NoRiseSet& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("No rises or sets calculable")) << c.what;
            }
        }
    }
    // Tromsø (69.7 N) in June has midnight sun on the ground only
    EXPECT_THROW(CalcSunRise(EncodeDate(2019, 6, 21), 69.65, -18.96, 0), E_NoRiseSet);
    // and in December the dip of the horizon at FL 350 brings the sun back for a while
    EXPECT_THROW(CalcSunRise(EncodeDate(2019, 12, 21), 69.65, -18.96, 0), E_NoRiseSet);
    const TDateTime rise = CalcSunRise(EncodeDate(2019, 12, 21), 69.65, -18.96, 350);
    const TDateTime set = CalcSunSet(EncodeDate(2019, 12, 21), 69.65, -18.96, 350);
    EXPECT_LT(rise, set);
    EXPECT_NEAR(Minutes((rise + set) / 2, EncodeDate(2019, 12, 21) + EncodeTime(10, 42, 0)), 0, 10);
}

// Day after day through a year the times move smoothly; this runs through the
// day on which the sun's right ascension passes 360 degrees.
TEST(SunRiseSet, AYearAtFrankfurtRunsSmoothly)
{
    const TDateTime first = EncodeDate(2020, 1, 1);
    TDateTime lastRise = 0, lastSet = 0;
    for (int i = 0; i < 366; ++i) {
        const TDateTime day = first + i;
        const TDateTime rise = CalcSunRise(day, 50.0333, -8.5706, 0);
        const TDateTime set = CalcSunSet(day, 50.0333, -8.5706, 0);
        ASSERT_GE(rise, day) << qPrintable(Hhmm(day));
        ASSERT_LT(set, day + 1) << qPrintable(Hhmm(day));
        const double hours = (set - rise) * HoursPerDay;
        ASSERT_GT(hours, 7.9) << qPrintable(Hhmm(day));
        ASSERT_LT(hours, 16.6) << qPrintable(Hhmm(day));
        if (i > 0) {
            ASSERT_LT(std::fabs(Minutes(rise - 1, lastRise)), 3.0) << qPrintable(Hhmm(day));
            ASSERT_LT(std::fabs(Minutes(set - 1, lastSet)), 3.0) << qPrintable(Hhmm(day));
        }
        lastRise = rise;
        lastSet = set;
    }
}

namespace {

// The sun at 0h of a day and the days either side, and the sidereal time, each
// day's full series evaluated alone.
struct TDreiTage {
    TSunCoordinate p1, p2, p3;
    Extended theta0 = 0;
};

TDreiTage DreiTage(TDateTime day)
{
    return {SunCoordinate(day - 1), SunCoordinate(day), SunCoordinate(day + 1), StarTime(day)};
}

// Rise or set by the rising and setting method with one correction step, on extended
// precision.
TDateTime RiseOrSet(TDateTime day, const TDreiTage& s, double lat, double lon, double fl, bool rise)
{
    const auto wrapped = [](Extended d) { return d > 100.0L ? d - 360.0L : d < -100.0L ? d + 360.0L : d; };
    const auto interpolate = [&](Extended y1, Extended y2, Extended y3, Extended n) {
        const Extended a = wrapped(y2 - y1);
        const Extended b = wrapped(y3 - y2);
        return y2 + n / 2.0L * (a + b + n * (b - a));
    };
    Extended h0 = -0.8333L;
    if (fl > 0)
        h0 -= ArcCosD(212206.0L / (212206.0L + fl));
    const Extended cosH0 = (SinD(h0) - SinD(lat) * SinD(s.p2.Declination)) / (CosD(lat) * CosD(s.p2.Declination));
    if (!(cosH0 >= -1.0L && cosH0 <= 1.0L))
        throw E_NoRiseSet();
    const Extended m0 = (s.p2.RightAscension + lon - s.theta0) / 360.0L;
    Extended m = rise ? m0 - ArcCosD(cosH0) / 360.0L : m0 + ArcCosD(cosH0) / 360.0L;
    m -= std::floor(m);
    const Extended ra = interpolate(s.p1.RightAscension, s.p2.RightAscension, s.p3.RightAscension, m);
    const Extended dec = interpolate(s.p1.Declination, s.p2.Declination, s.p3.Declination, m);
    Extended H = PutIn360(s.theta0 + 360.985647L * m - lon - ra);
    if (H > 180.0L)
        H -= 360.0L;
    const Extended h = ArcSinD(SinD(lat) * SinD(dec) + CosD(lat) * CosD(dec) * CosD(H));
    return static_cast<TDateTime>(day + m + (h - h0) / (360.0L * CosD(dec) * CosD(lat) * SinD(H)));
}

}  // namespace

// The rise and set of the day cache (the series summed for a block of days, the
// step on double precision) against each day's own series on extended precision,
// over forty years at places from the equator to the polar circle; the two together
// as each alone.
TEST(SunRiseSet, AsTheFullSeriesOfEachDayAlone)
{
    struct Place {
        const char* name;
        double lat, lon, fl;
    };
    const Place places[] = {
        {"Singapore", 1.35, -103.99, 0}, {"FRA FL 340", 50.0333, -8.5706, 340}, {"JFK", 40.64, 73.78, 0},
        {"Sydney", -33.95, -151.18, 0},  {"Tromsø FL 340", 69.65, -18.96, 340},
    };
    // The second pass runs on a thread of its own, which finds the Earth's
    // coordinates the first one summed: it must give the same figures.
    const auto pass = [&] {
        double worst = 0;
        int beide = 0;
        for (TDateTime day = EncodeDate(1990, 1, 1); day < EncodeDate(2030, 1, 1); day += 23) {
            const TDreiTage s = DreiTage(day);
            for (const Place& p : places) {
                SCOPED_TRACE(p.name);
                bool reference = true;
                TDateTime rise = 0, set = 0;
                try {
                    rise = RiseOrSet(day, s, p.lat, p.lon, p.fl, true);
                    set = RiseOrSet(day, s, p.lat, p.lon, p.fl, false);
                } catch (const E_NoRiseSet&) {
                    reference = false;
                }
                if (!reference) {
                    EXPECT_THROW(SunRiseSet(day, p.lat, p.lon, p.fl), E_NoRiseSet) << qPrintable(Hhmm(day));
                    EXPECT_THROW(CalcSunRise(day, p.lat, p.lon, p.fl), E_NoRiseSet) << qPrintable(Hhmm(day));
                    continue;
                }
                const TSunRiseSet both = SunRiseSet(day + 0.4, p.lat, p.lon, p.fl);
                EXPECT_EQ(both.Rise, CalcSunRise(day, p.lat, p.lon, p.fl)) << qPrintable(Hhmm(day));
                EXPECT_EQ(both.Set, CalcSunSet(day, p.lat, p.lon, p.fl)) << qPrintable(Hhmm(day));
                worst = std::max({worst, std::fabs(Minutes(both.Rise, rise)), std::fabs(Minutes(both.Set, set))});
                ++beide;
            }
        }
        EXPECT_GT(beide, 2500);
        EXPECT_LT(worst, 1e-6);  // minutes
    };
    pass();
    std::thread(pass).join();
}

// A day's figures come from the block of days it lies in, whichever day a thread
// asked before: the same rise and set on a fresh thread asked in any order.
TEST(SunRiseSet, TheSameWhicheverDayWasAskedBefore)
{
    const TDateTime first = EncodeDate(2021, 3, 1);
    const auto run = [&](int start, int step, std::vector<TDateTime>& out) {
        out.assign(200, 0);
        for (int i = 0, k = start; i < 200; ++i, k = (k + step) % 200)
            out[static_cast<size_t>(k)] = CalcSunSet(first + k, 50.0333, -8.5706, 0);
    };
    std::vector<TDateTime> forward, scattered;
    std::thread([&] { run(0, 1, forward); }).join();
    std::thread([&] { run(137, 73, scattered); }).join();
    EXPECT_EQ(forward, scattered);
}

// The worked examples of Meeus, Astronomical Algorithms (2nd ed.): they check the
// generated tables and the chain of corrections.
TEST(SunPosition, MatchesPublishedExamples)
{
    // Julian day
    EXPECT_DOUBLE_EQ(static_cast<double>(JulianDay(EncodeDate(2000, 1, 1) + 0.5)), 2451545.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(JulianDay(EncodeDate(1987, 4, 10))), 2446895.5);

    // Example 22.a, 1987-04-10 0h: nutation and obliquity (the example sums all 63
    // terms, the leading 31 used here differ by a few thousandths of a second)
    const TDateTime d22 = EncodeDate(1987, 4, 10);
    const TNutation nut = CalcNutation(d22);
    EXPECT_NEAR(static_cast<double>(nut.Longitude * 3600), -3.788, 0.005);
    EXPECT_NEAR(static_cast<double>(nut.Obliquity * 3600), 9.443, 0.005);
    EXPECT_NEAR(static_cast<double>(MeanObliquity(d22)), 23 + 26.0 / 60 + 27.407 / 3600, 0.001 / 3600);
    EXPECT_NEAR(static_cast<double>(TrueObliquity(d22)), 23 + 26.0 / 60 + 36.850 / 3600, 0.005 / 3600);

    // Example 12.a: apparent sidereal time at Greenwich, 13h10m46.1351s
    EXPECT_NEAR(static_cast<double>(StarTime(d22)), (13 + 10.0 / 60 + 46.1351 / 3600) * 15, 0.0005 / 3600 * 15);

    // Example 25.b, 1992-10-13 0h: the sun with the full VSOP87 series
    const TDateTime d25 = EncodeDate(1992, 10, 13);
    TVSOPEarth earth;
    earth.SetDate(d25);
    EXPECT_NEAR(static_cast<double>(earth.Radius()), 0.99760853, 2e-8);
    EXPECT_NEAR(static_cast<double>(earth.Latitude() * 3600), -0.72, 0.01);
    const TSunCoordinate sun = SunCoordinate(d25);
    EXPECT_NEAR(static_cast<double>(sun.RightAscension), (13 + 13.0 / 60 + 30.749 / 3600) * 15, 0.01 / 3600 * 15);
    EXPECT_NEAR(static_cast<double>(sun.Declination), -(7 + 47.0 / 60 + 1.74 / 3600), 0.01 / 3600);
    EXPECT_NEAR(static_cast<double>(sun.Latitude * 3600), 0.72, 0.01);
    EXPECT_NEAR(static_cast<double>(sun.DistanceKm), 0.99760853 * 149597869, 5);

    // a run of days as each day alone, to far below a thousandth of an arc second
    for (const TDateTime first : {EncodeDate(1961, 5, 17), d25, EncodeDate(2058, 11, 2) + 0.25}) {
        const std::vector<TVSOPPosition> run = earth.Days(first, 64);
        ASSERT_EQ(run.size(), 64U);
        for (int k = 0; k < 64; ++k) {
            TVSOPEarth single;
            single.SetDate(first + k);
            EXPECT_NEAR(static_cast<double>(run[k].Longitude), static_cast<double>(single.Longitude()), 1e-10) << k;
            EXPECT_NEAR(static_cast<double>(run[k].Latitude), static_cast<double>(single.Latitude()), 1e-10) << k;
            EXPECT_NEAR(static_cast<double>(run[k].Radius), static_cast<double>(single.Radius()), 1e-13) << k;
        }
    }
    EXPECT_TRUE(earth.Days(d25, 0).empty());

    // a new date must not reuse the coordinates of the old one
    earth.SetDate(EncodeDate(1993, 7, 4));
    EXPECT_NEAR(static_cast<double>(earth.Radius()), 1.0167, 0.0002);  // aphelion
}

// The short series against the full one: position and sidereal time every few
// days over a century, the rise, set and altitude at places from the equator to
// the edge of the polar day, and the same verdict where the sun does not rise.
TEST(ShortSun, AgreesWithTheFullSeries)
{
    double worstRa = 0, worstDec = 0, worstStar = 0;
    for (TDateTime day = EncodeDate(1960, 1, 1) + 0.3; day < EncodeDate(2060, 1, 1); day += 7.3) {
        const TSunCoordinate full = SunCoordinate(day);
        const TShortSun kurz = ShortSunCoordinate(day);
        double dRa = std::fabs(kurz.RightAscension - static_cast<double>(full.RightAscension));
        dRa = std::min(dRa, 360 - dRa);
        worstRa = std::max(worstRa, dRa);
        worstDec = std::max(worstDec, std::fabs(kurz.Declination - static_cast<double>(full.Declination)));
        double dStar = std::fabs(ShortStarTime(day) - static_cast<double>(StarTime(day)));
        dStar = std::min(dStar, 360 - dStar);
        worstStar = std::max(worstStar, dStar);
        ASSERT_GE(kurz.RightAscension, 0);
        ASSERT_LT(kurz.RightAscension, 360);
    }
    EXPECT_LT(worstRa, 0.011);  // about 0.01 degree over the century
    EXPECT_LT(worstDec, 0.01);
    EXPECT_LT(worstStar, 0.001);

    struct Place {
        const char* name;
        double lat, lon, fl;
    };
    const Place places[] = {
        {"Singapore", 1.35, -103.99, 0}, {"FRA", 50.0333, -8.5706, 0},          {"FRA FL 350", 50.0333, -8.5706, 350},
        {"JFK", 40.64, 73.78, 0},        {"Sydney", -33.95, -151.18, 0},        {"Anchorage", 61.17, 150.0, 370},
        {"Tromsø", 69.65, -18.96, 0},    {"Tromsø FL 350", 69.65, -18.96, 350},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        int beide = 0;
        for (TDateTime day = EncodeDate(1995, 1, 1); day < EncodeDate(2035, 1, 1); day += 4.9) {
            bool fullRaises = true;
            TDateTime rise = 0, set = 0;
            try {
                rise = CalcSunRise(day, p.lat, p.lon, p.fl);
                set = CalcSunSet(day, p.lat, p.lon, p.fl);
            } catch (const E_NoRiseSet&) {
                fullRaises = false;
            }
            bool shortRaises = true;
            TSunRiseSet kurz;
            try {
                kurz = ShortSunRiseSet(day, p.lat, p.lon, p.fl);
            } catch (const E_NoRiseSet&) {
                shortRaises = false;
            }
            // Near the edge of the polar day or night the sun grazes the horizon:
            // there a hundredth of a degree moves the times by minutes, and within
            // a day or two of the edge the two may disagree whether it rises.
            const double kante = std::fabs(ShortSunCoordinate(day).Declination) + std::fabs(p.lat);
            if (fullRaises != shortRaises) {
                EXPECT_GT(kante, 85.0) << qPrintable(Hhmm(day));
                continue;
            }
            if (!fullRaises || kante > 85.0)
                continue;
            ++beide;
            ASSERT_LT(std::fabs(Minutes(kurz.Rise, rise)), 0.25) << qPrintable(Hhmm(day));
            ASSERT_LT(std::fabs(Minutes(kurz.Set, set)), 0.25) << qPrintable(Hhmm(day));
            const TDateTime t = day + 0.37;
            const TSunCoordinate pos = SunCoordinate(t);
            const Extended H = StarTime(t) - p.lon - pos.RightAscension;
            const double hoehe = static_cast<double>(
                ArcSinD(SinD(p.lat) * SinD(pos.Declination) + CosD(p.lat) * CosD(pos.Declination) * CosD(H)));
            ASSERT_NEAR(ShortSunAltitude(t, p.lat, p.lon), hoehe, 0.01) << qPrintable(Hhmm(t));
        }
        EXPECT_GT(beide, 1000);
    }
}

TEST(AngleRoutines, ReduceAndInvert)
{
    struct Reduce {
        Extended in, out;
    };
    const Reduce reductions[] = {
        {0, 0}, {359.5L, 359.5L}, {360, 0}, {725, 5}, {-30, 330}, {-720, 0}, {-1e-30L, 0}, {1e6L, 280},
    };
    for (const auto& r : reductions) {
        const Extended v = PutIn360(r.in);
        EXPECT_NEAR(static_cast<double>(v), static_cast<double>(r.out), 1e-9) << static_cast<double>(r.in);
        EXPECT_GE(v, 0.0L);
        EXPECT_LT(v, 360.0L);
    }

    EXPECT_NEAR(static_cast<double>(SinD(390)), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(CosD(-60)), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(TanD(-315)), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(ArcCosD(0.5L)), 60, 1e-12);
    EXPECT_NEAR(static_cast<double>(ArcSinD(-0.5L)), -30, 1e-12);

    // the two-argument arc tangent: quadrant by the sign of x, -90 < a < 270
    struct Atan {
        Extended y, x, deg;
    };
    const Atan atans[] = {
        {1, 1, 45}, {1, -1, 135}, {-1, -1, 225}, {-1, 1, -45}, {1, 0, 90}, {-1, 0, -90}, {0, -1, 180}, {0, 0, 0},
    };
    for (const auto& a : atans)
        EXPECT_NEAR(static_cast<double>(ArcTan2D(a.y, a.x)), static_cast<double>(a.deg), 1e-12)
            << static_cast<double>(a.y) << "/" << static_cast<double>(a.x);
}
