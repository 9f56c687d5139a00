// Shifts, rotations and the duty and rest times of their shifts, on realistic
// rotations: a short-haul day of four legs, a long-haul rotation with a layover
// abroad across a month end, a deadhead leg, a standby day and a rotation over
// the spring change of summer time.

#include "CommonExceptions.h"
#include "FDZRZ.h"
#include "FakeServices.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelMaxFDZ.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <array>
#include <map>

namespace modelumlauftest {

namespace {

// Unlike the planner's seconds, these are TDateTime day fractions, so d + 5 * H is 05:00 on day d.
constexpr TDateTime H = OneHour;
constexpr TDateTime M = OneMinute;

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

using tarv::test::ProfileScope;

// A leg with planned UTC times; actual times equal to them unless given.
TFlugbuchitem* Leg(TDateTime ab, TDateTime an, const char* von, const char* nach, int typ = 1, bool dh = false)
{
    // The raw pointer is handed to the shift or rotation it is added to; entries that are never
    // accepted are held by a unique_ptr in the tests below.
    auto* f = new TFlugbuchitem();
    f->Typ = typ;
    f->DH = dh;
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    // The shift date is the UTC date of the planned departure.
    f->SetSchichtDatum(DateOf(ab));
    f->Plan()->SetUTCStart(ab);
    f->Plan()->SetUTCEnde(an);
    f->Ist()->SetUTCStart(ab);
    f->Ist()->SetUTCEnde(an);
    return f;
}

// A generated layover day at an airport: local 00:00 to 23:59.
TFlugbuchitem* LayoverDay(TDateTime day, const char* where)
{
    // The layover day is set in local time only, covering a whole day through GanzerTag, with the
    // same airport as origin and destination.
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->Layover = true;
    f->Bez = QStringLiteral("LAY");
    f->SetVon(QString::fromLatin1(where));
    f->SetNach(QString::fromLatin1(where));
    f->SetSchichtDatum(day);
    f->Plan()->SetLTStart(day);
    f->Plan()->SetLTEnde(day + GanzerTag);
    return f;
}

// The span the rebuild gives a finished rotation.
void Finish(TBaseUmlObj& u)
{
    // Whole-day types start at local midnight of the first entry's shift date and last GanzerTag;
    // others start at the first leg's planned UTC start and end at the current UTC end of the last
    // leg of the last shift.
    const TFlugbuchitem* f = u.SchichtList()->Items().first()->FirstFlug();
    if (IsGanztagTyp(u.Typ)) {
        u.Datum()->SetLTStart(DateOf(f->SchichtDatum()));
        u.Datum()->SetLTEnde(u.Datum()->LTStart() + GanzerTag);
        return;
    }
    u.Datum()->SetUTCStartdatum(f->SchichtDatum());
    u.Datum()->SetUTCStartzeit(TimeOf(f->Plan()->UTCStart()));
    u.Datum()->SetUTCEnde(u.SchichtList()->Items().last()->LastFlug()->Aktuell()->UTCEnde());
}

void AddAll(TBaseUmlObj& u, std::initializer_list<TFlugbuchitem*> legs)
{
    // ASSERT_TRUE returns from AddAll on the first refused entry, so Finish is then skipped.
    for (TFlugbuchitem* f : legs)
        ASSERT_TRUE(u.AddFlug(f));
    Finish(u);
}

// Short-haul day, 12 March 2024 (UTC + 1): FRA-MUC-FRA-HAM-FRA.
void ShortHaulDay(TBaseUmlObj& u)
{
    const TDateTime d = EncodeDate(2024, 3, 12);
    // Four legs from 05:00 to 11:15 UTC, so duty starts 06:00 local.
    AddAll(u, {Leg(d + 5 * H, d + 6 * H, "FRA", "MUC"), Leg(d + 6 * H + 45 * M, d + 7 * H + 45 * M, "MUC", "FRA"),
               Leg(d + 8 * H + 30 * M, d + 9 * H + 30 * M, "FRA", "HAM"),
               Leg(d + 10 * H + 15 * M, d + 11 * H + 15 * M, "HAM", "FRA")});
}

// Long-haul rotation over the month end (UTC + 1): FRA-JFK on 30 January, a
// layover day at JFK on 31 January, JFK-FRA overnight from 1 to 2 February.
void LongHaulMonthEnd(TBaseUmlObj& u, bool withLayoverDay = true)
{
    // The results of AddFlug are not checked here, unlike in AddAll.
    u.AddFlug(Leg(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18, 30), "FRA", "JFK"));
    if (withLayoverDay)
        u.AddFlug(LayoverDay(EncodeDate(2024, 1, 31), "JFK"));
    u.AddFlug(Leg(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA"));
    Finish(u);
}

// Airports with zones for the winter time differences.
class Airports : public IAirportLookup {
public:
    // The TAirport cache is cleared both ways, so each test looks zones up through this object and
    // leaves no cached zone behind.
    Airports() { TAirport::ClearCache(); }
    ~Airports() override { TAirport::ClearCache(); }
    bool FindAirport(const QString& aCode, TAirportRow& aRow) override
    {
        static const std::map<QString, QString> zones = {{QStringLiteral("FRA"), QStringLiteral("Europe/Berlin")},
                                                         {QStringLiteral("MUC"), QStringLiteral("Europe/Berlin")},
                                                         {QStringLiteral("HAM"), QStringLiteral("Europe/Berlin")},
                                                         {QStringLiteral("LHR"), QStringLiteral("Europe/London")},
                                                         {QStringLiteral("DXB"), QStringLiteral("Asia/Dubai")},
                                                         {QStringLiteral("JFK"), QStringLiteral("America/New_York")}};
        // Codes missing from the map are reported as unknown by returning false.
        auto it = zones.find(aCode);
        if (it == zones.end())
            return false;
        aRow.AIRPKurz = aCode;
        aRow.Timezone = it->second;
        return true;
    }

private:
    // Installs this object as the airport lookup through SetAirportLookup for as long as it lives.
    tarv::test::ScopedInstall<IAirportLookup*> FInstalled{SetAirportLookup, AirportLookup, this};
};

}  // namespace

// ---- Shifts ----

TEST(Schicht, SpanOnlyWidensFromTheFirstEntry)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 3, 12);
    TBaseSchicht s;
    auto* first = Leg(d + 6 * H, d + 8 * H, "FRA", "MUC");
    // The late actual landing, 08:10, sets the end of the span rather than the planned 08:00.
    first->Ist()->SetUTCEnde(d + 8 * H + 10 * M);  // landed late
    s.Add(first);
    EXPECT_NEAR(s.Datum()->UTCStart(), d + 6 * H, 1e-9);
    EXPECT_NEAR(s.Datum()->UTCEnde(), d + 8 * H + 10 * M, 1e-9);

