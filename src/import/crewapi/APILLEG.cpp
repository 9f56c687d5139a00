/*
 * Converts the landing-report records to and from JSON objects, each field under a key of its own
 * name. Reading goes from the root down: each FromJson fetches its keys with JsonField, turns
 * nested values into objects with JsonObject and hands them to the nested record's FromJson, and
 * reads every leaf with JsonText. Writing mirrors this, each ToJson embedding the ToJson of its
 * nested records.
 */
#include "APILLEG.h"

namespace APILLEG {

QJsonObject TAircraftClass::ToJson() const
{
    // Every key is written, an empty text as an empty string, so a record read from a document
    // without some key writes that key back, present and empty.
    return {{QStringLiteral("in"), in},
            {QStringLiteral("off"), off},
            {QStringLiteral("on"), on},
            {QStringLiteral("out"), out}};
}
TAircraftClass TAircraftClass::FromJson(const QJsonObject& aObject)
{
    TAircraftClass r;
    // A missing key or null gives an empty text, a bare Boolean gives "true" or "false", and a
    // number gives its shortest form; an object or an array raises EImportError.
    r.in = JsonText(JsonField(aObject, "in"));
    r.off = JsonText(JsonField(aObject, "off"));
    r.on = JsonText(JsonField(aObject, "on"));
    r.out = JsonText(JsonField(aObject, "out"));
    return r;
}

QJsonObject TFlightLogClass::ToJson() const
{
    return {{QStringLiteral("in"), in}, {QStringLiteral("out"), out}};
}
TFlightLogClass TFlightLogClass::FromJson(const QJsonObject& aObject)
{
    TFlightLogClass r;
    r.in = JsonText(JsonField(aObject, "in"));
    r.out = JsonText(JsonField(aObject, "out"));
    return r;
}

QJsonObject TTangoClass::ToJson() const
{
    return {{QStringLiteral("off"), off}, {QStringLiteral("out"), out}};
}
TTangoClass TTangoClass::FromJson(const QJsonObject& aObject)
{
    TTangoClass r;
    r.off = JsonText(JsonField(aObject, "off"));
    r.out = JsonText(JsonField(aObject, "out"));
    return r;
}

QJsonObject TEventsClass::ToJson() const
{
    return {{QStringLiteral("aircraft"), aircraft.ToJson()},
            {QStringLiteral("flightLog"), flightLog.ToJson()},
            {QStringLiteral("tango"), tango.ToJson()}};
}
TEventsClass TEventsClass::FromJson(const QJsonObject& aObject)
{
    TEventsClass r;
    // A missing or null "events" gives an empty object, so all its times stay empty; any other
    // value that is not an object raises EImportError.
    r.aircraft = TAircraftClass::FromJson(JsonObject(JsonField(aObject, "aircraft")));
    r.flightLog = TFlightLogClass::FromJson(JsonObject(JsonField(aObject, "flightLog")));
    r.tango = TTangoClass::FromJson(JsonObject(JsonField(aObject, "tango")));
    return r;
}

QJsonObject TAPILLEGClass::ToJson() const
{
    // The two flags go out as the texts held, so a bare literal that was read in comes back
    // quoted.
    return {{QStringLiteral("departureAirport"), departureAirport},
            {QStringLiteral("destinationAirport"), destinationAirport},
            {QStringLiteral("events"), events.ToJson()},
            {QStringLiteral("flightDate"), flightDate},
            {QStringLiteral("flightDesignator"), flightDesignator},
            {QStringLiteral("landingPerformed"), landingPerformed},
            {QStringLiteral("lowVisibilityApproach"), lowVisibilityApproach},
            {QStringLiteral("pkNumber"), pkNumber},
            {QStringLiteral("tailsign"), tailsign}};
}
TAPILLEGClass TAPILLEGClass::FromJson(const QJsonObject& aObject)
{
    TAPILLEGClass r;
    r.departureAirport = JsonText(JsonField(aObject, "departureAirport"));
    r.destinationAirport = JsonText(JsonField(aObject, "destinationAirport"));
    r.events = TEventsClass::FromJson(JsonObject(JsonField(aObject, "events")));
    r.flightDate = JsonText(JsonField(aObject, "flightDate"));
    r.flightDesignator = JsonText(JsonField(aObject, "flightDesignator"));
    r.landingPerformed = JsonText(JsonField(aObject, "landingPerformed"));
    r.lowVisibilityApproach = JsonText(JsonField(aObject, "lowVisibilityApproach"));
    r.pkNumber = JsonText(JsonField(aObject, "pkNumber"));
    r.tailsign = JsonText(JsonField(aObject, "tailsign"));
    return r;
}

}  // namespace APILLEG
