/*
 * Keeps the BLZ68 rows in one process-wide cache, sorted by search key and built on the first
 * look-up from the installed IBlz68Source. All state sits in one mutex-guarded TBlz68State.
 * Readers get a shared_ptr to an immutable vector, so a cache dropped by SetBlz68Source or
 * ResetBlz68Cache stays alive for them. FindBlz68 builds a key from route, season key and date and
 * binary-searches for it.
 */
#include "ModelBLZ68.h"

#include "InstallPoint.h"
#include "ModelBaseTime.h"

#include <algorithm>
#include <mutex>

namespace {

struct TBlz68Entry {
    QString Key;
    TBlz68Item Item;
};

// Sorted by key, letters compared without regard to case; never changed once
// built, so readers on other threads may walk it without a lock.
using TBlz68Cache = std::vector<TBlz68Entry>;

bool KeyLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

struct TBlz68State {
    std::mutex Lock;
    std::shared_ptr<IBlz68Source> Source;
    std::shared_ptr<const TBlz68Cache> Cache;
    int Batches = 0;         // living TBlz68Batch objects
    bool EmptyRead = false;  // within them: the table was read and is empty
};

TBlz68State& State()
{
    static TBlz68State state;
    return state;
}

std::shared_ptr<const TBlz68Cache> BuildCache(std::vector<TBlz68Item> rows)
{
    auto cache = std::make_shared<TBlz68Cache>();
    cache->reserve(rows.size());
    for (TBlz68Item& row : rows) {
        QString key = row.Suchstr();
        cache->push_back({std::move(key), std::move(row)});
    }
    // Of rows with the same key the first one read wins.
    std::stable_sort(cache->begin(), cache->end(),
                     [](const TBlz68Entry& a, const TBlz68Entry& b) { return KeyLess(a.Key, b.Key); });
    auto last = std::unique(cache->begin(), cache->end(), [](const TBlz68Entry& a, const TBlz68Entry& b) {
        return QString::compare(a.Key, b.Key, Qt::CaseInsensitive) == 0;
    });
    cache->erase(last, cache->end());
    return cache;
}

// The loaded table, loading it when it is empty. An empty table stays unloaded,
// so the next call reads again.
std::shared_ptr<const TBlz68Cache> CurrentCache()
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    if (state.Cache && !state.Cache->empty())
        return state.Cache;
    RequireInstalled(state.Source != nullptr, "IBlz68Source");
    // Within a batch, once an empty read is recorded, later calls return nullptr without reading
    // again.
    if (state.Batches > 0 && state.EmptyRead)
        return nullptr;
    // The read runs while the lock is held, so concurrent callers wait for it to finish.
    auto cache = BuildCache(state.Source->LoadBlz68());
    if (!cache->empty())
        state.Cache = cache;
    else if (state.Batches > 0)
        state.EmptyRead = true;
    return cache;
}

}  // namespace

QString TBlz68Item::Suchstr() const
{
    // Example: Von "FRA", Nach "JFK" and Typ 7 give "FRAJFK7" followed by the date. FindBlz68
    // builds its key the same way, so the two keys compare.
    return Von + Nach + QString::number(Typ) + DateToIso(dvon);
}

void SetBlz68Source(std::shared_ptr<IBlz68Source> source)
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    state.Source = std::move(source);
    state.Cache.reset();
    // Batches is left unchanged, so a batch that is running keeps counting.
    state.EmptyRead = false;
}

std::shared_ptr<IBlz68Source> Blz68Source()
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    return state.Source;
}

void ResetBlz68Cache()
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    state.Cache.reset();
    state.EmptyRead = false;
}

TBlz68Batch::TBlz68Batch()
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    ++state.Batches;
}

TBlz68Batch::~TBlz68Batch()
{
    TBlz68State& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    // Only the last batch to end clears EmptyRead; nested batches share the one flag.
    if (--state.Batches == 0)
        state.EmptyRead = false;
}

double FindBlz68(const QString& Von, const QString& Nach, int k, TDateTime d)
{
    if (k == -1)
        return 0;
    // The season is judged by the day after d: summer adds 7, otherwise 1 is added. So fleet class
    // 0 in summer searches for Typ 7.
    const int t = (IsSommerzeit(d + 1) ? 7 : 1) + k;

    const std::shared_ptr<const TBlz68Cache> cache = CurrentCache();
    if (!cache || cache->empty())
        return 0;
    const TBlz68Cache& items = *cache;

    const QString s = Von + Nach + QString::number(t) + DateToIso(d);
    // lower_bound finds the first key not below s, and one step back is the last key below it. A
    // period starting exactly on d is therefore not the one read. When nothing lies below s, i is
    // -1 and the result stays 0.
    const auto p = std::lower_bound(items.begin(), items.end(), s,
                                    [](const TBlz68Entry& e, const QString& key) { return KeyLess(e.Key, key); });
    long long i = (p - items.begin()) - 1;
    const long long count = static_cast<long long>(items.size());

    double result = 0;
    while (i >= 0 && i < count) {
        const TBlz68Item& item = items[static_cast<size_t>(i)].Item;
        if (item.Von != Von || item.Nach != Nach || item.Typ != t)
            break;
        result = item.BLZ68;
        // The walk moves on only while d is on or after dbis and before dvon; otherwise the value
        // just read is returned.
        if (d < item.dbis)
            break;
        if (d >= item.dvon)
            break;
        ++i;
    }
    return result;
}