    s.Add(Leg(d + 9 * H, d + 11 * H, "MUC", "FRA"));
    EXPECT_NEAR(s.Datum()->UTCStart(), d + 6 * H, 1e-9);
    EXPECT_NEAR(s.Datum()->UTCEnde(), d + 11 * H, 1e-9);

    // An earlier, shorter entry moves the start back and keeps the end.
    s.Add(Leg(d + 4 * H, d + 5 * H, "FRA", "FRA", 5));
    EXPECT_NEAR(s.Datum()->UTCStart(), d + 4 * H, 1e-9);
    EXPECT_NEAR(s.Datum()->UTCEnde(), d + 11 * H, 1e-9);
    EXPECT_EQ(s.GetTyp(), 5);

    // Three entries: index 3 gives null, while a negative index throws.
    EXPECT_EQ(s.GetFlug(3), nullptr);
    EXPECT_THROW(s.GetFlug(-1), std::out_of_range);
}

TEST(Schicht, DerivedFacts)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 3, 12);

    TBaseSchicht lay;
    lay.Add(LayoverDay(d, "JFK"));
    EXPECT_TRUE(lay.Layover());
    // A layover day counts as no leg.
    EXPECT_EQ(lay.Legs(), 0);
    EXPECT_EQ(lay.GetTyp(), 1);

    TBaseSchicht out;  // ends abroad, with a deadhead leg and a standby at the airport
    auto* sb = Leg(d + 4 * H, d + 5 * H, "FRA", "FRA");
    sb->StandbyAirport = true;
    out.Add(sb);
    out.Add(Leg(d + 6 * H, d + 8 * H, "FRA", "LHR", 1, true));
    out.Add(Leg(d + 9 * H, d + 10 * H + 30 * M, "LHR", "JFK"));
    EXPECT_FALSE(out.Layover());
    // Three entries count as two legs here; the night stop is where the last entry lands, and
    // DHTime is the two hours of the deadhead.
    EXPECT_EQ(out.Legs(), 2);
    EXPECT_EQ(out.Nightstop(), QStringLiteral("JFK"));
    EXPECT_NEAR(out.DHTime(), 2 * H, 1e-9);

    TBaseSchicht home;
    home.Add(Leg(d + 6 * H, d + 7 * H, "MUC", "FRA"));
    // A shift that ends at FRA has no night stop.
    EXPECT_EQ(home.Nightstop(), QString());
    EXPECT_NEAR(home.DHTime(), 0, 1e-12);

    // An empty shift takes anything, also a layover day; a layover day never
    // continues a shift.
    TBaseSchicht empty;
    std::unique_ptr<TFlugbuchitem> l(LayoverDay(d, "JFK"));
    EXPECT_TRUE(empty.CanAddtoSchicht(l.get()));
    EXPECT_FALSE(home.CanAddtoSchicht(l.get()));
}

