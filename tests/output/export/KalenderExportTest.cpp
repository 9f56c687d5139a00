// The calendar targets against fake Google and Microsoft Graph servers on
// 127.0.0.1: the sign-in in the "browser" through the loopback listener, the
// token file and its refresh, the calendar lists, the deletion of the program's
// earlier entries over two pages (foreign ones kept), the request bodies, and a
// listing that fails before anything is changed.

#include "CommonSettingsFile.h"
#include "DutyType.h"
#include "ExportForm.h"
#include "FakePortal.h"
#include "GoogleExport.h"
#include "KalenderSettings.h"
#include "KalenderZugang.h"
#include "OAuth2AuthenticatorLH.h"
#include "OutlookExport.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrlQuery>
#include <optional>

using tarv::test::TFakePortal;
using tarv::test::TPortalRequest;
using tarv::test::TPortalResponse;

namespace {

// Builds a canned reply of the fake server: the given status (200 unless told), JSON content type
// and the object as compact JSON. Empty objects with 204, 404 or 500 serve as bodiless answers for
// deletions and failures.
TPortalResponse Json(const QJsonObject& o, int aStatus = 200)
{
    TPortalResponse r;
    r.Status = aStatus;
    r.ContentType = "application/json";
    r.Body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

// Parses a recorded request body; a body that is not a JSON object gives an empty QJsonObject, so
// the checks on its fields fail instead of crashing.
QJsonObject Objekt(const QByteArray& aBody)
{
    return QJsonDocument::fromJson(aBody).object();
}

// The OAuth server and the sign-in page of a fake service. The "browser"
// follows the sign-in page's redirect to the program's listener.
class TFakeAnmeldung {
public:
    // Registers /auth and /token on the given server and installs the global browser hook, so an
    // instance must exist before any Anmelden that may open a browser. One instance serves Google
    // and Graph alike, since SetUp points both services at the same two paths.
    explicit TFakeAnmeldung(TFakePortal& aServer) : FServer(aServer)
    {
        // Keeps the challenge and the whole query for the later /token check and the test's own
        // assertions, then answers 302 to the redirect_uri with the fixed code CODE1 and the state
        // sent back unchanged, as a real sign-in page would after the user agreed.
        aServer.RoutePath("/auth", [this](const TPortalRequest& r) {
            // The target holds only path and query; a dummy scheme and host turn it into a full
            // URL so QUrlQuery can split the parameters.
            const QUrlQuery q(QUrl(QStringLiteral("http://x") + QString::fromUtf8(r.Target)));
            Challenge = q.queryItemValue(QStringLiteral("code_challenge"));
            AuthQuery = q;
            TPortalResponse a;
            a.Status = 302;
            // The redirect_uri arrives percent-encoded in the query and must be fully decoded to
            // be usable as a Location; the echoed state lets the program's listener match the
            // answer to its own request.
            a.Headers.append(
                {"Location", q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded).toUtf8() +
                                 "/?code=CODE1&state=" + q.queryItemValue(QStringLiteral("state")).toUtf8()});
            return a;
        });
        // Records each grant_type in order, so tests can tell code exchanges from refreshes and
        // count them.
        aServer.Route("/token", [this](const TPortalRequest& r) {
            Grants << r.FormValue(QStringLiteral("grant_type"));
            QJsonObject o;
            if (r.FormValue(QStringLiteral("grant_type")) == QLatin1String("authorization_code")) {
                // A code exchange only succeeds with CODE1 and a verifier whose challenge equals
                // the one seen at /auth, so a client that sends no or a wrong PKCE verifier gets
                // 400 invalid_grant.
                if (r.FormValue(QStringLiteral("code")) != QLatin1String("CODE1") ||
                    TOAuth2AuthenticatorLH::CodeChallenge(r.FormValue(QStringLiteral("code_verifier"))) != Challenge)
                    return Json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
                o.insert(QStringLiteral("access_token"), QStringLiteral("A1"));
                o.insert(QStringLiteral("refresh_token"), QStringLiteral("R1"));
            } else {
                // A refresh is refused with 400 invalid_grant for any token other than R1, or when
                // RefreshKaputt is set; the program must then fall back to a new browser sign-in.
                if (r.FormValue(QStringLiteral("refresh_token")) != QLatin1String("R1") || RefreshKaputt)
                    return Json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
                // The number comes from the grants seen so far: one code exchange then one refresh
                // leaves two entries, giving A2. The refresh answer has no refresh_token, so the
                // client must keep R1 on its own.
                o.insert(QStringLiteral("access_token"), QStringLiteral("A%1").arg(Grants.size()));
            }
            // With the fixed clock at 10:00 a token is good until 11:00; tests move the clock to
            // 11:30 or a day later to make the stored token stale.
            o.insert(QStringLiteral("expires_in"), 3600);
            return Json(o);
        });
        // Stands in for the user's browser: fetches the sign-in URL itself and counts the start.
        // Returning true reports that a browser opened; the reply is not awaited, the program's
        // event loop carries the redirect to its listener.
        KalenderBrowserHook() = [this](const QUrl& aUrl) {
            ++Browserstarts;
            QNetworkRequest r(aUrl);
            // Lets the GET follow the 302 from /auth to the program's loopback listener; this
            // policy follows http to http but not https to http.
            r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* reply = FNetz.get(r);
            // Nobody reads the reply; it deletes itself once finished so replies don't pile up on
            // FNetz.
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            return true;
        };
    }
    // Clears the global hook, so a later test never calls into a destroyed instance or its FNetz.
    ~TFakeAnmeldung() { KalenderBrowserHook() = nullptr; }

    // The code_challenge of the latest /auth request, compared at /token with the hashed verifier.
    QString Challenge;
    QUrlQuery AuthQuery;
    // Each grant_type in arrival order; its size also numbers the access tokens of refreshes.
    QStringList Grants;
    int Browserstarts = 0;
    // Set by a test to make every refresh fail and force a new browser sign-in.
    bool RefreshKaputt = false;

private:
    TFakePortal& FServer;
    // Owns the replies the hook starts; as a member it lives exactly as long as the hook it
    // serves.
    QNetworkAccessManager FNetz;
};

// Each test gets a temporary root for the token file, a clock fixed at 20 June 2024 10:00 that it
// can move, the profile LH and a fresh fake server on 127.0.0.1.
class KalenderExportTest : public ::testing::Test {
protected:
    // Members are built before SetUp runs, so the server's base URL is known here. Google and
    // Graph share /auth and /token, while their APIs get separate prefixes; the export switches
    // set here hold for each test unless it changes them.
    void SetUp() override
    {
        namespace K = Settings::Kalender;
        const QString b = server.BaseUrl();
        K::GoogleAuthUrl = K::GraphAuthUrl = b + QStringLiteral("/auth");
        K::GoogleTokenUrl = K::GraphTokenUrl = b + QStringLiteral("/token");
        K::GoogleApiUrl = b + QStringLiteral("/calendar/v3");
        K::GraphApiUrl = b + QStringLiteral("/v1.0");
        K::GoogleClientID = QStringLiteral("gid");
        K::GoogleClientSecret = QStringLiteral("gsecret");
        K::GraphClientID = QStringLiteral("mid");
        K::TimeoutSek = 10;
        Settings::Export::Geb = Settings::Export::OFF = Settings::Export::UTK = Settings::Export::Sim = true;
        Settings::Export::DPAnw = true;
        Settings::Export::OFFAnw = false;
    }

    // Requests of a method, without the query.
    QStringList Anfragen(const char* aMethode) const
    {
        // Paths of the recorded requests with the given method, in the order the server received
        // them, so tests can check which deletions came and in what order. /token requests are
        // skipped so sign-ins don't count, and the query is cut at the first '?'.
        QStringList l;
        for (const TPortalRequest& r : server.Requests)
            if (r.Method == aMethode && !r.Target.startsWith("/token"))
                l << QString::fromUtf8(r.Target).section(QLatin1Char('?'), 0, 0);
        return l;
    }
    // The bodies of the same requests, parsed, in arrival order; index 0 is the first entry
    // written.
    QList<QJsonObject> Bodies(const char* aMethode) const
    {
        QList<QJsonObject> l;
        for (const TPortalRequest& r : server.Requests)
            if (r.Method == aMethode && !r.Target.startsWith("/token"))
                l << Objekt(r.Body);
        return l;
    }

