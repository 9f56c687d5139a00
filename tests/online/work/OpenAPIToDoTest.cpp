// The crew-API items against a fake API on 127.0.0.1: what each asks for, the
// file it saves, error answers, crew links that must not become requests, and
// answers that never come.

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DutyType.h"
#include "FakePortal.h"
#include "FakeWeb.h"
#include "Flugbuchitem.h"
#include "MergeDbFixture.h"
#include "OpenAPIToDo.h"
#include "ScopedInstall.h"
#include "ToDoListe.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>

namespace openapitodotest {

using namespace CrewApi;

namespace {

// Path prefix of every crew-API request; it ends in a slash, so joining it with an endpoint or
// crew link such as "crewlist/LH400" gives the path the fake portal is routed on.
const QByteArray Api = "/v1/flight_operations/crew_services/";

// Builds an eight-hour FRA-JFK leg. An empty crew link leaves the flight without one, which the
// crew-list class uses to refuse it.
std::unique_ptr<TFlugbuchitem> Flight(int typ, const char* nr, TDateTime start, const QString& crewlink = {})
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = typ;
    f->SetFlugNr(QString::fromUtf8(nr));
    f->SetVon(QStringLiteral("FRA"));
    f->SetNach(QStringLiteral("JFK"));
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(start + 8 * OneHour);
    if (!crewlink.isEmpty())
        f->SetCrewlink(crewlink);
    return f;
}

QByteArray Read(const QString& file)
{
    QFile f(file);
    // A missing or unreadable file reads as "<fehlt>", so a comparison with the expected bytes
    // fails and shows why, instead of passing on an empty result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// A crew-API answer of about aBytes bytes, gzip-compressed (header and deflate
// stream; the trailer is left out, as the answers that use it are cut off anyway).
QByteArray GzipAnfang(int aBytes)
{
    // The loop adds legs until the JSON text holds at least four times aBytes bytes. For aBytes =
    // 1000 it stops at the first size of 4000 or more. Each leg's number and "std" value differ
    // from the others.
    QByteArray json = R"({"flightDesignator":"LH400","legs":[)";
    for (int i = 0; json.size() < aBytes * 4; ++i)
        json +=
            QStringLiteral(R"({"leg":%1,"from":"FRA","to":"JFK","std":"%2"},)").arg(i).arg(i * 7919 % 100000).toUtf8();
    json += "{}]}";
    // qCompress: four bytes of length, the zlib header of two, the deflate stream, the checksum of four.
    const QByteArray zlib = qCompress(json, 9);
    // A fixed ten-byte header goes in front. The zlib output then loses its first six bytes
    // (length and zlib header) and its last four (checksum): mid(6, size - 10) keeps only the
    // deflate stream.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + zlib.mid(6, zlib.size() - 10);
}

class OpenAPIToDoTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        // Each test needs the data folders (BdflDir, LLEGDir, CrewDir) to exist, because the items
        // write their answers there.
        ASSERT_TRUE(InitDirectories());
    }

    // Gives an item of class T the flight and the fixture's shared request. Every item in a test
    // therefore uses the same authorization callback, timeout and byte ceiling set on that
    // request.
    template <class T>
    std::unique_ptr<T> Item(const TFlugbuchitem& aFlug)
    {
        auto item = std::make_unique<T>();
        item->SetFlug(&aFlug);
        item->SetRequest(&request);
        return item;
    }

    tarv::test::TFakePortal portal;
    // Members are built in declaration order, so the portal already exists when its BaseUrl() is
    // taken. For the whole test this points the crew-API setting at the fake portal.
    tarv::test::ScopedValue<QString> apiUrl{Settings::CrewAPI::ApiUrl, portal.BaseUrl()};
    // The callback supplies the authorization header value; the error-answer test checks that it
    // arrives as "Bearer abc".
    TCrewApiRequest request{[] { return QByteArray("Bearer abc"); }};
    tarv::test::TFakeWeb web;
};