// ---- Rotations ----

TEST(Umlauf, ShortHaulDayOfFourLegsIsOneShift)
{
    ProfileScope p("LH");
    TUmlObj u;
    // Four legs on one day form one shift; the key is the local start date and time, 06:00 from
    // 05:00 UTC in winter.
    ShortHaulDay(u);
    EXPECT_EQ(u.SchichtList()->Count(), 1);
    EXPECT_EQ(u.Legs(), 4);
    EXPECT_EQ(u.Beschreibung(), QStringLiteral("FRA-FRA"));
    EXPECT_EQ(u.Einsatztage(), 1);
    EXPECT_EQ(u.Key(), QStringLiteral("240312-0600"));
    EXPECT_EQ(u.StartBase(), QStringLiteral("FRA"));
    EXPECT_TRUE(u.isUmlauf());
}

TEST(Umlauf, LongHaulAcrossMonthEnd)
{
    ProfileScope p("LH");
    Airports a;
    GAktuell().SetAktDay(EncodeDate(2024, 1, 15));
    TUmlObj u;
    LongHaulMonthEnd(u);

    // Outbound, layover day and return each become a shift, numbered 0 to 2 in order.
    ASSERT_EQ(u.SchichtList()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(u.GetSchicht(i)->nr, i);
    EXPECT_EQ(u.GetSchicht(3), nullptr);
    EXPECT_EQ(u.Beschreibung(), QStringLiteral("FRA-JFK-FRA"));
    EXPECT_EQ(u.Legs(), 2);
    // The return leaves at 23:00 local on 1 February and lands on 2 February, so the rotation
    // touches 30 and 31 January and 1 and 2 February: four days, two per month, and any date in a
    // month selects that month.
    EXPECT_EQ(u.Einsatztage(), 4);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2024, 1, 10)), 2);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2024, 2, 29)), 2);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2024, 3, 1)), 0);

    // The layover day is skipped on the way to the next duty.
    EXPECT_EQ(u.NextSchicht(u.GetSchicht(0)), u.GetSchicht(1));
    EXPECT_EQ(u.NextAktivSchicht(u.GetSchicht(0)), u.GetSchicht(2));
    EXPECT_EQ(u.NextAktivSchicht(u.GetSchicht(2)), nullptr);
    // 23:30 on 1 February lies within the return shift.
    EXPECT_EQ(u.FindSchicht(DT(2024, 2, 1, 23, 30)), u.GetSchicht(2));

    // A copy carries values and entries of its own.
    TUmlObj c;
    // Assign copies the entries themselves, not the pointers.
    c.Assign(&u);
    EXPECT_EQ(c.Beschreibung(), u.Beschreibung());
    EXPECT_EQ(c.FlugList()->Count(), 3);
    EXPECT_NE(c.FlugList()->FirstFlug(), u.FlugList()->FirstFlug());
}

