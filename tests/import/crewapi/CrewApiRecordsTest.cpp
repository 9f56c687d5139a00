// The crew API's three documents as records: what is written reads back the
// same, keys follow the field names ("_links" included), and what the API
// sends loosely (quoted Booleans, bare flags, missing parts, unknown keys) is
// read the way the importers rely on.

#include "APICrewList.h"
#include "APIDutyplan.h"
#include "APILLEG.h"
#include "ApiZeit.h"
#include "Importer.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QJsonDocument>

namespace {

// Builds one plan of one day with one event whose fields are all set, the four links included, so
// that writing it puts every key in the text; an end offset of -240 against a start offset of 120
// makes a lost sign show in the field check below.
TAPIDutyplan VollerPlan()
{
    TAPIDutyplan p;
    p.fromDate = QStringLiteral("2024-06-01");
    p.toDate = QStringLiteral("2024-06-30");
    p.pkNumber = QStringLiteral("123456");
    APIDutyplan::TEventsClass e;
    e._links.checkInTimes.href = QStringLiteral("/checkin/1");
    e._links.crewList.href = QStringLiteral("/crew/1");
    e._links.flightInfo.href = QStringLiteral("/info/1");
    e._links.landingReport.href = QStringLiteral("/lleg/1");
    e.endLocation = QStringLiteral("JFK");
    e.endTime = QStringLiteral("2024-06-05T16:30:00Z");
    e.endTimeZoneOffset = -240;
    e.eventAttributes.dayOfShift = 1;
    e.eventAttributes.rotationId = QStringLiteral("R17");
    e.eventCategory = QStringLiteral("flight");
    e.eventDetails = QStringLiteral("LH400");
    e.eventType = QStringLiteral("FLIGHT");
    e.startLocation = QStringLiteral("FRA");
    e.startTime = QStringLiteral("2024-06-05T08:00:00Z");
    e.startTimeZoneOffset = 120;
    e.wholeDay = true;
    APIDutyplan::TRosterDay d;
    d.day = QStringLiteral("2024-06-05");
    d.events.push_back(e);
    p.rosterDays.push_back(d);
    return p;
}

// Writing, reading and writing again must give the same text, which also fixes the order and form
// of the keys; single fields are then checked after reading, since a writer and a reader that
// dropped the same field would still agree on the text.
TEST(CrewApiRecords, WhatIsWrittenReadsBackTheSame)
{
    const TAPIDutyplan plan = VollerPlan();
    const QString text = plan.ToJsonString();
    // The key keeps its underscore and is written as an object.
    EXPECT_TRUE(text.contains(QStringLiteral("\"_links\":{")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"wholeDay\":true")));
    EXPECT_EQ(TAPIDutyplan::FromJsonString(text)->ToJsonString(), text);
    const auto plan2 = TAPIDutyplan::FromJsonString(text);
    const auto& e = plan2->rosterDays.at(0).events.at(0);
    EXPECT_EQ(e._links.landingReport.href, QStringLiteral("/lleg/1"));
    EXPECT_EQ(e.eventAttributes.rotationId, QStringLiteral("R17"));
    EXPECT_DOUBLE_EQ(e.endTimeZoneOffset, -240);
    EXPECT_TRUE(e.wholeDay);

    TAPILLEGClass lleg;
    lleg.flightDesignator = QStringLiteral("LH400");
    // The flag is a text field here: "true" is stored as written, and the next test shows a JSON
    // Boolean read into it as "true" or "false".
    lleg.landingPerformed = QStringLiteral("true");
    lleg.events.aircraft.out = QStringLiteral("2024-06-05T08:04:00Z");
    lleg.events.flightLog.in = QStringLiteral("2024-06-05T16:20:00Z");
    lleg.events.tango.off = QStringLiteral("2024-06-05T08:20:00Z");
    const QString llegText = lleg.ToJsonString();
    EXPECT_EQ(TAPILLEGClass::FromJsonString(llegText)->ToJsonString(), llegText);

