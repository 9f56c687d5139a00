/*
 * Reads what the route globe draws. LadeFlugRouten counts the flown legs per departure and
 * destination in the personal database. LadeRoutenAirports fetches position and zone offset for
 * the codes at the ends of those routes, and SucheNaechstenAirport finds the airport nearest a
 * picked point. Both common-database reads join airports with the zone period covering the given
 * day, binding that same day for both bounds.
 */
#include "GlobusRouten.h"

#include "CommonUtils.h"
#include "DataAccess.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace tarv::db {

namespace {

// Bound values per statement; far below SQLite's limit.
constexpr int kCodesPerQuery = 400;

// The half-width of the box the search reads, and how near a hit must be.
constexpr double kSuchBox = 1.8;
// A hit within 1.5 differs by less than 1.5 in each coordinate, so the 1.8 box around the pick
// never cuts one off.
constexpr double kSuchWeite = 1.5;

}  // namespace

QString GlobusAirportText(const QString& aCode, const QString& aName, double aDiff, const QString& aStadt,
                          const QString& aCountry)
{
    return aCode + QLatin1Char(' ') + aName + QLatin1Char(' ') + FormatUTCOffset(aDiff, TNoUnit::No) +
           QStringLiteral("\r\n") + aStadt + QStringLiteral(", ") + aCountry;
}

QList<TFlugRoute> LadeFlugRouten(const QSqlDatabase& aPriv)
{
    TQuery q(aPriv);
    q.Add(QStringLiteral("SELECT Von, Nach, COUNT(Von) AS Anzahl FROM flugdat"));
    // A leg counts when its DH column holds "N" or 0; any other value leaves it out.
    q.Add(QStringLiteral("WHERE (Von <> Nach) AND ((DH = :pflown) OR (DH = 0))"));
    q.Add(QStringLiteral("GROUP BY Von, Nach"));
    q.Add(QStringLiteral("ORDER BY Anzahl DESC, Von, Nach"));
    q.ParamByName(QStringLiteral("pflown"), QStringLiteral("N"));
    q.Open();
    QList<TFlugRoute> result;
    for (q.First(); !q.Eof(); q.Next())
        result << TFlugRoute{q.AsString(QStringLiteral("Von")), q.AsString(QStringLiteral("Nach")),
                             std::max(1, q.AsInteger(QStringLiteral("Anzahl")))};
    return result;
}

QList<TRoutenAirport> LadeRoutenAirports(const QSqlDatabase& aCom, const QStringList& aCodes, TDateTime aTag)
{
    // Duplicates are removed and the list is sorted so each code is bound once; 950 codes, for
    // instance, make three queries of 400, 400 and 150 codes.
    QStringList codes = aCodes;
    codes.removeDuplicates();
    codes.sort();
    // Keyed by code, so the result comes out in code order whichever batch a code came from.
    QMap<QString, TRoutenAirport> byCode;
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerQuery) {
        const QStringList part = codes.mid(from, kCodesPerQuery);
        TQuery q(aCom);
        q.Add(QStringLiteral("SELECT a.AIRPKurz, a.Name, a.Stadt, a.country, a.lat, a.lon, t.diff"));
        q.Add(QStringLiteral("FROM airports a, tz t"));
        // A zone period covers the day when it starts on or before it and ends after it.
        q.Add(QStringLiteral("WHERE (a.tz = t.tz) AND (t.start <= :pstart) AND (t.ende > :pende)"));
        QStringList names;
        for (qsizetype i = 0; i < part.size(); ++i)
            names << QStringLiteral(":c%1").arg(i);
        q.Add(QStringLiteral("AND (a.AIRPKurz IN (") + names.join(QStringLiteral(", ")) + QStringLiteral("))"));
        q.Add(QStringLiteral("ORDER BY a.AIRPKurz"));
        q.ParamByName(QStringLiteral("pstart"), DateTimeValue(aTag));
        q.ParamByName(QStringLiteral("pende"), DateTimeValue(aTag));
        for (qsizetype i = 0; i < part.size(); ++i)
            q.ParamByName(names.at(i), part.at(i));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            TRoutenAirport a;
            a.Airport = q.AsString(QStringLiteral("AIRPKurz"));
            if (byCode.contains(a.Airport))
                continue;  // the first row of a code, as the route drawing takes it
            a.Name = q.AsString(QStringLiteral("Name"));
            a.Stadt = q.AsString(QStringLiteral("Stadt"));
            a.Country = q.AsString(QStringLiteral("country"));
            a.Lat = q.AsFloat(QStringLiteral("lat"));
            a.Lon = q.AsFloat(QStringLiteral("lon"));
            a.UTCDiff = q.AsFloat(QStringLiteral("diff"));
            byCode.insert(a.Airport, a);
        }
    }
    return byCode.values();
}