TEST_F(OpenAPIToDoTest, TheDutyPlanAsksForItsWholeMonthOnce)
{
    TOADutyplanToDo februar(EncodeDate(2024, 2, 14));
    // 14 February 2024 asks for the whole month. 2024 is a leap year, so toDate is the 29th.
    EXPECT_EQ(februar.Parameter(), (TQueryValues{{"fromDate", "2024-02-01Z"}, {"toDate", "2024-02-29Z"}}));
    EXPECT_EQ(februar.FileName(), BdflDir + "dutyplan2402.json");
    EXPECT_EQ(februar.Typ(), 51);

    TToDoListe liste;
    EXPECT_TRUE(liste.Add(std::make_unique<TOADutyplanToDo>(EncodeDate(2024, 3, 3))));
    // 17 March falls in the same month as 3 March, so the second item has the same identity and
    // the list refuses it. The count stays at one.
    EXPECT_FALSE(liste.Add(std::make_unique<TOADutyplanToDo>(EncodeDate(2024, 3, 17))));
    EXPECT_EQ(liste.Count(), 1);
}

TEST_F(OpenAPIToDoTest, TheLandingReportAsksForTheLocalDepartureDay)
{
    // 23:30 UTC on 5 January is 00:30 on 6 January at the home base.
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 1, 5, 23, 30));
    // The query uses the local departure date (6 January), while the file name keeps the UTC date
    // (240105).
    const auto item = Item<TAPILLEG>(*f);
    EXPECT_EQ(
        item->Parameter(),
        (TQueryValues{{"flightDesignator", "LH400"}, {"flightDate", "2024-01-06Z"}, {"departureAirport", "FRA"}}));
    EXPECT_EQ(item->FileName(), LLEGDir + "LLEG240105_LH400_FRA.json");
    // API items have no page address for the browser.
    EXPECT_EQ(item->htmltext(), "about:blank");
}

TEST_F(OpenAPIToDoTest, AnErrorAnswerFailsTheItemWithItsBodySaved)
{
    // A crew member's name in Cyrillic must come through byte for byte.
    const QByteArray body = QStringLiteral("{\"error\":\"nicht gefunden\",\"name\":\"Иванова\"}").toUtf8();
    // A 404 with a JSON body in Cyrillic checks that the saved file holds the exact UTF-8 bytes of
    // the answer, even when the answer is an error.
    portal.RoutePath(Api + "crewlist/LH400", [&](const tarv::test::TPortalRequest&) {
        tarv::test::TPortalResponse r;
        r.Status = 404;
        r.ContentType = "application/json";
        r.Body = body;
        return r;
    });
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0), "crewlist/LH400");
    const auto item = Item<TAPICrewlist>(*f);
    // An HTTP error status makes Execute return false and sets the status to Fehler at progress
    // 100. It does not throw, unlike the transport failures further down.
    EXPECT_FALSE(item->Execute(web));
    EXPECT_EQ(item->Status(), ToDoStatus::Fehler);
    EXPECT_EQ(item->Progress(), 100);
    // The saved file is the body followed by "\r\n".
    EXPECT_EQ(Read(item->FileName()), body + "\r\n");
    EXPECT_EQ(item->FileName(), CrewDir + "Crew240505_LH400_FRA.json");
    ASSERT_EQ(portal.Requests.size(), 1);
    EXPECT_EQ(portal.Requests[0].Method, "GET");
    // The fake portal's header keys are lower case, so these lookups use lower-case names.
    EXPECT_EQ(portal.Requests[0].Headers.value("authorization"), "Bearer abc");
    EXPECT_EQ(portal.Requests[0].Headers.value("accept"), "application/json");
}

