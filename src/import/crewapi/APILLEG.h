#pragma once
// The landing-report document of the crew API: actual times, registration and
// landing data of one leg. Times stay ISO 8601 text; the two flags are kept as
// the texts "true" and "false" (bare or quoted in the document).

#include "JsonRecord.h"

#include <QJsonObject>
#include <QString>

namespace APILLEG {

// Times the aircraft reported.
struct TAircraftClass : TJsonRecord<TAircraftClass> {
    QString in;
    QString off;
    QString on;
    QString out;

    QJsonObject ToJson() const;
    static TAircraftClass FromJson(const QJsonObject& aObject);
};

// Times the crew entered in the flight log.
struct TFlightLogClass : TJsonRecord<TFlightLogClass> {
    QString in;
    QString out;

    QJsonObject ToJson() const;
    static TFlightLogClass FromJson(const QJsonObject& aObject);
};

struct TTangoClass : TJsonRecord<TTangoClass> {
    QString off;
    QString out;

    QJsonObject ToJson() const;
    static TTangoClass FromJson(const QJsonObject& aObject);
};

struct TEventsClass : TJsonRecord<TEventsClass> {
    TAircraftClass aircraft;
    TFlightLogClass flightLog;
    TTangoClass tango;

    QJsonObject ToJson() const;
    static TEventsClass FromJson(const QJsonObject& aObject);
};

// The root of the document.
struct TAPILLEGClass : TJsonRecord<TAPILLEGClass> {
    QString departureAirport;
    QString destinationAirport;
    TEventsClass events;
    QString flightDate;  // ISO 8601
    QString flightDesignator;
    QString landingPerformed;       // "true" or "false"
    QString lowVisibilityApproach;  // "true" or "false"
    QString pkNumber;
    QString tailsign;

    QJsonObject ToJson() const;
    static TAPILLEGClass FromJson(const QJsonObject& aObject);
    // Reads a saved document; raises EImportError when the file cannot be
    // read or is no landing report.
    static std::unique_ptr<TAPILLEGClass> LoadFromFile(const QString& aFile)
    {
        return LoadJsonRecord<TAPILLEGClass>(aFile);
    }
};

}  // namespace APILLEG

using APILLEG::TAPILLEGClass;
