/*
 * Converts the crew-list document between JSON and the APICrewList structs. Each ToJson writes its
 * fields under their JSON key names, nesting each member's inbound and onward flight and the
 * member array. Each FromJson reads the same keys back through JsonField, with JsonText,
 * JsonNumber, JsonObject or JsonArray.
 */
#include "APICrewList.h"

#include <QJsonArray>

namespace APICrewList {

QJsonObject TMemberFlight::ToJson() const
{
    return {{QStringLiteral("dutyCode"), dutyCode},
            {QStringLiteral("flightDate"), flightDate},
            {QStringLiteral("flightDesignator"), flightDesignator},
            {QStringLiteral("legSequenceNo"), legSequenceNo}};
}
TMemberFlight TMemberFlight::FromJson(const QJsonObject& aObject)
{
    TMemberFlight r;
    r.dutyCode = JsonText(JsonField(aObject, "dutyCode"));
    r.flightDate = JsonText(JsonField(aObject, "flightDate"));
    r.flightDesignator = JsonText(JsonField(aObject, "flightDesignator"));
    r.legSequenceNo = JsonNumber(JsonField(aObject, "legSequenceNo"));
    return r;
}
TExFlightClass TExFlightClass::FromJson(const QJsonObject& aObject)
{
    TExFlightClass r;
    // Only the TMemberFlight base is assigned, so both flight classes share one reader and their
    // TJsonRecord part stays default.
    static_cast<TMemberFlight&>(r) = TMemberFlight::FromJson(aObject);
    return r;
}
TToFlightClass TToFlightClass::FromJson(const QJsonObject& aObject)
{
    TToFlightClass r;
    static_cast<TMemberFlight&>(r) = TMemberFlight::FromJson(aObject);
    return r;
}

QJsonObject TCrewMember::ToJson() const
{
    // The order of the pairs here does not matter, because QJsonObject keeps its keys sorted.
    return {{QStringLiteral("courseNumber"), courseNumber}, {QStringLiteral("crewPosition"), crewPosition},
            {QStringLiteral("dutyCode"), dutyCode},         {QStringLiteral("exFlight"), exFlight.ToJson()},
            {QStringLiteral("firstName"), firstName},       {QStringLiteral("lastName"), lastName},
            {QStringLiteral("pkNumber"), pkNumber},         {QStringLiteral("posPrefix"), posPrefix},
            {QStringLiteral("toFlight"), toFlight.ToJson()}};
}
TCrewMember TCrewMember::FromJson(const QJsonObject& aObject)
{
    TCrewMember r;
    // courseNumber is a number in JSON and a double here, like legSequenceNo.
    r.courseNumber = JsonNumber(JsonField(aObject, "courseNumber"));
    r.crewPosition = JsonText(JsonField(aObject, "crewPosition"));
    r.dutyCode = JsonText(JsonField(aObject, "dutyCode"));
    r.exFlight = TExFlightClass::FromJson(JsonObject(JsonField(aObject, "exFlight")));
    r.firstName = JsonText(JsonField(aObject, "firstName"));
    r.lastName = JsonText(JsonField(aObject, "lastName"));
    r.pkNumber = JsonText(JsonField(aObject, "pkNumber"));
    r.posPrefix = JsonText(JsonField(aObject, "posPrefix"));
    r.toFlight = TToFlightClass::FromJson(JsonObject(JsonField(aObject, "toFlight")));
    return r;
}

QJsonObject TAPICrewlist::ToJson() const
{
    QJsonArray members;
    // Members are written in vector order, which is the order FromJson read them in.
    for (const TCrewMember& m : crewMembers)
        members.append(m.ToJson());
    return {{QStringLiteral("arrivalAirport"), arrivalAirport},
            {QStringLiteral("crewMembers"), members},
            {QStringLiteral("departureAirport"), departureAirport},
            {QStringLiteral("flightDate"), flightDate},
            {QStringLiteral("flightDesignator"), flightDesignator}};
}
TAPICrewlist TAPICrewlist::FromJson(const QJsonObject& aObject)
{
    TAPICrewlist r;
    r.arrivalAirport = JsonText(JsonField(aObject, "arrivalAirport"));
    // Each array element goes through JsonObject before TCrewMember::FromJson, and the array order
    // is kept.
    for (const QJsonValue& m : JsonArray(JsonField(aObject, "crewMembers")))
        r.crewMembers.push_back(TCrewMember::FromJson(JsonObject(m)));
    r.departureAirport = JsonText(JsonField(aObject, "departureAirport"));
    r.flightDate = JsonText(JsonField(aObject, "flightDate"));
    r.flightDesignator = JsonText(JsonField(aObject, "flightDesignator"));
    return r;
}

}  // namespace APICrewList
