#pragma once
// The per-diem rate tables of the common database: table spesen (one row per
// airport) and the yearly tables (one row per country).

#include "Spesensatz.h"

#include <QString>

class TSqlSpesenSource : public ISpesenSource {
public:
    // The rates of the named connection (the common database by default).
    explicit TSqlSpesenSource(const QString& aConnectionName = QStringLiteral("tarvcomm"));

    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override;
    // Only the known yearly tables are read; any other name finds nothing.
    bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) override;

private:
    QString FConnectionName;
};