    // The period of every export here: June 2024.
    static TExportParam Juni()
    {
        // Day dates only: the tests below show the listing covering 1 June 00:00 to 1 July 00:00
        // local time, so all of 30 June belongs to the period.
        TExportParam p;
        p.von = EncodeDate(2024, 6, 1);
        p.bis = EncodeDate(2024, 6, 30);
        return p;
    }

    // The target's messages go to aLog; it is set to June and connected.
    template <class TZiel>
    static void Verbinden(TZiel& aZiel, QStringList& aLog)
    {
        // The info handler goes in before Connect so messages sent while connecting, such as the
        // first refresh, land in aLog. aLog is captured by reference and must outlive every later
        // call on the target.
        aZiel.SetOnInfo([&aLog](const QString& s) { aLog << s; });
        aZiel.SetParameter(Juni());
        aZiel.Connect();
    }

    // Every entry gets the same two-line body with CRLF, which the tests expect unchanged in
    // Google's description and Graph's body content.
    static TExportItem Eintrag(int aTyp, TDateTime aLTStart, TDateTime aLTEnde, const QString& aSubject)
    {
        TExportItem e;
        e.typ = aTyp;
        // Start and end are given in local time; the tests expect them converted, e.g. 12:00 local
        // becomes 10:00 UTC in June.
        e.SetLT(aLTStart, aLTEnde);
        e.asubject = aSubject;
        e.aBody = QStringLiteral("Zeile 1\r\nZeile 2");
        return e;
    }

    tarv::test::TempRoot root;
    // Tokens' expiry is judged against this clock; tests call Set to move it past an hour or a
    // day.
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 20, 10, 0)};
    tarv::test::ProfileScope profile{"LH"};
    TFakePortal server;
};

}  // namespace

TEST_F(KalenderExportTest, SignInThroughTheBrowserKeepsTheTokensInAFileOnlyTheUserReads)
{
    // Kept alive for the whole test, so the refresh, the failed refresh and the Graph sign-in
    // below all reach the same fake /auth and /token.
    TFakeAnmeldung anmeldung(server);
    {
        TKalenderZugang g(GoogleDienst());
        g.SetAnmeldeFrist(10000);
        // The first sign-in must go through the browser hook, because the token file in the
        // temporary root is still empty; the empty braces give no message handler.
        g.Anmelden({});
        EXPECT_EQ(g.AccessToken(), QStringLiteral("A1"));
        EXPECT_EQ(g.RefreshToken(), QStringLiteral("R1"));
    }
    // After the scope: one browser start and one grant, the code exchange; no refresh was needed.
    EXPECT_EQ(anmeldung.Browserstarts, 1);
    EXPECT_EQ(anmeldung.Grants, QStringList{QStringLiteral("authorization_code")});
    // PKCE with S256, offline access for a refresh token, the listener on the loopback.
    EXPECT_EQ(anmeldung.AuthQuery.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(anmeldung.AuthQuery.queryItemValue(QStringLiteral("access_type")), QStringLiteral("offline"));
    EXPECT_TRUE(anmeldung.AuthQuery.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("http://127.0.0.1:")));

    // The file lies in the test's temporary root; the owner may read it and group and others get
    // no right at all.
    const QString datei = KalenderTokenDatei();
    EXPECT_EQ(datei, root.File(QStringLiteral("KalenderTokens.ini")));
    const QFileDevice::Permissions rechte = QFile::permissions(datei);
    EXPECT_TRUE(rechte & QFileDevice::ReadOwner);
    EXPECT_EQ(rechte & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Stored as an INI-like text with a [Tokens] section; the Google refresh token is kept under
    // its own key, leaving room for Outlook's.
    EXPECT_TRUE(text.contains(QStringLiteral("[Tokens]")));
    EXPECT_TRUE(text.contains(QStringLiteral("GoogleRefreshToken=R1")));

    // A new start uses the stored token while it is valid, then the refresh token.
    {
        // Still 10:00: A1 was issued at 10:00 for 3600 s, so the stored token is used without any
        // request.
        TKalenderZugang g(GoogleDienst());
        g.Anmelden({});
        EXPECT_EQ(g.AccessToken(), QStringLiteral("A1"));
    }
    // At 11:30 A1 has expired: the refresh grant runs, Grants becomes authorization_code then
    // refresh_token, two entries, hence A2, and R1 stays as the refresh answer carries none.
    now.Set(EncodeDateTime(2024, 6, 20, 11, 30));
    {
        TKalenderZugang g(GoogleDienst());
        g.Anmelden({});
        EXPECT_EQ(g.AccessToken(), QStringLiteral("A2"));
        EXPECT_EQ(g.RefreshToken(), QStringLiteral("R1"));
    }
    // Still one browser start: a refresh needs no browser.
    EXPECT_EQ(anmeldung.Browserstarts, 1);
    // A refresh token the service no longer takes leads to a new sign-in; the
    // Outlook tokens are kept beside Google's.
    now.Set(EncodeDateTime(2024, 6, 21, 11, 30));
    anmeldung.RefreshKaputt = true;
    {
        TKalenderZugang g(GoogleDienst());
        g.SetAnmeldeFrist(10000);
        g.Anmelden({});
        EXPECT_EQ(g.AccessToken(), QStringLiteral("A1"));
    }
    EXPECT_EQ(anmeldung.Browserstarts, 2);
    {
        // A Graph sign-in writes its tokens into the same file; the fresh Google access below must
        // still read R1 from it.
        TKalenderZugang o(GraphDienst());
        o.SetAnmeldeFrist(10000);
        o.Anmelden({});
    }
    // A new access reads the stored tokens on construction; no Anmelden is needed to see them.
    TKalenderZugang g(GoogleDienst());
    EXPECT_EQ(g.RefreshToken(), QStringLiteral("R1"));
}

// No TFakeAnmeldung here, so no hook and no routes; an empty request list shows the plain-http API
// address was refused before the sign-in or any other request went out.
TEST_F(KalenderExportTest, AnApiAddressWithoutTlsIsRefusedBeforeAnyRequest)
{
    Settings::Kalender::GoogleApiUrl = QStringLiteral("http://calendar.example/v3");
    TKalenderZugang g(GoogleDienst());
    EXPECT_THROW(g.Anmelden({}), EKalenderFehler);
    EXPECT_TRUE(server.Requests.isEmpty());
}

namespace {

// A Google account with two calendars and events of June over two pages.
void GoogleKonto(TFakePortal& s, bool aZweiteSeiteKaputt = false)
{
    // Two calendars; the one named Dienstplan has the id dienst/1, whose slash must be
    // percent-encoded in paths, hence the %2F in the routes below.
    s.RoutePath("/calendar/v3/users/me/calendarList", [](const TPortalRequest&) {
        return Json(QJsonDocument::fromJson(R"({"items":[{"id":"privat@x","summary":"Privat"},
            {"id":"dienst/1","summary":"Dienstplan"}]})")
                        .object());
    });
    // One route serves writes and listings. A POST returns the id neu. The first page holds m1,
    // marked with the private property and colour 9, and u1, of colour 5 and unmarked, and points
    // to a second page whose token contains a space. The second page holds alt9, an unmarked
    // colour-9 OFF, and eigen9, the user's own colour-9 birthday.
    s.RoutePath("/calendar/v3/calendars/dienst%2F1/events", [aZweiteSeiteKaputt](const TPortalRequest& r) {
        if (r.Method == "POST")
            return Json(QJsonObject{{QStringLiteral("id"), QStringLiteral("neu")}});
        if (!r.Target.contains("pageToken="))
            return Json(QJsonDocument::fromJson(R"({"items":[
                {"id":"m1","summary":"LH400 FRA-JFK","colorId":"9","start":{"dateTime":"2024-06-10T12:00:00+02:00"},
                 "extendedProperties":{"private":{"tarvolin":"1"}}},
                {"id":"u1","summary":"Zahnarzt","colorId":"5","start":{"dateTime":"2024-06-11T08:00:00Z"}}],
                "nextPageToken":"seite 2"})")
                            .object());
        // With aZweiteSeiteKaputt the second page fails with 503 in Google's error shape, after m1
        // on the first page was already seen as deletable.
        if (aZweiteSeiteKaputt)
            return Json(
                {{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Backend Error")}}}},
                503);
        return Json(QJsonDocument::fromJson(R"({"items":[
            {"id":"alt9","summary":"OFF","colorId":"9","start":{"date":"2024-06-15"}},
            {"id":"eigen9","summary":"Geburtstag Oma","colorId":"9","start":{"date":"2024-06-16"}}]})")
                        .object());
    });
    // Delete routes exist only for m1 and alt9; the test decides what was deleted from the request
    // paths, not from these routes.
    s.RoutePath("/calendar/v3/calendars/dienst%2F1/events/m1", [](const TPortalRequest&) { return Json({}, 204); });
    s.RoutePath("/calendar/v3/calendars/dienst%2F1/events/alt9", [](const TPortalRequest&) { return Json({}, 204); });
}

}  // namespace

