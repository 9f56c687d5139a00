/*
 * Checks MaxFDZ, which maps a sector count and a local start to a maximum duty span, and
 * MaxFDZSchnell, which maps a column type and a local start the same way. Both return a TDateTime
 * day fraction that the tests round to whole minutes. Each band edge is probed at the edge itself
 * and just after it: MaxFDZ counts the edge into the earlier band, MaxFDZSchnell into the band
 * starting there. Counts or columns outside the tables give 14 hours, and only the time of day of
 * the start matters.
 */
#include "ModelMaxFDZ.h"

#include <gtest/gtest.h>
#include <cmath>

namespace modelmaxfdztest {

namespace {

int Minutes(TDateTime days)
{
    // lround absorbs floating error in the day fraction, so 14 / 24 of a day comes back as exactly
    // 840.
    return static_cast<int>(std::lround(days * MinsPerDay));
}

// A local start on some day, so that only the time of day may matter.
TDateTime At(int h, int m, int s = 0)
{
    // The date is fixed so that cases differ only in their time of day.
    return EncodeDate(2024, 3, 12) + EncodeTime(h, m, s);
}

constexpr int H(int h, int m = 0)
{
    // Here H gives minutes, the unit that Minutes returns.
    return h * 60 + m;
}

}  // namespace

TEST(MaxFDZ, BandsIncludeTheirUpperEdge)
{
    struct Case {
        int sectors;
        int h, m, s;
        int expected;
    };
    // An expected 0 means no duty may start in that band, as for four sectors at 03:30; one second
    // past an edge already switches band, as 03:00:01 drops three sectors from 14:00 to 10:00.
    const Case cases[] = {
        // 03:00 itself still belongs to the night: 14:00 for every sector count.
        {3, 3, 0, 0, H(14)},      {4, 3, 0, 0, H(14)},       {3, 3, 0, 1, H(10)},       {4, 3, 30, 0, 0},
        {5, 3, 30, 0, 0},         {3, 4, 0, 0, H(10)},       {3, 4, 1, 0, H(11)},       {1, 4, 0, 0, H(13)},
        {4, 5, 0, 0, H(10)},      {4, 5, 1, 0, H(11)},       {5, 5, 30, 0, H(8)},       {3, 6, 0, 0, H(11)},
        {3, 6, 1, 0, H(12, 45)},  {5, 8, 0, 0, H(12, 15)},   {5, 8, 1, 0, H(12, 30)},   {5, 11, 0, 0, H(12, 30)},
        {5, 11, 1, 0, H(12, 15)}, {3, 12, 0, 0, H(13)},      {3, 12, 1, 0, H(13, 15)},  {1, 13, 0, 0, H(14)},
        {1, 13, 1, 0, H(13, 30)}, {2, 13, 15, 0, H(13, 30)}, {2, 13, 30, 0, H(13, 30)}, {2, 13, 31, 0, H(13)},
        {2, 13, 45, 0, H(13)},    {1, 14, 0, 0, H(13, 30)},  {1, 14, 1, 0, H(13)},      {5, 15, 0, 0, H(9, 30)},
        {5, 15, 1, 0, H(8, 30)},  {1, 16, 0, 0, H(13)},      {1, 16, 1, 0, H(12)},      {5, 17, 0, 0, H(8)},
        {5, 17, 1, 0, 0},         {4, 18, 0, 0, H(10)},      {4, 18, 1, 0, H(9, 45)},   {4, 22, 0, 0, H(9, 45)},
        {4, 22, 0, 1, H(14)},     {5, 23, 30, 0, H(14)},     {2, 0, 0, 0, H(14)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(MaxFDZ(c.sectors, At(c.h, c.m, c.s))), c.expected)
            << c.sectors << " sectors at " << c.h << ":" << c.m << ":" << c.s;
}

TEST(MaxFDZ, SectorCountsOutsideTheTableHaveNoLimit)
{
    // Every listed count outside the table gives 14:00 at every hour tried.
    for (int sectors : {-1, 0, 6, 7, 12})
        for (int h : {0, 3, 4, 9, 17, 21})
            EXPECT_EQ(Minutes(MaxFDZ(sectors, At(h, 30))), H(14)) << sectors << " at " << h;
}

TEST(MaxFDZ, OnlyTheTimeOfDayCounts)
{
    // A start computed from a date and a time sits exactly on its edge.
    const TDateTime start = EncodeDate(2023, 11, 30) + 4.0 / 24.0;
    EXPECT_EQ(Minutes(MaxFDZ(3, start)), H(10));
    // The previous day at the same time gives the same value.
    EXPECT_EQ(Minutes(MaxFDZ(3, start - 1)), H(10));
    // 0.5833333 of a day is 14 / 24, the unlimited 14 hours as a raw day fraction.
    EXPECT_NEAR(MaxFDZ(0, start), 0.5833333, 1e-7);
}

TEST(MaxFDZSchnell, HalfOpenBandsBelongToTheBandStartingAtTheEdge)
{
    struct Case {
        int h, m;
        int column1;
    };
    // For column 1, 05:59 gives 11:50 while 06:00 already gives 13:50; the band from 23:00 runs
    // past midnight up to at least 02:30.
    const Case cases[] = {
        {5, 59, H(11, 50)},  {6, 0, H(13, 50)},  {6, 59, H(13, 50)},  {7, 0, H(14)},
        {14, 59, H(14)},     {15, 0, H(13, 50)}, {17, 59, H(13, 50)}, {18, 0, H(12, 50)},
        {22, 59, H(12, 50)}, {23, 0, H(11, 50)}, {0, 0, H(11, 50)},   {2, 30, H(11, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(MaxFDZSchnell(1, At(c.h, c.m))), c.column1) << c.h << ":" << c.m;
}

TEST(MaxFDZSchnell, ColumnsAndColumnsOutsideTheTable)
{
    struct Case {
        int typ;
        int h, m;
        int expected;
    };
    // Columns 0, 7 and -3 lie outside the table and give 14:00; column 5 gives 14:00 at 02:00 but
    // 10:00 at 06:30.
    const Case cases[] = {
        {2, 1, 0, H(11)},  {3, 6, 30, H(12, 15)}, {4, 16, 0, H(11, 30)}, {5, 2, 0, H(14)},
        {5, 6, 30, H(10)}, {6, 6, 30, H(14)},     {6, 10, 0, H(9)},      {6, 20, 0, H(7)},
        {6, 17, 0, H(8)},  {0, 20, 0, H(14)},     {7, 20, 0, H(14)},     {-3, 2, 0, H(14)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(MaxFDZSchnell(c.typ, At(c.h, c.m))), c.expected) << c.typ << " at " << c.h << ":" << c.m;
}

}  // namespace modelmaxfdztest
