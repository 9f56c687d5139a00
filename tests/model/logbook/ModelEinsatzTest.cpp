/*
 * Tests duty records TEinsatz and legs TFlug: a new duty's defaults, flight-number normalisation,
 * the ID built from date, flight and origin, and which time span counts as current. They also
 * cover month and year overlap, ownership of the plan and actual spans, Assign across the two
 * types, and local times found through a replaceable airport lookup. TOneAirport answers only for
 * JFK and is installed for one test only. The airport cache is cleared before and after that test
 * so entries don't carry over.
 */
#include "Flugbuchitem.h"
#include "ModelAirport.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>

namespace modeleinsatztest {

namespace {

// Builds a date and time from whole hours and minutes; both default to midnight.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

class TOneAirport : public IAirportLookup {
public:
    // Only JFK is known, with its time zone; any other code reports not found, which the model
    // answers with home-base time.
    bool FindAirport(const QString& aCode, TAirportRow& aRow) override
    {
        if (aCode != QLatin1String("JFK"))
            return false;
        aRow.AIRPKurz = QStringLiteral("JFK");
        aRow.AIRPLang = QStringLiteral("KJFK");
        aRow.Timezone = QStringLiteral("America/New_York");
        return true;
    }
};

}  // namespace

TEST(Einsatz, NewDutyFlightNumberAndId)
{
    TEinsatz e;
    // A new duty starts at leg 1 and uses the plan span as current.
    EXPECT_EQ(1, e.Leg());
    EXPECT_EQ(e.Plan(), e.Aktuell());
    e.SetFlugNr(QStringLiteral("lh1234abc"));
    // The input is upper-cased and cut, here keeping only the first letter after the digits.
    EXPECT_EQ(QStringLiteral("LH1234A"), e.FlugNr());

    e.SetFlugNr(QStringLiteral("LH400"));
    e.SetVon(QStringLiteral("FRA"));
    e.SetSchichtDatum(EncodeDate(2019, 3, 5));
    // The ID joins the day, flight number and origin with "|".
    EXPECT_EQ(QStringLiteral("05.03.2019|LH400|FRA"), e.ID());
    // The day as the date formatter writes it, whatever the year.
    for (const TDateTime tag : {0.0, 0.75, -1.0, double(EncodeDate(1, 1, 1)), double(EncodeDate(999, 12, 31)),
                                double(EncodeDate(9999, 12, 31)), double(EncodeDate(2024, 2, 29)) + 0.5}) {
        e.SetSchichtDatum(tag);
        EXPECT_EQ(e.ID(), FormatDateTime(QStringLiteral("dd.mm.yyyy"), tag) + QStringLiteral("|LH400|FRA")) << tag;
    }

    // Actual times count as set when either time of day is.
    e.Ist()->SetUTCStart(DT(2019, 3, 5, 5, 10));
    e.Ist()->SetUTCEnde(DT(2019, 3, 6));
    EXPECT_EQ(e.Ist(), e.Aktuell());
    TEinsatz midnight;
    // A start exactly at midnight has no time of day, so the actual span doesn't count as set.
    midnight.Ist()->SetUTCStart(DT(2019, 3, 5));
    EXPECT_EQ(midnight.Plan(), midnight.Aktuell());
}

TEST(Einsatz, MonthAndYearOverlap)
{
    struct Case {
        TDateTime start;
        TDateTime end;
        bool month;
        bool year;
    };
    const Case cases[] = {
        {DT(2018, 12, 31, 23, 30), DT(2019, 1, 1, 1, 0), true, true},
        {DT(2018, 12, 31, 22, 30), DT(2018, 12, 31, 23, 10), false, true},  // local end 01.01. 00:10
        {DT(2018, 12, 31, 22, 0), DT(2018, 12, 31, 22, 50), false, false},
        {DT(2019, 5, 31, 21, 0), DT(2019, 5, 31, 23, 0), false, false},
        {DT(2019, 5, 31, 23, 0), DT(2019, 6, 1, 1, 0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateTimeToIso(c.start).toStdString());
        TEinsatz e;
        // Only the plan span is set, and both overlap flags are read from it.
        e.Plan()->SetUTCStart(c.start);
        e.Plan()->SetUTCEnde(c.end);
        EXPECT_EQ(c.month, e.OverlapMonth());
        EXPECT_EQ(c.year, e.OverlapYear());
    }
}

TEST(Einsatz, OwnershipAndAssign)
{
    TFlug f;
    f.SetFlugNr(QStringLiteral("LH400"));
    f.SetVon(QStringLiteral("FRA"));
    f.SetNach(QStringLiteral("JFK"));
    f.SetLeg(2);
    f.SetSchichtDatum(EncodeDate(2019, 3, 5));
    f.Plan()->SetUTCStart(DT(2019, 3, 5, 10));
    f.Plan()->SetUTCEnde(DT(2019, 3, 5, 18, 30));
    f.DH = true;
    f.Bez = QStringLiteral("LAY");
    f.Nightstop = QStringLiteral("JFK");

    auto* ist = new TBasetime();
    ist->SetUTCStart(DT(2019, 3, 5, 10, 5));
    f.SetIst(ist);  // handed over
    EXPECT_EQ(ist, f.Ist());
    f.SetIst(ist);  // the same object again is kept, not freed
    EXPECT_EQ(DT(2019, 3, 5, 10, 5), f.Ist()->UTCStart());
    f.SetPlan(nullptr);  // no span becomes an empty span
    ASSERT_NE(nullptr, f.Plan());
    // The empty span reports 0 as its start.
    EXPECT_EQ(0, f.Plan()->UTCStart());
    // The plan times are set again because SetPlan replaced the span.
    f.Plan()->SetUTCStart(DT(2019, 3, 5, 10));
    f.Plan()->SetUTCEnde(DT(2019, 3, 5, 18, 30));

    // A leg into a plain duty: only the duty's fields.
    TEinsatz e;
    e.Assign(&f);
    EXPECT_EQ(QStringLiteral("LH400"), e.FlugNr());
    EXPECT_EQ(2, e.Leg());
    EXPECT_EQ(QStringLiteral("JFK"), e.Nach());
    EXPECT_EQ(f.Plan()->UTCEnde(), e.Plan()->UTCEnde());
    EXPECT_NE(f.Plan(), e.Plan());  // values copied, objects stay

    // A plain duty into a leg leaves the leg's flags.
    TFlug g;
    g.DH = true;
    g.Layover = true;
    g.Assign(&e);
    EXPECT_TRUE(g.DH);
    EXPECT_TRUE(g.Layover);
    EXPECT_EQ(QStringLiteral("LH400"), g.FlugNr());

    TFlug h;
    // Leg into leg also copies DH, Bez and Nightstop, and the actual times by value.
    h.Assign(&f);
    EXPECT_TRUE(h.DH);
    EXPECT_EQ(QStringLiteral("LAY"), h.Bez);
    EXPECT_EQ(QStringLiteral("JFK"), h.Nightstop);
    EXPECT_EQ(f.Ist()->UTCStart(), h.Ist()->UTCStart());
}

TEST(Einsatz, LocalTimesAtTheAirports)
{
    TOneAirport lookup;
    TAirport::ClearCache();
    // Installs the single-airport lookup for the scope of this test.
    tarv::test::ScopedInstall<IAirportLookup*> installed(SetAirportLookup, AirportLookup, &lookup);
    TEinsatz e;
    e.SetVon(QStringLiteral("FRA"));  // not in the table: home-base local time
    e.SetNach(QStringLiteral("JFK"));
    e.Plan()->SetUTCStart(DT(2019, 7, 5, 10));
    e.Plan()->SetUTCEnde(DT(2019, 7, 5, 18, 30));
    // FRA falls back to home-base time: 10:00 UTC in July reads as 12:00.
    EXPECT_EQ(DateTimeToIso(DT(2019, 7, 5, 12)), DateTimeToIso(e.LTDep()));
    // JFK uses America/New_York: 18:30 UTC reads as 14:30.
    EXPECT_EQ(DateTimeToIso(DT(2019, 7, 5, 14, 30)), DateTimeToIso(e.LTDest()));
    // Clears the cache again so the JFK entry found here doesn't reach later tests.
    TAirport::ClearCache();
}

}  // namespace modeleinsatztest