double PickDistanz(double aLat, double aLon, double aRowLat, double aRowLon)
{
    // The search accepts only distances above 0, so this -1 makes it find nothing for such a pick.
    if (aLon == 0)
        return -1;
    return std::sqrt((aLat - aRowLat) * (aLat - aRowLat) + (aLon - aRowLon) * (aLon - aRowLon));
}

QString SucheNaechstenAirport(const QSqlDatabase& aCom, double aLat, double aLon, double aFRADiff, TDateTime aTag)
{
    TQuery q(aCom);
    q.Add(QStringLiteral("SELECT l.AIRPKurz, l.Name, l.Stadt, l.country, l.Lat, l.Lon, l.Status, t.diff"));
    q.Add(QStringLiteral("FROM airports l, tz t"));
    q.Add(QStringLiteral("WHERE (l.Lat > :platmin) AND (l.Lat < :platmax)"));
    q.Add(QStringLiteral("AND (l.Lon > :plonmin) AND (l.Lon < :plonmax)"));
    q.Add(QStringLiteral("AND (l.tz = t.tz) AND (t.start <= :pstart) AND (t.ende > :pende)"));
    // Rows are visited by Status, highest first, then by code; a hit replaces the best only when
    // strictly nearer, so an equally near later row never displaces an earlier one.
    q.Add(QStringLiteral("ORDER BY l.Status DESC, l.AIRPKurz"));
    q.ParamByName(QStringLiteral("platmin"), aLat - kSuchBox);
    q.ParamByName(QStringLiteral("platmax"), aLat + kSuchBox);
    q.ParamByName(QStringLiteral("plonmin"), aLon - kSuchBox);
    q.ParamByName(QStringLiteral("plonmax"), aLon + kSuchBox);
    q.ParamByName(QStringLiteral("pstart"), DateTimeValue(aTag));
    q.ParamByName(QStringLiteral("pende"), DateTimeValue(aTag));
    q.Open();
    QString result;
    // Starts above any possible hit, since a hit must lie under 1.5.
    double best = 10000;
    for (q.First(); !q.Eof(); q.Next()) {
        const double d = PickDistanz(aLat, aLon, q.AsFloat(QStringLiteral("Lat")), q.AsFloat(QStringLiteral("Lon")));
        if (!(d > 0 && d < kSuchWeite && d < best))
            continue;
        // Once the best hit is within one degree, only a status-1 row may replace it: with a best
        // of 0.8, a nearer status-0 row at 0.5 is skipped, while a status-1 row at 0.5 is taken.
        if (q.AsInteger(QStringLiteral("Status")) != 1 && best <= 1)
            continue;
        best = d;
        // The offset is the zone's minus aFRADiff: a zone at 3 with aFRADiff 1 gives 2.
        result = GlobusAirportText(q.AsString(QStringLiteral("AIRPKurz")), q.AsString(QStringLiteral("Name")),
                                   q.AsFloat(QStringLiteral("diff")) - aFRADiff, q.AsString(QStringLiteral("Stadt")),
                                   q.AsString(QStringLiteral("country")));
    }
    return result;
}

}  // namespace tarv::db
