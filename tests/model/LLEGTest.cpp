/*
 * Tests TLLEG. Reset puts every field back to its empty value: FlOUT and FlIN go to -1 and Landby
 * to NV. isOK holds only when the flight number, date and day are all set.
 */
#include "ModelLLEG.h"

#include <gtest/gtest.h>

TEST(LLEG, ResetClearsEveryValue)
{
    TLLEG l;
    l.FlugNr = "LH400";
    l.Von = "FRA";
    l.Tag = 12;
    l.FlOUT = 0.5;
    l.FlIN = 0.8;
    l.KZ = "D-AIPA";
    l.Landby = TLandby::PIC;
    l.Gelandet = 2;
    l.Datum = EncodeDate(2024, 5, 1);
    l.LVO = true;
    l.neu = true;
    l.Reset();
    EXPECT_TRUE(l.FlugNr.isEmpty());
    EXPECT_TRUE(l.Von.isEmpty());
    EXPECT_TRUE(l.KZ.isEmpty());
    EXPECT_EQ(l.Tag, 0);
    EXPECT_EQ(l.FlOUT, -1);
    EXPECT_EQ(l.FlIN, -1);
    EXPECT_EQ(l.Landby, TLandby::NV);
    EXPECT_EQ(l.Gelandet, 0);
    EXPECT_EQ(l.Datum, 0);
    EXPECT_FALSE(l.LVO);
    EXPECT_FALSE(l.neu);
    // A reset entry fails isOK because its flight number is empty and its date and day are 0.
    EXPECT_FALSE(l.isOK());
}

TEST(LLEG, IsOKNeedsFlightNumberDateAndDay)
{
    struct Case { const char* flugNr; TDateTime datum; int tag; bool ok; };
    // The first case is valid, and each later case clears exactly one of the three fields, so any
    // single gap must fail.
    const Case cases[] = {
        {"LH400", EncodeDate(2024, 5, 1), 12, true},
        {"", EncodeDate(2024, 5, 1), 12, false},
        {"LH400", 0, 12, false},
        {"LH400", EncodeDate(2024, 5, 1), 0, false},
    };
    for (const Case& c : cases) {
        TLLEG l;
        l.FlugNr = c.flugNr;
        l.Datum = c.datum;
        l.Tag = c.tag;
        EXPECT_EQ(l.isOK(), c.ok) << c.flugNr << " " << c.datum << " " << c.tag;
    }
}