TEST(Umlauf, RouteTextNamesEveryNightStopOnceAndNoLayoverDay)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 1, 8);
    struct Case {
        const char* what;
        std::vector<TFlugbuchitem*> (*legs)(TDateTime t);
        const char* route;
    };
    // Layover days add no airport to the route and a stop named once stays once; only a real
    // second night stop, BOS, lengthens it.
    const Case cases[] = {
        {"no layover day",
         [](TDateTime t) {
             return std::vector<TFlugbuchitem*>{Leg(t + 10 * H, t + 18 * H, "FRA", "JFK"),
                                                Leg(t + 1 + 22 * H, t + 2 + 6 * H, "JFK", "FRA")};
         },
         "FRA-JFK-FRA"},
        {"one layover day",
         [](TDateTime t) {
             return std::vector<TFlugbuchitem*>{Leg(t + 10 * H, t + 18 * H, "FRA", "JFK"), LayoverDay(t + 1, "JFK"),
                                                Leg(t + 2 + 22 * H, t + 3 + 6 * H, "JFK", "FRA")};
         },
         "FRA-JFK-FRA"},
        {"two layover days",
         [](TDateTime t) {
             return std::vector<TFlugbuchitem*>{Leg(t + 10 * H, t + 18 * H, "FRA", "JFK"), LayoverDay(t + 1, "JFK"),
                                                LayoverDay(t + 2, "JFK"),
                                                Leg(t + 3 + 22 * H, t + 4 + 6 * H, "JFK", "FRA")};
         },
         "FRA-JFK-FRA"},
        {"two night stops, a layover day at the first",
         [](TDateTime t) {
             return std::vector<TFlugbuchitem*>{Leg(t + 10 * H, t + 18 * H, "FRA", "JFK"), LayoverDay(t + 1, "JFK"),
                                                Leg(t + 2 + 14 * H, t + 2 + 16 * H, "JFK", "BOS"),
                                                Leg(t + 3 + 22 * H, t + 4 + 6 * H, "BOS", "FRA")};
         },
         "FRA-JFK-BOS-FRA"},
    };
    for (const Case& c : cases) {
        TUmlObj u;
        for (TFlugbuchitem* f : c.legs(d))
            ASSERT_TRUE(u.AddFlug(f)) << c.what;
        Finish(u);
        EXPECT_EQ(u.Beschreibung(), QLatin1String(c.route)) << c.what;
    }
}

TEST(Umlauf, RestTimeAfterRotation)
{
    Airports a;
    GAktuell().SetAktDay(EncodeDate(2024, 1, 15));
    const TDateTime d = EncodeDate(2024, 1, 8);
    // Four local days; destination 6 hours (JFK) or 1 hour (LHR) from FRA in winter.
    auto fourDays = [&](TUmlObj& u, const char* dest, int stored, int typ) {
        u.AddFlug(Leg(d + 10 * H, d + 18 * H, "FRA", dest, typ));
        u.AddFlug(Leg(d + 3 + 10 * H, d + 3 + 18 * H, dest, "FRA", typ));
        Finish(u);
        u.Typ = typ;
        u.SetUmlRZ(stored);
        u.CalcUmlRZ();
        return u.UmlRZ();
    };
    struct Case {
        const char* firma;
        const char* dest;
        int stored;
        int typ;
        int want;
    } cases[] = {
        {"LH", "JFK", 0, 1, 172800},                             // 6 h x 8 h of rest
        {"LH", "LHR", 0, 1, 43200},                              // at most 3 hours away: 12 hours
        {"CFG", "JFK", 0, 1, 0},                                 // the rule is LH's
        {"CFG", "JFK", 2, 1, 172800},                            // stored days
        {"LH", "JFK", 36000, 1, 36000}, {"LH", "JFK", 2, 2, 0},  // vacation never
    };
    for (const Case& c : cases) {
        ProfileScope p(c.firma);
        TUmlObj u;
        EXPECT_EQ(fourDays(u, c.dest, c.stored, c.typ), c.want) << c.firma << " " << c.dest << " " << c.stored;
    }

    // Five and six days by the day count alone.
    ProfileScope p("LH");
    // With LHR only one hour away, five days give two days of rest and six days give three, from
    // the day count alone.
    for (auto [days, want] : {std::pair{5, 172800}, std::pair{6, 259200}}) {
        TUmlObj u;
        u.AddFlug(Leg(d + 10 * H, d + 18 * H, "FRA", "LHR"));
        u.AddFlug(Leg(d + days - 1 + 10 * H, d + days - 1 + 12 * H, "LHR", "FRA"));
        Finish(u);
        u.CalcUmlRZ();
        EXPECT_EQ(u.UmlRZ(), want) << days;
    }
}

