/*
 * Test doubles for the common database's look-ups. Each fake saves the service that was installed,
 * installs itself in its constructor and puts the saved service back in its destructor. FakeBlz68
 * differs: it installs a table source that it owns through a shared pointer. If two fakes of one
 * kind overlap, they must end in the reverse order of their construction. Each look-up answers
 * only from the rows held in memory.
 */
#include "FakeServices.h"

#include "ModelCrewlist.h"

namespace tarv::test {

FakeAirports::FakeAirports() : FPrevious(AirportLookup())
{
    // The cache is cleared before installing, so airports cached from the previous lookup are not
    // returned instead of these rows.
    TAirport::ClearCache();
    SetAirportLookup(this);
}

FakeAirports::~FakeAirports()
{
    SetAirportLookup(FPrevious);
    // The cache is cleared after the previous lookup is back, so rows of this fake do not outlive
    // it in the cache.
    TAirport::ClearCache();
}

TAirportRow AirportRow(const char* iata, const char* icao, double lat, double lon, const char* timezone, bool europa)
{
    TAirportRow r;
    r.AIRPKurz = QString::fromLatin1(iata);
    r.AIRPLang = QString::fromLatin1(icao);
    r.Name = r.AIRPKurz + QStringLiteral(" Airport");
    r.Lat = lat;
    r.Lon = lon;
    r.Timezone = QString::fromLatin1(timezone);
    r.Europa = europa;
    return r;
}

void FakeAirports::Add(const char* iata, const char* icao, double lat, double lon, const char* timezone, bool europa)
{
    FRows.append(AirportRow(iata, icao, lat, lon, timezone, europa));
}

bool FakeAirports::FindAirport(const QString& aCode, TAirportRow& aRow)
{
    for (const TAirportRow& r : FRows) {
        // Either the ICAO or the IATA code matches. If codes repeat, the row added first wins.
        if (r.AIRPLang == aCode || r.AIRPKurz == aCode) {
            aRow = r;
            return true;
        }
    }
    return false;
}

namespace {

class TableSource : public IBlz68Source {
public:
    explicit TableSource(std::vector<TBlz68Item> rows) : FRows(std::move(rows)) {}
    // Each call returns a copy of the rows.
    std::vector<TBlz68Item> LoadBlz68() override { return FRows; }

private:
    std::vector<TBlz68Item> FRows;
};

}  // namespace

FakeBlz68::FakeBlz68(std::vector<TBlz68Item> rows) : FPrevious(Blz68Source())
{
    // The shared pointer owns the source, so it stays alive as long as anything still holds it
    // through Blz68Source().
    SetBlz68Source(std::make_shared<TableSource>(std::move(rows)));
}

FakeBlz68::~FakeBlz68()
{
    SetBlz68Source(FPrevious);
}

FakeSpesen::FakeSpesen() : FPrevious(SpesenSource())
{
    SetSpesenSource(this);
}

FakeSpesen::~FakeSpesen()
{
    SetSpesenSource(FPrevious);
}

bool FakeSpesen::FindAirport(const QString& aIATA, TSpesenAirport& aRow)
{
    const auto it = Airports.constFind(aIATA);
    if (it == Airports.constEnd())
        return false;
    aRow = *it;
    return true;
}

bool FakeSpesen::FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates)
{
    const auto table = Jahre.constFind(aTable);
    // Both the table and the country must be present. Otherwise the result is false and aRates is
    // left untouched.
    if (table == Jahre.constEnd() || !table->contains(aLandCode))
        return false;
    aRates = table->value(aLandCode);
    return true;
}

FakeUmlaufStore::FakeUmlaufStore() : FPrevious(UmlaufStore())
{
    SetUmlaufStore(this);
}

FakeUmlaufStore::~FakeUmlaufStore()
{
    SetUmlaufStore(FPrevious);
}

std::unique_ptr<TCrewList> FakeUmlaufStore::MonthCrewlist(const TFlugbuchitem*, const TFlugbuchitem*,
                                                          const TFlugbuchitem*)
{
    // Each call returns an empty crew list, whatever entries are passed.
    return std::make_unique<TCrewList>();
}

}  // namespace tarv::test
