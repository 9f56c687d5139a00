/*
 * Converts the crew API's duty plan between JSON and the APIDutyplan structs. A plan holds roster
 * days, a day holds events, and an event holds its attributes and its links, each a single href.
 * FromJson builds these levels top-down through the JsonRecord helpers, and ToJson writes them
 * back under the same keys. An EImportError while reading one event is caught in that event's
 * reader, so the plan still loads and that event carries the message in Schaden.
 */
#include "APIDutyplan.h"

#include <QJsonArray>

namespace APIDutyplan {

QJsonObject THrefClass::ToJson() const
{
    return {{QStringLiteral("href"), href}};
}
THrefClass THrefClass::FromJson(const QJsonObject& aObject)
{
    THrefClass r;
    r.href = JsonText(JsonField(aObject, "href"));
    return r;
}

QJsonObject T_linksClass::ToJson() const
{
    return {{QStringLiteral("checkInTimes"), checkInTimes.ToJson()},
            {QStringLiteral("crewList"), crewList.ToJson()},
            {QStringLiteral("flightInfo"), flightInfo.ToJson()},
            {QStringLiteral("landingReport"), landingReport.ToJson()}};
}
T_linksClass T_linksClass::FromJson(const QJsonObject& aObject)
{
    T_linksClass r;
    // Each of the four links is an object with one href, read by the same THrefClass reader.
    r.checkInTimes = THrefClass::FromJson(JsonObject(JsonField(aObject, "checkInTimes")));
    r.crewList = THrefClass::FromJson(JsonObject(JsonField(aObject, "crewList")));
    r.flightInfo = THrefClass::FromJson(JsonObject(JsonField(aObject, "flightInfo")));
    r.landingReport = THrefClass::FromJson(JsonObject(JsonField(aObject, "landingReport")));
    return r;
}

QJsonObject TEventAttributesClass::ToJson() const
{
    return {{QStringLiteral("dayOfShift"), dayOfShift}, {QStringLiteral("rotationId"), rotationId}};
}
TEventAttributesClass TEventAttributesClass::FromJson(const QJsonObject& aObject)
{
    TEventAttributesClass r;
    r.dayOfShift = JsonNumber(JsonField(aObject, "dayOfShift"));
    r.rotationId = JsonText(JsonField(aObject, "rotationId"));
    return r;
}

QJsonObject TEventsClass::ToJson() const
{
    return {{QStringLiteral("_links"), _links.ToJson()},
            {QStringLiteral("endLocation"), endLocation},
            {QStringLiteral("endTime"), endTime},
            {QStringLiteral("endTimeZoneOffset"), endTimeZoneOffset},
            {QStringLiteral("eventAttributes"), eventAttributes.ToJson()},
            {QStringLiteral("eventCategory"), eventCategory},
            {QStringLiteral("eventDetails"), eventDetails},
            {QStringLiteral("eventType"), eventType},
            {QStringLiteral("startLocation"), startLocation},
            {QStringLiteral("startTime"), startTime},
            {QStringLiteral("startTimeZoneOffset"), startTimeZoneOffset},
            {QStringLiteral("wholeDay"), wholeDay}};
}
TEventsClass TEventsClass::FromJson(const QJsonObject& aObject)
{
    TEventsClass r;
    // Every field is read inside the try, so a wrong value in any of them is caught for this event
    // alone.
    try {
        r._links = T_linksClass::FromJson(JsonObject(JsonField(aObject, "_links")));
        r.endLocation = JsonNurText(JsonField(aObject, "endLocation"));
        r.endTime = JsonNurText(JsonField(aObject, "endTime"));
        r.endTimeZoneOffset = JsonNumber(JsonField(aObject, "endTimeZoneOffset"));
        r.eventAttributes = TEventAttributesClass::FromJson(JsonObject(JsonField(aObject, "eventAttributes")));
        r.eventCategory = JsonText(JsonField(aObject, "eventCategory"));
        r.eventDetails = JsonText(JsonField(aObject, "eventDetails"));
        r.eventType = JsonText(JsonField(aObject, "eventType"));
        r.startLocation = JsonNurText(JsonField(aObject, "startLocation"));
        r.startTime = JsonNurText(JsonField(aObject, "startTime"));
        r.startTimeZoneOffset = JsonNumber(JsonField(aObject, "startTimeZoneOffset"));
        r.wholeDay = JsonBool(JsonField(aObject, "wholeDay"));
    } catch (const EImportError& e) {
        // A value of the wrong kind damages this event, not the plan.
        r = TEventsClass();
        // Set after the reset, so a damaged event holds only the message; fields read before the
        // failing one are discarded.
        r.Schaden = e.Message();
    }
    return r;
}

QJsonObject TRosterDay::ToJson() const
{
    QJsonArray list;
    for (const TEventsClass& e : events)
        list.append(e.ToJson());
    return {{QStringLiteral("day"), day}, {QStringLiteral("events"), list}};
}
TRosterDay TRosterDay::FromJson(const QJsonObject& aObject)
{
    TRosterDay r;
    r.day = JsonText(JsonField(aObject, "day"));
    // Events keep their array order, and a damaged event stays in its place in the list.
    for (const QJsonValue& e : JsonArray(JsonField(aObject, "events")))
        r.events.push_back(TEventsClass::FromJson(JsonObject(e)));
    return r;
}

QJsonObject TAPIDutyplan::ToJson() const
{
    QJsonArray days;
    for (const TRosterDay& d : rosterDays)
        days.append(d.ToJson());
    // rosterDays is always written, as an empty array too, so a plan read without that key is
    // written back with one; hasRosterDays is not consulted here.
    return {{QStringLiteral("fromDate"), fromDate},
            {QStringLiteral("pkNumber"), pkNumber},
            {QStringLiteral("rosterDays"), days},
            {QStringLiteral("toDate"), toDate}};
}
TAPIDutyplan TAPIDutyplan::FromJson(const QJsonObject& aObject)
{
    TAPIDutyplan r;
    r.fromDate = JsonText(JsonField(aObject, "fromDate"));
    r.pkNumber = JsonText(JsonField(aObject, "pkNumber"));
    // Tested on the raw object before JsonField, so a plan without the key can be told apart from
    // one with an empty array, which rosterDays alone cannot show.
    r.hasRosterDays = aObject.contains(QLatin1String("rosterDays"));
    for (const QJsonValue& d : JsonArray(JsonField(aObject, "rosterDays")))
        r.rosterDays.push_back(TRosterDay::FromJson(JsonObject(d)));
    r.toDate = JsonText(JsonField(aObject, "toDate"));
    return r;
}

}  // namespace APIDutyplan
