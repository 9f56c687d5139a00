// Landing groups, recency windows and the three latest landing days.

#include "FlugGes.h"
#include "ProfileScope.h"

#include <gtest/gtest.h>

TEST(FlugGes, GroupsAndStatisticsTypes)
{
    // GetStatMuster folds some types into a family (A332 becomes A330) and leaves others as given,
    // lower case included.
    EXPECT_EQ(GetStatMuster(QStringLiteral("A346")), QStringLiteral("A346"));
    EXPECT_EQ(GetStatMuster(QStringLiteral("A332")), QStringLiteral("A330"));
    EXPECT_EQ(GetStatMuster(QStringLiteral("a388")), QStringLiteral("a388"));
    // GetLDGMuster maps a type to its landing group, for example A346 to A340/346, A319 to A320
    // and B763 to B757/767.
    EXPECT_EQ(GetLDGMuster(QStringLiteral("A346")), QStringLiteral("A340/346"));
    EXPECT_EQ(GetLDGMuster(QStringLiteral("A319")), QStringLiteral("A320"));
    EXPECT_EQ(GetLDGMuster(QStringLiteral("A320")), QStringLiteral("A320"));
    EXPECT_EQ(GetLDGMuster(QStringLiteral("B763")), QStringLiteral("B757/767"));
}

TEST(FlugGes, WindowAndSingleListsFollowTheAirline)
{
    struct Case {
        const char* firma;
        const char* muster;
        int tage;
        bool einzeln;
    } cases[] = {
        {"LH", "A320", 90, false},      {"CLH", "A320", 45, false}, {"LH", "RJ85", 45, false},
        {"CFG", "E190", 45, false},     {"LH", "A330", 90, true},   {"LCAG", "A340/346", 90, true},
        {"CLH", "A340/346", 45, false}, {"CFG", "A330", 90, false},
    };
    for (const Case& c : cases) {
        // ProfileScope sets the active profile's airline for this one iteration, because both the
        // window and the single list depend on it.
        tarv::test::ProfileScope scope(c.firma);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.firma), QLatin1String(c.muster)).toStdString());
        // The same group can get a different window from the profile: A320 has 90 days under one
        // airline and 45 under another.
        EXPECT_EQ(GetLDGTage(QString::fromLatin1(c.muster)), c.tage);
        EXPECT_EQ(IsEinzelLDGMuster(QString::fromLatin1(c.muster)), c.einzeln);
    }
}

TEST(FlugGes, KeepsTheThreeLatestDays)
{
    TFlugGes g;
    // AddLDGDatum keeps the three latest landing days in descending order and counts a repeated
    // day twice: 10, 12, 11, 9, 12 gives 12, 12, 11.
    for (TDateTime d : {10, 12, 11, 9, 12})
        AddLDGDatum(g, d);
    EXPECT_EQ(g.L90_1, 12);
    EXPECT_EQ(g.L90_2, 12);
    EXPECT_EQ(g.L90_3, 11);
    AddLDGDatum(g, 10);
    // A day older than the current third leaves the three unchanged.
    EXPECT_EQ(g.L90_3, 11);
}

TEST(FlugGes, ClearKeepsGroupAndDistance)
{
    TFlugGes g;
    g.Muster = QStringLiteral("A320");
    g.LDGMuster = QStringLiteral("A320");
    g.Flug = 10;
    g.Ldg = 2;
    g.NLDG = 1;
    g.L90_1 = 5;
    g.Meilen = 1234;
    // Clear resets the type and the flight, landing and recency counters, but keeps LDGMuster and
    // Meilen.
    g.Clear();
    EXPECT_TRUE(g.Muster.isEmpty());
    EXPECT_EQ(g.Flug, 0);
    EXPECT_EQ(g.Ldg + g.NLDG, 0);
    EXPECT_EQ(g.L90_1, 0);
    EXPECT_EQ(g.LDGMuster, QStringLiteral("A320"));
    EXPECT_EQ(g.Meilen, 1234);
}

TEST(FlugGes, RecencyDeadline)
{
    struct Case {
        const char* firma;
        const char* muster;
        const char* gruppe;
        TDateTime l1, l3;
        TDateTime faellig;  // 0: "abgelaufen"
    } cases[] = {
        {"LH", "A320", "A320", 100, 80, 170},   {"LH", "A320", "A320", 100, 0, 0},
        {"CLH", "A320", "A320", 100, 80, 125},  {"LH", "A346", "A340/346", 100, 0, 190},
        {"CLH", "A346", "A340/346", 100, 0, 0}, {"LH", "Gesamt", "", 100, 80, 170},
        {"LH", "E190", "E190", 100, 80, 125},   {"LH", "A330", "A330", 0, 0, 0},
    };
    for (const Case& c : cases) {
        tarv::test::ProfileScope scope(c.firma);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.firma), QLatin1String(c.muster)).toStdString());
        TFlugGes g;
        g.Muster = QString::fromLatin1(c.muster);
        g.LDGMuster = QString::fromLatin1(c.gruppe);
        g.L90_1 = c.l1;
        g.L90_3 = c.l3;
        // Usually the third-latest landing plus the window: 80 + 90 = 170, or 80 + 45 = 125 with a
        // 45-day window. A group on the single list counts from the latest landing, 100 + 90 =
        // 190. When the landing needed is 0, the result is 0.
        EXPECT_EQ(NaechsteLDGSpaetestens(g), c.faellig);
    }
}
