/*
 * Checks the shared text, number, coordinate, dialog and file helpers through table-driven and
 * single-value cases. Every number text uses a decimal comma and dot thousands separators. One
 * test switches the C library to a German locale through a scoped guard and shows the helpers do
 * not follow it. Message boxes are caught by a scripted dialogs object that records each call and
 * hands back queued answers. File checks run inside a temporary root, so each test writes only its
 * own files.
 */
#include "CommonUtils.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

TEST(CommonUtils, FetchTokenSplitsFromTheLeft)
{
    // FetchToken cuts the text up to and including the first separator and returns what stood
    // before it. Two separators in a row therefore give an empty token, and the loop stops once s
    // is used up: "a;b;;c" yields a, b, empty, c.
    QString s = QStringLiteral("a;b;;c");
    QStringList tokens;
    while (!s.isEmpty())
        tokens << FetchToken(s, QLatin1Char(';'));
    EXPECT_EQ(tokens, (QStringList{"a", "b", "", "c"}));
    EXPECT_TRUE(s.isEmpty());

    s = QStringLiteral(";x");
    // A leading separator gives an empty token and leaves only the text after it.
    EXPECT_EQ(FetchToken(s, QLatin1Char(';')), QString());
    EXPECT_EQ(s, QStringLiteral("x"));

    s = QStringLiteral("ab--cd--");
    EXPECT_EQ(FetchTokenStr(s, QStringLiteral("--")), QStringLiteral("ab"));
    EXPECT_EQ(s, QStringLiteral("cd--"));
    s = QStringLiteral("whole");
    // With no separator present, the whole text is the token and the source is emptied, just like
    // FetchToken's last step.
    EXPECT_EQ(FetchTokenStr(s, QStringLiteral("--")), QStringLiteral("whole"));
    EXPECT_TRUE(s.isEmpty());
}

