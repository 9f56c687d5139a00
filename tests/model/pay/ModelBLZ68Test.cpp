/*
 * Tests the BLZ68 table look-up. FindBlz68 loads rows from an installed IBlz68Source and keys them
 * by route, season-and-fleet type and start date. It returns the value of the latest period that
 * starts before the date asked for. The tests cover season switching, keys that share a text
 * prefix, caching and its reset, TBlz68Batch scopes that keep an empty table from being reread, a
 * missing source, and concurrent look-ups. Each test gets a fresh FakeSource whose load counter
 * shows how often the table was read.
 */
#include "InstallPoint.h"
#include "ModelBLZ68.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Hands out the rows the test set and counts each load atomically, since look-ups may run on
// several threads.
class FakeSource : public IBlz68Source {
public:
    std::vector<TBlz68Item> LoadBlz68() override
    {
        ++Loads;
        return Rows;
    }
    std::vector<TBlz68Item> Rows;
    std::atomic<int> Loads{0};
};

// Stores the minutes as a fraction of a day, the unit FindBlz68 returns; Minutes rounds it back,
// so 500 stays 500.
TBlz68Item Row(const char* von, const char* nach, int typ, int minutes, TDateTime dvon, TDateTime dbis)
{
    TBlz68Item item;
    item.Von = von;
    item.Nach = nach;
    item.Typ = typ;
    item.BLZ68 = minutes / MinsPerDay;
    item.dvon = dvon;
    item.dbis = dbis;
    return item;
}

int Minutes(double days)
{
    return static_cast<int>(std::lround(days * MinsPerDay));
}

TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class BLZ68Test : public ::testing::Test {
protected:
    std::shared_ptr<FakeSource> Source = std::make_shared<FakeSource>();
    // Makes the fake the source that FindBlz68 reads; the load counts in every test depend on
    // this.
    tarv::test::ScopedInstall<std::shared_ptr<IBlz68Source>> installed{SetBlz68Source, Blz68Source, Source};
};

}  // namespace

TEST_F(BLZ68Test, KeyJoinsRouteTypeAndStartDate)
{
    // The key is departure, arrival, type and ISO start date written back to back: FRA + JFK + 7 +
    // 2024-04-01.
    EXPECT_EQ(Row("FRA", "JFK", 7, 500, D(2024, 4, 1), D(2024, 6, 30)).Suchstr(), QString("FRAJFK72024-04-01"));
}

TEST_F(BLZ68Test, LatestPeriodBeginningBeforeTheDateIsTaken)
{
    // Summer rows of fleet class 0 (key 7), winter rows (key 1).
    Source->Rows = {
        Row("FRA", "JFK", 1, 520, D(2024, 1, 1), D(2024, 3, 30)),
        Row("FRA", "JFK", 7, 500, D(2024, 4, 1), D(2024, 6, 30)),
        Row("FRA", "JFK", 7, 510, D(2024, 7, 1), D(2024, 10, 26)),
    };
    struct Case {
        TDateTime d;
        int expected;
    };
    // Fleet class 0 uses key 1 in winter and key 7 in summer. A row counts only if its period
    // starts strictly before the date.
    const Case cases[] = {
        {D(2024, 3, 15), 520},                          // winter
        {D(2024, 5, 15), 500}, {D(2024, 7, 1), 500},    // a period beginning on the date itself is not taken
        {D(2024, 7, 2), 510},  {D(2024, 10, 26), 510},  // the day before the switch counts by the following day
        {D(2024, 12, 1), 520},                          // winter again: the period has ended but is still the latest
        {D(2023, 12, 1), 0},                            // before the first period
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, c.d)), c.expected) << DateToIso(c.d).toStdString();
    // Seven look-ups read the table only once.
    EXPECT_EQ(Source->Loads.load(), 1);
}

TEST_F(BLZ68Test, SeasonKeyFollowsSummerTimeOfTheNextDay)
{
    // Last Sunday of March 2024 is the 31st, of October the 27th.
    Source->Rows = {
        Row("FRA", "MUC", 1, 50, D(2023, 10, 1), D(2024, 12, 31)),
        Row("FRA", "MUC", 7, 55, D(2023, 10, 1), D(2024, 12, 31)),
    };
    struct Case {
        TDateTime d;
        int expected;
    };
    // The cases fit a season taken from summer time at the start of the following day. After 30
    // March the next midnight is still winter time; after 27 October it is winter time again.
    const Case cases[] = {
        {D(2024, 3, 30), 50},
        {D(2024, 3, 31), 55},
        {D(2024, 10, 26), 55},
        {D(2024, 10, 27), 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(FindBlz68("FRA", "MUC", 0, c.d)), c.expected) << DateToIso(c.d).toStdString();
}

TEST_F(BLZ68Test, FleetClassesAndRoutesDoNotMix)
{
    // Keys of type 1 and 10 share the text "FRAJFK1": each must still find its own rows.
    Source->Rows = {
        Row("FRA", "JFK", 1, 520, D(2024, 1, 1), D(2024, 3, 30)),
        Row("FRA", "JFK", 4, 530, D(2024, 1, 1), D(2024, 3, 30)),
        Row("FRA", "JFK", 10, 490, D(2024, 4, 1), D(2024, 10, 26)),
        Row("FRA", "JFA", 7, 111, D(2024, 1, 1), D(2024, 10, 26)),
        Row("FRA", "JFZ", 7, 222, D(2024, 1, 1), D(2024, 10, 26)),
    };
    // Class 3 uses key 4 in winter and key 10 in summer, giving 530 and 490. Class 0 has no summer
    // JFK row and class 1 no winter row, so both give 0.
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 2, 10))), 520);
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 3, D(2024, 2, 10))), 530);
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 3, D(2024, 6, 10))), 490);
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 6, 10))), 0);
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 1, D(2024, 2, 10))), 0);
    // Neighbouring routes JFA and JFZ do not answer for JFB.
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFB", 0, D(2024, 6, 10))), 0);
}

