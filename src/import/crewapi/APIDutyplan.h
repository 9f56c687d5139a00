#pragma once
// The duty-plan document of the crew API: the days of a period with their
// events. Dates and times stay ISO 8601 text as the API sends them.

#include "JsonRecord.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace APIDutyplan {

// One link of an event: the address of a resource of the API. The four link
// kinds have this one field.
struct THrefClass : TJsonRecord<THrefClass> {
    QString href;

    QJsonObject ToJson() const;
    static THrefClass FromJson(const QJsonObject& aObject);
};
using TCheckInTimesClass = THrefClass;
using TCrewListClass = THrefClass;
using TFlightInfoClass = THrefClass;
using TLandingReportClass = THrefClass;

// The links of an event; a link the API did not send has an empty href.
struct T_linksClass : TJsonRecord<T_linksClass> {
    TCheckInTimesClass checkInTimes;
    TCrewListClass crewList;
    TFlightInfoClass flightInfo;
    TLandingReportClass landingReport;

    QJsonObject ToJson() const;
    static T_linksClass FromJson(const QJsonObject& aObject);
};

struct TEventAttributesClass : TJsonRecord<TEventAttributesClass> {
    double dayOfShift = 0;
    QString rotationId;

    QJsonObject ToJson() const;
    static TEventAttributesClass FromJson(const QJsonObject& aObject);
};

// One event of a day: a flight, a ground duty, a day off, a hotel stay ...
struct TEventsClass : TJsonRecord<TEventsClass> {
    T_linksClass _links;
    QString endLocation;  // airport code of the place where it ends
    QString endTime;      // ISO 8601
    double endTimeZoneOffset = 0;
    TEventAttributesClass eventAttributes;
    QString eventCategory;  // activity code
    QString eventDetails;   // flight designator, comment
    QString eventType;
    QString startLocation;
    QString startTime;  // ISO 8601
    double startTimeZoneOffset = 0;
    bool wholeDay = false;  // the event covers whole days
    // Why the event could not be read (a Boolean or a number where a place or
    // a time belongs, a list where a text belongs); empty when it was.
    // A damaged event keeps no other value and is never written back.
    QString Schaden;

    QJsonObject ToJson() const;
    // Reads an event; a value of the wrong kind leaves it damaged (Schaden)
    // instead of refusing the whole plan.
    static TEventsClass FromJson(const QJsonObject& aObject);
};

struct TRosterDay : TJsonRecord<TRosterDay> {
    QString day;  // ISO 8601 date
    std::vector<TEventsClass> events;

    QJsonObject ToJson() const;
    static TRosterDay FromJson(const QJsonObject& aObject);
};

// The root of the document.
struct TAPIDutyplan : TJsonRecord<TAPIDutyplan> {
    QString fromDate;  // first day of the period
    QString pkNumber;  // staff number
    std::vector<TRosterDay> rosterDays;
    QString toDate;  // last day of the period
    // The document has the list of days at all (an empty list is a plan
    // without duties; a document without it is no duty plan).
    bool hasRosterDays = false;

    QJsonObject ToJson() const;
    static TAPIDutyplan FromJson(const QJsonObject& aObject);
    // Reads a saved document; raises EImportError when the file cannot be
    // read or is no duty-plan document.
    static std::unique_ptr<TAPIDutyplan> LoadFromFile(const QString& aFile)
    {
        return LoadJsonRecord<TAPIDutyplan>(aFile);
    }
};

}  // namespace APIDutyplan

using APIDutyplan::TAPIDutyplan;