TEST(CommonUtils, StringFilling)
{
    // A position past the end returns only the inserted text and drops the original. Position 3 on
    // a three-letter text appends.
    EXPECT_EQ(InsertAfterPos("abc", 5, "X"), QStringLiteral("X"));
    EXPECT_EQ(InsertAfterPos("abc", 1, "X"), QStringLiteral("aXbc"));
    EXPECT_EQ(InsertAfterPos("abc", 3, "X"), QStringLiteral("abcX"));
    EXPECT_EQ(ZeroPad(7, 3), QStringLiteral("007"));
    // ZeroPad and PadRight never cut: a value already wider than the width comes back whole.
    EXPECT_EQ(ZeroPad(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(PadRight("ab", 4), QStringLiteral("ab  "));
    EXPECT_EQ(PadRight("abcde", 4), QStringLiteral("abcde"));
    EXPECT_EQ(RemoveBlanks(" a b\tc "), QStringLiteral("ab\tc"));
    EXPECT_EQ(TextAfter("=", "key=val=ue"), QStringLiteral("val=ue"));
    EXPECT_EQ(TextAfter("#", "none"), QString());
    // Only ASCII letters are upper-cased; the ä stays as it is.
    EXPECT_EQ(UpperAscii(QStringLiteral("mär")), QStringLiteral("MäR"));
    // TrimControl strips control characters as well as blanks at both ends, including the 0x01
    // character.
    EXPECT_EQ(TrimControl(QStringLiteral("\t x \x01")), QStringLiteral("x"));

    QStringList lines{"A=1", "B=2", "B=3"};
    // Only the first line that starts with the prefix is replaced, so the later B=3 is kept.
    EXPECT_TRUE(ReplaceLineWithPrefix(lines, "B=", "B=9"));
    EXPECT_EQ(lines, (QStringList{"A=1", "B=9", "B=3"}));
    // An empty prefix matches nothing and returns false, instead of replacing the first line.
    EXPECT_FALSE(ReplaceLineWithPrefix(lines, "", "x"));
    EXPECT_FALSE(ReplaceLineWithPrefix(lines, "C", "x"));
}

TEST(CommonUtils, RoundingOfCentsAndHalves)
{
    struct Case {
        double in, out;
    };
    // Round2Dec sends halves toward positive infinity: 0.125 gives 0.13 but -0.125 gives -0.12.
    // Values such as 1.005, which a double holds slightly below the half, still count as the half
    // and give 1.01.
    for (const Case& c : {Case{0.125, 0.13},
                          {0.115, 0.12},
                          {1.005, 1.01},
                          {2.345, 2.35},
                          {2.344, 2.34},
                          {-0.125, -0.12},
                          {3.0, 3.0},
                          {12.499, 12.5}})
        EXPECT_DOUBLE_EQ(Round2Dec(c.in), c.out) << c.in;

    // RoundHalfEven sends exact halves to the even neighbour, also for negatives (-2.5 gives -2).
    // Values that are not halves round to the nearest integer.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(CommonUtils, NumberTextWithDecimalComma)
{
    // FormatFixed defaults to two decimals. Unlike Round2Dec, it rounds halves away from zero, so
    // -0.125 prints as -0,13.
    EXPECT_EQ(FormatFixed(3.125), QStringLiteral("3,13"));
    EXPECT_EQ(FormatFixed(3.5), QStringLiteral("3,50"));
    EXPECT_EQ(FormatFixed(1.005), QStringLiteral("1,01"));
    EXPECT_EQ(FormatFixed(-0.125), QStringLiteral("-0,13"));
    // A negative value that rounds to zero prints without a minus sign.
    EXPECT_EQ(FormatFixed(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(FormatFixed(9.995), QStringLiteral("10,00"));
    EXPECT_EQ(FormatFixed(0.0005, 3), QStringLiteral("0,001"));
    // With zero decimals no comma is printed, and 2.5 rounds up to 3.
    EXPECT_EQ(FormatFixed(2.5, 0), QStringLiteral("3"));
    // FormatNumber adds dot thousands separators. 999.999 rounds up across a group boundary to
    // 1.000,00.
    EXPECT_EQ(FormatNumber(1234567.0, 0), QStringLiteral("1.234.567"));
    EXPECT_EQ(FormatNumber(-1234.5), QStringLiteral("-1.234,50"));
    EXPECT_EQ(FormatNumber(999.999), QStringLiteral("1.000,00"));

    // FloatToStr prints the shortest form with a decimal comma and no thousands separator, so 1000
    // stays 1000.
    EXPECT_EQ(FloatToStr(1.1), QStringLiteral("1,1"));
    EXPECT_EQ(FloatToStr(1000), QStringLiteral("1000"));
    double v = 0;
    // TryStrToFloat accepts blanks around the number and a missing leading digit (-,5 gives -0.5).
    // It rejects a decimal point, a second comma, letters, inner blanks and empty text.
    EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 1,15 "), v));
    EXPECT_DOUBLE_EQ(v, 1.15);
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("-,5"), v));
    EXPECT_DOUBLE_EQ(v, -0.5);
    for (const char* bad : {"1.15", "", "1,2,3", "abc", "1 000"})
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), v)) << bad;
    // StrToIntDef trims blanks. Text that is not a number, or that overflows int as 99999999999
    // does, returns the given default.
    EXPECT_EQ(StrToIntDef(" 42 ", 0), 42);
    EXPECT_EQ(StrToIntDef("true", 7), 7);
    EXPECT_EQ(StrToIntDef("99999999999", 7), 7);
}

// A German user's C library writes and reads numbers with a decimal comma; the
// program's number texts must not follow it.
TEST(CommonUtils, NumberTextDoesNotFollowTheCLibrarysLocale)
{
    // The snprintf check below proves the German locale is really active for this scope. Without
    // it, the later passes would not show that the helpers ignore the locale.
    tarv::test::ScopedCLocale de(tarv::test::GermanLocale);
    char c[16];
    std::snprintf(c, sizeof c, "%.1f", 1.5);
    ASSERT_STREQ(c, "1,5");  // the locale is really in force

    struct Case {
        double value;
        int decimals;
        const char* fixed;
        const char* number;
    };
    // Each case runs both formatters. They differ only in the thousands separator, as 1234,50
    // against 1.234,50 shows.
    for (const Case& k : {Case{1.33, 2, "1,33", "1,33"}, Case{28.0, 2, "28,00", "28,00"}, Case{4.0, 2, "4,00", "4,00"},
                          Case{161.4, 0, "161", "161"}, Case{1234.5, 2, "1234,50", "1.234,50"},
                          Case{-0.125, 2, "-0,13", "-0,13"}, Case{0.0005, 3, "0,001", "0,001"}}) {
        EXPECT_EQ(FormatFixed(k.value, k.decimals), QString::fromLatin1(k.fixed)) << k.value;
        EXPECT_EQ(FormatNumber(k.value, k.decimals), QString::fromLatin1(k.number)) << k.value;
    }
    EXPECT_EQ(FloatToStr(1.1), QStringLiteral("1,1"));
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1,15"), v));
    EXPECT_DOUBLE_EQ(v, 1.15);
    // Even under the German locale a decimal point is rejected, so parsing keeps the program's own
    // rule.
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1.15"), v));
}

