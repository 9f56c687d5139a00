// The capacity planner: placing fixed orders behind the occupations of a lane,
// the lane index order, the capacity arithmetic and the ownership of orders.

#include "DmPlanen.h"

#include <gtest/gtest.h>

namespace dmplanentest {

namespace {

// Planner times are a day number plus seconds into that day, so H is one hour in seconds and 86400
// means 24:00 of the same day.
constexpr int H = 3600;

// Every test builds its own Planer, so each case starts from a fresh model with one lane named
// "Flugbuch"; ap is only read back from the model, which owns the lane after SetArbeitsplatz takes
// the unique_ptr.
struct Planer {
    TdmPlanen model;
    TArbeitsplatz* ap;
    Planer()
    {
        model.SetArbeitsplatz("Flugbuch", std::make_unique<TArbeitsplatz>("Flugbuch"));
        ap = model.GetArbeitsplatz("Flugbuch");
    }
    // An occupation placed directly, without planning.
    TFertAuft* Direkt(const QString& id, int sd, int ss, int ed, int es)
    {
        // The model adopts the order, and KapaBelegen books the given start and end straight onto
        // the lane without searching for a free gap.
        TFertAuft* fa = model.AdoptFertAuft(std::make_unique<TFertAuft>(id, "Flugbuch", 1, true, sd, ss, ed, es, 1));
        ap->KapaBelegen(fa);
        return fa;
    }
    TFertAuft* Geplant(const QString& id, int sd, int ss, int dlz, bool& ok)
    {
        // The end passed in equals the start; FERTPlanenVor derives the end from dlz and returns
        // false when the order could not stay at its requested start.
        TFertAuft* fa = model.AdoptFertAuft(std::make_unique<TFertAuft>(id, "Flugbuch", 1, true, sd, ss, sd, ss, dlz));
        ok = model.FERTPlanenVor(fa);
        return fa;
    }
};

}  // namespace

TEST(DmPlanen, FixedOrdersArePlacedAtTheirStartOnlyWhenTheLaneIsFree)
{
    // Traced: with an occupation from 09:00 to 11:00, an order at 08:00 for two hours would end at
    // 10:00 inside it, so it moves to 11:00 to 13:00; 20:00 plus four hours stays on day 100 at
    // 86400, while 20:00 plus six hours reaches day 101 at 02:00.
    const struct {
        const char* name;
        int belStartDay, belStartSec, belEndDay, belEndSec;  // 0 day: empty lane
        int startSec, dlz;
        bool ok;
        int day, sec, endDay, endSec;  // the placement found
    } cases[] = {
        {"empty lane", 0, 0, 0, 0, 8 * H, 2 * H, true, 100, 8 * H, 100, 10 * H},
        {"start inside an occupation", 100, 6 * H, 100, 12 * H, 8 * H, 2 * H, false, 100, 12 * H, 100, 14 * H},
        {"start exactly at the end before", 100, 6 * H, 100, 8 * H, 8 * H, 2 * H, true, 100, 8 * H, 100, 10 * H},
        {"next occupation too close", 100, 9 * H, 100, 11 * H, 8 * H, 2 * H, false, 100, 11 * H, 100, 13 * H},
        {"ends at midnight", 0, 0, 0, 0, 20 * H, 4 * H, true, 100, 20 * H, 100, 86400},
        {"runs over midnight", 0, 0, 0, 0, 20 * H, 6 * H, true, 100, 20 * H, 101, 2 * H},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Planer p;
        if (c.belStartDay)
            p.Direkt("X", c.belStartDay, c.belStartSec, c.belEndDay, c.belEndSec);
        bool ok = false;
        TFertAuft* fa = p.Geplant("A", 100, c.startSec, c.dlz, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(fa->PlStartDatum, c.day);
        EXPECT_EQ(fa->PLStartzeit, c.sec);
        EXPECT_EQ(fa->PlEndDatum, c.endDay);
        EXPECT_EQ(fa->PlEndZeit, c.endSec);
        // The ZusatzNichtAmStart bit is set exactly in the cases that moved the order off its
        // start.
        EXPECT_EQ((fa->Zusatz & TFAPItem::ZusatzNichtAmStart) != 0, !c.ok);
        EXPECT_EQ(fa->Platz, 1);
    }
}

TEST(DmPlanen, ZeroDurationIsNotPlaced)
{
    Planer p;
    bool ok = true;
    // A zero duration is refused and nothing is booked on lane 1, yet the order still carries
    // start day 100.
    TFertAuft* fa = p.Geplant("A", 100, 8 * H, 0, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(p.ap->Belegung().InStartOrder(1).empty());
    EXPECT_EQ(fa->PlStartDatum, 100);
}

TEST(DmPlanen, LaneIndexOrderAndCursors)
{
    Planer p;
    TFertAuft* a = p.Direkt("A", 100, H, 100, 2 * H);
    TFertAuft* b = p.Direkt("B", 100, H, 100, 3 * H);
    // C runs from day 99 into day 101 and so sorts first; A and B share the start key (100, H).
    TFertAuft* c = p.Direkt("C", 99, H, 101, 0);
    TBelList& l = p.ap->Belegung();
    // Equal start keys: the one inserted later comes first.
    auto order = l.InStartOrder(1);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->FAPItem, c);
    EXPECT_EQ(order[1]->FAPItem, b);
    EXPECT_EQ(order[2]->FAPItem, a);
    // GetPrior finds the last entry starting strictly before (100, H), which is C; GetNext finds B
    // there, and the cursor then moves on to A.
    EXPECT_EQ(l.GetPrior(100, H, 1)->FAPItem, c);
    EXPECT_EQ(l.GetNext(100, H, 1)->FAPItem, b);
    EXPECT_EQ(l.GetNext(1)->FAPItem, a);
    EXPECT_EQ(l.GetNext(1), nullptr);
    EXPECT_EQ(l.GetNext(1), nullptr);  // a nil cursor stays nil
    // The end lookups compare end keys: A ends at (100, 2H), before (100, 3H); B ends exactly at
    // (100, 3H), ahead of C on day 101.
    EXPECT_EQ(l.GetEndPrior(100, 3 * H, 1)->FAPItem, a);
    EXPECT_EQ(l.GetEndNext(100, 3 * H, 1)->FAPItem, b);
    EXPECT_EQ(l.GetNext(1, 0, 2), nullptr);  // no such lane
    // KapaFreigeben removes B from the lane index and resets its Platz to 0.
    p.ap->KapaFreigeben(b);
    EXPECT_EQ(b->Platz, 0);
    EXPECT_EQ(l.InStartOrder(1).size(), 2u);
}

TEST(DmPlanen, KeysAndCapacity)
{
    // 24:00 sorts as 23:59:59 of the same day.
    EXPECT_DOUBLE_EQ(TBelList::MakeKey(10, 86400), 10 + 86399 / 86400.0);
    int d = 0, s = 0;
    TBelList::DecodeKey(TBelList::MakeKey(10, 12 * H + 61), d, s);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(s, 12 * H + 61);
    TArbeitsplatz ap("P");
    // From 01:00 on day 10 to 02:00 on day 12: 82800 seconds left on day 10, 86400 for day 11 and
    // 7200 on day 12.
    EXPECT_EQ(ap.CalcKapaDiff(10, 3600, 12, 7200), 82800 + 86400 + 7200);
    // An end before the start yields 0, never a negative count.
    EXPECT_EQ(ap.CalcKapaDiff(10, 7200, 10, 3600), 0);
    EXPECT_EQ(ap.CalcKapaDiff(12, 0, 10, 0), 0);
    // An end day of INT_MAX yields INT_MAX rather than an overflowed value.
    EXPECT_EQ(ap.CalcKapaDiff(10, 0, INT_MAX, 0), INT_MAX);
    // One full day from 00:00 on day 10 ends at 86400 of day 10, as in the "ends at midnight"
    // placement.
    ap.CalcEndTermin(86400, 10, 0, d, s);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(s, 86400);
}

TEST(DmPlanen, AReplacedOrderStaysAliveWithItsCallerObject)
{
    // Drawer counts live instances through the int it is given, so the test sees when the model
    // destroys what it adopted.
    struct Drawer : TPlanAdditional {
        explicit Drawer(int* n) : alive(n) { ++*alive; }
        ~Drawer() override { --*alive; }
        int* alive;
    };
    int alive = 0;
    Planer p;
    TFertAuft* first = p.Direkt("K", 100, H, 100, 2 * H);
    first->AddAdditional(p.model.AdoptAdditional(std::make_unique<Drawer>(&alive)));
    p.model.RegisterFertAuft("K", first);
    TFertAuft* second = p.Direkt("K", 100, H, 100, 2 * H);
    second->AddAdditional(p.model.AdoptAdditional(std::make_unique<Drawer>(&alive)));
    // Registering a second order under "K" replaces the lookup, but the first order stays adopted
    // by the model.
    p.model.RegisterFertAuft("K", second);
    EXPECT_EQ(p.model.GetFertAuft("K"), second);
    // Both occupations still point at live orders and drawers.
    for (TBelegt* bel : p.ap->Belegung().InStartOrder(1))
        EXPECT_NE(bel->FAPItem->Additional, nullptr);
    // Two live drawers mean re-registering "K" destroyed nothing.
    EXPECT_EQ(alive, 2);
    // ClearAll destroys every adopted object, drops the lane and forgets registered ids, so ap,
    // first and second must not be used afterwards.
    p.model.ClearAll();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(p.model.GetArbeitsplatz("Flugbuch"), nullptr);
    EXPECT_EQ(p.model.GetFertAuft("K"), nullptr);
}

}  // namespace dmplanentest
