// Month and year buckets of the statistics: shares across month and year ends,
// landings, flights and lost nights, and the small counters.

#include "DutyType.h"
#include "FakeServices.h"
#include "FlugStat.h"
#include "Flugbuchitem.h"
#include "ProfileScope.h"

#include <gtest/gtest.h>
#include <memory>

namespace flugstattest {

namespace {

using tarv::test::ProfileScope;

TDateTime At(int y, int mo, int d, int h, int mi)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0, 0);
}

// A flown leg: planned and actual UTC times alike, one landing.
std::unique_ptr<TFlugbuchitem> Leg(TDateTime start, TDateTime ende, TDateTime schicht = 0, int typ = DutyType::Flug)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = typ;
    f->SetFlugNr(QStringLiteral("LH400"));
    f->SetVon(QStringLiteral("FRA"));
    f->SetNach(QStringLiteral("JFK"));
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(ende);
    f->Ist()->SetUTCStart(start);
    f->Ist()->SetUTCEnde(ende);
    f->SetSchichtDatum(schicht ? schicht : DateOf(start));
    f->Gelandet = 1;
    return f;
}

// The look-ups the pay values of an entry read: no reference block times, no airports.
class FlugStat : public ::testing::Test {
protected:
    ProfileScope profil{"LH"};
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeAirports airports;
};

TFlugStat Bucket(int y, int m)
{
    TFlugStat s;
    s.SetDate(EncodeDate(y, m ? m : 1, 1));
    if (m == 0)
        s.Monat = 0;
    return s;
}

}  // namespace

