// The sky files of the globe: converted from xplanet's star catalogue and
// constellation outlines at build time, and read by the window.

#include "Sternkatalog.h"

#include <gtest/gtest.h>

using namespace tarv::globus;

namespace {

TEST(Sternkatalog, StarsFromXplanetReadBack)
{
    const QByteArray bsc =
        "# From the Bright Star Catalogue\n"
        "\n"
        "#    Dec      RA   Mag         Name  BSN\n"
        "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n"
        " 89.2641  2.5303  2.02 \"  1Alp UMi\" 424\n"
        " 12.0 bad 3.0\n"
        " 95.0 1.0 3.0\n"  // no such declination
        "  5.0 2.0\n";
    // The three last rows yield no star: "bad" is not a number, 95 lies beyond 90 degrees of
    // declination, and the last row has only two fields.
    const QByteArray stars = SterneAusXplanet(bsc);
    EXPECT_TRUE(stars.startsWith("#"));
    // The columns are swapped from xplanet's Dec, RA, Mag to RA;Dec;Mag, and the name and
    // catalogue numbers after the magnitude are dropped.
    EXPECT_TRUE(stars.contains("6.7525;-16.7161;-1.46\n")) << stars.constData();
    const QList<TStern> s = LeseSterne(stars);
    ASSERT_EQ(s.size(), 2);
    EXPECT_DOUBLE_EQ(s[0].RA, 6.7525);
    EXPECT_DOUBLE_EQ(s[0].Dec, -16.7161);
    EXPECT_DOUBLE_EQ(s[0].Mag, -1.46);
    EXPECT_DOUBLE_EQ(s[1].Dec, 89.2641);
    // What the reader skips.
    EXPECT_EQ(LeseSterne("1;2\n1;2;3;4\n25;0;1\nx;1;1\n1;2;3\n").size(), 1);
}

TEST(Sternkatalog, ConstellationsFromXplanetReadBack)
{
    const QByteArray arcs =
        "# Constellation outlines are from\n"
        " 42.3187  2.0649  41.4019  1.6134 # And Gamma1-57,And Upsilo-50\n"
        "-37.1334 10.9450 -31.0658 10.4523 color=red spacing=0.5 # Ant Iota,Ant Alpha\n"
        " 42.0 2.0 41.0\n";
    // Each arc's Dec RA Dec RA becomes RA,Dec,RA,Dec. The header, options such as color= and
    // spacing=, the # remarks and a row of three numbers leave nothing.
    const QByteArray dat = SternbilderAusXplanet(arcs);
    EXPECT_EQ(dat, QByteArray("2.0649,42.3187,1.6134,41.4019\n10.9450,-37.1334,10.4523,-31.0658\n"));
    const QList<TSternbildLinie> l = LeseSternbilder(dat);
    ASSERT_EQ(l.size(), 2);
    EXPECT_DOUBLE_EQ(l[1].RA1, 10.945);
    EXPECT_DOUBLE_EQ(l[1].Dec1, -37.1334);
    EXPECT_DOUBLE_EQ(l[1].RA2, 10.4523);
    EXPECT_DOUBLE_EQ(l[1].Dec2, -31.0658);
    // The reader takes only lines of four comma-separated numbers.
    EXPECT_TRUE(LeseSternbilder("1,2,3\n1;2;3;4\n").isEmpty());
}

}  // namespace