TEST_F(KalenderExportTest, GoogleReplacesOnlyTheProgramsEventsOfThePeriod)
{
    TFakeAnmeldung anmeldung(server);
    GoogleKonto(server);
    Settings::Export::GoogleKal = QStringLiteral("Dienstplan");
    TKalenderZugang zugang(GoogleDienst());
    zugang.SetAnmeldeFrist(10000);
    TGoogleExport ziel(zugang);
    QStringList log;
    Verbinden(ziel, log);
    // Connect picks the calendar by its summary and keeps its id.
    EXPECT_EQ(ziel.KalenderID(), QStringLiteral("dienst/1"));
    // Loeschen only lists the period's entries here; the deletions are held back.
    ziel.Loeschen();
    // Nothing goes before the new events are written.
    EXPECT_TRUE(Anfragen("DELETE").isEmpty());

    TExportItem off = Eintrag(DutyType::Off, EncodeDate(2024, 6, 15), EncodeDate(2024, 6, 15), QStringLiteral("OFF"));
    ziel.SaveIt(off);
    TExportItem flug = Eintrag(DutyType::Flug, EncodeDateTime(2024, 6, 10, 12, 0), EncodeDateTime(2024, 6, 10, 20, 40),
                               QStringLiteral("LH400 FRA-JFK"));
    ziel.SaveIt(flug);
    // Still no deletion after both writes: the old entries wait for all new ones to be in place.
    EXPECT_TRUE(Anfragen("DELETE").isEmpty());
    // Disconnect carries out the held-back deletions.
    ziel.Disconnect();
    // The marked event and the unmarked OFF of an earlier export are replaced;
    // the user's own colour-9 birthday and the event of another colour stay.
    EXPECT_EQ(Anfragen("DELETE"), (QStringList{QStringLiteral("/calendar/v3/calendars/dienst%2F1/events/m1"),
                                               QStringLiteral("/calendar/v3/calendars/dienst%2F1/events/alt9")}));
    // The writes come in SaveIt order: the OFF first, the flight second, which the indices of the
    // cases below rely on.
    const QList<QJsonObject> neu = Bodies("POST");
    ASSERT_EQ(neu.size(), 2);
    // The period's bounds are local midnights, asked in UTC; both pages were read.
    QByteArray liste;
    // Takes the first request that carries timeMin, i.e. the first page of the listing.
    for (const TPortalRequest& r : server.Requests)
        if (r.Target.contains("timeMin=") && liste.isEmpty())
            liste = r.Target;
    const QUrlQuery q(QUrl(QStringLiteral("http://x") + QString::fromUtf8(liste)));
    // 1 June 00:00 local is 31 May 22:00 UTC, so local time here is UTC+2; timeMax is 1 July 00:00
    // local in the same way.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("timeMin")), QStringLiteral("2024-05-31T22:00:00Z"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("timeMax")), QStringLiteral("2024-06-30T22:00:00Z"));

    // Request bodies: a whole day as dates (end the day after), a timed entry in UTC.
    struct Fall {
        int i;
        const char* summary;
        const char* startKey;
        const char* start;
        const char* end;
    };
    // The OFF of 15 June goes as dates, ending on the 16th. The flight from 12:00 to 20:40 local
    // goes as 10:00Z to 18:40Z. Each written event carries colour 9, the body unchanged and the
    // private marker.
    for (const Fall& f : {Fall{0, "OFF", "date", "2024-06-15", "2024-06-16"},
                          Fall{1, "LH400 FRA-JFK", "dateTime", "2024-06-10T10:00:00Z", "2024-06-10T18:40:00Z"}}) {
        SCOPED_TRACE(f.summary);
        const QJsonObject& o = neu.at(f.i);
        EXPECT_EQ(o.value(QStringLiteral("summary")).toString(), QString::fromUtf8(f.summary));
        EXPECT_EQ(o.value(QStringLiteral("colorId")).toString(), QStringLiteral("9"));
        EXPECT_EQ(o.value(QStringLiteral("description")).toString(), QStringLiteral("Zeile 1\r\nZeile 2"));
        EXPECT_EQ(o.value(QStringLiteral("start")).toObject().value(QString::fromLatin1(f.startKey)).toString(),
                  QString::fromLatin1(f.start));
        EXPECT_EQ(o.value(QStringLiteral("end")).toObject().value(QString::fromLatin1(f.startKey)).toString(),
                  QString::fromLatin1(f.end));
        EXPECT_EQ(o.value(QStringLiteral("extendedProperties"))
                      .toObject()
                      .value(QStringLiteral("private"))
                      .toObject()
                      .value(QStringLiteral("tarvolin"))
                      .toString(),
                  QStringLiteral("1"));
    }
    // The first message comes from Connect, where the stale token is refreshed; the last one ends
    // Disconnect.
    EXPECT_EQ(log.first(), QStringLiteral("Refresh Token"));
    EXPECT_EQ(log.last(), QStringLiteral("Kalender exportiert"));
}

TEST_F(KalenderExportTest, GoogleStopsWithoutItsCalendarAndWhenAListingFails)
{
    TFakeAnmeldung anmeldung(server);
    GoogleKonto(server, true);
    TKalenderZugang zugang(GoogleDienst());
    zugang.SetAnmeldeFrist(10000);
    TGoogleExport ziel(zugang);
    // Set after the target was built: Connect reads the calendar name from the settings only when
    // it runs.
    Settings::Export::GoogleKal = QStringLiteral("Gibt es nicht");
    try {
        ziel.Connect();
        ADD_FAILURE() << "connected without the calendar";
    } catch (const EKalenderFehler& e) {
        // The missing calendar is named in quotes in the message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Gibt es nicht\""))) << e.what();
    }
    Settings::Export::GoogleKal = QStringLiteral("Dienstplan");
    ziel.SetParameter(Juni());
    // A second Connect with the right name works on the same target.
    ziel.Connect();
    try {
        ziel.Loeschen();
        ADD_FAILURE() << "a failed listing went on";
    } catch (const EKalenderFehler& e) {
        // The message carries both the HTTP status and the service's own error text.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("503"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Backend Error"))) << e.what();
    }
    // The marked event of the first page is still there.
    EXPECT_TRUE(Anfragen("DELETE").isEmpty());
    EXPECT_TRUE(Anfragen("POST").isEmpty());
}