TEST(Umlauf, StandbyDay)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 5, 14);
    TUmlObj u;
    // One type 13 entry from 04:00 to 16:00 makes a standby rotation of that type.
    AddAll(u, {Leg(d + 4 * H, d + 16 * H, "FRA", "FRA", 13)});
    EXPECT_EQ(u.Typ, 13);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2024, 5, 1)), 1);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2024, 9, 1)), 1);
    u.CalcUmlRZ();
    // A standby day gets no rotation rest time.
    EXPECT_EQ(u.UmlRZ(), 0);

    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    CalcFDZRZForDate(&u, &mtv, &lba, d);
    // No shift is chosen for duty times, which stay empty.
    EXPECT_EQ(mtv.FSchicht, nullptr);
    EXPECT_NEAR(mtv.FDZ.Diff(), 0, 1e-12);
}

TEST(Umlauf, AcrossSpringChangeOfSummerTime)
{
    ProfileScope p("LH");
    // 31 March 2019: local time goes from UTC + 1 to UTC + 2 at 02:00.
    TUmlObj u;
    AddAll(u, {Leg(DT(2019, 3, 30, 10), DT(2019, 3, 30, 18), "FRA", "JFK"),
               Leg(DT(2019, 3, 31, 22, 30), DT(2019, 4, 1, 6), "JFK", "FRA")});
    // 10:00 UTC is 11:00 local before the change.
    EXPECT_EQ(u.Key(), QStringLiteral("190330-1100"));
    // The return leg leaves on 31 March UTC, but on 1 April local.
    ASSERT_EQ(u.SchichtList()->Count(), 2);
    // 22:30 UTC on 31 March is 00:30 local on 1 April at UTC + 2, so that date finds the return
    // shift while 31 March finds none.
    EXPECT_EQ(u.FindSchicht(EncodeDate(2019, 4, 1)), u.GetSchicht(1));
    EXPECT_EQ(u.FindSchicht(EncodeDate(2019, 3, 31)), nullptr);
    // The local span runs from 30 March to 08:00 on 1 April, giving three days: two in March, one
    // in April.
    EXPECT_EQ(u.Einsatztage(), 3);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2019, 3, 1)), 2);
    EXPECT_EQ(u.GetEinsatztageMonat(EncodeDate(2019, 4, 1)), 1);
    EXPECT_NEAR(u.Datum()->LTEnde(), DT(2019, 4, 1, 8), 1e-9);
}

TEST(Umlauf, ShiftsOrderedByLocalStartDate)
{
    ProfileScope p("LH");
    TBaseUmlObj u;
    auto* a = new TBaseSchicht();
    a->Add(Leg(DT(2024, 3, 12, 6), DT(2024, 3, 12, 8), "FRA", "MUC"));
    auto* b = new TBaseSchicht();
    b->Add(Leg(DT(2024, 3, 10, 6), DT(2024, 3, 10, 8), "FRA", "MUC"));
    auto* c = new TBaseSchicht();
    c->Add(Leg(DT(2024, 3, 12, 18), DT(2024, 3, 12, 20), "MUC", "FRA"));
    u.AddSchicht(a);
    u.AddSchicht(b);
    // AddSchicht sorts by local start date only; on an equal date the later-added shift goes
    // first, and nr follows the new position.
    u.AddSchicht(c);  // same local day as a: goes before it
    ASSERT_EQ(u.GetSchicht(0), b);
    EXPECT_EQ(u.GetSchicht(1), c);
    EXPECT_EQ(u.GetSchicht(2), a);
    EXPECT_EQ(a->nr, 2);
    EXPECT_EQ(c->nr, 1);

    // A deleted entry is refused and leaves the type unset.
    TBaseUmlObj v;
    std::unique_ptr<TFlugbuchitem> del(Leg(DT(2024, 3, 12, 6), DT(2024, 3, 12, 8), "FRA", "MUC", -1));
    // A type -1 entry is refused, and the rotation's type stays -1.
    EXPECT_FALSE(v.AddFlug(del.get()));
    EXPECT_EQ(v.Typ, -1);
}

TEST(Umlauf, RefusedConstructionKinds)
{
    for (int art : {-3, -5}) {
        try {
            // Kinds -3 and -5 must throw an Exception with this message instead of building a
            // rotation.
            TUmlObj u(TUmlaufRow{}, art);
            FAIL() << art;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Falscher Konstructor"));
        }
    }
    EXPECT_NO_THROW(TUmlObj(TUmlaufRow{}, 2));
}