TEST_F(BLZ68Test, FirstRowOfAKeyWinsAndFleetClassMinusOneNeverLoads)
{
    // Fleet class -1 returns 0 without reading the table.
    EXPECT_EQ(FindBlz68("FRA", "JFK", -1, D(2024, 5, 1)), 0);
    EXPECT_EQ(Source->Loads.load(), 0);

    Source->Rows = {
        Row("FRA", "JFK", 7, 500, D(2024, 4, 1), D(2024, 6, 30)),
        Row("FRA", "JFK", 7, 999, D(2024, 4, 1), D(2024, 6, 30)),
    };
    // With two rows under the same key, the first keeps its value 500.
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1))), 500);
}

TEST_F(BLZ68Test, EmptyTableIsReadAgainAndResetReloads)
{
    EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
    EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
    // An empty result is not cached, so each look-up reads the table again.
    EXPECT_EQ(Source->Loads.load(), 2);

    Source->Rows = {Row("FRA", "JFK", 7, 500, D(2024, 4, 1), D(2024, 6, 30))};
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1))), 500);
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 2))), 500);
    // Once rows are loaded they are cached: two look-ups cost one more load, three in all.
    EXPECT_EQ(Source->Loads.load(), 3);

    // Loaded rows stay until the cache is dropped (after an import).
    Source->Rows = {Row("FRA", "JFK", 7, 505, D(2024, 4, 1), D(2024, 6, 30))};
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1))), 500);
    ResetBlz68Cache();
    // After the reset the changed row 505 is read; this is the fourth load.
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1))), 505);
    EXPECT_EQ(Source->Loads.load(), 4);

    // Without a source a look-up names what is missing; a fleet class of -1
    // needs no look-up.
    SetBlz68Source(nullptr);
    // With no source installed, a look-up throws ENotInstalled instead of returning 0.
    EXPECT_THROW(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), ENotInstalled);
    EXPECT_EQ(FindBlz68("FRA", "JFK", -1, D(2024, 5, 1)), 0);
}

TEST_F(BLZ68Test, EmptyTableIsReadOncePerBatch)
{
    {
        TBlz68Batch batch;
        {
            TBlz68Batch inner;  // batches nest
            // The inner batch's load also counts for the outer batch: one load serves all six
            // look-ups.
            EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
        EXPECT_EQ(Source->Loads.load(), 1);
        // A reset within the batch (an import) reads again.
        Source->Rows = {Row("FRA", "JFK", 7, 500, D(2024, 4, 1), D(2024, 6, 30))};
        ResetBlz68Cache();
        EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1))), 500);
        EXPECT_EQ(Source->Loads.load(), 2);
    }
    // Once the batch is over, an empty table is read by the next look-up again.
    Source->Rows.clear();
    ResetBlz68Cache();
    {
        TBlz68Batch batch;
        EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
    }
    EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
    EXPECT_EQ(FindBlz68("FRA", "JFK", 0, D(2024, 5, 1)), 0);
    // One load in the second batch, plus one for each of the two look-ups after it: 3 + 2 = 5.
    EXPECT_EQ(Source->Loads.load(), 5);
}

TEST_F(BLZ68Test, ConcurrentLookUpsLoadOnce)
{
    // Two hundred destinations, X00 to X199, each with its own value 300 + i.
    for (int i = 0; i < 200; ++i)
        Source->Rows.push_back(Row("FRA", QString("X%1").arg(i, 2, 10, QChar('0')).toLatin1().constData(), 7, 300 + i,
                                   D(2024, 4, 1), D(2024, 10, 26)));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread starts at a different offset, 25 apart, so threads ask for different
                // rows at the same time.
                const int n = (i + t * 25) % 200;
                const QString nach = QString("X%1").arg(n, 2, 10, QChar('0'));
                if (Minutes(FindBlz68("FRA", nach, 0, EncodeDate(2024, 6, 1))) != 300 + n)
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    // All eight threads must see correct values, and the table must be read exactly once.
    EXPECT_EQ(Source->Loads.load(), 1);
}