namespace {

// A Microsoft account with two calendar groups and appointments of June over two pages.
void GraphKonto(TFakePortal& s, bool aZweiteSeiteKaputt = false)
{
    // Two calendar groups, each with a calendar named Dienst: k2 in the first, k3 in the second,
    // so a choice needs group and name.
    s.Route("/v1.0/me/calendarGroups", [](const TPortalRequest&) {
        return Json(QJsonDocument::fromJson(R"({"value":[{"id":"g1","name":"Meine Kalender"},
            {"id":"g2","name":"Andere Kalender"}]})")
                        .object());
    });
    s.Route("/v1.0/me/calendarGroups/g1/calendars", [](const TPortalRequest&) {
        return Json(QJsonDocument::fromJson(R"({"value":[{"id":"k1","name":"Kalender"},{"id":"k2","name":"Dienst"}]})")
                        .object());
    });
    s.Route("/v1.0/me/calendarGroups/g2/calendars", [](const TPortalRequest&) {
        return Json(QJsonDocument::fromJson(R"({"value":[{"id":"k3","name":"Dienst"}]})").object());
    });
    const QByteArray zweite = "/v1.0/me/calendars/k2/calendarView?seite=2";
    // The first page holds the flight f1 and sim, a private appointment whose caption only
    // contains the word Simulation; its nextLink is a full URL. The second page holds krank as a
    // whole day, off with the categories OFF and Privat, and juli, starting 30 June 23:00 UTC,
    // which is 1 July 01:00 local.
    s.RoutePath("/v1.0/me/calendars/k2/calendarView", [&s, aZweiteSeiteKaputt](const TPortalRequest& r) {
        if (!r.Target.contains("seite=2"))
            return Json(QJsonObject{{QStringLiteral("value"), QJsonDocument::fromJson(R"([
                    {"id":"f1","subject":"LH400","categories":["Flug"],"isAllDay":false,
                     "start":{"dateTime":"2024-06-10T10:00:00.0000000","timeZone":"UTC"}},
                    {"id":"sim","subject":"Simulation Kino","categories":["Simulation"],"isAllDay":false,
                     "start":{"dateTime":"2024-06-11T18:00:00.0000000","timeZone":"UTC"}}])")
                                                                  .array()},
                                    {QStringLiteral("@odata.nextLink"),
                                     s.Url(QStringLiteral("/v1.0/me/calendars/k2/calendarView?seite=2"))}});
        // With aZweiteSeiteKaputt the second page answers 500, after f1 on the first page was
        // already seen as deletable.
        if (aZweiteSeiteKaputt)
            return Json({}, 500);
        return Json(QJsonObject{{QStringLiteral("value"), QJsonDocument::fromJson(R"([
                    {"id":"krank","subject":"Krank","categories":["Krank"],"isAllDay":true,
                     "start":{"dateTime":"2024-06-12T00:00:00.0000000","timeZone":"UTC"}},
                    {"id":"off","subject":"OFF","categories":["OFF","Privat"],"isAllDay":true,
                     "start":{"dateTime":"2024-06-15T00:00:00.0000000","timeZone":"UTC"}},
                    {"id":"juli","subject":"LH401","categories":["Flug"],"isAllDay":false,
                     "start":{"dateTime":"2024-06-30T23:00:00.0000000","timeZone":"UTC"}}])")
                                                              .array()}});
    });
    Q_UNUSED(zweite);
    // All five ids can be deleted, so the test's request paths alone show which ones the program
    // chose.
    for (const char* id : {"f1", "off", "krank", "sim", "juli"})
        s.Route("/v1.0/me/calendars/k2/events/" + QByteArray(id), [](const TPortalRequest&) { return Json({}, 204); });
    // Writes answer 201 with the id neu.
    s.Route("/v1.0/me/calendars/k2/events", [](const TPortalRequest&) {
        return Json(QJsonObject{{QStringLiteral("id"), QStringLiteral("neu")}}, 201);
    });
}

}  // namespace

TEST_F(KalenderExportTest, OutlookDeletesOnlyAppointmentsWithAnEntryCaptionOfThePeriod)
{
    TFakeAnmeldung anmeldung(server);
    GraphKonto(server);
    Settings::Export::OutlKal = QStringLiteral("Meine Kalender\tDienst");
    // The switch for Krank must be off before the target lists, so the sick day is left out of the
    // deletions.
    Settings::Export::UTK = false;  // "Krank" is not exported, so its old entries stay
    TKalenderZugang zugang(GraphDienst());
    zugang.SetAnmeldeFrist(10000);
    TOutlookExport ziel(zugang);
    // Groups appear as plain lines, each followed by its calendars as a "Kalender: " line with
    // name and id separated by tabs, in the order the answers gave them.
    EXPECT_EQ(ziel.GetKalender(),
              (QStringList{QStringLiteral("Meine Kalender"), QStringLiteral("Kalender: \tKalender\tk1"),
                           QStringLiteral("Kalender: \tDienst\tk2"), QStringLiteral("Andere Kalender"),
                           QStringLiteral("Kalender: \tDienst\tk3")}));
    QStringList log;
    Verbinden(ziel, log);
    // "Meine Kalender" with "Dienst" gives k2, not k3 of the other group with the same calendar
    // name.
    EXPECT_EQ(ziel.KalenderID(), QStringLiteral("k2"));
    ziel.Loeschen();
    // All five appointments of both pages are listed and counted, whether or not they will be
    // deleted.
    EXPECT_TRUE(log.contains(QStringLiteral("Anzahl: 5")));
    EXPECT_TRUE(Anfragen("DELETE").isEmpty());

    // Bodies: the category is the caption, busy status by type, whole days midnight to midnight.
    struct Fall {
        int typ;
        TDateTime start, ende;
        const char* showAs;
        bool ganztag;
        const char* von;
        const char* bis;
    };
    // The flight from 12:00 to 20:40 local becomes 10:00 to 18:40 UTC and is oof. Dienstlich from
    // 9:00 to 17:00 becomes 07:00 to 15:00 and is free. The OFF of 15 June runs from midnight to
    // the next midnight as a whole day. Graph times go without a trailing Z.
    const QList<Fall> faelle = {
        {DutyType::Flug, EncodeDateTime(2024, 6, 10, 12, 0), EncodeDateTime(2024, 6, 10, 20, 40), "oof", false,
         "2024-06-10T10:00:00", "2024-06-10T18:40:00"},
        {DutyType::Dienstlich, EncodeDateTime(2024, 6, 11, 9, 0), EncodeDateTime(2024, 6, 11, 17, 0), "free", false,
         "2024-06-11T07:00:00", "2024-06-11T15:00:00"},
        {DutyType::Off, EncodeDate(2024, 6, 15), EncodeDate(2024, 6, 15), "oof", true, "2024-06-15T00:00:00",
         "2024-06-16T00:00:00"},
    };
    for (const Fall& f : faelle) {
        TExportItem e = Eintrag(f.typ, f.start, f.ende, QStringLiteral("x"));
        ziel.SaveIt(e);
    }
    ziel.Disconnect();
    // "Simulation" only contains a caption; an appointment starting 1 July local time is outside.
    EXPECT_EQ(Anfragen("DELETE"), (QStringList{QStringLiteral("/v1.0/me/calendars/k2/events/f1"),
                                               QStringLiteral("/v1.0/me/calendars/k2/events/off")}));
    // Two deletions: f1 and off. krank stays as its type is not exported, sim as its caption only
    // contains a category word, and juli lies outside.
    EXPECT_TRUE(log.contains(QStringLiteral("Gelöscht: 2")));
    const QList<QJsonObject> neu = Bodies("POST");
    ASSERT_EQ(neu.size(), faelle.size());
    for (int i = 0; i < faelle.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& o = neu.at(i);
        // The category is a one-element array holding the type's caption.
        EXPECT_EQ(o.value(QStringLiteral("categories")).toArray(), QJsonArray{ExportTypCaption(faelle[i].typ)});
        EXPECT_EQ(o.value(QStringLiteral("showAs")).toString(), QString::fromLatin1(faelle[i].showAs));
        EXPECT_EQ(o.value(QStringLiteral("isAllDay")).toBool(), faelle[i].ganztag);
        // The default of true makes a missing isReminderOn fail too; the field must be present and
        // false.
        EXPECT_FALSE(o.value(QStringLiteral("isReminderOn")).toBool(true));
        EXPECT_EQ(o.value(QStringLiteral("start")).toObject().value(QStringLiteral("dateTime")).toString(),
                  QString::fromLatin1(faelle[i].von));
        EXPECT_EQ(o.value(QStringLiteral("end")).toObject().value(QStringLiteral("dateTime")).toString(),
                  QString::fromLatin1(faelle[i].bis));
        EXPECT_EQ(o.value(QStringLiteral("body")).toObject().value(QStringLiteral("content")).toString(),
                  QStringLiteral("Zeile 1\r\nZeile 2"));
    }
}