TEST(UmlaufList, StartAndEnd)
{
    ProfileScope p("LH");
    TUmlaufList l;
    // An empty list reports 0 for both start and end.
    EXPECT_EQ(l.ListeStart(), 0);
    EXPECT_EQ(l.ListeEnde(), 0);
    auto* a = new TUmlObj();
    ShortHaulDay(*a);
    auto* b = new TUmlObj();
    LongHaulMonthEnd(*b);
    l.Add(a);
    l.Add(b);
    // The list spans the earliest start and latest end of its rotations in local time: 10:00 UTC
    // on 30 January is 11:00, and 11:15 UTC on 12 March is 12:15.
    EXPECT_NEAR(l.ListeStart(), DT(2024, 1, 30, 11), 1e-9);
    EXPECT_NEAR(l.ListeEnde(), DT(2024, 3, 12, 12, 15), 1e-9);
}

// ---- Loading the entries of a stored rotation ----

namespace {

class FakeStore : public IUmlaufStore {
public:
    bool FindUmlauf(TDateTime, TDateTime, TUmlaufRow&) override { return false; }
    std::vector<TFlugdatEintrag> LoadFluege(TDateTime aVon, TDateTime aBis, bool& aHasTyp) override
    {
        Asked = {aVon, aBis};
        aHasTyp = true;
        std::vector<TFlugdatEintrag> out;
        for (const auto& r : Rows) {
            if (r.first < aVon || r.first > aBis)
                continue;
            auto f = std::make_unique<TFlugbuchitem>();
            f->Assign(r.second.get());
            out.push_back({r.first, std::move(f)});
        }
        return out;
    }
    bool InsertUmlauf(const TUmlaufRow&) override { return false; }
    std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem* v, const TFlugbuchitem* f,
                                             const TFlugbuchitem* n) override
    {
        // Each request records its previous, current and next leg for the test to inspect.
        Crews.push_back({v, f, n});
        return std::make_unique<TCrewList>();
    }
    // Row takes ownership and keys the entry by its shift date.
    void Row(TFlugbuchitem* f) { Rows.emplace_back(f->SchichtDatum(), std::unique_ptr<TFlugbuchitem>(f)); }

    std::vector<std::pair<TDateTime, std::unique_ptr<TFlugbuchitem>>> Rows;
    std::pair<TDateTime, TDateTime> Asked;
    std::vector<std::array<const TFlugbuchitem*, 3>> Crews;

private:
    tarv::test::ScopedInstall<IUmlaufStore*> FInstalled{SetUmlaufStore, UmlaufStore, this};
};

}  // namespace