    TAPICrewlist crew;
    crew.flightDesignator = QStringLiteral("LH400");
    APICrewList::TCrewMember m;
    m.firstName = QStringLiteral("Anna");
    // A name outside ASCII checks that the text survives writing and reading.
    m.lastName = QStringLiteral("Schäfer");
    m.courseNumber = 12;
    m.toFlight.flightDesignator = QStringLiteral("LH401");
    m.toFlight.legSequenceNo = 2;
    crew.crewMembers.push_back(m);
    const QString crewText = crew.ToJsonString();
    const auto gelesen = TAPICrewlist::FromJsonString(crewText);
    EXPECT_EQ(gelesen->ToJsonString(), crewText);
    EXPECT_EQ(gelesen->crewMembers.at(0).lastName, QStringLiteral("Schäfer"));
    EXPECT_DOUBLE_EQ(gelesen->crewMembers.at(0).toFlight.legSequenceNo, 2);
}

// Each case puts one event into a plan of one day and checks four fields: a Boolean as text reads
// as that Boolean, a missing or null value gives false or empty text, and "links" without the
// underscore and unknown keys are passed over.
TEST(CrewApiRecords, ReadsTheEventsTheWayTheApiSendsThem)
{
    struct Case {
        const char* json;  // one event
        bool wholeDay;
        const char* crewHref;
        const char* details;
    };
    const Case cases[] = {
        {R"({"wholeDay": true})", true, "", ""},
        {R"({"wholeDay": "true"})", true, "", ""},
        {R"({"wholeDay":false})", false, "", ""},
        {R"({"wholeDay": "false"})", false, "", ""},
        {R"({})", false, "", ""},                                          // no _links: empty links
        {R"({"links": {"crewList": {"href": "/c"}}})", false, "", ""},     // not the _links object
        {R"({"_links": {"crewList": {"href": "/c"}}})", false, "/c", ""},  // other links stay empty
        {R"({"eventDetails": "remark: true", "unknown": [1, 2]})", false, "", "remark: true"},
        {R"({"eventDetails": true})", false, "", "true"},  // a bare flag in a text field
        {R"({"wholeDay": null, "eventDetails": null})", false, "", ""},
    };
    // The %1 of the frame takes the event's JSON, so the plan always has exactly one day with
    // exactly one event.
    for (const Case& c : cases) {
        const QString doc =
            QStringLiteral(R"({"rosterDays": [{"day": "2024-06-05", "events": [%1]}]})").arg(QString::fromUtf8(c.json));
        const auto plan = TAPIDutyplan::FromJsonString(doc);
        const auto& e = plan->rosterDays.at(0).events.at(0);
        EXPECT_EQ(e.wholeDay, c.wholeDay) << c.json;
        EXPECT_EQ(e._links.crewList.href, QString::fromUtf8(c.crewHref)) << c.json;
        // No case sets this link, so it stays empty even where the crew link is filled.
        EXPECT_TRUE(e._links.landingReport.href.isEmpty()) << c.json;
        EXPECT_EQ(e.eventDetails, QString::fromUtf8(c.details)) << c.json;
    }

    // The LLEG document keeps its flags as text: false reads as "false", true as "true", and the
    // events not sent leave their times empty.
    const auto lleg = TAPILLEGClass::FromJsonString(R"({"landingPerformed":false, "lowVisibilityApproach": true})");
    EXPECT_EQ(lleg->landingPerformed, QStringLiteral("false"));
    EXPECT_EQ(lleg->lowVisibilityApproach, QStringLiteral("true"));
    EXPECT_TRUE(lleg->events.aircraft.out.isEmpty());

    // Values of the wrong kind in the document's structure and what is no
    // document are refused.
    for (const char* bad :
         {R"({"rosterDays": {}})", R"({"rosterDays": [{"events": "x"}]})", R"([1, 2])", R"({"pkNumber": )"})
        EXPECT_THROW(TAPIDutyplan::FromJsonString(QString::fromUtf8(bad)), EImportError) << bad;
    // In an event they damage that event only: a Boolean or a number where a
    // place or a time belongs, a text where a flag or the links belong.
    for (const char* kaputt :
         {R"({"wholeDay": "ja"})", R"({"_links": "x"})", R"({"startLocation": true})", R"({"endLocation": 1234})",
          R"({"startTime": 20240605})", R"({"startLocation": ["FRA"]})"}) {
        // A damaged event is followed by a good one: the damaged one is kept with a non-empty
        // Schaden and an empty start place, the good one reads as usual, so a bad value inside an
        // event does not throw the way a bad structure does above.
        const auto plan = TAPIDutyplan::FromJsonString(
            QStringLiteral(R"({"rosterDays": [{"day": "2024-06-05", "events": [%1, {"startLocation": "FRA"}]}]})")
                .arg(QString::fromUtf8(kaputt)));
        const auto& events = plan->rosterDays.at(0).events;
        ASSERT_EQ(events.size(), 2u) << kaputt;
        EXPECT_FALSE(events[0].Schaden.isEmpty()) << kaputt;
        EXPECT_TRUE(events[0].startLocation.isEmpty()) << kaputt;
        EXPECT_TRUE(events[1].Schaden.isEmpty()) << kaputt;
        EXPECT_EQ(events[1].startLocation, QStringLiteral("FRA")) << kaputt;
    }
}