TEST_F(KalenderExportTest, OutlookChoosesItsCalendarAndStopsWhenTheListingFails)
{
    TFakeAnmeldung anmeldung(server);
    GraphKonto(server, true);
    TKalenderZugang zugang(GraphDienst());
    zugang.SetAnmeldeFrist(10000);
    // Signed in before the target is built, so SetKalender can list the groups at once.
    zugang.Anmelden({});
    TOutlookExport ziel(zugang);
    struct Fall {
        const char* wahl;
        const char* id;
    };
    // Group and name give k3. The group alone is expected to give k1, the first calendar listed in
    // it. An unknown group gives an empty id, and so does an empty choice.
    for (const Fall& f : {Fall{"Andere Kalender\tDienst", "k3"}, Fall{"Meine Kalender", "k1"},
                          Fall{"Gibt es nicht\tDienst", ""}, Fall{"", ""}}) {
        ziel.SetKalender(QString::fromUtf8(f.wahl));
        EXPECT_EQ(ziel.KalenderID(), QString::fromUtf8(f.id)) << f.wahl;
    }
    Settings::Export::OutlKal = QStringLiteral("Meine Kalender\tDienst");
    ziel.SetParameter(Juni());
    ziel.Connect();
    // The second page answers 500, so the listing throws and the f1 from the first page is never
    // deleted.
    EXPECT_THROW(ziel.Loeschen(), EKalenderFehler);
    EXPECT_TRUE(Anfragen("DELETE").isEmpty());
}

// An entry the user (or an earlier run cut short) deleted meanwhile is gone as
// asked: the run goes on. Any other failure of a deletion still ends it.
TEST_F(KalenderExportTest, AnEntryDeletedMeanwhileCountsAsDeleted)
{
    TFakeAnmeldung anmeldung(server);
    GoogleKonto(server);
    // Google's 410 for m1 and a 404 for alt9: both mean the event is gone, and the run goes on to
    // write and finish.
    server.RoutePath("/calendar/v3/calendars/dienst%2F1/events/m1", [](const TPortalRequest&) {
        return Json({{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Deleted")}}}},
                    410);
    });
    server.RoutePath("/calendar/v3/calendars/dienst%2F1/events/alt9", [](const TPortalRequest&) {
        return Json({{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Not Found")}}}},
                    404);
    });
    Settings::Export::GoogleKal = QStringLiteral("Dienstplan");
    TKalenderZugang google(GoogleDienst());
    google.SetAnmeldeFrist(10000);
    TGoogleExport ziel(google);
    QStringList log;
    Verbinden(ziel, log);
    ziel.Loeschen();
    TExportItem off = Eintrag(DutyType::Off, EncodeDate(2024, 6, 15), EncodeDate(2024, 6, 15), QStringLiteral("OFF"));
    ziel.SaveIt(off);
    ziel.Disconnect();
    // Both deletions were tried and the one write went through.
    EXPECT_EQ(Anfragen("DELETE").size(), 2);
    EXPECT_EQ(Bodies("POST").size(), 1);
    // m1 started at 12:00+02:00 and is reported in UTC, with a note that it had already been
    // removed.
    EXPECT_TRUE(log.contains(QStringLiteral("2024-06-10T10:00:00Z LH400 FRA-JFK gelöscht (war schon entfernt).")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("Kalender exportiert"));

    // m1 now answers 500; the same target lists again, and the held-back deletion fails at
    // Disconnect, ending the run with the status in the message.
    server.RoutePath("/calendar/v3/calendars/dienst%2F1/events/m1", [](const TPortalRequest&) {
        return Json({{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Kaputt")}}}},
                    500);
    });
    try {
        ziel.Loeschen();
        ziel.Disconnect();
        ADD_FAILURE() << "a failed deletion went on";
    } catch (const EKalenderFehler& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("500"))) << e.what();
    }

    // The same for an appointment of Outlook.
    server.Requests.clear();
    GraphKonto(server);
    // Registered after GraphKonto, so f1 is expected to answer 404, as if the user had already
    // removed it.
    server.Route("/v1.0/me/calendars/k2/events/f1", [](const TPortalRequest&) { return Json({}, 404); });
    Settings::Export::OutlKal = QStringLiteral("Meine Kalender\tDienst");
    TKalenderZugang graph(GraphDienst());
    graph.SetAnmeldeFrist(10000);
    TOutlookExport outlook(graph);
    log.clear();
    Verbinden(outlook, log);
    outlook.Loeschen();
    outlook.Disconnect();
    // The flight (gone already), the OFF and the sick day.
    EXPECT_EQ(Anfragen("DELETE").size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("Gelöscht: 3"))) << log.join(QLatin1Char('\n')).toStdString();
}

// No browser that opens, or no client id: the sign-in ends at once with its
// cause instead of waiting minutes for a browser that never comes back.
TEST_F(KalenderExportTest, ASignInWithoutBrowserOrClientIdEndsAtOnceWithItsCause)
{
    // Counts the hook's calls per case; reset at the start of each case.
    int browserstarts = 0;
    struct Fall {
        const char* name;
        bool google;
        bool browserGeht;
        const char* ohneId;  // the client id left empty, or nullptr
        const char* text;
    };
    const Fall faelle[] = {
        {"Google, no browser", true, false, nullptr, "Google: für die Anmeldung ließ sich kein Browser öffnen"},
        {"Outlook, no browser", false, false, nullptr, "Outlook: für die Anmeldung ließ sich kein Browser öffnen"},
        {"Google, no client id", true, true, "GoogleClientID", "keine Client-ID (GoogleClientID)"},
        {"Outlook, no client id", false, true, "GraphClientID", "keine Client-ID (GraphClientID)"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        browserstarts = 0;
        // Copied, so the hook holds its own value of the case's setting.
        const bool geht = f.browserGeht;
        KalenderBrowserHook() = [&browserstarts, geht](const QUrl&) {
            ++browserstarts;
            return geht;
        };
        // Only the case's own service loses its client id; both values are restored when the
        // case's scope ends.
        tarv::test::ScopedValue<QString> google(Settings::Kalender::GoogleClientID,
                                                f.ohneId && f.google ? QString() : QStringLiteral("gid"));
        tarv::test::ScopedValue<QString> graph(Settings::Kalender::GraphClientID,
                                               f.ohneId && !f.google ? QString() : QStringLiteral("mid"));
        TKalenderZugang zugang(f.google ? GoogleDienst() : GraphDienst());
        // Long enough that a sign-in that waits for the browser fails the test by its text.
        zugang.SetAnmeldeFrist(3000);
        QStringList log;
        try {
            zugang.Anmelden([&log](const QString& s) { log << s; });
            ADD_FAILURE() << "signed in";
        } catch (const EKalenderFehler& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.text))) << e.what();
        }
        // Without a client id the sign-in stops before the browser; without a browser the hook is
        // called once and reports failure.
        EXPECT_EQ(browserstarts, f.ohneId ? 0 : 1);
        // The message that the program is waiting for the browser must never appear.
        EXPECT_FALSE(log.contains(QStringLiteral("Anmeldung im Browser...")))
            << log.join(QLatin1Char('\n')).toStdString();
    }
    KalenderBrowserHook() = nullptr;

    // In the export dialog the cause stands in its log at once.
    tarv::test::ScriptedDialogs dialogs;
    KalenderBrowserHook() = [](const QUrl&) { return false; };
    {
        TExportForm form(nullptr);
        // The Google button starts the calendar choice, which needs a sign-in; the hook refuses
        // the browser, so the cause appears in the form's log and one message box is shown.
        form.findChild<QToolButton*>(QStringLiteral("DirGoogleButton"))->click();
        const QString text = form.Log()->toPlainText();
        EXPECT_TRUE(
            text.contains(QStringLiteral("Kalenderwahl abgebrochen: Google: für die Anmeldung ließ sich kein "
                                         "Browser öffnen")))
            << text.toStdString();
        EXPECT_EQ(dialogs.Messages.size(), 1);
    }
    KalenderBrowserHook() = nullptr;
}

// Home-base time here is UTC+2 in June. 23:00 UTC on 30 June becomes 1 July 01:00. Berlin and its
// Windows name stay as they are. 20:00 Pacific in June, UTC-7, is 03:00 UTC and so 05:00 on 1
// July. 20:00 New York, UTC-4, on 1 June becomes 2 June 02:00. An unknown zone is taken as it
// came.
TEST(KalenderJson, OutlookStartsOfAnyZoneAreReadInHomeBaseTime)
{
    // Graph gives an appointment's start in the zone it was made in.
    const struct {
        const char* Zeit;
        const char* Zone;
        int Tag, Stunde, Minute;
    } faelle[] = {
        {"2024-06-30T23:00:00.0000000", "UTC", 1, 1, 0},                         // July in home-base time
        {"2024-06-30T23:30:00.0000000", "Europe/Berlin", 30, 23, 30},            // IANA name
        {"2024-06-30T23:30:00.0000000", "W. Europe Standard Time", 30, 23, 30},  // Windows name
        {"2024-06-30T20:00:00.0000000", "Pacific Standard Time", 1, 5, 0},       // next day at home
        {"2024-06-01T20:00:00.0000000", "America/New_York", 2, 2, 0},
        {"2024-06-10T10:00:00.0000000", "Mars/Olympus", 10, 10, 0},  // unknown: as it came
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Zone);
        // One appointment per case, built by joining the case's time and zone into Graph's shape.
        const QByteArray json = QByteArray(R"({"value":[{"id":"a","isAllDay":false,"start":{"dateTime":")") + f.Zeit +
                                R"(","timeZone":")" + f.Zone + R"("}}]})";
        const auto s = TOutlookExport::TerminSeite(json);
        ASSERT_EQ(s.Eintraege.size(), 1);
        const TDateTime start = s.Eintraege[0].Start;
        EXPECT_EQ(DayOf(start), f.Tag);
        EXPECT_EQ(
            FormatDateTime(QStringLiteral("hh:nn"), start),
            QStringLiteral("%1:%2").arg(f.Stunde, 2, 10, QLatin1Char('0')).arg(f.Minute, 2, 10, QLatin1Char('0')));
    }
}

