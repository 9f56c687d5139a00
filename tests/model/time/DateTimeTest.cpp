/*
 * Tests the TDateTime arithmetic: whole days counted from 30.12.1899 with the time as the
 * fraction, checked against QDate over the years 1 to 9999. It also covers validation in
 * TryEncodeDate and TryEncodeTime, negative values, rounding to whole seconds, ISO text in and
 * out, the Qt conversions, German formatting and month arithmetic.
 */
#include "DateTime.h"

#include <gtest/gtest.h>
#include <QDate>

TEST(DateTime, SerialMatchesTheOriginalEpoch)
{
    struct Case {
        int y, m, d;
        double serial;
    };
    // Day 0 is 30.12.1899, so 1.1.1900 is day 2 and the day before it is -1.
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},
        {2000, 1, 1, 36526}, {2019, 6, 21, 43637}, {1899, 12, 29, -1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

// The calendar date of a day number is worked out without QDate for the years 1
// to 9999: every day of that range, and some beyond it, against QDate's answer.
TEST(DateTime, DecodingAgreesWithQDateOnEveryDay)
{
    const QDate epoch(1899, 12, 30);
    // first and last are the QDate offsets of 1.1.0001 and 31.12.9999 from day 0; the loop below
    // runs 400 days past each end.
    const qint64 first = epoch.daysTo(QDate(1, 1, 1));
    const qint64 last = epoch.daysTo(QDate(9999, 12, 31));
    // check compares DecodeDate, YearOf, MonthOf and DayOf with QDate and returns false at a
    // mismatch.
    auto check = [&](qint64 day, double value) {
        const QDate q = epoch.addDays(day);
        int y = 0, m = 0, d = 0;
        DecodeDate(value, y, m, d);
        if (y != q.year() || m != q.month() || d != q.day() || YearOf(value) != q.year() ||
            MonthOf(value) != q.month() || DayOf(value) != q.day()) {
            ADD_FAILURE() << "day " << day << " value " << value << ": " << y << "-" << m << "-" << d << " against "
                          << q.toString(Qt::ISODate).toStdString();
            return false;
        }
        return true;
    };
    // The loop stops at the first failing day, so a systematic error adds one failure instead of
    // millions.
    for (qint64 day = first - 400; day <= last + 400; ++day)
        if (!check(day, static_cast<double>(day)))
            break;
    // Times of day, the last millisecond rounding into the next day, and
    // negative values that count their time forward from the day before zero.
    const double values[] = {0.5,           0.9999999999, 59.99999999999, 60.0000001,         -0.5,    -1.25,
                             -0.9999999999, -693593.5,    2958465.75,     2958465.9999999999, 45000.25};
    for (double v : values) {
        // The expected day comes from ToQDate, so a fractional or negative value is checked
        // against the day ToQDate gives it; for example, -1.25 belongs to day -1.
        const qint64 day = epoch.daysTo(ToQDate(v));
        check(day, v);
    }
}

// Encoding is arithmetic as well: every valid date of the years 1 to 9999 gives
// QDate's day number, and every day number outside a month or year is refused.
TEST(DateTime, EncodingAgreesWithQDateOnEveryDate)
{
    const QDate epoch(1899, 12, 30);
    int fehler = 0;
    // Years outside 1 to 9999 are refused, and v keeps its 123.
    for (int y : {-1, 0, 10000, 10001}) {
        TDateTime v = 123;
        EXPECT_FALSE(TryEncodeDate(y, 1, 1, v)) << y;
        EXPECT_EQ(v, 123) << y;
    }
    // The sweep stops once 5 failures have been reported.
    for (int y = 1; y <= 9999 && fehler < 5; ++y) {
        for (int m = 0; m <= 13; ++m) {
            // Months 0 and 13 and days -1, 0 and 32 place invalid dates beside valid ones in every
            // year.
            for (int d = -1; d <= 32; ++d) {
                TDateTime v = -0.5;
                const bool ok = TryEncodeDate(y, m, d, v);
                const bool gueltig = QDate::isValid(y, m, d);
                const double erwartet = gueltig ? static_cast<double>(epoch.daysTo(QDate(y, m, d))) : -0.5;
                // On a refused date, TryEncodeDate must leave v at -0.5 and EncodeDate must return
                // 0.
                if (ok != gueltig || v != erwartet || EncodeDate(y, m, d) != (gueltig ? erwartet : 0)) {
                    ADD_FAILURE() << y << "-" << m << "-" << d << ": " << ok << " " << v << " against " << erwartet;
                    ++fehler;
                }
            }
        }
    }
}

TEST(DateTime, InvalidDatesAreRefused)
{
    TDateTime v = 123;
    // 2019 is not a leap year, so 29 Feb fails, while 2020 accepts it.
    EXPECT_FALSE(TryEncodeDate(2019, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(2020, 13, 1, v));
    EXPECT_TRUE(TryEncodeDate(2020, 2, 29, v));
    EXPECT_FALSE(TryEncodeTime(23, 60, 0, 0, v));
    // 24:00:00 is accepted and gives exactly one day, while minute 60 is refused.
    EXPECT_TRUE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(DateTime, NegativeValuesCountTheTimeForward)
{
    // -1.25 is 29.12.1899 06:00 in the original's convention.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25), "29.12.1899 06:00");
    // The date part of -1.25 is -1 and the time part is 0.25, which is 06:00 on 29.12.1899: the
    // fraction counts forward from the day, not toward zero.
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
}

TEST(DateTime, RoundingToWholeSecondsIsStable)
{
    // 01:59:59.6 rounds up to 02:00:00, crossing into the next minute and hour.
    const TDateTime t = EncodeDateTime(2021, 3, 28, 1, 59, 59) + 0.6 * OneSecond;
    EXPECT_EQ(DateTimeToIso(t), "2021-03-28 02:00:00");
    // a value just under midnight rolls over into the next day
    EXPECT_EQ(DateTimeToIso(EncodeDate(2021, 12, 31) + 1 - 0.2 * OneSecond), "2022-01-01 00:00:00");
    // arithmetic noise does not change the stored text
    TDateTime sum = EncodeDate(2020, 1, 1);
    // 1000 additions of one minute pile up floating-point error, yet the text and RoundToSecond
    // still give exactly 16:40, which is 1000 minutes after midnight.
    for (int i = 0; i < 1000; ++i)
        sum += OneMinute;
    EXPECT_EQ(DateTimeToIso(sum), "2020-01-01 16:40:00");
    EXPECT_DOUBLE_EQ(RoundToSecond(sum), EncodeDateTime(2020, 1, 1, 16, 40));
}

TEST(DateTime, IsoTextsAreZeroPaddedOverTheWholeRange)
{
    // Years below 1000 keep four digits, padded with leading zeros.
    EXPECT_EQ(DateToIso(EncodeDate(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(DateToIso(EncodeDate(999, 12, 31)), "0999-12-31");
    EXPECT_EQ(DateToIso(EncodeDate(9999, 12, 31)), "9999-12-31");
    EXPECT_EQ(DateToIso(EncodeDate(1899, 12, 29)), "1899-12-29");
    EXPECT_EQ(TimeToIso(0), "00:00:00");
    EXPECT_EQ(TimeToIso(EncodeTime(9, 5, 7, 0)), "09:05:07");
    // A time 0.4 s before midnight rounds to 00:00:00, not to 24:00:00.
    EXPECT_EQ(TimeToIso(EncodeDate(2020, 1, 1) + 1 - 0.4 * OneSecond), "00:00:00");
    EXPECT_EQ(DateTimeToIso(EncodeDateTime(2020, 2, 29, 23, 59, 59)), "2020-02-29 23:59:59");
}

TEST(DateTime, IsoTextRoundTripsAndAcceptsStoredVariants)
{
    struct Case {
        const char* text;
        bool ok;
        const char* canonical;
    };
    // The parser takes a space or T between date and time, drops a trailing Z and rounds
    // milliseconds (.999 becomes the next second). Seconds or the whole time may be missing, and a
    // time alone reads as day 0. Impossible days, dotted German dates, empty text and hour 25 are
    // refused.
    const Case cases[] = {
        {"2019-06-21 14:05:09", true, "2019-06-21 14:05:09"},
        {"2019-06-21T14:05:09", true, "2019-06-21 14:05:09"},
        {"2019-06-21 14:05:09.999", true, "2019-06-21 14:05:10"},
        {"2019-06-21 14:05", true, "2019-06-21 14:05:00"},
        {"2019-06-21", true, "2019-06-21 00:00:00"},
        {"14:05:09", true, "1899-12-30 14:05:09"},
        {"2019-06-21T14:05:09Z", true, "2019-06-21 14:05:09"},
        {"2019-02-30", false, ""},
        {"21.06.2019", false, ""},
        {"", false, ""},
        {"2019-06-21 25:00:00", false, ""},
    };
    for (const auto& c : cases) {
        TDateTime v = 0;
        EXPECT_EQ(TryIsoToDateTime(c.text, v), c.ok) << c.text;
        // The canonical text is only checked when parsing succeeded.
        if (c.ok) {
            EXPECT_EQ(DateTimeToIso(v), c.canonical) << c.text;
        }
    }
}

TEST(DateTime, QtConversionsKeepWallClock)
{
    // 02:30 on 28.3.2021 does not exist in German local time, so the conversion must keep it as
    // written instead of shifting it by the clock change.
    const TDateTime t = EncodeDateTime(2021, 3, 28, 2, 30);  // inside the German spring gap
    const QDateTime q = ToQDateTime(t);
    EXPECT_EQ(q.date(), QDate(2021, 3, 28));
    EXPECT_EQ(q.time(), QTime(2, 30));
    EXPECT_DOUBLE_EQ(FromQDateTime(q), t);
    // An invalid QDate converts to 0.
    EXPECT_DOUBLE_EQ(FromQDate(QDate()), 0);
}

TEST(DateTime, FormatUsesFixedGermanNamesAndSeparators)
{
    const TDateTime t = EncodeDateTime(2019, 3, 5, 7, 4, 3);  // a Tuesday
    struct Case {
        const char* fmt;
        const char* out;
    };
    // mm after an hour code means minutes (h:mm gives 7:04), and nn is always minutes. ddd, dddd,
    // mmm and mmmm give German names, while ddddd, dddddd, c and t are whole formats. Quoted text
    // is copied, and the slash prints as a dot.
    const Case cases[] = {
        {"dd.mm.yyyy", "05.03.2019"}, {"d/m/yy", "5.3.19"},     {"dddd, d. mmmm yyyy", "Dienstag, 5. März 2019"},
        {"ddd dd mmm", "Di 05 Mär"},  {"hh:nn:ss", "07:04:03"}, {"h:mm", "7:04"},
        {"hh:mm", "07:04"},           {"ddddd", "05.03.2019"},  {"dddddd", "05 Mär 2019"},
        {"\"Tag\" d", "Tag 5"},       {"'mm' mm", "mm 03"},     {"yyyymmdd", "20190305"},
        {"c", "05.03.2019 07:04:03"}, {"t", "07:04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.fmt), t), QString::fromUtf8(c.out)) << c.fmt;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2019, 3, 5)), "05.03.2019");
}

TEST(DateTime, MonthArithmeticClampsTheDay)
{
    // 31 Jan plus one month clamps to 29 Feb 2020, as does 31 Mar minus one; the time of day is
    // kept.
    EXPECT_EQ(DateToIso(IncMonth(EncodeDate(2020, 1, 31))), "2020-02-29");
    EXPECT_EQ(DateToIso(IncMonth(EncodeDate(2020, 3, 31), -1)), "2020-02-29");
    EXPECT_EQ(DateTimeToIso(IncMonth(EncodeDateTime(2020, 12, 15, 8, 0), 1)), "2021-01-15 08:00:00");
    EXPECT_EQ(DateToIso(StartOfTheMonth(EncodeDateTime(2020, 2, 17, 8, 0))), "2020-02-01");
    EXPECT_EQ(DaysInMonth(EncodeDate(2100, 2, 1)), 28);
    // DayOfWeek counts Sunday as 1, while DayOfTheWeek follows ISO with Sunday as 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2019, 3, 10)), 1);     // Sunday
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2019, 3, 10)), 7);  // Sunday, ISO
}
