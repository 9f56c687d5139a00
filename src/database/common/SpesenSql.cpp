/*
 * Reads per-diem rates from the common database through the named connection. FindAirport looks up
 * one airport's row in table spesen, and FindJahr looks up one country's row in a yearly table.
 * Each call opens its own query, and both hand the row's four rates to ReadRates.
 */
#include "SpesenSql.h"

#include "CommonSchema.h"
#include "DataAccess.h"

using namespace tarv::db;

namespace {

// Reads the current row of a query that is already open, so it must only be called after IsEmpty
// was checked.
TSpesenRates ReadRates(const TQuery& q)
{
    TSpesenRates r;
    r.SP814 = q.AsFloat(QStringLiteral("SP814"));
    r.SP1424 = q.AsFloat(QStringLiteral("SP1424"));
    r.SP24 = q.AsFloat(QStringLiteral("SP24"));
    r.SPNacht = q.AsFloat(QStringLiteral("SPNacht"));
    return r;
}

}  // namespace

TSqlSpesenSource::TSqlSpesenSource(const QString& aConnectionName) : FConnectionName(aConnectionName) {}

bool TSqlSpesenSource::FindAirport(const QString& aIATA, TSpesenAirport& aRow)
{
    TQuery q(SqliteConnection(FConnectionName));
    q.Add(QStringLiteral("select * from spesen where iata = :piata"));
    q.ParamByName(QStringLiteral("piata"), aIATA);
    q.Open();
    // No match returns false and leaves aRow as the caller passed it; when several rows match,
    // only the first is read.
    if (q.IsEmpty())
        return false;
    aRow.Land = q.AsString(QStringLiteral("Land"));
    aRow.Country = q.AsString(QStringLiteral("Country"));
    aRow.Landcode = q.AsString(QStringLiteral("Landcode"));
    aRow.Europa = q.AsBoolean(QStringLiteral("Europa"));
    aRow.Rates = ReadRates(q);
    return true;
}

bool TSqlSpesenSource::FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates)
{
    // The table name is part of the statement text: only names of the schema.
    if (!SpesenYearTables().contains(aTable))
        return false;
    TQuery q(SqliteConnection(FConnectionName));
    q.Add(QStringLiteral("select * from ") + aTable + QStringLiteral(" where LandCode = :pcode"));
    q.ParamByName(QStringLiteral("pcode"), aLandCode);
    q.Open();
    // As in FindAirport, a miss leaves aRates unchanged.
    if (q.IsEmpty())
        return false;
    aRates = ReadRates(q);
    return true;
}
