#include "ModelBaseTime.h"

#include <gtest/gtest.h>

namespace modelbasetimetest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

void ExpectTime(TDateTime expected, TDateTime actual)
{
    EXPECT_EQ(DateTimeToIso(expected), DateTimeToIso(actual));
}

// The year's switches fall on the last Sundays of March and October.
void ExpectLastSundays(int year)
{
    const TDateTime beginn = SommerzeitBeginn(year), ende = SommerzeitEnde(year);
    EXPECT_EQ(DayOfWeek(beginn), 1);
    EXPECT_EQ(DayOfWeek(ende), 1);
    EXPECT_GE(beginn, DT(year, 3, 25, 2));
    EXPECT_LE(beginn, DT(year, 3, 31, 2));
    EXPECT_GE(ende, DT(year, 10, 25, 3));
    EXPECT_LE(ende, DT(year, 10, 31, 3));
}

}  // namespace

// The switches of the years at either end of the kept table and beyond it, and an
// empty time (30.12.1899, which every cleared span holds).
TEST(BaseTime, SummerTimeBoundsAtTheEdgesOfTheKeptYears)
{
    ExpectTime(DT(1899, 3, 26, 2), SommerzeitBeginn(1899));
    ExpectTime(DT(1899, 10, 29, 3), SommerzeitEnde(1899));
    ExpectTime(DT(1898, 3, 27, 2), SommerzeitBeginn(1898));
    ExpectTime(DT(1898, 10, 30, 3), SommerzeitEnde(1898));
    for (int year : {1900, 1901, 2198, 2199, 2200, 2400}) {
        SCOPED_TRACE(year);
        ExpectLastSundays(year);
    }
    EXPECT_NEAR(OneHour, UTCToLT(0), 1e-9);
    EXPECT_NEAR(-OneHour, LTToUTC(0), 1e-9);
    ExpectTime(DT(1899, 7, 1, 14), UTCToLT(DT(1899, 7, 1, 12)));
}

TEST(BaseTime, SummerTimeBoundsAndConversions)
{
    ExpectTime(DT(2019, 3, 31, 2), SommerzeitBeginn(2019));
    ExpectTime(DT(2019, 10, 27, 3), SommerzeitEnde(2019));
    ExpectTime(DT(2020, 3, 29, 2), SommerzeitBeginn(2020));
    // Every year the last Sunday of the month, whichever weekday the 31st is.
    for (int year = 1990; year <= 2040; ++year) {
        SCOPED_TRACE(year);
        ExpectLastSundays(year);
        const TDateTime beginn = SommerzeitBeginn(year), ende = SommerzeitEnde(year);
        ExpectTime(DateOf(beginn) + 2 * OneHour, beginn);
        ExpectTime(DateOf(ende) + 3 * OneHour, ende);
    }

    // UTC to local: both switches happen at 01:00 UTC.
    struct Case {
        TDateTime utc;
        TDateTime local;
    };
    const Case toLocal[] = {
        {DT(2019, 7, 15, 10), DT(2019, 7, 15, 12)},       {DT(2019, 1, 15, 10), DT(2019, 1, 15, 11)},
        {DT(2019, 3, 31, 0, 0), DT(2019, 3, 31, 1, 0)},   {DT(2019, 3, 31, 0, 1), DT(2019, 3, 31, 1, 1)},
        {DT(2019, 3, 31, 0, 59), DT(2019, 3, 31, 1, 59)}, {DT(2019, 3, 31, 1, 0), DT(2019, 3, 31, 3, 0)},
        {DT(2019, 10, 27, 0, 0), DT(2019, 10, 27, 2, 0)}, {DT(2019, 10, 27, 0, 59), DT(2019, 10, 27, 2, 59)},
        {DT(2019, 10, 27, 1, 0), DT(2019, 10, 27, 2, 0)}, {DT(2020, 3, 29, 0, 59), DT(2020, 3, 29, 1, 59)},
        {DT(2020, 3, 29, 1, 0), DT(2020, 3, 29, 3, 0)},   {DT(2020, 10, 25, 0, 59), DT(2020, 10, 25, 2, 59)},
        {DT(2020, 10, 25, 1, 0), DT(2020, 10, 25, 2, 0)},
    };
    for (const Case& c : toLocal) {
        SCOPED_TRACE(DateTimeToIso(c.utc).toStdString());
        ExpectTime(c.local, UTCToLT(c.utc));
    }

    // Local to UTC: the hour skipped in March reads as winter time, the hour that
    // occurs twice in October as its first (summer-time) occurrence.
    const Case toUtc[] = {
        {DT(2019, 7, 15, 10), DT(2019, 7, 15, 12)},
        {DT(2019, 1, 15, 10), DT(2019, 1, 15, 11)},
        {DT(2019, 3, 30, 23, 0), DT(2019, 3, 31, 0, 0)},
        {DT(2019, 3, 30, 23, 30), DT(2019, 3, 31, 0, 30)},
        {DT(2019, 3, 31, 0, 59), DT(2019, 3, 31, 1, 59)},
        {DT(2019, 3, 31, 1, 30), DT(2019, 3, 31, 2, 30)},  // does not exist
        {DT(2019, 3, 31, 1, 0), DT(2019, 3, 31, 3, 0)},
        {DT(2019, 3, 31, 2, 30), DT(2019, 3, 31, 4, 30)},
        {DT(2019, 10, 26, 22, 0), DT(2019, 10, 27, 0, 0)},
        {DT(2019, 10, 26, 23, 30), DT(2019, 10, 27, 1, 30)},
        {DT(2019, 10, 27, 0, 0), DT(2019, 10, 27, 2, 0)},
        {DT(2019, 10, 27, 0, 59), DT(2019, 10, 27, 2, 59)},
        {DT(2019, 10, 27, 2, 0), DT(2019, 10, 27, 3, 0)},
        {DT(2020, 3, 29, 0, 30), DT(2020, 3, 29, 1, 30)},
        {DT(2020, 3, 29, 1, 30), DT(2020, 3, 29, 3, 30)},
        {DT(2020, 10, 24, 23, 30), DT(2020, 10, 25, 1, 30)},
        {DT(2020, 10, 25, 2, 30), DT(2020, 10, 25, 3, 30)},
    };
    for (const Case& c : toUtc) {
        SCOPED_TRACE(DateTimeToIso(c.local).toStdString());
        ExpectTime(c.utc, LTToUTC(c.local));
    }
}

