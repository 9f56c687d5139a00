#pragma once
// Airports with position, names, country, Europe flag and time zone, looked up by
// IATA or ICAO code through one process-wide cache that is safe to read from any
// thread.

#include "DateTime.h"
#include "ModelOrt.h"

#include <QString>
#include <utility>

// One row of the airports table as the look-up delivers it.
struct TAirportRow {
    QString AIRPKurz;  // IATA code
    QString AIRPLang;  // ICAO code
    QString Name;
    QString Stadt;
    QString Land;
    QString ISO;
    QString Timezone;
    double Lat = 0;
    double Lon = 0;
    bool Europa = false;
};

// Where airports come from (the common database, or a fake in tests).
class IAirportLookup {
public:
    virtual ~IAirportLookup() = default;
    // The row whose ICAO or IATA code equals aCode; false when there is none or
    // the database cannot be read. Called from any thread.
    virtual bool FindAirport(const QString& aCode, TAirportRow& aRow) = 0;
};

// Installs the look-up (not owned; nullptr removes it). Looking up an airport
// while none is installed raises ENotInstalled.
void SetAirportLookup(IAirportLookup* aLookup);
// The installed look-up, or nullptr.
IAirportLookup* AirportLookup();

// While one lives on a thread, GetTimeDiff2HB answers a code and date asked for
// before on that thread from memory: a long run over many rotations (the
// rebuild) asks for the same destinations again and again while airports, zones
// and profiles stay as they are. Outside of it every call works it out anew.
class TTimeDiffBatch {
public:
    TTimeDiffBatch();
    ~TTimeDiffBatch();
    TTimeDiffBatch(const TTimeDiffBatch&) = delete;
    TTimeDiffBatch& operator=(const TTimeDiffBatch&) = delete;

private:
    bool FOwn = false;
};

class TAirport : public TOrt {
public:
    TAirport();

    // The airport of an IATA or ICAO code (compared exactly); the shared empty
    // airport for a code that is not found. Never null; not freed by the caller.
    static const TAirport* GetAirport(const QString& aCode);
    static bool isEuropa(const QString& aCode);
    // Hours between the airport's and the home base's local time at the date;
    // 0 for a code that is not found, -20 for an airport without zone data.
    static double GetTimeDiff2HB(const QString& aCode, TDateTime aDate);
    // The shared empty airport.
    static const TAirport* EmptyAirport();
    // Forgets every cached airport. Only while nobody holds one (tests, a
    // replaced common database).
    static void ClearCache();

    // UTC offset of the airport's zone at the local date-time (-20 = missing).
    double GetAirpUTCDiff(TDateTime aDate) const;
    // Own offset minus the home base's offset at the date; the own offset alone
    // when either is missing. Selects the profile of the date.
    double GetTimeDiff2HomeBase(TDateTime aDate) const;
    // A UTC instant in the airport's local time; the home-base rule without zone data.
    TDateTime UTCtoLT(TDateTime aUTC) const;

    const QString& Timezone() const { return FTimeZone; }
    // Stores the zone name and its winter and summer offsets in the current day's year.
    void SetTimezone(const QString& aTZ);
    double UTCDiffWinter() const { return FUTCWinter; }
    double UTCDiffSommer() const { return FUTCSommer; }

    QString IATA;
    QString ICAO;
    QString Name;
    QString Stadt;
    QString Land;
    QString iso;
    bool Europa = false;

protected:
    QString FTimeZone;
    double FUTCWinter;
    double FUTCSommer;
};
