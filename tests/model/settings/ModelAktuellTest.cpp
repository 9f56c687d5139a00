/*
 * Checks TAktuell, which holds the day being shown and a pending last-modified date. The first
 * test pins down that the pending date only moves earlier until it is set to 0. The second fixes
 * the clock and checks the month derived from the current day, the AktDay change notification sent
 * by SetMonth, and the static and member month comparisons.
 */
#include "ModelAktuell.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(Aktuell, LastModifiedOnlyMovesBackUntilCleared)
{
    TAktuell a;
    const TDateTime d10 = EncodeDate(2019, 3, 10);
    a.SetLastModified(d10);
    // 15 March is later than the pending 10 March, so SetLastModified keeps 10 March; the call
    // with 5 March then moves it back.
    a.SetLastModified(EncodeDate(2019, 3, 15));
    EXPECT_EQ(d10, a.LastModified());
    a.SetLastModified(EncodeDate(2019, 3, 5));
    EXPECT_EQ(EncodeDate(2019, 3, 5), a.LastModified());

    // A writer of data never clears the pending date.
    a.MarkModified(0);
    EXPECT_EQ(EncodeDate(2019, 3, 5), a.LastModified());
    a.MarkModified(EncodeDate(2019, 3, 20));
    EXPECT_EQ(EncodeDate(2019, 3, 5), a.LastModified());
    a.MarkModified(EncodeDate(2019, 2, 1));
    EXPECT_EQ(EncodeDate(2019, 2, 1), a.LastModified());

    // The rebuild clears it; the next change starts afresh.
    a.SetLastModified(0);
    EXPECT_EQ(0, a.LastModified());
    a.SetLastModified(EncodeDate(2019, 3, 15));
    EXPECT_EQ(EncodeDate(2019, 3, 15), a.LastModified());
}

TEST(Aktuell, MonthOfTheCurrentDay)
{
    tarv::test::FixedNow now(EncodeDateTime(2020, 2, 10, 9, 30));
    TAktuell a;
    EXPECT_EQ(EncodeDate(2020, 2, 10), a.AktDay());
    EXPECT_EQ(EncodeDate(2020, 2, 1), a.firstday());
    // February 2020 is a leap month, so the last day is the 29th and daysinmonth gives 29.
    EXPECT_EQ(EncodeDate(2020, 2, 29), a.lastday());
    EXPECT_EQ(29, a.daysinmonth());
    EXPECT_EQ(QStringLiteral("Februar 2020"), a.AktDayS());

    int notified = 0;
    QObject::connect(&a, &TModelBase::propertyChanged, [&](const QString& name) {
        if (name == QLatin1String("AktDay"))
            ++notified;
    });
    // 30 February 2019 does not exist, so AktDay keeps the fixed clock's day and no AktDay
    // notification is counted.
    a.SetMonth(2019, 2, 30);  // no date: nothing changes
    EXPECT_EQ(EncodeDate(2020, 2, 10), a.AktDay());
    EXPECT_EQ(0, notified);
    a.SetMonth(2007, 1, 5);
    EXPECT_EQ(EncodeDate(2007, 1, 5), a.AktDay());
    EXPECT_EQ(1, notified);
    // The names are built from the two-digit year and the month of AktDay: 5 Jan 2007 gives
    // uml0701.
    EXPECT_EQ(QStringLiteral("uml0701"), a.UmlName());
    EXPECT_EQ(QStringLiteral("uml0701dat"), a.UmlDatName());

    EXPECT_FALSE(TAktuell::IsSameMonth(EncodeDate(2019, 1, 31), EncodeDate(2020, 1, 1)));
    // The comparison ignores the day and the time of day: 31 Jan and 1 Jan 23:00 of one year
    // match, while the same month a year apart does not.
    EXPECT_TRUE(TAktuell::IsSameMonth(EncodeDate(2019, 1, 31), EncodeDateTime(2019, 1, 1, 23, 0)));
    EXPECT_TRUE(a.IsSameMonth(EncodeDate(2007, 1, 31)));
    EXPECT_FALSE(a.IsSameMonth(EncodeDate(2007, 2, 1)));
}
