#pragma once
// Stand-ins for the common database's look-ups, each installed for the lifetime
// of the object; the one installed before is put back at the end.

#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelBLZ68.h"
#include "ModelBaseUmlauf.h"
#include "Spesensatz.h"

#include <QList>
#include <QMap>
#include <memory>
#include <vector>

namespace tarv::test {

// A row of the airports table (latitude north positive, longitude west
// positive), named "<IATA> Airport".
TAirportRow AirportRow(const char* iata, const char* icao, double lat, double lon, const char* timezone, bool europa);

// An airports table in memory; the airport cache is emptied on both ends.
// Without rows every code is unknown, as a place the common database does not
// know.
class FakeAirports : public IAirportLookup {
public:
    FakeAirports();
    ~FakeAirports() override;
    FakeAirports(const FakeAirports&) = delete;
    FakeAirports& operator=(const FakeAirports&) = delete;

    // Adds a row (latitude north positive, longitude west positive).
    void Add(const char* iata, const char* icao, double lat, double lon, const char* timezone, bool europa);
    bool FindAirport(const QString& aCode, TAirportRow& aRow) override;

private:
    QList<TAirportRow> FRows;
    IAirportLookup* FPrevious;
};

// A BLZ68 table in memory (no rows: no route has a reference block time).
class FakeBlz68 {
public:
    explicit FakeBlz68(std::vector<TBlz68Item> rows = {});
    ~FakeBlz68();
    FakeBlz68(const FakeBlz68&) = delete;
    FakeBlz68& operator=(const FakeBlz68&) = delete;

private:
    std::shared_ptr<IBlz68Source> FPrevious;
};

// Per-diem rate tables in memory (no rows: every airport unknown).
class FakeSpesen : public ISpesenSource {
public:
    FakeSpesen();
    ~FakeSpesen() override;
    FakeSpesen(const FakeSpesen&) = delete;
    FakeSpesen& operator=(const FakeSpesen&) = delete;

    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override;
    bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) override;

    QMap<QString, TSpesenAirport> Airports;            // by IATA code
    QMap<QString, QMap<QString, TSpesenRates>> Jahre;  // table, country code

private:
    ISpesenSource* FPrevious;
};

// An empty logbook behind the rotations: a rotation made in memory finds no
// stored entries, rows or crews.
class FakeUmlaufStore : public IUmlaufStore {
public:
    FakeUmlaufStore();
    ~FakeUmlaufStore() override;
    FakeUmlaufStore(const FakeUmlaufStore&) = delete;
    FakeUmlaufStore& operator=(const FakeUmlaufStore&) = delete;

    bool FindUmlauf(TDateTime, TDateTime, TUmlaufRow&) override { return false; }
    std::vector<TFlugdatEintrag> LoadFluege(TDateTime, TDateTime, bool& aHasTyp) override
    {
        aHasTyp = true;
        return {};
    }
    bool InsertUmlauf(const TUmlaufRow&) override { return false; }
    std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem*, const TFlugbuchitem*, const TFlugbuchitem*) override;

private:
    IUmlaufStore* FPrevious;
};

// A common database that is not connected: no registration has a type, no
// delay code a text.
class FakeFlugbuchLookup : public IFlugbuchCommonLookup {
public:
    FakeFlugbuchLookup() : FPrevious(FlugbuchCommonLookup()) { SetFlugbuchCommonLookup(this); }
    ~FakeFlugbuchLookup() override { SetFlugbuchCommonLookup(FPrevious); }
    FakeFlugbuchLookup(const FakeFlugbuchLookup&) = delete;
    FakeFlugbuchLookup& operator=(const FakeFlugbuchLookup&) = delete;

    bool Available() override { return false; }
    QString FindMuster(const QString&, TDateTime) override { return {}; }
    QString Finddelay(const QString&) override { return {}; }

private:
    IFlugbuchCommonLookup* FPrevious;
};

}  // namespace tarv::test