TEST(Umlauf, LoadsOnlyItsOwnEntries)
{
    ProfileScope p("LH");
    tarv::test::FakeAirports airports;  // no airport known: the rest time needs none here
    FakeStore store;
    store.Row(Leg(DT(2024, 1, 29, 10), DT(2024, 1, 29, 12), "FRA", "MUC"));  // before the rotation
    store.Row(Leg(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18, 30), "FRA", "JFK"));
    store.Row(Leg(DT(2024, 1, 30, 19), DT(2024, 1, 30, 21), "JFK", "JFK", 2));  // another type
    store.Row(Leg(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA"));
    store.Row(Leg(DT(2024, 2, 2, 9), DT(2024, 2, 2, 10), "FRA", "MUC"));  // after its end
    store.Row(Leg(DT(2024, 2, 3, 9), DT(2024, 2, 3, 10), "FRA", "MUC"));  // after its end date

    TUmlaufRow row;
    row.Startdatum = EncodeDate(2024, 1, 30);
    row.Startzeit = 10 * H;
    row.EndDatum = EncodeDate(2024, 2, 2);
    row.EndZeit = 6 * H;
    row.Typ = 1;
    // Kind 2 loads the entries from the installed store at construction.
    TUmlObj u(row, 2);
    // Only the two legs of type 1 within the stored start and end remain: the earlier leg and the
    // 3 February leg lie outside the requested dates, and the type 2 entry and the leg after 06:00
    // on 2 February are dropped.
    EXPECT_EQ(u.FlugList()->Count(), 2);
    EXPECT_EQ(store.Asked.first, EncodeDate(2024, 1, 30));
    // The store is asked one day past the stored end date.
    EXPECT_EQ(store.Asked.second, EncodeDate(2024, 2, 3));
    EXPECT_EQ(u.Beschreibung(), QStringLiteral("FRA-JFK-FRA"));

    // Crews: previous leg across the shift border, next leg only within a shift.
    u.GetAllCrews();
    ASSERT_EQ(store.Crews.size(), 2u);
    EXPECT_EQ(store.Crews[0][0], nullptr);
    EXPECT_EQ(store.Crews[1][0], u.FlugList()->FirstFlug());
    EXPECT_EQ(store.Crews[0][2], nullptr);
}

TEST(Umlauf, RestTimeOfARotationReadBack)
{
    // LH rotation FRA-JFK, a layover day, JFK-FRA over four local days in January,
    // read back from its stored row: the rest time follows from the time-zone
    // difference of its destinations (6 hours x 8 hours) unless a value is stored.
    Airports a;
    GAktuell().SetAktDay(EncodeDate(2024, 1, 15));
    struct Case {
        const char* dest;
        int stored;
        bool loadFirst;
        int want;
    } cases[] = {
        {"JFK", 0, false, 172800}, {"JFK", 0, true, 172800},    {"LHR", 0, false, 43200},
        {"JFK", 2, false, 172800}, {"JFK", 36000, true, 36000},
    };
    for (const Case& c : cases) {
        ProfileScope p("LH");
        FakeStore store;
        const TDateTime d = EncodeDate(2024, 1, 8);
        store.Row(Leg(d + 10 * H, d + 18 * H, "FRA", c.dest));
        store.Row(LayoverDay(d + 1, c.dest));
        store.Row(Leg(d + 2 + 22 * H, d + 3 + 6 * H, c.dest, "FRA"));
        TUmlaufRow row;
        row.Startdatum = d;
        row.Startzeit = 10 * H;
        row.EndDatum = d + 3;
        row.EndZeit = 6 * H;
        row.Typ = 1;
        row.RZ = c.stored;
        TUmlObj u(row, 2);
        // Reading FlugList first or not must give the same rest time.
        if (c.loadFirst) {
            EXPECT_EQ(u.FlugList()->Count(), 3);
        }
        EXPECT_EQ(u.UmlRZ(), c.want) << c.dest << " " << c.stored << " " << c.loadFirst;
        // The return departs at 23:00 local on d + 2 and lands on d + 3, so four local days.
        EXPECT_EQ(u.Einsatztage(), 4);
        EXPECT_EQ(u.Beschreibung(), QStringLiteral("FRA-") + QLatin1String(c.dest) + QStringLiteral("-FRA"));
    }
}

// ---- Duty and rest times ----

TEST(FDZRZ, BaseRulesWithDeadheadAndNextShift)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 3, 12);
    for (bool dh : {false, true}) {
        TUmlObj u;
        u.AddFlug(Leg(d + 6 * H, d + 8 * H, "FRA", "LHR"));
        u.AddFlug(Leg(d + 9 * H, d + 11 * H, "LHR", "DXB", 1, dh));
        // The third leg is on the next day and opens a second shift.
        u.AddFlug(Leg(d + 1 + 6 * H, d + 1 + 12 * H, "DXB", "FRA"));
        Finish(u);
        TBaseFDZRZ base;
        base.CalcFDZRZ(u.GetSchicht(0), u.NextAktivSchicht(u.GetSchicht(0)));
        // Briefing is the 30 minutes before the first departure, post-flight work the 15 minutes
        // after the last landing.
        EXPECT_NEAR(base.Briefing.UTCStart(), d + 5 * H + 30 * M, 1e-9);
        EXPECT_NEAR(base.Briefing.UTCEnde(), d + 6 * H, 1e-9);
        EXPECT_NEAR(base.Nacharbeitung.UTCStart(), d + 11 * H, 1e-9);
        EXPECT_NEAR(base.Nacharbeitung.UTCEnde(), d + 11 * H + 15 * M, 1e-9);
        EXPECT_NEAR(base.FDZ.UTCStart(), d + 5 * H + 30 * M, 1e-9);
        // With the second leg as a deadhead, duty ends at 09:15, its 09:00 departure plus 15
        // minutes, though post-flight work still runs from 11:00 to 11:15.
        EXPECT_NEAR(base.FDZ.UTCEnde(), d + (dh ? 9 : 11) * H + 15 * M, 1e-9) << dh;
        // Rest up to the next day's briefing.
        EXPECT_NEAR(base.RZ.UTCStart(), d + 11 * H + 15 * M, 1e-9);
        // The next shift's 06:00 departure minus 30 minutes puts the end of rest at 05:30 on d +
        // 1.
        EXPECT_NEAR(base.RZ.UTCEnde(), d + 1 + 5 * H + 30 * M, 1e-9);

        // Without a next shift the rest period has no length.
        base.CalcFDZRZ(u.GetSchicht(1), nullptr);
        EXPECT_NEAR(base.RZ.Diff(), 0, 1e-12);
    }
}