TEST(BaseTime, SummerTimeTestIsStrict)
{
    // Summer time holds from 01:00 UTC of the March switch up to, not including,
    // 01:00 UTC of the October switch.
    EXPECT_FALSE(IsSommerzeit(DT(2019, 3, 31, 0, 0)));
    EXPECT_FALSE(IsSommerzeit(DT(2019, 3, 31, 0, 59)));
    EXPECT_TRUE(IsSommerzeit(DT(2019, 3, 31, 1, 0)));
    EXPECT_FALSE(IsSommerzeit(DT(2019, 10, 27, 1, 0)));
    EXPECT_TRUE(IsSommerzeit(DT(2019, 10, 27, 0, 59)));
}

TEST(BaseTime, LegLengthsOverTheSwitchNights)
{
    // Legs entered in local time on the nights of the switches keep their true length.
    struct Case {
        TDateTime localStart;
        TDateTime localEnd;
        int minutes;
    };
    const Case cases[] = {
        {DT(2019, 3, 31, 0, 30), DT(2019, 3, 31, 4, 30), 3 * 60},
        {DT(2019, 3, 31, 1, 30), DT(2019, 3, 31, 3, 30), 60},
        {DT(2019, 3, 30, 23), DT(2019, 3, 31, 5), 5 * 60},
        {DT(2019, 10, 27, 0, 30), DT(2019, 10, 27, 4, 30), 5 * 60},
        {DT(2019, 10, 27, 1, 30), DT(2019, 10, 27, 3, 30), 3 * 60},
        {DT(2019, 10, 26, 23), DT(2019, 10, 27, 5), 7 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateTimeToIso(c.localStart).toStdString());
        TBasetime t;
        t.SetLTStart(c.localStart);
        t.SetLTEnde(c.localEnd);
        EXPECT_EQ(c.minutes, qRound(t.Diff() * MinsPerDay));
        ExpectTime(c.localStart, t.LTStart());
    }
}

TEST(BaseTime, HoursMinutesAndEqualTimes)
{
    // Nine hours built from day fractions are nine hours, not 8.999...
    EXPECT_EQ(9, StundenDiff(DT(2019, 5, 10, 13, 20), DT(2019, 5, 10, 22, 20)));
    EXPECT_EQ(8, StundenDiff(DT(2019, 5, 10, 13, 21), DT(2019, 5, 10, 22, 20)));
    EXPECT_EQ(-9, StundenDiff(DT(2019, 5, 10, 22, 20), DT(2019, 5, 10, 13, 20)));
    EXPECT_EQ(-8, StundenDiff(DT(2019, 5, 10, 22, 20), DT(2019, 5, 10, 13, 21)));

    EXPECT_EQ(13 * 60 + 59, MinutenDesTages(DT(2019, 5, 10, 13, 59) + 30 * OneSecond));
    EXPECT_TRUE(GleicheZeit(DT(2019, 5, 10, 10), DT(2019, 5, 10, 10) + 86 * OneSecond));
    EXPECT_FALSE(GleicheZeit(DT(2019, 5, 10, 10), DT(2019, 5, 10, 10) + 87 * OneSecond));
}