TEST(KalenderJson, AnswersOfAnyShapeReadWithoutHarm)
{
    // An empty text, a bare array, non-list items, items of the wrong type, an empty object and an
    // appointment with a broken time and a numeric category.
    for (const char* text : {"", "[]", "{\"items\":5}", "{\"items\":[1,\"x\",{\"id\":7}]}", "{\"value\":[{}]}",
                             "{\"value\":[{\"id\":\"a\",\"start\":{\"dateTime\":\"kaputt\"},\"categories\":[3]}]}"}) {
        SCOPED_TRACE(text);
        const QByteArray b(text);
        // Google's parsers must find no entries in any of these.
        EXPECT_TRUE(TGoogleExport::KalenderSeite(b).Eintraege.isEmpty());
        EXPECT_TRUE(TGoogleExport::EreignisSeite(b).Eintraege.isEmpty());
        // Outlook's parsers may keep one incomplete entry but never more; the test does not fix
        // which.
        EXPECT_TRUE(TOutlookExport::KalenderSeite(b).Eintraege.size() <= 1);
        EXPECT_LE(TOutlookExport::TerminSeite(b).Eintraege.size(), 1);
    }
}

namespace {

// A Google calendar "Dienstplan" that keeps its events: the listing gives them on
// one page, a POST adds one, a DELETE removes one. The program's old events
// "alt1".."altN" lie in June. Writes and deletions can be made to answer otherwise
// (n counts from 1; no answer given: the usual one).
class TFakeGoogleKalender {
public:
    using TAnders = std::function<std::optional<TPortalResponse>(int n)>;

    // Events are kept in a map by id, and the listing gives all of them on one page without a next
    // token. A write counts Posts and, unless Schreiben answers for that count, stores the body
    // under neu<count>. Each alt event has its own delete route, counting Deletes and removing it
    // unless Loeschen answers for that count. An answer from either function leaves the calendar
    // unchanged.
    TFakeGoogleKalender(TFakePortal& s, int aAlte)
    {
        for (int i = 1; i <= aAlte; ++i)
            Events.insert(QStringLiteral("alt%1").arg(i), Ereignis(QStringLiteral("alt%1").arg(i), i));
        s.RoutePath("/calendar/v3/users/me/calendarList", [](const TPortalRequest&) {
            return Json(QJsonDocument::fromJson(R"({"items":[{"id":"dienst","summary":"Dienstplan"}]})").object());
        });
        s.RoutePath("/calendar/v3/calendars/dienst/events", [this](const TPortalRequest& r) {
            if (r.Method == "POST") {
                ++Posts;
                if (const auto a = Schreiben ? Schreiben(Posts) : std::nullopt)
                    return *a;
                // Numbered by every POST, failed ones included: a failure at the 2nd write then a
                // retry gives neu1, neu3 and neu4, which Anzahl counts by prefix all the same.
                const QString id = QStringLiteral("neu%1").arg(Posts);
                QJsonObject e = Objekt(r.Body);
                e.insert(QStringLiteral("id"), id);
                Events.insert(id, e);
                return Json(e);
            }
            QJsonArray items;
            for (const QJsonObject& e : std::as_const(Events))
                items.append(e);
            return Json(QJsonObject{{QStringLiteral("items"), items}});
        });
        for (int i = 1; i <= aAlte; ++i) {
            const QString id = QStringLiteral("alt%1").arg(i);
            s.RoutePath("/calendar/v3/calendars/dienst/events/" + id.toLatin1(), [this, id](const TPortalRequest&) {
                ++Deletes;
                if (const auto a = Loeschen ? Loeschen(Deletes) : std::nullopt)
                    return *a;
                Events.remove(id);
                return Json({}, 204);
            });
        }
    }
    // Counts the ids with the given prefix: "alt" gives the old events still present, "neu" the
    // written ones.
    int Anzahl(const char* aPrefix) const
    {
        int n = 0;
        for (auto it = Events.cbegin(); it != Events.cend(); ++it)
            n += it.key().startsWith(QLatin1String(aPrefix)) ? 1 : 0;
        return n;
    }

    QMap<QString, QJsonObject> Events;
    TAnders Schreiben;
    TAnders Loeschen;
    int Posts = 0;
    int Deletes = 0;

private:
    // altN is dated N+1 June, zero-padded: alt1 falls on 2 June and alt7 on 8 June, so all lie in
    // the period, marked and of colour 9.
    static QJsonObject Ereignis(const QString& aId, int aTag)
    {
        return QJsonDocument::fromJson(QStringLiteral(R"({"id":"%1","summary":"LH40%2","colorId":"9",
            "start":{"dateTime":"2024-06-%3T08:00:00Z"},"extendedProperties":{"private":{"tarvolin":"1"}}})")
                                           .arg(aId)
                                           .arg(aTag)
                                           .arg(aTag + 1, 2, 10, QLatin1Char('0'))
                                           .toUtf8())
            .object();
    }
};

