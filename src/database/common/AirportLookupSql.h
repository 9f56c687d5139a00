#pragma once
// Airports from table "airports" of the common database (connection "tarvcomm").
// Usable from any thread: a thread other than the one that made the look-up
// reads through its own copy of the connection.

#include "ModelAirport.h"

#include <QString>

class QThread;

class TSqlAirportLookup : public IAirportLookup {
public:
    explicit TSqlAirportLookup(const QString& aConnectionName = QStringLiteral("tarvcomm"));
    ~TSqlAirportLookup() override;
    bool FindAirport(const QString& aCode, TAirportRow& aRow) override;

private:
    QString FConnectionName;
    QThread* FOwnerThread;
};