TEST(BaseTime, EndRules)
{
    {
        TBasetime t;
        t.SetUTCStart(DT(2019, 5, 10, 22));
        EXPECT_EQ(t.UTCStart(), t.UTCEnde());  // an unset end follows the start
        t.SetUTCEnde(DT(2019, 5, 10, 2));
        ExpectTime(DT(2019, 5, 11, 2), t.UTCEnde());
        t.SetUTCStart(DT(2019, 5, 10, 23));  // a set end stays
        ExpectTime(DT(2019, 5, 11, 2), t.UTCEnde());
        t.SetUTCEnde(0);
        EXPECT_EQ(0, t.UTCEnde());
        ExpectTime(DT(2019, 5, 10, 23), t.UTCStart());
    }
    {
        // Start at local midnight of 11.05., end at 23:59 local of 10.05.: the span
        // is the whole local day 10.05.
        TBasetime t;
        t.SetLTStart(DT(2019, 5, 11));
        t.SetLTEnde(DT(2019, 5, 10, 23, 59));
        ExpectTime(DT(2019, 5, 10), t.LTStart());
        ExpectTime(DT(2019, 5, 10, 23, 59), t.LTEnde());
    }
    {
        // As an import fills a whole-day duty: UTC date, then 22:00 and 21:59 UTC.
        TBasetime t;
        t.SetUTCStartdatum(DT(2019, 5, 10));
        t.SetUTCStartzeit(EncodeTime(22, 0, 0));
        t.SetUTCEndzeit(EncodeTime(21, 59, 0));
        ExpectTime(DT(2019, 5, 9, 22), t.UTCStart());
        ExpectTime(DT(2019, 5, 10, 21, 59), t.UTCEnde());
        ExpectTime(DT(2019, 5, 10), t.LTStart());
        ExpectTime(DT(2019, 5, 10, 23, 59), t.LTEnde());
        EXPECT_TRUE(IsLTTagesende(t.UTCStart(), t.UTCEnde()));
    }
    {
        // Night flights over the two changes keep their true length.
        TBasetime spring;
        spring.SetLTStart(DT(2019, 3, 30, 23));
        spring.SetLTEnde(DT(2019, 3, 31, 5));
        EXPECT_EQ(5 * 60, qRound(spring.Diff() * MinsPerDay));
        TBasetime autumn;
        autumn.SetLTStart(DT(2019, 10, 26, 23));
        autumn.SetLTEnde(DT(2019, 10, 27, 5));
        EXPECT_EQ(7 * 60, qRound(autumn.Diff() * MinsPerDay));
    }
}

TEST(BaseTime, LocalPartsAndClear)
{
    TBasetime t;
    t.SetUTCStart(DT(2019, 7, 1, 20));
    t.SetUTCEnde(DT(2019, 7, 1, 23, 30));  // local 22:00 to 01:30 of the next day
    ExpectTime(DT(2019, 7, 2, 1, 30), t.LTEnde());
    ExpectTime(DT(2019, 7, 2), t.LTEnddatum());

    t.SetLTEndzeit(EncodeTime(1, 10, 0));  // keeps the local end date
    ExpectTime(DT(2019, 7, 2, 1, 10), t.LTEnde());
    ExpectTime(DT(2019, 7, 1, 23, 10), t.UTCEnde());

    t.SetLTStartdatum(DT(2019, 7, 1));  // unchanged date, time kept
    ExpectTime(DT(2019, 7, 1, 22), t.LTStart());
    t.SetUTCStartzeit(EncodeTime(21, 0, 0));
    ExpectTime(DT(2019, 7, 1, 21), t.UTCStart());

    // A UTC end that converts to a local time before the local start reads a day later.
    TBasetime raw;
    raw.SetUTCStart(DT(2019, 7, 1, 20));
    raw.SetUTCEnddatum(DT(2019, 6, 30));  // stored without the end rules
    ExpectTime(DT(2019, 6, 30, 20), raw.UTCEnde());
    ExpectTime(DT(2019, 7, 1, 22), raw.LTEnde());

    TBasetime copy;
    copy.Assign(&t);
    EXPECT_EQ(t.UTCStart(), copy.UTCStart());
    EXPECT_EQ(t.UTCEnde(), copy.UTCEnde());
    copy.Assign(nullptr);
    EXPECT_EQ(t.UTCEnde(), copy.UTCEnde());

    t.Clear();
    EXPECT_EQ(0, t.Diff());
}

// A cleared span holds local midnight of day 0 as start and end, whatever it held
// before: the same values as setting both local ends to 0.
TEST(BaseTime, ClearEndsAsTheSettersDo)
{
    struct TVorher {
        TDateTime Start, Ende;
    };
    const TVorher faelle[] = {
        {0, 0},                                       // never set
        {DT(2019, 7, 1, 20), 0},                      // no end yet
        {DT(2019, 3, 30, 23), DT(2019, 3, 31, 4)},    // over the spring change
        {DT(2019, 10, 26, 23), DT(2019, 10, 27, 5)},  // over the autumn change
        {DT(1899, 12, 30, 1), DT(1899, 12, 29, 22)},  // an end before the start
    };
    for (const TVorher& f : faelle) {
        TBasetime erwartet, geleert;
        for (TBasetime* t : {&erwartet, &geleert}) {
            t->SetUTCStart(f.Start);
            t->SetUTCEnddatum(f.Ende);  // stored as it is
        }
        erwartet.SetLTStart(0);
        erwartet.SetLTEnde(0);
        geleert.Clear();
        EXPECT_EQ(erwartet.UTCStart(), geleert.UTCStart()) << f.Start;
        EXPECT_EQ(erwartet.UTCEnde(), geleert.UTCEnde()) << f.Start;
    }
}

}  // namespace modelbasetimetest
