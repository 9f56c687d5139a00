#include "ModelAirport.h"

#include "InstallPoint.h"
#include "ModelAktuell.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"
#include "ModelTimezone.h"

#include <QHash>
#include <QMutex>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

TInstallPoint<IAirportLookup> gLookup("IAirportLookup");

struct TAirportCache {
    QMutex Mutex;
    QHash<QString, std::shared_ptr<TAirport>> Airports;
};

TAirportCache& Cache()
{
    static TAirportCache* cache = new TAirportCache();
    return *cache;
}

// Loads the airport of a code; nullptr when the code is not in the table.
std::shared_ptr<TAirport> LoadAirport(const QString& aCode)
{
    TAirportRow row;
    if (!gLookup.Require().FindAirport(aCode, row))
        return nullptr;
    auto airport = std::make_shared<TAirport>();
    airport->IATA = row.AIRPKurz;
    airport->ICAO = row.AIRPLang;
    airport->SetLat(row.Lat);
    airport->SetLon(row.Lon);
    airport->Name = row.Name;
    airport->Stadt = row.Stadt;
    airport->Land = row.Land;
    airport->iso = row.ISO;
    airport->Europa = row.Europa;
    if (!row.Timezone.isEmpty())
        airport->SetTimezone(row.Timezone);
    if (airport->IATA != aCode && airport->ICAO != aCode)
        return nullptr;
    return airport;
}

}  // namespace

void SetAirportLookup(IAirportLookup* aLookup)
{
    gLookup.Set(aLookup);
}

IAirportLookup* AirportLookup()
{
    return gLookup.Get();
}

TAirport::TAirport() : FUTCWinter(KeinUTCOffset), FUTCSommer(KeinUTCOffset) {}

const TAirport* TAirport::EmptyAirport()
{
    static const TAirport* empty = new TAirport();
    return empty;
}

const TAirport* TAirport::GetAirport(const QString& aCode)
{
    // A duty without place has no airport; an empty code must not pick up a
    // table row whose other code happens to be empty.
    if (aCode.isEmpty())
        return EmptyAirport();
    TAirportCache& cache = Cache();
    QMutexLocker lock(&cache.Mutex);
    auto it = cache.Airports.constFind(aCode);
    if (it != cache.Airports.constEnd())
        return it->get();
    std::shared_ptr<TAirport> airport = LoadAirport(aCode);
    if (!airport)
        return EmptyAirport();
    cache.Airports.insert(aCode, airport);
    return airport.get();
}

void TAirport::ClearCache()
{
    TAirportCache& cache = Cache();
    QMutexLocker lock(&cache.Mutex);
    cache.Airports.clear();
}

bool TAirport::isEuropa(const QString& aCode)
{
    return GetAirport(aCode)->Europa;
}

namespace {
// The differences of the batch living on this thread, by code and date.
thread_local QHash<QPair<QString, double>, double>* gTimeDiffs = nullptr;
}  // namespace

TTimeDiffBatch::TTimeDiffBatch()
{
    if (!gTimeDiffs) {
        gTimeDiffs = new QHash<QPair<QString, double>, double>();
        FOwn = true;
    }
}

TTimeDiffBatch::~TTimeDiffBatch()
{
    if (FOwn) {
        delete gTimeDiffs;
        gTimeDiffs = nullptr;
    }
}

double TAirport::GetTimeDiff2HB(const QString& aCode, TDateTime aDate)
{
    // The current home base is part of the key: it answers for a date before the
    // first profile.
    QString key;
    if (gTimeDiffs) {
        key = aCode + QLatin1Char('\x1f') + AktHomebase;
        const auto it = gTimeDiffs->constFind(qMakePair(key, aDate));
        if (it != gTimeDiffs->constEnd())
            return *it;
    }
    const TAirport* airport = GetAirport(aCode);
    const double diff = airport == EmptyAirport() ? 0 : airport->GetTimeDiff2HomeBase(aDate);
    if (gTimeDiffs)
        gTimeDiffs->insert(qMakePair(key, aDate), diff);
    return diff;
}

double TAirport::GetAirpUTCDiff(TDateTime aDate) const
{
    return TimezoneList().GetUTCDiff(FTimeZone, aDate);
}

double TAirport::GetTimeDiff2HomeBase(TDateTime aDate) const
{
    const double a = GetAirpUTCDiff(aDate);
    // The home base valid at aDate; the caller's profile stays current.
    TProfilRestorer profil;
    SelectProfil(aDate);
    const double h = GetAirport(AktHomebase)->GetAirpUTCDiff(aDate);
    if (a != KeinUTCOffset && h != KeinUTCOffset)
        return a - h;
    return a;
}

TDateTime TAirport::UTCtoLT(TDateTime aUTC) const
{
    // The offset in force at that very instant, so that the hour around a change
    // comes out right.
    const double a = TimezoneList().GetUTCDiffAtUTC(FTimeZone, aUTC);
    if (a == KeinUTCOffset)
        return UTCToLT(aUTC);
    return std::round((aUTC + a / HoursPerDay) * MSecsPerDay) / MSecsPerDay;
}

void TAirport::SetTimezone(const QString& aTZ)
{
    FTimeZone = aTZ;
    const int year = YearOf(GAktuell().AktDay());
    FUTCWinter = TimezoneList().GetUTCWinter(aTZ, year);
    FUTCSommer = TimezoneList().GetUTCSommer(aTZ, year);
}
