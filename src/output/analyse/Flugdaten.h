#pragma once
// Analysis of one flight between two airports: great-circle distance, ground
// speed, and where along the route (climbing to and descending from the flight
// level) the aircraft passes from day into night or back, with night time and
// night take-off and landing. Also the night time of logbook flights for the
// per-type totals (CalcNachtzeit), safe to call from a worker thread.

#include "DateTime.h"

#include <QString>
#include <memory>

class TFlugbuchitem;
class TBasetime;

// Day/night type of a flight, in this order.
enum class TagNachtTyp { TT, TN, NN, NT, TNT, NTN };
// "Tagflug", "Tag/Nacht", "Nachtflug", "Nacht/Tag"; the three-part types by
// their first change.
QString TagNachtText(TagNachtTyp aTyp);

// One analysis. Angles in radians (and degrees in the *dg fields; longitudes
// positive to the west, as stored), distances in radians of arc on the unit
// sphere and in nautical miles and kilometres, times as date-times (UTC) and
// day fractions.
class TFlugdaten {
public:
    TFlugdaten();
    ~TFlugdaten();
    TFlugdaten(const TFlugdaten&) = delete;
    TFlugdaten& operator=(const TFlugdaten&) = delete;

    // Every field back to its initial value.
    void Clear();
    // The whole analysis. Before the call set lat1dg, lon1dg, lat2dg, lon2dg and FL.
    // Stops after the distance when the flight has no flight time and after the
    // sun times when both airports are the same place; the day/night results
    // are then the initial ones. Where the sun neither rises nor sets that day,
    // day or night comes from the sun's altitude: the analysis never raises for it.
    void CalcTime(const TFlugbuchitem& aFlug);
    // The same analysis keeping no copy of the flight (fFlug stays empty), for
    // callers that only want the results of many flights.
    void CalcTimeOhneKopie(const TFlugbuchitem& aFlug);

    std::unique_ptr<TFlugbuchitem> fFlug;  // copy of the analysed flight
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    double lat1dg = 0, lon1dg = 0, lat2dg = 0, lon2dg = 0;
    // Sunrise and sunset (UTC) at the departure on the day of the start, at the
    // destination on the day of the end, and at the last point the transition
    // search examined (at its ramped flight level); 0 where the sun neither
    // rises nor sets.
    TDateTime sunrise1 = 0, sunset1 = 0;
    TDateTime sunrise2 = 0, sunset2 = 0;
    TDateTime sunrise3 = 0, sunset3 = 0;
    double fl3 = 0;  // flight level at point 3
    double dist = 0, distnm = 0, distkm = 0;
    double Geschwnm = 0, Geschwkm = 0;  // ground speed, knots and km/h
    TDateTime NightFlight = 0;          // night time, fraction of a day
    // First change between day and night: position, UTC time, distance from the departure.
    double lat3 = 0, lon3 = 0, lat3dg = 0, lon3dg = 0;
    TDateTime Time3 = 0;
    double dist3 = 0, dist3nm = 0, dist3km = 0;
    // Second change (flights of type TNT and NTN).
    double lat4 = 0, lon4 = 0, lat4dg = 0, lon4dg = 0;
    TDateTime Time4 = 0;
    double dist4 = 0, dist4nm = 0, dist4km = 0;
    TagNachtTyp Typ = TagNachtTyp::TT;
    int TA1 = 0, TA2 = 0, TA3 = 0;  // day (1) or night (0) at take-off, landing, last point examined
    bool NachtLand = false;
    bool NachtStart = false;
    int FL = 0;              // cruise flight level (hundreds of feet)
    TDateTime flugzeit = 0;  // flight time used for the speed (fraction of a day)

    // 1 for day, 0 for night at T, from the sunrise R and sunset S of T's UTC
    // day: R < S: day strictly between them; S < R (western places, the UTC day
    // holds the evening first): day before S or after R; otherwise night.
    static int IsDayAt(TDateTime T, TDateTime R, TDateTime S);

private:
    void Classify();
    // Halves [P1, P2] (arcs along the route; P1 may lie beyond P2) towards the
    // change away from the target state until 1 nm or 1 minute is reached.
    void FindTransition(int aTarget, double P1, double P2);
    bool HasSecondTransition() const;
    void IntermediatePoint(double aDist, double& aLat, double& aLon) const;
    void Rechne(const TFlugbuchitem& aFlug);
    static const TBasetime& Referenz(const TFlugbuchitem& aFlug);
    TDateTime fStart = 0;  // UTC start of the reference times of the flight analysed
    // Sine and cosine of the places' coordinates and of the distance, for the points
    // along the route.
    struct TEnden {
        double SinLat1 = 0, CosLat1 = 0, SinLon1 = 0, CosLon1 = 0;
        double SinLat2 = 0, CosLat2 = 0, SinLon2 = 0, CosLon2 = 0;
        double SinDist = 0;
    };
    TEnden fEnden;
    // Sunrise and sunset at a point; where there is none, day or night from the
    // sun's altitude. Returns the day state at aTime.
    static int SonneAm(TDateTime aTime, double aLatDG, double aLonDG, double aFL, TDateTime& aRise, TDateTime& aSet);
};

// One airport of the coordinate list.
struct TAPObj {
    QString Iata;
    QString ICAO;
    double lat = 0;  // degrees, as stored (longitudes positive to the west)
    double lon = 0;
    bool Europa = false;
};

// The process-wide coordinate list of airports, by code regardless of case.
// It is filled on demand through the airport look-up, which reads with a
// connection of the calling thread, so the statistics worker may use it while
// the main thread works on the database. LoadAPListe forgets what it holds.
void LoadAPListe();
bool FindAPObj(const QString& aCode, TAPObj& aObj);

// Night hours of a logbook flight at flight level 340 between its airports;
// aNachtLandung tells whether it landed at night. 0 hours and no night landing
// when an airport is not known.
double CalcNachtzeit(const TFlugbuchitem& aFlug, bool& aNachtLandung);