// A Google-shaped error whose message is "Nicht jetzt"; a Retry-After header is added only when
// one is given.
TPortalResponse Fehler(int aStatus, const QByteArray& aRetryAfter = {})
{
    TPortalResponse r = Json(
        {{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Nicht jetzt")}}}}, aStatus);
    if (!aRetryAfter.isEmpty())
        r.Headers.append({"Retry-After", aRetryAfter});
    return r;
}

}  // namespace

// A run that fails half-way never leaves the period emptier: the new events are
// written first and the old ones deleted only when all were written, and the
// message says what the calendar holds now. A wait the service asks for is kept
// once, when it ends within the request's deadline; a longer one, however large,
// ends the request at once.
TEST_F(KalenderExportTest, AnExportThatFailsHalfWayKeepsTheOldEntries)
{
    using TAnders = TFakeGoogleKalender::TAnders;
    struct Fall {
        const char* name;
        TAnders schreiben;
        TAnders loeschen;
        bool gelingt;
        int alteDanach;
        int neueDanach;
        int posts;
        const char* text;  // in the failure's message
    };
    // Answers only the aN-th call and leaves every other call to the usual behaviour, so just one
    // write or deletion fails.
    const auto beim = [](int aN, TPortalResponse aAntwort) -> TAnders {
        return [aN, aAntwort](int n) -> std::optional<TPortalResponse> {
            return n == aN ? std::optional(aAntwort) : std::nullopt;
        };
    };
    // Traced: 500 on the 3rd write leaves neu1 and neu2 and all 7 old events, after 3 POSTs. 429
    // with one second waits and retries, 4 POSTs, all written and all old deleted. A date already
    // past waits nothing. 429 with no Retry-After ends at the 2nd write. The overlong waits end at
    // the 1st write. Every write answering 401 ends after 2 POSTs. 500 on the 3rd deletion leaves
    // 5 old and 3 new.
    const Fall faelle[] = {
        {"500 on the 3rd write",
         beim(3, Fehler(500)),
         {},
         false,
         7,
         2,
         3,
         "noch 7 alte Einträge des Zeitraums; 2 neue"},
        {"429 on the 2nd write, come back in a second", beim(2, Fehler(429, "1")), {}, true, 0, 3, 4, ""},
        {"503 on the 2nd write, come back at a date passed",
         beim(2, Fehler(503, "Sun, 06 Nov 1994 08:49:37 GMT")),
         {},
         true,
         0,
         3,
         4,
         ""},
        {"429 without Retry-After",
         beim(2, Fehler(429)),
         {},
         false,
         7,
         1,
         2,
         "noch 7 alte Einträge des Zeitraums; 1 neue"},
        {"503 asking for a wait past the deadline", beim(1, Fehler(503, "3600")), {}, false, 7, 0, 1, "HTTP 503"},
        // Waits no arithmetic may take as they stand: they end the request at once too.
        {"429 asking for the longest wait a number holds",
         beim(1, Fehler(429, "9223372036854775807")),
         {},
         false,
         7,
         0,
         1,
         "HTTP 429"},
        {"429 asking for a wait longer than any number",
         beim(1, Fehler(429, "99999999999999999999999")),
         {},
         false,
         7,
         0,
         1,
         "HTTP 429"},
        {"503 asking to come back in the year 9999",
         beim(1, Fehler(503, "Fri, 31 Dec 9999 23:59:59 GMT")),
         {},
         false,
         7,
         0,
         1,
         "HTTP 503"},
        {"401 on every write",
         [](int) { return std::optional(Fehler(401)); },
         {},
         false,
         7,
         0,
         2,
         "noch 7 alte Einträge des Zeitraums; 0 neue"},
        {"500 on the 3rd deletion",
         {},
         beim(3, Fehler(500)),
         false,
         5,
         3,
         3,
         "noch 5 alte Einträge des Zeitraums; 3 neue"},
    };
    TFakeAnmeldung anmeldung(server);
    Settings::Export::GoogleKal = QStringLiteral("Dienstplan");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh calendar for each case with 7 old events, registered again on the shared server
        // under the same paths.
        TFakeGoogleKalender kalender(server, 7);
        kalender.Schreiben = f.schreiben;
        kalender.Loeschen = f.loeschen;
        TKalenderDienst dienst = GoogleDienst();
        // The request deadline the wait must fit in: one second fits, 3600 s and the others do
        // not.
        dienst.FristMs = 3000;
        TKalenderZugang zugang(dienst);
        zugang.SetAnmeldeFrist(10000);
        TGoogleExport ziel(zugang);
        QStringList log;
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        try {
            Verbinden(ziel, log);
            ziel.Loeschen();
            for (int tag : {20, 21, 22}) {
                TExportItem e = Eintrag(DutyType::Off, EncodeDate(2024, 6, tag), EncodeDate(2024, 6, tag),
                                        QStringLiteral("OFF %1").arg(tag));
                ziel.SaveIt(e);
            }
            ziel.Disconnect();
        } catch (const EKalenderFehler& e) {
            fehler = e.Message();
        }
        // Below the 3000 deadline: no case may sit out a long wait before giving up.
        EXPECT_LT(uhr.elapsed(), 2900);
        EXPECT_EQ(fehler.isEmpty(), f.gelingt) << fehler.toStdString();
        // For the successful cases the expected text is empty, which any message contains.
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.text))) << fehler.toStdString();
        EXPECT_EQ(kalender.Anzahl("alt"), f.alteDanach);
        EXPECT_EQ(kalender.Anzahl("neu"), f.neueDanach);
        EXPECT_EQ(kalender.Posts, f.posts);
        if (f.gelingt) {
            // On success all 3 were written and all 7 old events deleted.
            EXPECT_TRUE(log.contains(QStringLiteral("Geschrieben: 3, gelöscht: 7"))) << log.join('\n').toStdString();
        }
    }
}

namespace {

// A Microsoft calendar whose listing gives each of its appointments twice (on
// both of its pages); writes answer as told.
struct TFakeGraphKalender {
    // Uses the default calendar's paths. a1..aN lie on June N+1 at 10:00 UTC as flights. The
    // listing gives all appointments on each page, the first linking to a second without further
    // link, so each appears twice. The FehlerBeim-th write answers 500, none when it is 0 as Posts
    // starts at 1. A deletion answers 204 once, then 404 once the appointment is gone.
    TFakeGraphKalender(TFakePortal& s, int aAlte)
    {
        for (int i = 1; i <= aAlte; ++i)
            Termine.insert(QStringLiteral("a%1").arg(i),
                           QJsonDocument::fromJson(QStringLiteral(R"({"id":"a%1","subject":"LH40%1",
                               "categories":["Flug"],"isAllDay":false,
                               "start":{"dateTime":"2024-06-%2T10:00:00.0000000","timeZone":"UTC"}})")
                                                       .arg(i)
                                                       .arg(i + 1, 2, 10, QLatin1Char('0'))
                                                       .toUtf8())
                               .object());
        s.RoutePath("/v1.0/me/calendar/calendarView", [this, &s](const TPortalRequest& r) {
            QJsonArray v;
            for (const QJsonObject& t : std::as_const(Termine))
                v.append(t);
            QJsonObject o{{QStringLiteral("value"), v}};
            if (!r.Target.contains("seite=2"))
                o.insert(QStringLiteral("@odata.nextLink"),
                         s.Url(QStringLiteral("/v1.0/me/calendar/calendarView?seite=2")));
            return Json(o);
        });
        s.RoutePath("/v1.0/me/calendar/events", [this](const TPortalRequest& r) {
            ++Posts;
            if (Posts == FehlerBeim)
                return Fehler(500);
            const QString id = QStringLiteral("n%1").arg(Posts);
            QJsonObject t = Objekt(r.Body);
            t.insert(QStringLiteral("id"), id);
            Termine.insert(id, t);
            return Json(t, 201);
        });
        for (int i = 1; i <= aAlte; ++i) {
            const QString id = QStringLiteral("a%1").arg(i);
            s.RoutePath("/v1.0/me/calendar/events/" + id.toLatin1(), [this, id](const TPortalRequest&) {
                ++Deletes;
                return Json({}, Termine.remove(id) ? 204 : 404);
            });
        }
    }
    QMap<QString, QJsonObject> Termine;
    int FehlerBeim = 0;
    int Posts = 0;
    int Deletes = 0;
};

}  // namespace

// Outlook the same way; an appointment a listing gives twice is deleted and
// counted once.
TEST_F(KalenderExportTest, OutlookKeepsItsOldAppointmentsWhenAWriteFailsAndCountsEachDeletionOnce)
{
    TFakeAnmeldung anmeldung(server);
    // No calendar chosen: the fake serves only the default calendar's paths, where the target is
    // expected to work.
    Settings::Export::OutlKal.clear();
    struct Fall {
        int fehlerBeim;
        int alteDanach;
        int deletes;
        const char* text;
    };
    // With the 2nd write failing, the first appointment stays written, no deletion happens and all
    // 7 old ones remain. Without failure each of the 7 is deleted once, though the listing gave 14
    // entries.
    for (const Fall& f : {Fall{2, 7, 0, "noch 7 alte Einträge des Zeitraums; 1 neue"}, Fall{0, 0, 7, ""}}) {
        SCOPED_TRACE(f.fehlerBeim);
        TFakeGraphKalender kalender(server, 7);
        kalender.FehlerBeim = f.fehlerBeim;
        TKalenderZugang zugang(GraphDienst());
        zugang.SetAnmeldeFrist(10000);
        TOutlookExport ziel(zugang);
        QStringList log;
        QString fehler;
        try {
            Verbinden(ziel, log);
            ziel.Loeschen();
            for (int tag : {20, 21, 22}) {
                TExportItem e = Eintrag(DutyType::Flug, EncodeDateTime(2024, 6, tag, 12, 0),
                                        EncodeDateTime(2024, 6, tag, 14, 0), QStringLiteral("LH%1").arg(tag));
                ziel.SaveIt(e);
            }
            ziel.Disconnect();
        } catch (const EKalenderFehler& e) {
            fehler = e.Message();
        }
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.text))) << fehler.toStdString();
        int alte = 0;
        for (const QString& id : kalender.Termine.keys())
            alte += id.startsWith(QLatin1Char('a')) ? 1 : 0;
        EXPECT_EQ(alte, f.alteDanach);
        EXPECT_EQ(kalender.Deletes, f.deletes);
        if (f.fehlerBeim == 0) {
            // The count shows each duplicated appointment counted once.
            EXPECT_TRUE(log.contains(QStringLiteral("Anzahl: 7"))) << log.join('\n').toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Gelöscht: 7"))) << log.join('\n').toStdString();
        }
    }
}