TEST_F(OpenAPIToDoTest, AnswerOfALandingReportIsSavedAndTheItemEndsOk)
{
    // The route sets no status, so the fake portal's default answers. The test expects Ok from it.
    portal.RoutePath(Api + "COMMON_LANDING_REPORT", [](const tarv::test::TPortalRequest&) {
        tarv::test::TPortalResponse r;
        r.ContentType = "application/json";
        r.Body = "{}";
        return r;
    });
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0));
    const auto item = Item<TAPILLEG>(*f);
    EXPECT_TRUE(item->Execute(web));
    EXPECT_EQ(item->Status(), ToDoStatus::Ok);
    EXPECT_EQ(Read(item->FileName()), QByteArray("{}\r\n"));
    ASSERT_EQ(portal.RequestLog.size(), 1);
    // The query parameters arrive in the order Parameter() lists them.
    EXPECT_EQ(portal.RequestLog[0], "GET " + QString::fromLatin1(Api) +
                                        "COMMON_LANDING_REPORT?flightDesignator=LH400&flightDate=2024-05-05Z"
                                        "&departureAirport=FRA");
}

TEST_F(OpenAPIToDoTest, HostileCrewLinksSendNoRequest)
{
    // Absolute and scheme-relative addresses, parent-folder steps (also percent-encoded), a query,
    // a fragment, a backslash, a scheme prefix and a space. Each must be refused before any
    // request goes out.
    const char* links[] = {"https://evil.example/crew",
                           "//evil.example/crew",
                           "../secret",
                           "crew/../../x",
                           "crew/%2e%2e/x",
                           "crew?x=1",
                           "crew#frag",
                           "crew\\x",
                           "http:crew",
                           "crew/ x"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0), QString::fromUtf8(link));
        const auto item = Item<TAPICrewlist>(*f);
        // A refused link fails the item like an error answer: Execute returns false and the status
        // is Fehler.
        EXPECT_FALSE(item->Execute(web));
        EXPECT_EQ(item->Status(), ToDoStatus::Fehler);
    }
    // Checked once after all ten links, so any request from any link shows up in the joined log.
    EXPECT_TRUE(portal.RequestLog.isEmpty()) << portal.RequestLog.join(", ").toStdString();
}

TEST_F(OpenAPIToDoTest, CrewItemsOnlyForFlightsWithACrewLink)
{
    const TDateTime heute = EncodeDateTime(2024, 5, 15, 10, 0);
    const auto mitLink = Flight(DutyType::Flug, "LH400", heute, "crewlist/1");
    const auto ohneLink = Flight(DutyType::Flug, "LH400", heute);
    // A simulator duty is refused even though it has a crew link: both the duty type and the link
    // are needed.
    const auto sim = Flight(DutyType::Sim, "SIM1", heute, "crewlist/2");
    const TToDoClass klasse = ToDoClassOf<TAPICrewlist>();
    EXPECT_TRUE(klasse.CheckOk(mitLink.get()));
    EXPECT_FALSE(klasse.CheckOk(ohneLink.get()));
    EXPECT_FALSE(klasse.CheckOk(sim.get()));
}

TEST_F(OpenAPIToDoTest, ADroppedConnectionEndsTheRunNamingTheCause)
{
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0), "crewlist/LH400");
    // The portal drops the connection on this path instead of answering.
    portal.Fail(Api + "crewlist/LH400", tarv::test::TFakePortal::TFailure::Drop);
    const auto item = Item<TAPICrewlist>(*f);
    try {
        // A lost connection throws ETarvException rather than returning false. No file is written,
        // so any earlier answer is not overwritten.
        item->Execute(web);
        FAIL() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains("nicht erreichbar")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(item->FileName()));
}

TEST_F(OpenAPIToDoTest, AnAnswerThatNeverComesEndsTheRunAfterTheTimeOut)
{
    // A server that takes the connection and says nothing.
    QTcpServer stumm;
    // The server listens but never accepts or answers. The request connects and then waits for
    // nothing.
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    // This overrides the fixture's address for this test only, so requests go to the silent
    // server.
    tarv::test::ScopedValue<QString> url{Settings::CrewAPI::ApiUrl,
                                         QStringLiteral("http://127.0.0.1:%1").arg(stumm.serverPort())};
    // 300 ms keeps the test short; the message must name the time-out ("nicht innerhalb").
    request.SetTimeoutMs(300);
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0));
    const auto item = Item<TAPILLEG>(*f);
    try {
        item->Execute(web);
        FAIL() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains("nicht innerhalb")) << e.Message().toStdString();
    }
}