TEST(CommonUtils, CoordinatesAndOffsets)
{
    // Seconds are rounded. 0.033 degrees is 1.98 minutes, which is 1 minute and 58.8 seconds,
    // printed as 59. For 10.999999 the rounding carries over into 11 0 0.
    EXPECT_EQ(FormatDegMinSec(50.033), QStringLiteral("50 1 59"));
    EXPECT_EQ(FormatDegMinSec(10.999999), QStringLiteral("11 0 0"));
    // Negative latitudes print S with the sign dropped; zero and positive ones print N.
    EXPECT_EQ(FormatLatitude(-33.5), QStringLiteral("S 33 30 0"));
    EXPECT_EQ(FormatLatitude(0), QStringLiteral("N 0 0 0"));
    // FormatLongitude prints negative values with E and positive ones with W, dropping the sign.
    EXPECT_EQ(FormatLongitude(-8.5), QStringLiteral("E 8 30 0"));
    EXPECT_EQ(FormatLongitude(73.75), QStringLiteral("W 73 45 0"));

    struct Case {
        double hours;
        TNoUnit noUnit;
        const char* text;
    };
    // FormatUTCOffset prints whole hours without minutes and fractions as h:mm, with a sign on any
    // nonzero offset. The Std. suffix is added unless TNoUnit::Yes. Zero shows no sign, and -0.5
    // keeps its minus as -0:30.
    for (const Case& c : {Case{0, TNoUnit::No, "0 Std."},
                          {1, TNoUnit::Yes, "+1"},
                          {5.5, TNoUnit::No, "+5:30 Std."},
                          {5.75, TNoUnit::Yes, "+5:45"},
                          {-3.5, TNoUnit::No, "-3:30 Std."},
                          {-5, TNoUnit::Yes, "-5"},
                          {-0.5, TNoUnit::Yes, "-0:30"}})
        EXPECT_EQ(FormatUTCOffset(c.hours, c.noUnit), QString::fromLatin1(c.text)) << c.hours;
}

TEST(CommonUtils, MessageBoxesGoThroughTheDialogs)
{
    // While this object lives, ShowInfo and AskYesNo reach it instead of real windows. It records
    // each call and returns the answers queued with Answer, in order.
    tarv::test::ScriptedDialogs dialogs;
    ShowInfo("Text", "");
    ShowInfo("Text2", "Bereich");
    // An empty caption falls back to Information.
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(dialogs.Messages[1].caption, QStringLiteral("Bereich"));

    dialogs.Answer(true);
    dialogs.Answer(false);
    EXPECT_TRUE(AskYesNo("Jetzt sichern?", "Backup"));
    EXPECT_FALSE(AskYesNo("Wirklich?", "Löschen"));
    ASSERT_EQ(dialogs.Questions.size(), 2);
    // AskYesNo puts its caption as the first line of the message and shows the box under the fixed
    // caption Confirm.
    EXPECT_EQ(dialogs.Questions[0].message, QStringLiteral("Backup\nJetzt sichern?"));
    EXPECT_EQ(dialogs.Questions[0].caption, QStringLiteral("Confirm"));
}

TEST(CommonUtils, ReplaceFileKeepsTheDestinationUntilTheMoveSucceeded)
{
    tarv::test::TempRoot root;
    // The destination starts as old, so the replace from a missing source can be shown to throw
    // EInOutError and leave it untouched.
    const QString dest = root.Write("target.txt", "old");
    // A missing source leaves the destination alone.
    EXPECT_THROW(ReplaceFile(root.File("missing.txt"), dest), EInOutError);
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    f.close();

    // "?" in the source name stands for "_".
    const QString src = root.Write("new_file.txt", "new");
    // The ? in the given source name matches the _ of the file that was written. After the move
    // the source no longer exists.
    EXPECT_TRUE(ReplaceFile(root.File("new?file.txt"), dest));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(src));

    // Case-insensitive look-up of existing entries.
    root.Write("Data/TarvPers.s3db", "x");
    // FindPathNoCase returns the real spelling of an existing entry. With no match it joins the
    // name as given onto the folder.
    EXPECT_EQ(FindPathNoCase(root.File("Data"), "tarvpers.s3db"), root.File("Data/TarvPers.s3db"));
    EXPECT_EQ(FindPathNoCase(root.File("Data"), "other.db"), root.File("Data/other.db"));
}
