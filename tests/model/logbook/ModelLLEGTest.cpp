/*
 * Tests TLLEG, a reported leg: Reset, isOK, and PrepareFlug. PrepareFlug fetches the stored
 * logbook entry through a loader callback. It then writes the reported block times, registration,
 * landings and flags into that entry according to the current company and position. Company and
 * position are globals, so each case sets them through ProfileScope, which puts the old values
 * back when the case ends.
 */
#include "ModelLLEG.h"

#include "Flugbuchitem.h"
#include "ModelProfil.h"

#include <gtest/gtest.h>

namespace modelllegtest {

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
    // Reset marks the block-off and block-on times as unset with -1, not 0.
    EXPECT_EQ(l.FlOUT, -1);
    EXPECT_EQ(l.FlIN, -1);
    EXPECT_EQ(l.Landby, TLandby::NV);
    EXPECT_EQ(l.Gelandet, 0);
    EXPECT_EQ(l.Datum, 0);
    EXPECT_FALSE(l.LVO);
    EXPECT_FALSE(l.neu);
    EXPECT_FALSE(l.isOK());
}

TEST(LLEG, IsOKNeedsFlightNumberDateAndDay)
{
    struct Case {
        const char* flugNr;
        TDateTime datum;
        int tag;
        bool ok;
    };
    // Each failing case empties exactly one of flight number, date and day.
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

namespace {

class ProfileScope {
public:
    // Saves AktFirma and AktPosition on construction and restores them on destruction, so a case
    // cannot leak its profile into later tests.
    ProfileScope(const QString& firma, const QString& position) : FFirma(AktFirma), FPosition(AktPosition)
    {
        AktFirma = firma;
        AktPosition = position;
    }
    ~ProfileScope()
    {
        AktFirma = FFirma;
        AktPosition = FPosition;
    }

private:
    QString FFirma, FPosition;
};

// A stored leg FRA 08:00 - 10:00 UTC on the asked day, or none when the
// flight number is not "LH400".
TTryLoadFlugFunc StoredLeg(bool deadhead, QString* askedFor = nullptr)
{
    // The loader records the flight number, departure and ISO day it was asked for. The stored
    // landings 7 and PIC 99 show which values PrepareFlug leaves alone.
    return [=](const QString& nr, const QString& von, TDateTime day) -> TFlugbuchitem* {
        if (askedFor)
            *askedFor = nr + " " + von + " " + DateToIso(day);
        if (nr != "LH400")
            return nullptr;
        auto* f = new TFlugbuchitem;
        f->Typ = 1;
        f->DH = deadhead;
        f->Plan()->SetUTCStart(day + EncodeTime(8, 0, 0));
        f->Plan()->SetUTCEnde(day + EncodeTime(10, 0, 0));
        f->Ist()->SetUTCStart(day + EncodeTime(8, 0, 0));
        f->Ist()->SetUTCEnde(day + EncodeTime(10, 0, 0));
        f->Gelandet = 7;
        f->PIC = 99;
        return f;
    };
}

// Reports leg LH400 from FRA on day 12 of the month of Datum, with block times 08:10 to 10:25.
void Fill(TLLEG& l, int gelandet, TLandby by)
{
    l.FlugNr = "LH400";
    l.Von = "FRA";
    l.Datum = EncodeDate(2024, 5, 1);
    l.Tag = 12;
    l.FlOUT = EncodeTime(8, 10, 0);
    l.FlIN = EncodeTime(10, 25, 0);
    l.KZ = "D-AIPA";
    l.LVO = true;
    l.Gelandet = gelandet;
    l.Landby = by;
}

}  // namespace

TEST(LLEG, PrepareFlugAppliesTheReportByProfile)
{
    struct Case {
        const char* what;
        const char* firma;
        const char* position;
        bool deadhead;
        int gelandet;
        TLandby by;
        const char* kz;
        int landings;
        int pic;
        bool lvo;
    };
    const Case cases[] = {
        {"captain landed", "LH", "CPT", false, 0, TLandby::PIC, "PA", 1, 135, true},
        {"captain, FO landed", "LH", "CPT", false, 0, TLandby::FO, "PA", 0, 135, true},
        {"FO landed", "LH", "FO", false, 0, TLandby::FO, "PA", 1, 99, true},
        {"SFO named: nobody of ours", "LH", "FO", false, 0, TLandby::SFO, "PA", 0, 99, true},
        {"landings given", "LH", "FO", false, 2, TLandby::NV, "PA", 2, 99, true},
        {"negative landings", "LH", "CPT", false, -2, TLandby::PIC, "PA", 0, 135, true},
        {"LH cabin keeps the full registration", "LH", "PU", false, 1, TLandby::PIC, "D-AIPA", 7, 0, false},
        {"deadhead", "LH", "CPT", true, 1, TLandby::PIC, "D-AIPA", 7, 0, false},
    };
    for (const Case& c : cases) {
        ProfileScope profile(c.firma, c.position);
        TLLEG l;
        Fill(l, c.gelandet, c.by);
        QString asked;
        ASSERT_TRUE(l.PrepareFlug(StoredLeg(c.deadhead, &asked))) << c.what;
        // The day asked for is Tag within the month of Datum: day 12 of May 2024.
        EXPECT_EQ(asked, "LH400 FRA 2024-05-12") << c.what;
        TFlugbuchitem* f = l.Flug();
        // For LH cockpit positions the registration D-AIPA is stored as PA. The cabin and deadhead
        // cases keep it whole, keep the stored 7 landings, and end with PIC 0 and LVO false.
        EXPECT_EQ(f->KZ, c.kz) << c.what;
        // A positive Gelandet is taken as is. Otherwise a landing counts only when Landby names
        // the seat of the current position, and the -2 case yields zero even though the captain
        // landed.
        EXPECT_EQ(f->Gelandet, c.landings) << c.what;
        EXPECT_EQ(f->PIC, c.pic) << c.what;
        EXPECT_EQ(f->LVO, c.lvo) << c.what;
        // The reported block times replace the stored 08:00 and 10:00 on the day asked for.
        EXPECT_EQ(DateTimeToIso(f->Ist()->UTCStart()), "2024-05-12 08:10:00") << c.what;
        EXPECT_EQ(DateTimeToIso(f->Ist()->UTCEnde()), "2024-05-12 10:25:00") << c.what;
    }
}

TEST(LLEG, PrepareFlugFindsNothingForIncompleteOrUnknownLegs)
{
    ProfileScope profile("LH", "FO");
    TLLEG unknown;
    Fill(unknown, 1, TLandby::FO);
    unknown.FlugNr = "LH401";
    EXPECT_FALSE(unknown.PrepareFlug(StoredLeg(false)));
    // An unknown flight leaves no entry behind: Flug stays null.
    EXPECT_EQ(unknown.Flug(), nullptr);

    TLLEG noDay;
    Fill(noDay, 1, TLandby::FO);
    noDay.Tag = 31;  // May has 31 days, June does not
    noDay.Datum = EncodeDate(2024, 6, 1);
    bool asked = false;
    EXPECT_FALSE(noDay.PrepareFlug([&](const QString&, const QString&, TDateTime) -> TFlugbuchitem* {
        asked = true;
        return nullptr;
    }));
    // June 31 does not exist, so PrepareFlug gives up before calling the loader.
    EXPECT_FALSE(asked);

    TLLEG incomplete;
    // A default leg fails isOK and finds nothing.
    EXPECT_FALSE(incomplete.PrepareFlug(StoredLeg(false)));
}

}  // namespace modelllegtest