// An answer that is not whole (cut off, larger than the ceiling, too slow) fails
// the run with its cause and leaves the item's file of the run before as it was;
// the program reads no more of it than the ceiling, and waits no longer than the
// deadline from the request's start.
TEST_F(OpenAPIToDoTest, AnAnswerThatIsNotWholeLeavesTheItemsFileAsItWas)
{
    // One failing answer per case. The text is a regular expression the error message must match,
    // so "größer|groß" accepts either wording.
    struct Fall {
        const char* name;
        tarv::test::TPortalResponse antwort;
        const char* text;
    };
    const QByteArray stueck = R"({"flightDesignator":"LH400","legs":[)";
    // For the "a little larger" case, 256 * 1024 + 200 = 262344 bytes is 256.2 kB, against a
    // ceiling of 262144 bytes, which is 256.0 kB. The message shows both values with a decimal
    // comma.
    const Fall faelle[] = {
        {"cut off", {200, "application/json", stueck, {}, 1000}, "1000"},
        {"compressed, cut off after 40 of 1000 bytes",
         {200, "application/json", GzipAnfang(1000).left(40), {{"Content-Encoding", "gzip"}}, 1000},
         "nach 40 von 1000 Bytes"},
        {"larger than declared allowed", {200, "application/json", "{}", {}, 512LL * 1024 * 1024}, "größer|groß"},
        {"declared a little larger than allowed",
         {200, "application/json", "{}", {}, 256 * 1024 + 200},
         "wäre 256,2 kB groß, mehr als die erlaubten 256,0 kB"},
        {"endless", {200, "application/json", stueck, {}, -1, 256LL * 1024 * 1024}, "größer"},
        {"one byte now and then", {200, "application/json", stueck, {}, -1, 0, 100}, "nicht innerhalb"},
    };
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0));
    // A ceiling of 256 KiB and a deadline of one second for every case. The 512 MiB and 256 MiB
    // cases are far above that ceiling.
    request.SetMaxBytes(256 * 1024);
    request.SetTimeoutMs(1000);
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The counter is reset before each case, so the check at the end measures only this case's
        // bytes.
        portal.BodyBytesSent = 0;
        // The route is replaced for each case. The lambda captures fall by reference, and the
        // reference stays valid because faelle outlives the loop.
        portal.RoutePath(Api + "COMMON_LANDING_REPORT",
                         [&fall](const tarv::test::TPortalRequest&) { return fall.antwort; });
        const auto item = Item<TAPILLEG>(*f);
        {
            // Writes a file as if from an earlier good run. After the failure it must still hold
            // exactly these bytes.
            QFile alt(item->FileName());
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("{\"gut\":1}\r\n");
        }
        QElapsedTimer uhr;
        uhr.start();
        try {
            item->Execute(web);
            ADD_FAILURE() << "no error";
        } catch (const ETarvException& e) {
            EXPECT_TRUE(e.Message().contains(QRegularExpression(QString::fromUtf8(fall.text))))
                << e.Message().toStdString();
        }
        // Four times the one-second deadline, so a run that ignored the deadline and read on would
        // fail here.
        EXPECT_LT(uhr.elapsed(), 4000);
        EXPECT_EQ(Read(item->FileName()), QByteArray("{\"gut\":1}\r\n"));
        // Read no further than a little past the ceiling.
        EXPECT_LT(portal.BodyBytesSent, 16 * 1024 * 1024);
    }
}

TEST(CrewApiSetting, TheApiAddressIsRefusedUnlessSecure)
{
    // This test has no fixture, so it sets up its own temporary root.
    tarv::test::TempRoot root;
    tarv::test::ScopedValue<QString> url{Settings::CrewAPI::ApiUrl, QStringLiteral("http://api.example")};
    // Plain http is refused.
    EXPECT_THROW(CrewApiBaseUrl(), ETarvException);
    Settings::CrewAPI::ApiUrl = QStringLiteral("https://api.example/pfad");
    // https with a path is also refused: only scheme, host and port may be set.
    EXPECT_THROW(CrewApiBaseUrl(), ETarvException);
    Settings::CrewAPI::ApiUrl = QStringLiteral("https://api.example:8443");
    // The API path is appended without a trailing slash, whereas Api above ends in one.
    EXPECT_EQ(CrewApiBaseUrl(), "https://api.example:8443/v1/flight_operations/crew_services");
}

}  // namespace