TEST(FDZRZ, AgreementAndStatutoryRules)
{
    ProfileScope p("LH");
    TUmlObj u;
    ShortHaulDay(u);
    const TDateTime d = EncodeDate(2024, 3, 12);
    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    CalcFDZRZForDate(&u, &mtv, &lba, d);
    const TFlugbuchitem* first = u.FlugList()->FirstFlug();
    const TFlugbuchitem* last = u.FlugList()->LastFlug();
    ASSERT_EQ(mtv.FSchicht, u.GetSchicht(0));
    // The agreement's duty time uses each leg's own briefing and post-flight times.
    EXPECT_NEAR(mtv.FDZ.UTCStart(), d + 5 * H - first->Briefingzeit(), 1e-9);
    EXPECT_NEAR(mtv.FDZ.UTCEnde(), d + 11 * H + 15 * M + last->Nacharbeitszeit(), 1e-9);
    EXPECT_NEAR(lba.FDZ.UTCEnde(), d + 11 * H + 15 * M, 1e-9);  // no post-flight time
    // Four sectors from the local start of duty.
    const TDateTime lt = mtv.FDZ.LTStart();
    // The maximum starts at the local duty start and is as long as MaxFDZ for four sectors.
    EXPECT_NEAR(mtv.MaxFDZ.LTEnde() - mtv.MaxFDZ.LTStart(), MaxFDZ(4, lt), 1e-9);
    EXPECT_NEAR(mtv.MaxFDZ.LTStart(), lt, 1e-9);

    // A layover day computes nothing.
    TUmlObj l;
    LongHaulMonthEnd(l);
    // Shift 1 here is the layover day.
    CalcFDZRZForSchicht(&l, l.GetSchicht(1), &mtv, &lba);
    EXPECT_NEAR(mtv.FDZ.Diff(), 0, 1e-12);
    EXPECT_NEAR(lba.Briefing.Diff(), 0, 1e-12);
    EXPECT_NEAR(mtv.MaxFDZ.Diff(), 0, 1e-12);
}

TEST(FDZRZ, NoDutyAllowedGivesEmptyMaximum)
{
    ProfileScope p("LH");
    // Local 03:30 start (02:30 UTC in winter), four sectors.
    const TDateTime d = EncodeDate(2024, 3, 12);
    TUmlObj u;
    AddAll(u, {Leg(d + 3 * H, d + 4 * H, "FRA", "MUC"), Leg(d + 5 * H, d + 6 * H, "MUC", "FRA"),
               Leg(d + 7 * H, d + 8 * H, "FRA", "HAM"), Leg(d + 9 * H, d + 10 * H, "HAM", "FRA")});
    TBaseFDZRZ base;
    base.CalcFDZRZ(u.GetSchicht(0), nullptr);
    // For four sectors this band allows no duty, so the maximum span is empty.
    ASSERT_EQ(MaxFDZ(4, base.FDZ.LTStart()), 0);
    EXPECT_NEAR(base.MaxFDZ.Diff(), 0, 1e-12);
}

TEST(FDZRZ, UTCTextToLT)
{
    // The text is read as UTC on the given date: 06:45 becomes 08:45 local in July and 07:45 in
    // January, with or without a colon.
    EXPECT_NEAR(UTCTextToLT(QStringLiteral("0645"), EncodeDate(2024, 7, 14)), DT(2024, 7, 14, 8, 45), 1e-9);
    EXPECT_NEAR(UTCTextToLT(QStringLiteral("06:45"), EncodeDate(2024, 1, 14)), DT(2024, 1, 14, 7, 45), 1e-9);
    // Empty, non-numeric or out-of-range text returns the given date and time unchanged.
    for (const char* t : {"", "xx", "9999"})
        EXPECT_EQ(UTCTextToLT(QString::fromLatin1(t), DT(2024, 7, 14, 3)), DT(2024, 7, 14, 3)) << t;
}

}  // namespace modelumlauftest