// A listing whose page links never end (the same link again, or ever new ones)
// stops with its cause after a bounded number of requests.
TEST_F(KalenderExportTest, AListingWhosePagesNeverEndStops)
{
    TFakeAnmeldung anmeldung(server);
    int seiten = 0;
    // Ends by itself only after far more pages than a period can fill, so that a
    // client that follows every link still finishes.
    const auto folge = [&seiten](bool aNeu) {
        ++seiten;
        return seiten < 2000 && aNeu ? QStringLiteral("seite%1").arg(seiten) : QStringLiteral("immer");
    };
    struct Fall {
        const char* name;
        bool google;
        bool neu;
        const char* text;
        int hoechstens;
    };
    // Google with the same token: the 2nd page gives that token again, a repeat, so at most 3
    // pages. Ever new tokens must stop below 200 pages, long before folge itself ends. Outlook's
    // link to itself is a repeat at once.
    for (const Fall& f : {Fall{"Google, the same token", true, false, "ein zweites Mal", 3},
                          Fall{"Google, ever new tokens", true, true, "mehr als", 200},
                          Fall{"Outlook, a link to itself", false, false, "ein zweites Mal", 3}}) {
        SCOPED_TRACE(f.name);
        seiten = 0;
        const bool neu = f.neu;
        server.RoutePath("/calendar/v3/users/me/calendarList", [](const TPortalRequest&) {
            return Json(QJsonDocument::fromJson(R"({"items":[{"id":"dienst","summary":"Dienstplan"}]})").object());
        });
        // Each listing page is empty and only points on; neu is copied, folge and seiten are read
        // through references.
        server.RoutePath("/calendar/v3/calendars/dienst/events", [&folge, neu](const TPortalRequest&) {
            return Json(
                QJsonObject{{QStringLiteral("items"), QJsonArray{}}, {QStringLiteral("nextPageToken"), folge(neu)}});
        });
        // Only counts the page: the link is always the same URL pointing back to this route.
        server.RoutePath("/v1.0/me/calendar/calendarView", [this, &folge](const TPortalRequest&) {
            folge(false);
            return Json(QJsonObject{{QStringLiteral("value"), QJsonArray{}},
                                    {QStringLiteral("@odata.nextLink"),
                                     server.Url(QStringLiteral("/v1.0/me/calendar/calendarView?immer=1"))}});
        });
        Settings::Export::GoogleKal = QStringLiteral("Dienstplan");
        Settings::Export::OutlKal.clear();
        TKalenderZugang zugang(f.google ? GoogleDienst() : GraphDienst());
        zugang.SetAnmeldeFrist(10000);
        // Either target is held through the common base so the same calls run for both services.
        std::unique_ptr<TCustomExport> ziel;
        if (f.google)
            ziel = std::make_unique<TGoogleExport>(zugang);
        else
            ziel = std::make_unique<TOutlookExport>(zugang);
        QStringList log;
        Verbinden(*ziel, log);
        try {
            ziel->Loeschen();
            ADD_FAILURE() << "the listing ended without a word after " << seiten << " pages";
        } catch (const EKalenderFehler& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.text))) << e.what();
        }
        EXPECT_LE(seiten, f.hoechstens);
    }
}

// Answers of the calendar and the token servers are read up to a ceiling and
// within a deadline from the request's start.
TEST_F(KalenderExportTest, AnswersAreBoundedInSizeAndTime)
{
    struct Fall {
        const char* name;
        TPortalResponse antwort;
        const char* text;
    };
    const QByteArray json = R"({"items":[],"kind":"calendar#events","summary":"Dienstplan"})";
    // As their names say: a body of blanks without end, a declared length above the ceiling, a
    // body that ends before its declared length, and a correct body sent slowly. Each case names
    // the fragment its message must hold.
    const Fall faelle[] = {
        {"endless blanks", {200, "application/json", "", {}, -1, 256LL * 1024 * 1024}, "größer"},
        {"declared larger than allowed", {200, "application/json", "{}", {}, 512LL * 1024 * 1024}, "groß"},
        {"cut off", {200, "application/json", json.left(20), {}, json.size()}, "brach"},
        {"one byte now and then", {200, "application/json", json, {}, -1, 0, 100}, "innerhalb von 0,8 s"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Reset per case: the bound checked below shows reading stopped long before the whole body
        // could have been sent.
        server.BodyBytesSent = 0;
        server.RoutePath("/calendar/v3/x", [&f](const TPortalRequest&) { return f.antwort; });
        TKalenderDienst dienst = GoogleDienst();
        // The deadline of 800 gives the slow case's message its "0,8 s", written with a decimal
        // comma.
        dienst.FristMs = 800;
        dienst.MaxAntwort = 256 * 1024;
        TKalenderZugang zugang(dienst);
        QElapsedTimer uhr;
        uhr.start();
        try {
            // A direct request, without sign-in: Adresse places x under the Google API prefix, the
            // route set above.
            zugang.Anfrage("GET", zugang.Adresse({QStringLiteral("x")}));
            ADD_FAILURE() << "answer taken";
        } catch (const EKalenderFehler& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.text))) << e.what();
        }
        // Well under the time a byte now and then would need for the whole body, so the deadline
        // counts from the request's start, not per byte.
        EXPECT_LT(uhr.elapsed(), 2500);
        EXPECT_LT(server.BodyBytesSent, 16 * 1024 * 1024);
    }

    // The token server: the refresh and the exchange of the sign-in's code.
    TFakeAnmeldung anmeldung(server);
    {
        // A normal browser sign-in stores the tokens before the token route is replaced below.
        TKalenderZugang g(GoogleDienst());
        g.SetAnmeldeFrist(10000);
        g.Anmelden({});
    }
    server.BodyBytesSent = 0;
    // Replaces the token route with an answer far above the token ceiling, for refresh and code
    // exchange alike.
    server.Route("/token", [](const TPortalRequest&) {
        return TPortalResponse{200, "application/json", R"({"access_token":")", {}, -1, 256LL * 1024 * 1024};
    });
    // A day later the stored token is stale, so Anmelden must refresh first.
    now.Set(EncodeDateTime(2024, 6, 21, 11, 30));
    TKalenderDienst dienst = GoogleDienst();
    // The ceiling for the token server's answers, set apart from MaxAntwort of the API.
    dienst.Anmeldung.MaxTokenAntwort = 8 * 1024;
    TKalenderZugang g(dienst);
    g.SetAnmeldeFrist(10000);
    QStringList log;
    try {
        g.Anmelden([&log](const QString& s) { log << s; });
        ADD_FAILURE() << "signed in";
    } catch (const EKalenderFehler& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("größer"))) << e.what();
    }
    // The failed refresh is logged with its cause before the fallback to the browser sign-in.
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Anmeldung erneuern: die Antwort ist größer")))
        << log.join('\n').toStdString();
    // The fallback opened the browser a second time; its code exchange then met the same oversized
    // answer and ended the sign-in.
    EXPECT_EQ(anmeldung.Browserstarts, 2);
    EXPECT_LT(server.BodyBytesSent, 16 * 1024 * 1024);
}
