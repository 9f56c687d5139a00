#pragma once
// What the globe of flown routes reads: the routes of the logbook (personal
// database), the airports at their ends, and the airport nearest a point the
// user picked (common database). Offsets are those of the zone period in force
// on the given day.

#include "DateTime.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tarv::db {

// One flown route: departure, destination and how often it was flown.
struct TFlugRoute {
    QString Von;
    QString Nach;
    int Anzahl = 0;
};

// The flown routes, most frequent first. Deadhead legs do not count; a route
// and its reverse are two routes; legs with the same airport at both ends are
// left out. Raises EDatabaseError.
QList<TFlugRoute> LadeFlugRouten(const QSqlDatabase& aPriv);

// An airport at the end of a route.
struct TRoutenAirport {
    QString Airport;  // IATA code
    QString Name;
    QString Stadt;
    QString Country;
    double Lat = 0;      // degrees north
    double Lon = 0;      // degrees west
    double UTCDiff = 0;  // the zone's offset on the day asked for (hours)
};

// The airports of the codes whose zone has a period covering aTag, by code.
// Codes without such an airport are missing from the answer. Raises EDatabaseError.
QList<TRoutenAirport> LadeRoutenAirports(const QSqlDatabase& aCom, const QStringList& aCodes, TDateTime aTag);

// The text naming the airport nearest the picked point (degrees north, degrees
// west) within 1.5 degrees: "CODE Name +h Std." with the offset relative to
// aFRADiff, then CR LF, city, ", ", country. Once one within a degree is found,
// only a briefing airport (status 1) can replace it; a distance of exactly 0
// takes no airport, nor does a pick on the zero meridian. Empty when none is
// found. Raises EDatabaseError.
QString SucheNaechstenAirport(const QSqlDatabase& aCom, double aLat, double aLon, double aFRADiff, TDateTime aTag);

// How the globe names an airport: "CODE Name +h Std." (aDiff: hours relative
// to Frankfurt), CR LF, city, ", ", country.
QString GlobusAirportText(const QString& aCode, const QString& aName, double aDiff, const QString& aStadt,
                          const QString& aCountry);

// The distance in degrees the search compares (the plane distance of the two
// coordinates); -1 for a pick exactly on the zero meridian.
double PickDistanz(double aLat, double aLon, double aRowLat, double aRowLon);

}  // namespace tarv::db
