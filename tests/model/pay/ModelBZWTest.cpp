// Pay values and briefing times of logbook entries, per airline profile.

#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "ModelBLZ68.h"
#include "ModelProfil.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>

namespace modelbzwtest {

namespace {

// A UTC date and time to the minute, as a TDateTime day fraction.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}
// Hours and minutes as a fraction of a day: HM(1, 30) is 90 / 1440 = 0.0625.
TDateTime HM(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}
// Turns a day fraction back into minutes, so durations compare in readable units.
double Minutes(TDateTime t)
{
    return t * 1440.0;
}

// Profile fields default to an A320 first officer at FRA; only the airline must be given.
struct Profile {
    const char* firma;
    const char* position = "FO";
    const char* homebase = "FRA";
    const char* muster = "A320";
    bool condorAlt = false;
};

// The profile valid from 1990 on, selected for the date.
class ProfileScope {
public:
    // Replaces the global profile list with one entry dated 1990-01-01 and selects it for the
    // date, 2019-03-05 unless given. The destructor empties the list and restores a default
    // active-profile state, so no profile outlives its case.
    ProfileScope(const Profile& p, TDateTime date = EncodeDate(2019, 3, 5))
    {
        ProfilListe.Clear();
        TProfil e;
        e.Datum = EncodeDate(1990, 1, 1);
        e.Firma = QString::fromUtf8(p.firma);
        e.Position = QString::fromUtf8(p.position);
        e.Homebase = QString::fromUtf8(p.homebase);
        e.Muster = QString::fromUtf8(p.muster);
        e.condorAlt = p.condorAlt;
        ProfilListe.Add(e);
        SelectProfil(date);
    }
    ~ProfileScope()
    {
        ProfilListe.Clear();
        RestoreAktProfil(TAktProfilState{});
    }
};

// A leg with equal planned and actual times.
void Leg(TFlugbuchitem& f, TDateTime start, TDateTime dauer, const char* von = "FRA", const char* nach = "MUC")
{
    f.Typ = 1;
    f.SetVon(QString::fromUtf8(von));
    f.SetNach(QString::fromUtf8(nach));
    f.Plan()->SetUTCStart(start);
    f.Plan()->SetUTCEnde(start + dauer);
    f.Ist()->SetUTCStart(start);
    f.Ist()->SetUTCEnde(start + dauer);
}

class OneRoute : public IBlz68Source {
public:
    // A single winter row for FRA-MUC, fleet class 0, worth 50 minutes and valid from 2000 to
    // 2030.
    std::vector<TBlz68Item> LoadBlz68() override
    {
        TBlz68Item i;
        i.Von = QStringLiteral("FRA");
        i.Nach = QStringLiteral("MUC");
        i.Typ = 1;  // winter, fleet class 0
        i.BLZ68 = HM(0, 50);
        i.dvon = EncodeDate(2000, 1, 1);
        i.dbis = EncodeDate(2030, 12, 31);
        return {i};
    }
};

}  // namespace

TEST(PayValues, BZWBasisWeightsShortLegs)
{
    struct Case {
        bool flag;
        TDateTime t;
        double want;
    };
    // Values are in hours. With the flag off, 1:00 gives 1.0. With it on, 1:00 gives 1.235714,
    // 2:00 gives 2 × 1.171428, 4:39 (4.65 h) gives 4.65 × 1.00107 and 4:40 gives 4.67; zero stays
    // zero.
    const Case cases[] = {
        {true, HM(1, 0), 1.235714},
        {true, HM(4, 40), 4.67},
        {true, HM(4, 39), 4.65 * 1.00107},
        {false, HM(1, 0), 1.0},
        {true, 0, 0},
        {true, HM(2, 0), 2 * 1.171428},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BZWBasis(c.flag, c.t), c.want, 1e-9) << Minutes(c.t);
}

TEST(PayValues, MonthlyNormByAirlineAndDate)
{
    struct Case {
        Profile p;
        TDateTime d;
        double want;
    };
    // The norm changes on exact dates: for LH, 1 April 2001 gives 73 and 2 April gives 75. Midday
    // on 1 July 2010 already gives the later value 72.13. Position and condorAlt matter too: an LH
    // purser gets 70, and condorAlt CFG or CIB profiles get 75 and 74 where the plain CFG profile
    // gets 80 and 79.
    const Case cases[] = {
        {{"LH"}, EncodeDate(2019, 3, 1), 74.5},
        {{"LH"}, EncodeDate(2017, 12, 31), 71},
        {{"LH"}, EncodeDate(2015, 3, 31), 71.05},
        {{"LH"}, DT(2010, 7, 1, 12, 0), 72.13},
        {{"LH"}, EncodeDate(2010, 6, 30), 71},
        {{"LH"}, EncodeDate(2007, 3, 31), 72},
        {{"LH"}, EncodeDate(2006, 10, 31), 73},
        {{"LH"}, EncodeDate(2006, 6, 30), 75},
        {{"LH"}, EncodeDate(2004, 6, 1), 73},
        {{"LH"}, EncodeDate(2001, 4, 1), 73},
        {{"LH"}, EncodeDate(2001, 4, 2), 75},
        {{"LH"}, EncodeDate(2000, 1, 31), 75},
        {{"LH"}, EncodeDate(2000, 2, 1), 73},
        {{"LH", "PU"}, EncodeDate(2019, 3, 1), 70},
        {{"GW"}, EncodeDate(2019, 3, 1), 72},
        {{"CFG"}, EncodeDate(2004, 12, 31), 75},
        {{"CFG"}, DT(2006, 6, 30, 18, 0), 80},
        {{"CFG"}, EncodeDate(2006, 12, 1), 80},
        {{"CFG", "FO", "FRA", "A320", true}, EncodeDate(2006, 12, 1), 75},
        {{"CFG"}, EncodeDate(2009, 1, 15), 79},
        {{"CIB", "FO", "FRA", "A320", true}, EncodeDate(2009, 1, 15), 74},
        {{"CFG"}, EncodeDate(2011, 2, 1), 75},
    };
    for (const Case& c : cases) {
        ProfileScope s(c.p);
        EXPECT_DOUBLE_EQ(Monatsnorm(c.d), c.want) << c.p.firma << " " << DateToIso(c.d).toStdString();
    }
}

TEST(PayValues, FleetClassForTheBLZ68Table)
{
    struct Case {
        const char* kz;
        const char* muster;
        const char* aktMuster;
        int want;
    };
    // With only a registration given, it decides the class against the A320 profile, so D-AEBA
    // gives 3. With only a type given, the type decides; with neither, the profile type does. A388
    // and A340 give -1, and the registration AB gets the class of its A310 profile.
    const Case cases[] = {
        {"D-AIPA", "", "A320", 0}, {"D-ABYA", "", "A320", -1}, {"D-AIKA", "", "A320", -1}, {"D-AEBA", "", "A320", 3},
        {"D-ABEA", "", "A320", 1}, {"D-AIAB", "", "A320", 2},  {"", "E190", "A320", 3},    {"", "A300", "B737", 2},
        {"", "A310", "B737", 2},   {"", "A319", "B737", 0},    {"", "321", "B737", 0},     {"", "B738", "A320", 1},
        {"", "A388", "A320", -1},  {"", "", "B737", 1},        {"", "", "A340", -1},       {"", "", "E195", 3},
        {"AB", "", "A310", 2},
    };
    for (const Case& c : cases) {
        Profile p{"LH"};
        p.muster = c.aktMuster;
        ProfileScope s(p);
        TFlugbuchitem f;
        f.KZ = QString::fromUtf8(c.kz);
        f.Muster = QString::fromUtf8(c.muster);
        EXPECT_EQ(GetFlottenTyp(&f), c.want) << c.kz << "/" << c.muster << "/" << c.aktMuster;
    }
}

TEST(PayValues, BriefingAndPostFlightTimesPerAirline)
{
    struct Case {
        const char* what;
        Profile p;
        const char* von;
        const char* muster;
        bool dh;
        bool layover;
        int briefing;
        int nacharbeit;
    };
    // Minutes before and after the leg. They vary with cockpit or cabin, deadhead, long-haul, and
    // departure compared with homebase; a layover has neither.
    const Case cases[] = {
        {"LCAG from FRA", {"LCAG"}, "FRA", "A320", false, false, 90, 30},
        {"LCAG deadhead from FRA", {"LCAG"}, "FRA", "A320", true, false, 75, 30},
        {"LH cockpit at home FRA", {"LH"}, "FRA", "A320", false, false, 70, 30},
        {"LH cockpit at home HAM", {"LH", "FO", "HAM"}, "HAM", "A320", false, false, 60, 30},
        {"LH cockpit at home MXP", {"LH", "FO", "MXP"}, "MXP", "A320", false, false, 70, 30},
        {"LH long-haul at home FRA", {"LH"}, "FRA", "A343", false, false, 100, 30},
        {"LH cabin at home FRA", {"LH", "PU"}, "FRA", "A320", false, false, 75, 30},
        {"LH cabin at home HAM", {"LH", "FB", "HAM"}, "HAM", "A320", false, false, 75, 30},
        {"LH deadhead at home", {"LH"}, "FRA", "A320", true, false, 60, 30},
        {"LH away, MUC, long-haul", {"LH"}, "MUC", "B744", false, false, 100, 30},
        {"LH cabin away, MUC", {"LH", "PU"}, "MUC", "A320", false, false, 75, 30},
        {"LH cockpit away, MUC", {"LH"}, "MUC", "A320", false, false, 70, 30},
        {"LH away elsewhere", {"LH"}, "JFK", "A343", false, false, 60, 30},
        {"LH cabin long-haul away", {"LH", "PU"}, "JFK", "A343", false, false, 60, 60},
        {"LH layover", {"LH"}, "FRA", "A320", false, true, 0, 0},
        {"Condor from FRA", {"CFG"}, "FRA", "A320", false, false, 85, 0},
        {"Condor deadhead", {"CFG"}, "FRA", "A320", true, false, 60, 0},
        {"CLH deadhead", {"CLH"}, "FRA", "CRJ9", true, false, 45, 0},
        {"CLH from MUC", {"CLH"}, "MUC", "CRJ9", false, false, 80, 0},
        {"CLH from TXL", {"CLH"}, "TXL", "CRJ9", false, false, 70, 0},
        {"CLH from BRE", {"CLH"}, "BRE", "CRJ9", false, false, 60, 0},
        {"GW", {"GW"}, "CGN", "A319", false, false, 30, 0},
        {"LHI", {"LHI"}, "FRA", "A320", false, false, 30, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScope s(c.p);
        TFlugbuchitem f;
        // Every case departs at 06:00 UTC on 5 March 2019 for a one-hour leg to MUC.
        Leg(f, DT(2019, 3, 5, 6, 0), HM(1, 0), c.von, "MUC");
        f.Muster = QString::fromUtf8(c.muster);
        f.DH = c.dh;
        f.Layover = c.layover;
        // Briefingzeit and Nacharbeitszeit return day fractions, compared here in minutes.
        EXPECT_NEAR(Minutes(f.Briefingzeit()), c.briefing, 1e-6);
        EXPECT_NEAR(Minutes(f.Nacharbeitszeit()), c.nacharbeit, 1e-6);
    }
}

TEST(PayValues, FastLongLegAboveElevenFifty)
{
    tarv::test::FakeAirports airports;  // places unknown: the airline rules alone
    ProfileScope s({"LH"});
    // 02:00 local: the limit of column 1 is 11:50; briefing 100 and post-flight 30
    // minutes come on top of the 9:40 block.
    struct Case {
        const char* muster;
        TDateTime dauer;
        bool fast;
    };
    // With 100 + 30 minutes added, a 9:40 A343 block ends exactly at the 11:50 limit and is not
    // fast, while one more minute is. The A320 is not fast even with an 11:00 block.
    const Case cases[] = {
        {"A343", HM(9, 40), false},
        {"A343", HM(9, 41), true},
        {"A320", HM(11, 0), false},
    };
    for (const Case& c : cases) {
        TFlugbuchitem f;
        Leg(f, DT(2019, 3, 5, 1, 0), c.dauer, "FRA", "XXX");
        f.Muster = QString::fromUtf8(c.muster);
        EXPECT_EQ(f.isSchnellstrecke(), c.fast) << c.muster << " " << Minutes(c.dauer);
    }
    // At 10:00 local the limit is 14:00.
    TFlugbuchitem day;
    // 09:00 UTC is 10:00 local. An 11:00 block plus 130 minutes is 13:10, under 14:00, while 11:51
    // gives 14:01.
    Leg(day, DT(2019, 3, 5, 9, 0), HM(11, 0), "FRA", "XXX");
    day.Muster = QStringLiteral("A343");
    EXPECT_FALSE(day.isSchnellstrecke());
    Leg(day, DT(2019, 3, 5, 9, 0), HM(11, 51), "FRA", "XXX");
    EXPECT_TRUE(day.isSchnellstrecke());
}

TEST(PayValues, LongHaulByTypeOrProfile)
{
    struct Case {
        Profile p;
        const char* muster;
        bool want;
    };
    // A type counts whether given with or without its leading letter (744, 330). An empty type
    // falls back to the profile's type.
    const Case cases[] = {
        {{"LH"}, "A388", true}, {{"LH"}, "B77W", true},
        {{"LH"}, "MD11", true}, {{"LH"}, "744", true},
        {{"LH"}, "330", true},  {{"LH"}, "A321", false},
        {{"LH"}, "", false},    {{"LH", "FO", "FRA", "A340"}, "", true},  // the profile's type is long-haul
    };
    for (const Case& c : cases) {
        ProfileScope s(c.p);
        TFlugbuchitem f;
        f.Muster = QString::fromUtf8(c.muster);
        EXPECT_EQ(f.isLangstrecke(), c.want) << c.muster << " " << c.p.muster;
    }
}

TEST(PayValues, BZWAndLZWPerAirline)
{
    tarv::test::FakeAirports airports;  // places unknown: the airline rules alone
    struct Case {
        const char* what;
        Profile p;
        int typ;
        bool dh;
        const char* muster;
        TDateTime dauer;
        double bzw;
        double lzw;
    };
    // LH cockpit legs match BZWBasis with the flag on. An LH deadhead gets half of that (0.61785
    // for 1:00) and no LZW; Condor and CLH deadheads get nothing. Sick days give LZW only, and
    // Condor vacation gives BZW only. The LH simulator at 3:57 gives LZW 3.95, its hours, but BZW
    // 4.0. The 0:45 training flight gives 0.75 × 1.15 = 0.8625.
    const Case cases[] = {
        {"LH cockpit leg 1:00", {"LH"}, 1, false, "A320", HM(1, 0), 1.23571, 1.23571},
        {"LH cockpit leg 2:00", {"LH"}, 1, false, "A320", HM(2, 0), 2.34285, 2.34285},
        {"LH deadhead: half", {"LH"}, 1, true, "A320", HM(1, 0), 0.61785, 0},
        {"Condor deadhead: none", {"CFG"}, 1, true, "A320", HM(1, 0), 0, 0},
        {"CLH deadhead: none", {"CLH"}, 1, true, "CRJ9", HM(1, 0), 0, 0},
        {"LH purser short-haul", {"LH", "PU"}, 1, false, "A320", HM(1, 0), 1.15, 1.0},
        {"LH cabin long-haul, not fast", {"LH", "FB"}, 1, false, "A343", HM(6, 0), 6.0, 6.0},
        {"LH vacation", {"LH"}, 2, false, "", GanzerTag, 2.48, 2.48},
        {"LH sick", {"LH"}, 11, false, "", GanzerTag, 0, 2.48},
        {"Condor vacation", {"CFG"}, 2, false, "", GanzerTag, 2.5, 0},
        {"LH simulator", {"LH"}, 3, false, "", HM(3, 57), 4.0, 3.95},
        {"Condor simulator", {"CFG"}, 3, false, "", HM(4, 0), 0, 0},
        {"LH training flight", {"LH"}, 14, false, "A320", HM(0, 45), 0.8625, 0},
        {"standby", {"LH"}, 13, false, "", HM(8, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScope s(c.p);
        TFlugbuchitem f;
        Leg(f, DT(2019, 3, 5, 6, 0), c.dauer);
        // Typ, DH and aircraft type are set after Leg, which would otherwise leave every case a
        // flight.
        f.Typ = c.typ;
        f.DH = c.dh;
        f.Muster = QString::fromUtf8(c.muster);
        EXPECT_NEAR(f.BZW(), c.bzw, 1e-9);
        EXPECT_NEAR(f.LZW(), c.lzw, 1e-9);
    }

    // A layover and a standby at the airport are worth nothing.
    ProfileScope s({"LH"});
    TFlugbuchitem lay;
    Leg(lay, DT(2019, 3, 5, 6, 0), HM(10, 0));
    lay.Layover = true;
    EXPECT_EQ(lay.BZW(), 0);
    EXPECT_EQ(lay.LZW(), 0);
}

TEST(PayValues, FastLongLegRaisesTheCabinValue)
{
    tarv::test::FakeAirports airports;  // places unknown: the airline rules alone
    ProfileScope s({"LH", "PU"});
    TFlugbuchitem f;
    Leg(f, DT(2019, 3, 5, 1, 0), HM(9, 41), "FRA", "XXX");
    f.Muster = QStringLiteral("A343");
    // One more block minute makes the leg fast and lifts the value from 9.67 to 11.616.
    EXPECT_NEAR(f.BZW(), 11.616, 1e-9);
    Leg(f, DT(2019, 3, 5, 1, 0), HM(9, 40), "FRA", "XXX");
    EXPECT_NEAR(f.BZW(), 9.67, 1e-9);
}

TEST(PayValues, GroundDutiesByCode)
{
    struct Case {
        Profile p;
        const char* code;
        TDateTime d;
        double bzw;
        double lzw;
    };
    // Only plan times are set, 07:00 to 15:00 UTC; the code in the flight number decides the
    // value.
    const TDateTime d2019 = EncodeDate(2019, 3, 5);
    // MO and L8/TK give 3.73 and PX_2C equals PX, while MOD2 and L8X give nothing for LH; Condor
    // pays L8X as BZW only. The MO value depends on the date: 3.75 in mid-2007, 3.55 in 2008 and
    // 3.73 in 2019.
    const Case cases[] = {
        {{"LH"}, "MO", d2019, 3.73, 3.73},
        {{"LH"}, "MOD2", d2019, 0, 0},
        {{"LH"}, "L8/TK", d2019, 3.73, 3.73},
        {{"LH"}, "L8X", d2019, 0, 0},
        {{"CFG"}, "L8X", d2019, 3.75, 0},
        {{"CFG"}, "MO", d2019, 3.75, 3.75},
        {{"LH"}, "TV", d2019, 2.5, 0},
        {{"LH"}, "L4", d2019, 4, 0},
        {{"LH"}, "D2A", d2019, 2, 0},
        {{"LH"}, "D4", d2019, 4, 0},
        {{"LH"}, "CA", d2019, 3.5, 3.5},
        {{"LH"}, "DS", d2019, 3.5, 3.5},
        {{"LH"}, "PX", d2019, 5, 5},
        {{"LH"}, "PX_2C", d2019, 5, 5},
        {{"LH"}, "ZZ", d2019, 0, 0},
        {{"LH"}, "MO", EncodeDate(2008, 1, 10), 3.55, 3.55},
        {{"LH"}, "MO", EncodeDate(2007, 6, 30), 3.75, 3.75},
    };
    for (const Case& c : cases) {
        ProfileScope s(c.p, c.d);
        TFlugbuchitem f;
        f.Typ = 5;
        f.SetFlugNr(QString::fromUtf8(c.code));
        f.Plan()->SetUTCStart(c.d + HM(7, 0));
        f.Plan()->SetUTCEnde(c.d + HM(15, 0));
        EXPECT_NEAR(f.BZW(), c.bzw, 1e-9) << c.p.firma << " " << c.code;
        EXPECT_NEAR(f.LZW(), c.lzw, 1e-9) << c.p.firma << " " << c.code;
    }
}

TEST(PayValues, BLZ68FromTheTableOrTheBlockTime)
{
    tarv::test::ScopedInstall<std::shared_ptr<IBlz68Source>> blz68(SetBlz68Source, Blz68Source,
                                                                   std::make_shared<OneRoute>());
    ProfileScope s({"LH"});
    const TDateTime start = DT(2019, 3, 5, 6, 0);

    TFlugbuchitem f;
    Leg(f, start, HM(1, 5));
    f.KZ = QStringLiteral("D-AIPA");
    // D-AIPA is fleet class 0 and 5 March is winter, so OneRoute's key-1 row gives 50 minutes.
    EXPECT_NEAR(Minutes(f.BLZ68()), 50, 1e-6);
    // Paid by at least the block time less 10 minutes.
    EXPECT_NEAR(f.BZW68(), 1.14178, 1e-9);
    EXPECT_NEAR(f.LZW68(), 1.14178, 1e-9);
    // At 0:55 the floor is 45 minutes, below the table's 50, and the value drops to 1.03453.
    Leg(f, start, HM(0, 55));
    EXPECT_NEAR(f.BZW68(), 1.03453, 1e-9);

    // No table value: the block time, or the estimate when asked for.
    TFlugbuchitem other;
    Leg(other, start, HM(1, 20), "FRA", "HAM");
    // FRA-HAM has no row, so the 1:20 block, 80 minutes, is used.
    EXPECT_NEAR(Minutes(other.BLZ68()), 80, 1e-6);
    TFlugbuchitem planned;
    Leg(planned, start, HM(1, 20), "FRA", "HAM");
    planned.Ist()->Clear();
    // Without actual times the result is 0, unless Schaetzen allows the planned 80 minutes.
    EXPECT_EQ(planned.BLZ68(), 0);
    planned.Schaetzen = true;
    EXPECT_NEAR(Minutes(planned.BLZ68()), 80, 1e-6);

    // A deadhead without registration has no fleet class.
    TFlugbuchitem dh;
    Leg(dh, start, HM(1, 5));
    dh.DH = true;
    // Without a fleet class no table row applies, so the 1:05 block, 65 minutes, is returned.
    EXPECT_NEAR(Minutes(dh.BLZ68()), 65, 1e-6);

    // Layovers have none; a standby at the airport is looked up like a leg.
    TFlugbuchitem lay;
    Leg(lay, start, HM(1, 5));
    lay.Layover = true;
    EXPECT_EQ(lay.BLZ68(), 0);
    lay.StandbyAirport = true;
    // StandbyAirport outweighs Layover here, and the FRA-MUC row gives 50 again.
    EXPECT_NEAR(Minutes(lay.BLZ68()), 50, 1e-6);
    TFlugbuchitem ground;
    Leg(ground, start, HM(1, 5));
    ground.Typ = 5;
    // A type-5 ground duty has no BLZ68.
    EXPECT_EQ(ground.BLZ68(), 0);
}

}  // namespace modelbzwtest
