/*
 * Tests the date and time text helpers: ParseDate reading numeric and month-name dates against a
 * reference date, MonthToNumber, StrToZeitHHMM, SecondsOfDay, the hours-and-minutes formatters,
 * FormatDateOrEmpty and TryStrToDate.
 */
#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(CommonMyDateUtils, ParseDateForms)
{
    // The reference supplies the year when the text gives none, so 24DEC becomes 24 Dec 2020.
    const TDateTime ref = EncodeDate(2020, 6, 15);
    struct Case {
        const char* text;
        TDateTime date;
    };
    for (const Case& c : {
             // Dots, slashes or spaces, English or German month names in any case, leading spaces
             // and trailing text are all read. Two-digit years become 2019 and 2020, or 1945 and
             // 1999, and text without a date gives 0.
             Case{"05.03.19", EncodeDate(2019, 3, 5)},
             {"5 MAR 2019", EncodeDate(2019, 3, 5)},
             {"05MAR2019", EncodeDate(2019, 3, 5)},
             {"  05mar2019 ", EncodeDate(2019, 3, 5)},
             {"24DEC", EncodeDate(2020, 12, 24)},
             {"1/2/45", EncodeDate(1945, 2, 1)},
             {"29 FEB 20", EncodeDate(2020, 2, 29)},
             {"3 Mär 2021", EncodeDate(2021, 3, 3)},
             {"01.Okt.2021 Rest", EncodeDate(2021, 10, 1)},
             {"7 Dez 99", EncodeDate(1999, 12, 7)},
             {"x 5.3", 0},
             {"x 5.3.19", EncodeDate(2020, 9, 1)},
             {"", 0},
             {"Montag", 0},
         })
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text), ref), c.date) << c.text;

    // Text shaped like a date but naming an impossible day, an unknown month or month 13 throws
    // EConvertError instead of returning 0.
    for (const char* bad : {"31.02.2020", "10 XYZ 2020", "5.13.2020"})
        EXPECT_THROW(ParseDate(QString::fromLatin1(bad), ref), EConvertError) << bad;

    // With the clock fixed in January 2023, ParseDateThisYear takes the year from today.
    tarv::test::FixedNow now(EncodeDateTime(2023, 1, 10, 12, 0));
    EXPECT_EQ(ParseDateThisYear("24DEC"), EncodeDate(2023, 12, 24));
}

TEST(CommonMyDateUtils, MonthTokens)
{
    struct Case {
        const char* token;
        int month;
    };
    for (const Case& c : {Case{"jan", 1},
                          {"Mär", 3},
                          {"MRZ", 3},
                          {"mai", 5},
                          {"OKT", 10},
                          {"dez", 12},
                          {"12", 12},
                          {"7", 7},
                          {"ab", 0},
                          {"XYZ", 0},
                          {"JANUAR", 0}})
        EXPECT_EQ(MonthToNumber(QString::fromUtf8(c.token)), c.month) << c.token;
}

TEST(CommonMyDateUtils, TimesOfDay)
{
    EXPECT_EQ(StrToZeitHHMM("930"), EncodeTime(9, 30, 0));
    EXPECT_EQ(StrToZeitHHMM("0930"), EncodeTime(9, 30, 0));
    EXPECT_EQ(StrToZeitHHMM("23:59"), EncodeTime(23, 59, 0));
    // Too short, non-digit, hour 25 and minute 60 all give 0, the same value as midnight.
    for (const char* bad : {"", "5", "ab:cd", "2560", "12:60"})
        EXPECT_EQ(StrToZeitHHMM(QString::fromLatin1(bad)), 0) << bad;

    // Midnight counts as 1 second, the same as 00:00:01.
    EXPECT_EQ(SecondsOfDay(EncodeDate(2020, 1, 1)), 1);
    EXPECT_EQ(SecondsOfDay(EncodeDateTime(2020, 1, 1, 0, 0, 1)), 1);
    EXPECT_EQ(SecondsOfDay(EncodeDateTime(2020, 1, 1, 1, 2, 3)), 3723);

    // 0 minutes gives empty text, and hours do not wrap at 24, so 6000 minutes reads 100:00.
    EXPECT_EQ(MinutesToHHMM(0), QString());
    EXPECT_EQ(MinutesToHHMM(59), QStringLiteral("00:59"));
    EXPECT_EQ(MinutesToHHMM(90), QStringLiteral("01:30"));
    EXPECT_EQ(MinutesToHHMM(6000), QStringLiteral("100:00"));

    EXPECT_EQ(DayFractionToHHMM(0.3), QStringLiteral("07:12"));
    // 23:59.6 rounds to the nearest minute and gives 24:00 rather than wrapping to 00:00.
    EXPECT_EQ(DayFractionToHHMM((23 * 60 + 59.6) / 1440.0), QStringLiteral("24:00"));
    EXPECT_EQ(DayFractionToHHMM(1.5), QStringLiteral("36:00"));
}

TEST(CommonMyDateUtils, DatesAsText)
{
    const TDateTime d = EncodeDate(2021, 3, 4);
    EXPECT_EQ(FormatDateOrEmpty("dd.mm.yyyy", d, TForceDate::No), QStringLiteral("04.03.2021"));
    EXPECT_EQ(FormatDateOrEmpty("dd.mm.yyyy", 0, TForceDate::No), QString());
    // Day 0 is 30.12.1899; it is shown as empty unless TForceDate::Yes is passed.
    EXPECT_EQ(FormatDateOrEmpty("dd.mm.yyyy", 0, TForceDate::Yes), QStringLiteral("30.12.1899"));

    TDateTime v = -1;
    EXPECT_TRUE(TryStrToDate("04.03.2021", v));
    EXPECT_EQ(v, d);
    // TryStrToDate accepts that date and stores 0, so a valid text can yield 0.
    EXPECT_TRUE(TryStrToDate("30.12.1899", v));
    EXPECT_EQ(v, 0);
    for (const char* bad : {"2021-03-04", "31.02.2021", "true", ""})
        EXPECT_FALSE(TryStrToDate(QString::fromLatin1(bad), v)) << bad;
}