namespace {

// A June plan with two legs, FRA to JFK and back. Only the first leg has _links, so only LH400
// should get a crew link after the import.
const char* const kJuni = R"({
  "fromDate": "2024-06-01", "toDate": "2024-06-30", "pkNumber": "123456",
  "rosterDays": [
    {"day": "2024-06-05", "events": [
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-06-05T08:00:00Z", "endTime": "2024-06-05T16:30:00Z",
       "_links": {"crewList": {"href": "/crew/LH400/2024-06-05"},
                  "landingReport": {"href": "/lleg/LH400/2024-06-05"}}}]},
    {"day": "2024-06-07", "events": [
      {"eventCategory": "flight", "eventDetails": "LH401", "startLocation": "JFK", "endLocation": "FRA",
       "startTime": "2024-06-07T20:00:00Z", "endTime": "2024-06-08T04:30:00Z"}]}
  ]})";

TEST_F(OpenAPIToDoTest, TheDutyPlanIsImportedAndItsRotationsReported)
{
    portal.RoutePath(Api + "COMMON_DUTY_EVENTS", [](const tarv::test::TPortalRequest&) {
        tarv::test::TPortalResponse r;
        r.ContentType = "application/json";
        r.Body = kJuni;
        return r;
    });
    // Any day in June gives the June query, 2024-06-01Z to 2024-06-30Z, as the request log below
    // confirms.
    TOADutyplanToDo item(EncodeDate(2024, 6, 10));
    item.SetRequest(&request);
    int umlaeufe = 0;
    // Counts only cnAddUmlauf notifications that carry a rotation. The two June legs must give
    // exactly one.
    item.SetOnNotify([&](TToDoItem* i, TToDoNotification n) {
        if (n == TToDoNotification::cnAddUmlauf && i->Umlauf())
            ++umlaeufe;
    });
    EXPECT_TRUE(item.Execute(web));
    EXPECT_EQ(item.Status(), ToDoStatus::Ok);
    // The answer is saved byte for byte with "\r\n" appended, like the other API answers.
    EXPECT_EQ(Read(item.FileName()), QByteArray(kJuni) + "\r\n");
    EXPECT_EQ(umlaeufe, 1);
    ASSERT_EQ(portal.RequestLog.size(), 1);
    EXPECT_EQ(portal.RequestLog[0],
              "GET " + QString::fromLatin1(Api) + "COMMON_DUTY_EVENTS?fromDate=2024-06-01Z&toDate=2024-06-30Z");
    // The import writes to the fixture's personal database. LH400 on 5 June at FRA is read back
    // and must carry the crew link from its _links.
    const auto flug = priv->LoadFlug(EncodeDate(2024, 6, 5), QStringLiteral("LH400"), QStringLiteral("FRA"));
    ASSERT_NE(flug, nullptr);
    EXPECT_FALSE(flug->Crewlink().isEmpty());
}

TEST_F(OpenAPIToDoTest, ClosingTheWindowEndsAWaitingRequest)
{
    QTcpServer stumm;
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    tarv::test::ScopedValue<QString> url{Settings::CrewAPI::ApiUrl,
                                         QStringLiteral("http://127.0.0.1:%1").arg(stumm.serverPort())};
    // The 30-second time-out is far longer than the test, so the error can only come from Stop().
    request.SetTimeoutMs(30000);
    // The window is closed while the request waits for its answer.
    QObject::connect(&stumm, &QTcpServer::newConnection, [&] { request.Stop(); });
    const auto f = Flight(DutyType::Flug, "LH400", EncodeDateTime(2024, 5, 5, 10, 0));
    const auto item = Item<TAPILLEG>(*f);
    try {
        item->Execute(web);
        FAIL() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains("abgebrochen")) << e.Message().toStdString();
    }
}

}  // namespace

}  // namespace openapitodotest