TEST_F(FlugStat, SplitsAFlightAcrossMonthAndYearEnds)
{
    struct Case {
        const char* name;
        TDateTime start, ende;
        int y1, m1, y2, m2;  // the buckets of the start and of the end
    } cases[] = {
        {"month end", At(2024, 1, 31, 23, 30), At(2024, 2, 1, 0, 40), 2024, 1, 2024, 2},
        {"year end", At(2024, 12, 31, 23, 30), At(2025, 1, 1, 0, 40), 2024, 12, 2025, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Leg(c.start, c.ende);
        f->PIC = 70;
        TFlugStat erster = Bucket(c.y1, c.m1);
        TFlugStat zweiter = Bucket(c.y2, c.m2);
        erster.AddFlugData(*f);
        zweiter.AddFlugData(*f);
        EXPECT_EQ(erster.Flugzeit, 30);
        EXPECT_EQ(zweiter.Flugzeit, 40);
        EXPECT_NEAR(erster.Pic, 30, 1e-9);
        EXPECT_NEAR(zweiter.Pic, 40, 1e-9);
        EXPECT_EQ(erster.Landung, 0);
        EXPECT_EQ(zweiter.Landung, 1);
        EXPECT_EQ(erster.AnzFluege, 1);
        EXPECT_EQ(zweiter.AnzFluege, 0);
        EXPECT_NEAR(erster.BZW + zweiter.BZW, f->BZW(), 1e-9);
        EXPECT_NEAR(erster.LZW + zweiter.LZW, f->LZW(), 1e-9);
    }
}

TEST_F(FlugStat, AYearKeepsEveryShareOfItsMonths)
{
    // Across a month end inside the year: the year has the whole flight, its
    // landing and its count.
    auto feb = Leg(At(2024, 1, 31, 23, 30), At(2024, 2, 1, 0, 40));
    feb->LVO = true;
    TFlugStat jahr = Bucket(2024, 0);
    jahr.AddFlugData(*feb);
    EXPECT_EQ(jahr.Flugzeit, 70);
    EXPECT_EQ(jahr.Landung, 1);
    EXPECT_EQ(jahr.LVO, 1);
    EXPECT_EQ(jahr.AnzFluege, 1);
    EXPECT_NEAR(jahr.BZW, feb->BZW(), 1e-9);

    // Across the year end: each year its own share; the landing in the new year,
    // the flight in the year of its shift date.
    auto silvester = Leg(At(2024, 12, 31, 23, 30), At(2025, 1, 1, 0, 40));
    silvester->LVO = true;
    TFlugStat alt = Bucket(2024, 0);
    TFlugStat neu = Bucket(2025, 0);
    alt.AddFlugData(*silvester);
    neu.AddFlugData(*silvester);
    EXPECT_EQ(alt.Flugzeit, 30);
    EXPECT_EQ(neu.Flugzeit, 40);
    EXPECT_EQ(alt.Landung, 0);
    EXPECT_EQ(neu.Landung, 1);
    EXPECT_EQ(alt.LVO, 0);
    EXPECT_EQ(neu.LVO, 1);
    EXPECT_EQ(alt.AnzFluege, 1);
    EXPECT_EQ(neu.AnzFluege, 0);
}

TEST_F(FlugStat, DeadheadSimulatorAndLayoverEntries)
{
    auto dh = Leg(At(2024, 3, 31, 22, 0), At(2024, 4, 1, 2, 0));
    dh->DH = true;
    TFlugStat maerz = Bucket(2024, 3);
    TFlugStat april = Bucket(2024, 4);
    maerz.AddFlugData(*dh);
    april.AddFlugData(*dh);
    EXPECT_EQ(maerz.DH, 1);
    EXPECT_EQ(april.DH, 1);  // counted in every bucket it is added to
    EXPECT_EQ(maerz.Flugzeit + april.Flugzeit, 0);
    EXPECT_EQ(maerz.LZW + april.LZW, 0);
    EXPECT_GT(dh->BZW(), 0);
    EXPECT_NEAR(maerz.BZW + april.BZW, dh->BZW(), 1e-9);

    auto sim = Leg(At(2024, 3, 10, 8, 0), At(2024, 3, 10, 12, 0), 0, DutyType::Sim);
    TFlugStat s = Bucket(2024, 3);
    s.AddFlugData(*sim);
    EXPECT_EQ(s.Simtime, 240);
    EXPECT_EQ(s.Flugzeit, 240);
    EXPECT_EQ(s.AnzFluege, 0);

    auto lay = Leg(At(2024, 3, 10, 22, 0), At(2024, 3, 11, 5, 0));
    lay->Layover = true;
    TFlugStat l = Bucket(2024, 3);
    l.AddFlugData(*lay);
    EXPECT_EQ(l.AnzFluege, 0);
    EXPECT_EQ(l.AnzNaechte, 0);
}

TEST_F(FlugStat, EstimatedBZW68LeavesTheEntryFlagAlone)
{
    auto f = Leg(At(2024, 5, 10, 8, 0), At(2024, 5, 10, 10, 0));
    for (bool flag : {false, true}) {
        f->Schaetzen = true;
        const double erwartet = f->BZW68();
        f->Schaetzen = flag;
        TFlugStat s = Bucket(2024, 5);
        s.AddFlugData(*f);
        EXPECT_NEAR(s.BZW68, erwartet, 1e-9);
        EXPECT_EQ(f->Schaetzen, flag);
    }
}

TEST_F(FlugStat, LostNightsInHomeBaseTime)
{
    // Winter: home-base local time is UTC + 1.
    struct Case {
        int sh, sm, eh, em;  // local start and end (end the next day when before the start)
        bool nacht;
    } cases[] = {
        {22, 0, 5, 0, true}, {22, 0, 0, 59, false}, {2, 0, 2, 30, true}, {1, 0, 5, 0, false},  {0, 0, 4, 0, false},
        {1, 0, 3, 0, true},  {0, 30, 1, 30, true},  {4, 0, 6, 0, false}, {23, 0, 4, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em);
        const TDateTime tag = EncodeDate(2024, 1, 10);
        const TDateTime s = tag + EncodeTime(c.sh, c.sm, 0, 0) - 1.0 / 24;
        TDateTime e = tag + EncodeTime(c.eh, c.em, 0, 0) - 1.0 / 24;
        if (e < s)
            e += 1;
        auto f = Leg(s, e);
        EXPECT_EQ(TFlugStat::DurchdieNacht(*f), c.nacht);
        TFlugStat b = Bucket(2024, 1);
        b.AddFlugData(*f);
        EXPECT_EQ(b.AnzNaechte, c.nacht ? 1 : 0);
        f->Layover = true;
        EXPECT_FALSE(TFlugStat::DurchdieNacht(*f));
    }
}

TEST(FlugStatBucket, DatesSumsAndAverages)
{
    TFlugStat s;
    s.SetDate(EncodeDate(2024, 7, 15));
    EXPECT_EQ(s.Monat, 7);
    EXPECT_EQ(s.Jahr, 2024);
    EXPECT_TRUE(s.isSameDate(EncodeDate(2024, 7, 1) + 0.5));
    EXPECT_FALSE(s.isSameDate(EncodeDate(2023, 7, 1)));
    EXPECT_TRUE(s.isSameJahr(EncodeDate(2024, 1, 1)));

    TFlugStat leer;
    leer.SetDate(0);
    EXPECT_EQ(leer.Monat, 12);
    EXPECT_EQ(leer.Jahr, 1899);
    EXPECT_FALSE(leer.isSameDate(EncodeDate(2024, 12, 5)));
    EXPECT_FALSE(leer.isSameJahr(EncodeDate(2024, 12, 5)));

    s.Landung = 2;
    s.AnzFluege = 4;
    s.Flugzeit = 600;
    s.Simtime = 200;
    s.Pic = 10;
    s.BZW = 1;
    s.BZW68 = 2;
    s.LZW = 3;
    s.DH = 1;
    s.LVO = 1;
    s.AnzNaechte = 1;
    s.Nachtzeit = 99;
    EXPECT_EQ(s.Durchschnitt(), 100);
    TFlugStat summe;
    summe.AddValues(s);
    summe.AddValues(s);
    EXPECT_EQ(summe.Landung, 4);
    EXPECT_EQ(summe.AnzFluege, 8);
    EXPECT_EQ(summe.Flugzeit, 1200);
    EXPECT_EQ(summe.Simtime, 400);
    EXPECT_EQ(summe.Pic, 20);
    EXPECT_EQ(summe.BZW + summe.BZW68 + summe.LZW, 12);
    EXPECT_EQ(summe.DH + summe.LVO + summe.AnzNaechte, 6);
    EXPECT_EQ(summe.Nachtzeit, 0);

    s.Clear();
    EXPECT_EQ(s.Date(), 0);
    EXPECT_EQ(s.Flugzeit, 0);
    EXPECT_EQ(s.Monat, 0);
    // A cleared bucket (and a new one) matches the date 0's month, not the one it had.
    EXPECT_TRUE(s.isSameDate(EncodeDate(1899, 12, 1)));
    EXPECT_FALSE(s.isSameDate(EncodeDate(2024, 7, 1)));
    EXPECT_TRUE(TFlugStat().isSameJahr(EncodeDate(1899, 1, 1)));
    // Monat and Jahr are figures of the bucket: changing them does not move its date.
    TFlugStat jahr;
    jahr.SetDate(EncodeDate(2024, 3, 1));
    jahr.Monat = 0;
    EXPECT_TRUE(jahr.isSameDate(EncodeDate(2024, 3, 31)));
    EXPECT_FALSE(jahr.isSameDate(EncodeDate(2024, 4, 1)));
}

TEST(FlugStatBucket, NightStopSlots)
{
    TNsSt ns(3);
    EXPECT_EQ(ns.Count(), 4);
    ns.SetOrt(2, ns.GetOrt(2) + 1);
    ns.SetOrt(0, ns.GetOrt(0) + 1);
    EXPECT_EQ(ns.GetOrt(0), 1);
    EXPECT_EQ(ns.GetOrt(1), 0);
    EXPECT_EQ(ns.GetOrt(2), 1);
}

}  // namespace flugstattest
