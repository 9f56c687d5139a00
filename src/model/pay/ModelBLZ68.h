#pragma once
// The BLZ68 table: reference block times per route, season and fleet class and
// period, read once from the common database into a process-wide cache.

#include "DateTime.h"

#include <QString>

#include <memory>
#include <vector>

// One row of table blz68.
class TBlz68Item {
public:
    QString Von;
    QString Nach;
    int Typ = 0;         // season and fleet key
    int FZTyp = 0;       // not filled
    double BLZ68 = 0;    // reference block time in days
    TDateTime dvon = 0;  // first day of the period
    TDateTime dbis = 0;  // last day of the period

    // Von, Nach, Typ and dvon ("yyyy-mm-dd") without separators.
    QString Suchstr() const;
};

// Where the cache loads its rows from; the common-database module installs the
// implementation. LoadBlz68 returns every row ordered by Von, Nach, Typ and may
// be called from any thread.
class IBlz68Source {
public:
    virtual ~IBlz68Source() = default;
    virtual std::vector<TBlz68Item> LoadBlz68() = 0;
};

// Installs the source (nullptr removes it) and drops the cache.
void SetBlz68Source(std::shared_ptr<IBlz68Source> source);
// The installed source, or nullptr.
std::shared_ptr<IBlz68Source> Blz68Source();
// Drops the cache so that the next look-up loads the table again.
void ResetBlz68Cache();

// While one lives, an empty table is read once and then taken as empty: a long
// run of look-ups (the rebuild) does not read it again for every leg. Outside
// of it an empty table is read again by the next look-up.
class TBlz68Batch {
public:
    TBlz68Batch();
    ~TBlz68Batch();
    TBlz68Batch(const TBlz68Batch&) = delete;
    TBlz68Batch& operator=(const TBlz68Batch&) = delete;
};

// Reference block time in days of the route for fleet class k at date d; 0 when
// there is none or when k is -1; raises ENotInstalled when a look-up is due and
// no source is installed. The value of the
// latest period of the route and key that begins before d is taken. Safe to call
// from any thread.
double FindBlz68(const QString& Von, const QString& Nach, int k, TDateTime d);