// A file written by the plan's own writer loads back the same text, and a file that does not exist
// throws EImportError.
TEST(CrewApiRecords, LoadsASavedFile)
{
    tarv::test::TempRoot root;
    const QString file = root.Write(QStringLiteral("dutyplan_2406.json"), VollerPlan().ToJsonString().toUtf8());
    EXPECT_EQ(TAPIDutyplan::LoadFromFile(file)->ToJsonString(), VollerPlan().ToJsonString());
    EXPECT_THROW(TAPIDutyplan::LoadFromFile(root.File(QStringLiteral("fehlt.json"))), EImportError);
}

// ApiZeitUTC reads a time without an offset as UTC and accepts "Z" and fractions of a second; an
// explicit offset is taken off, so 10:00+02:00 gives 08:00 and 01:30-05:00 gives 06:30, and a bare
// date gives the start of its day.
TEST(CrewApiRecords, TimesWithoutOffsetAreUtc)
{
    // The tests run in Europe/Berlin: a local reading would shift by an hour or two.
    struct Case {
        // The API's text, read as Latin-1.
        const char* iso;
        // The expected UTC value, compared as ISO text through DateTimeToIso.
        TDateTime utc;
    };
    for (const Case& c : {Case{"2024-06-05T08:00:00", EncodeDateTime(2024, 6, 5, 8, 0)},
                          Case{"2024-01-05T08:00:00", EncodeDateTime(2024, 1, 5, 8, 0)},
                          Case{"2024-06-05T08:00:00Z", EncodeDateTime(2024, 6, 5, 8, 0)},
                          Case{"2024-06-05T08:00:00.000Z", EncodeDateTime(2024, 6, 5, 8, 0)},
                          Case{"2024-06-05T10:00:00+02:00", EncodeDateTime(2024, 6, 5, 8, 0)},
                          Case{"2024-06-05T01:30:00-05:00", EncodeDateTime(2024, 6, 5, 6, 30)},
                          Case{"2024-06-05", EncodeDate(2024, 6, 5)}})
        EXPECT_EQ(DateTimeToIso(ApiZeitUTC(QString::fromLatin1(c.iso))), DateTimeToIso(c.utc)) << c.iso;
    // An empty text, a day-first date, hour 25 and a word are each refused with EImportError.
    for (const char* bad : {"", "05.06.2024", "2024-06-05T25:00:00", "heute"})
        EXPECT_THROW(ApiZeitUTC(QString::fromLatin1(bad)), EImportError) << bad;
}

}  // namespace
