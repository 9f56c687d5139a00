/*
 * The constructor registers all routes on the given server in one pass. The object keeps only a
 * reference to that server, and the gateway, OAuth and API routes capture `this`, so the server
 * and this object must both outlive every request. The OAuth steps share state: the authorize
 * route stores its query in FAuthorize, and the login route builds its redirect from that query.
 * The authorize page must therefore be loaded before the form is posted. Portal and API handlers
 * read their parameters through Query, and a flight or date they do not know gets an empty page,
 * an empty roster or a 404.
 */
#pragma once
// The crew portal behind the gateway and the crew API with its OAuth server, as far as one
// month with one rotation needs them, on one fake server on 127.0.0.1: the gateway log-in,
// the portal's documents (duty plan, data sheet, and crew list, booking, delay and landing
// report of LH400 FRA-JFK on 20 May 2024 and LH401 JFK-FRA on 21 May 2024), the OAuth log-in
// and the crew API's duty plan, crew lists and landing reports of the same flights. A page
// asked for with another date or flight is a page without data, so a wrong address fails
// its item. Portal documents need the gateway's session, API answers the bearer token.

#include "FakePortal.h"
#include "OAuth2AuthenticatorLH.h"

#include <QFile>
#include <QUrlQuery>

namespace tarv::test {

// Both the gateway form and the OAuth form compare the password field with exactly this value. Any
// other value gets a page with no form, so the item cannot submit again.
inline const QString SitePassword = QStringLiteral("Geheim'1\"");

class TFakeCrewSite {
public:
    // Each registration method only adds routes to S. The order matters only where two prefixes
    // could overlap.
    explicit TFakeCrewSite(TFakePortal& aServer) : S(aServer)
    {
        Gateway();
        Portal();
        Layover();
        OAuth();
        Api();
    }

    // The OAuth server of the site, the redirect to any free port of 127.0.0.1.
    TOAuth2AuthenticatorLH::TKonfig Konfig() const
    {
        TOAuth2AuthenticatorLH::TKonfig k;
        k.AuthorizationEndpoint = S.Url(QStringLiteral("/oauth/authorize"));
        k.AccessTokenEndpoint = S.Url(QStringLiteral("/oauth/token"));
        k.Scope = QStringLiteral("crew");
        k.ClientID = QStringLiteral("client0123456789");
        k.ClientSecret = QStringLiteral("secret");
        // Port 0 lets the listener take any free port. The site reads the actual redirect_uri from
        // the authorize request, so the fixture never needs to know the port.
        k.Port = 0;
        k.RedirectHost = QStringLiteral("127.0.0.1");
        return k;
    }

    // The targets asked for, without the browser's own icon requests.
    QStringList Log() const
    {
        // Works on a copy, so S.RequestLog itself keeps the icon requests.
        QStringList r = S.RequestLog;
        r.removeIf([](const QString& s) { return s.contains(QLatin1String("favicon")); });
        return r;
    }

    // Status 200 with an HTML content type and no extra headers. Json below is the same with a
    // JSON content type.
    static TPortalResponse Html(const QByteArray& aBody)
    {
        return TPortalResponse{200, "text/html; charset=utf-8", aBody, {}};
    }
    static TPortalResponse Json(const QByteArray& aBody) { return TPortalResponse{200, "application/json", aBody, {}}; }

    // The duty plan page of May 2024.
    static QByteArray DutyPlanPage()
    {
        return "<html><body><h2>Dienstplan Mai 2024</h2>"
               "<table class=\"dutyplan-day\"><tr><td class=\"dutyplan-day-title\">20.05. Mo</td></tr><tr><td>"
               "<div class=\"dutyplan-event flight\"><span class=\"dutyplan-event-title\">LH400</span>"
               "<span class=\"location\">FRA</span><span class=\"location\">JFK</span>"
               "<span class=\"time\">10:00 UTC</span><span class=\"time\">18:30 UTC</span></div>"
               "</td></tr></table>"
               "<table class=\"dutyplan-day\"><tr><td class=\"dutyplan-day-title\">21.05. Di</td></tr><tr><td>"
               "<div class=\"dutyplan-event flight\"><span class=\"dutyplan-event-title\">LH401</span>"
               "<span class=\"location\">JFK</span><span class=\"location\">FRA</span>"
               "<span class=\"time\">22:00 UTC</span><span class=\"time\">05:45 UTC</span></div>"
               "</td></tr></table></body></html>";
    }

private:
    // Example: for
    // "/imask/document/?FCode=BO&FDes=LH400&FDate=20MAY24,DanaInfo=crew.example,Port=4443,SSL+"
    // the part after '?' is cut at ",DanaInfo=", so FDate yields "20MAY24". If the target has no
    // '?', indexOf gives -1 and mid(0) parses the whole target.
    static QString Query(const TPortalRequest& aRequest, const char* aKey)
    {
        QByteArray query = aRequest.Target.mid(aRequest.Target.indexOf('?') + 1);
        // The gateway's suffix follows the last value.
        if (const qsizetype dana = query.indexOf(",DanaInfo="); dana >= 0)
            query.truncate(dana);
        return QUrlQuery(QString::fromLatin1(query)).queryItemValue(QLatin1String(aKey), QUrl::FullyDecoded);
    }

    // Each inner list becomes one row. Cells are pasted in as given, without escaping.
    static QByteArray Table(const QList<QByteArrayList>& aRows)
    {
        QByteArray html = "<html><body><table>";
        for (const QByteArrayList& row : aRows) {
            html += "<tr>";
            for (const QByteArray& cell : row)
                html += "<td>" + cell + "</td>";
            html += "</tr>";
        }
        return html + "</table></body></html>";
    }

    void Gateway()
    {
        S.Route("/", QByteArray("<html><body><form method=\"post\" action=\"/dana-na/auth/login.cgi\">"
                                "<input type=\"text\" name=\"username\"><input type=\"password\" name=\"password\">"
                                "<input type=\"submit\" name=\"btnSubmit\" value=\"Sign In\"></form></body></html>"));
        // Right credentials get a welcome page plus the session header from NewSession. Later
        // routes that check r.Session depend on that header.
        S.Route("/dana-na/auth/login.cgi", [this](const TPortalRequest& r) {
            if (r.FormValue(QStringLiteral("username")) != QLatin1String("U123456") ||
                r.FormValue(QStringLiteral("password")) != SitePassword)
                return Html("<html><body>Falsch</body></html>");
            TPortalResponse ok = Html("<html><body>Willkommen</body></html>");
            ok.Headers << S.NewSession(QStringLiteral("U123456"));
            return ok;
        });
        // Without a session this answers a page with no form. With a session it posts a hidden
        // form to /sso 50 ms after load, which is the hand-over the gateway items wait for.
        S.Route("/dana/home/launch.cgi?url=https://crew.example:4443/sso-login/login.do", [](const TPortalRequest& r) {
            if (r.Session.isEmpty())
                return Html("<html><body>Keine Sitzung</body></html>");
            return Html(
                "<html><body><form id=\"f\" method=\"post\" action=\"/sso\">"
                "<input type=\"hidden\" name=\"t\" value=\"1\"></form>"
                "<script>window.onload=function(){setTimeout(function(){"
                "document.getElementById('f').submit();},50);};</script></body></html>");
        });
        // This /sso route serves the portal page without checking the session.
        S.Route("/sso", Html("<html><body>Crew Portal</body></html>").Body);
    }

    void Portal()
    {
        // Every target under this prefix is answered here, so any document code not handled below
        // falls through to the "Keine Daten" page.
        S.RoutePath("/imask/document/", [](const TPortalRequest& r) {
            if (r.Session.isEmpty())
                return Html("<html><body>Keine Sitzung</body></html>");
            const QString code = Query(r, "FCode");
            const QString flug = Query(r, "FDes");
            // FDate takes precedence, and FDateLocal is used only when FDate is missing or empty.
            const QString tag = Query(r, "FDate").isEmpty() ? Query(r, "FDateLocal") : Query(r, "FDate");
            // Only these two flight/date pairs count. For example, FDes=LH401 with FDate=20MAY24
            // sets both flags false, so the flight-specific codes below fall through to the empty
            // page.
            const bool lh400 = flug == QLatin1String("LH400") && tag == QLatin1String("20MAY24");
            const bool lh401 = flug == QLatin1String("LH401") && tag == QLatin1String("21MAY24");
            // The duty plan and the data sheet ignore flight and date.
            if (code == QLatin1String("dutyplan"))
                return Html(DutyPlanPage());
            if (code == QLatin1String("CREW_DATA_MSG"))
                return Html(DataSheet());
            if (code == QLatin1String("BDEC2") && (lh400 || lh401))
                return Html(Table({{"BCIL", lh400 ? "LH 400 - 1/20MAY24" : "LH 401 - 1/21MAY24",
                                    lh400 ? "FRA 1000-1830 JFK" : "JFK 2200-0545 FRA", "A/C: 346", ""},
                                   {"FKT", "NAME", "PKNR", "EX", "TO"},
                                   {"CP", "MUELLER, HANS", "123456", "", ""},
                                   {"PU", "WEBER, EVA", "345678", "", ""}}));
            if (code == QLatin1String("BO") && (lh400 || lh401))
                return Html(lh400 ? "<html><body><pre>BO LH 400/20MAY/FRAJFK\nLH400 20MAY24 A346 D-AIHA\n"
                                    "CFG 008F(8) 048C(48) 021E(21) 220M(220)\nT/B 2F 20C 5E 100M\nBO END\n</pre>"
                                    "</body></html>"
                                  : "<html><body><pre>BO LH 401/21MAY/JFKFRA\nLH401 21MAY24 A346 D-AIHA\n"
                                    "CFG 008F(8) 048C(48) 021E(21) 220M(220)\nT/B 1F 10C 3E 90M\nBO END\n</pre>"
                                    "</body></html>");
            // A one-row table for both flights; the figures are the same for LH400 and LH401.
            if (code == QLatin1String("LL") && (lh400 || lh401))
                return Html(Table({{"DEPT", "a", "b", "c", "d", "DEL", "93 0:25", "15", "81"}}));
            if (code == QLatin1String("FLIGHTSECTORDATA") && (lh400 || lh401))
                return Html(lh400 ? "<html><body><pre>LLEG LH400/20 FRA JFK\nREGISTRATION: D-AIPA\n"
                                    "DEPARTURE AIRPORT: FRA\nOUT : 1005 OFF: 1020 ON: 1820 IN: 1831\n"
                                    "F.LOG-OUT: 1006 F.LOG-IN: 1832 LDG BY PIC: N LVO: N\n</pre></body></html>"
                                  : "<html><body><pre>LLEG LH401/21 JFK FRA\nREGISTRATION: D-AIPB\n"
                                    "DEPARTURE AIRPORT: JFK\nOUT : 2203 OFF: 2220 ON: 0530 IN: 0541\n"
                                    "F.LOG-OUT: 2204 F.LOG-IN: 0542 LDG BY PIC: N LVO: N\n</pre></body></html>");
            // A page with no data, so an item that asks with a wrong address fails on parsing
            // instead of on the network.
            return Html("<html><body>Keine Daten</body></html>");
        });
    }

    // The layover service behind the gateway: one destination.
    void Layover()
    {
        // The routes are registered with the gateway suffix as part of the full target, so a
        // request that lacks the suffix does not match them.
        const QByteArray suffix = ",DanaInfo=crew.example,Port=4443,SSL+";
        S.RouteFile("/LayoverApp/api/destination/getDestinations" + suffix,
                    R"({"response":[{"code":"JFK","_id":"j1"}]})", "destinations.json");
        S.RouteFile("/LayoverApp/api/document/getDocuments?destinationId=j1" + suffix,
                    R"({"response":[{"category":"accommodation_LH","sections":[{"title":"Hotel am Park"}]}]})",
                    "documents.json");
    }

    static QByteArray DataSheet()
    {
        // TARV_ONLINE_FIXTURES must name the fixture directory at build time. If the file cannot
        // be opened, a small placeholder page is served, so an item that reads the data sheet then
        // fails on its content.
        QFile f(QStringLiteral(TARV_ONLINE_FIXTURES "/BCDM2401.html"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<html><body>fehlt</body></html>");
    }

    void OAuth()
    {
        // Every authorize request overwrites FAuthorize and always serves the form. Unlike the
        // log-in test, there is no session shortcut here.
        S.RoutePath("/oauth/authorize", [this](const TPortalRequest& r) {
            FAuthorize = QUrlQuery(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)));
            return Html(
                "<html><body><form method=\"post\" action=\"/oauth/login\">"
                "<input type=\"text\" name=\"username\"><input type=\"password\" name=\"password\">"
                "<button type=\"submit\" name=\"submit-button\">Log in</button></form></body></html>");
        });
        S.Route("/oauth/login", [this](const TPortalRequest& r) {
            if (r.FormValue(QStringLiteral("username")) != QLatin1String("U123456") ||
                r.FormValue(QStringLiteral("password")) != SitePassword)
                return Html("<html><body>Falsch</body></html>");
            // The redirect goes to the redirect_uri sent with the authorize request, plus
            // "/?code=C1" and the same state. The program's listener relies on that state to
            // accept the code.
            const QByteArray ziel =
                FAuthorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded).toLatin1() +
                "/?code=C1&state=" + FAuthorize.queryItemValue(QStringLiteral("state")).toLatin1();
            return TPortalResponse{302, "text/html; charset=utf-8", {}, {{"Location", ziel}}};
        });
        // The token route does not check the code or the client. It always hands out A-1, which is
        // the token mitToken demands.
        S.Route("/oauth/token", Json(R"({"access_token":"A-1","token_type":"Bearer","expires_in":3600})").Body);
    }

    void Api()
    {
        const QByteArray api = "/v1/flight_operations/crew_services/";
        // Only the exact header value "Bearer A-1" passes. Anything else, including a missing
        // header, gets 401 with a JSON error.
        const auto mitToken = [](const TPortalRequest& r, const QByteArray& aBody) {
            if (r.Headers.value("authorization") != "Bearer A-1")
                return TPortalResponse{401, "application/json", R"({"error":"unauthorized"})", {}};
            return Json(aBody);
        };
        // Only the exact range 2024-05-01Z to 2024-05-31Z returns the two flights. Any other range
        // returns an empty rosterDays list, which still goes through the token check.
        S.RoutePath(api + "COMMON_DUTY_EVENTS", [mitToken](const TPortalRequest& r) {
            if (Query(r, "fromDate") != QLatin1String("2024-05-01Z") ||
                Query(r, "toDate") != QLatin1String("2024-05-31Z"))
                return mitToken(r, R"({"rosterDays": []})");
            return mitToken(r, R"({"fromDate": "2024-05-01", "toDate": "2024-05-31", "pkNumber": "1234567",
  "rosterDays": [
    {"day": "2024-05-20", "events": [
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-05-20T10:00:00Z", "endTime": "2024-05-20T18:30:00Z",
       "_links": {"crewList": {"href": "/crew/LH400/2024-05-20"}}}]},
    {"day": "2024-05-21", "events": [
      {"eventCategory": "flight", "eventDetails": "LH401", "startLocation": "JFK", "endLocation": "FRA",
       "startTime": "2024-05-21T22:00:00Z", "endTime": "2024-05-22T05:45:00Z",
       "_links": {"crewList": {"href": "/crew/LH401/2024-05-21"}}}]}]})");
        });
        // Each flight gets one exact route, crew/<flight>/<departure date>, with its own prebuilt
        // body captured by value.
        for (const char* flug : {"LH400", "LH401"}) {
            const bool hin = QByteArray(flug) == "LH400";
            const QByteArray body = QByteArray(R"({"flightDesignator": ")") + flug + R"(", "flightDate": ")" +
                                    (hin ? "2024-05-20" : "2024-05-21") + R"(", "departureAirport": ")" +
                                    (hin ? "FRA" : "JFK") + R"(", "arrivalAirport": ")" + (hin ? "JFK" : "FRA") +
                                    R"(", "crewMembers": [
                  {"pkNumber": "123456", "lastName": "Mueller", "firstName": "Hans", "crewPosition": "CP"},
                  {"pkNumber": "345678", "lastName": "Weber", "firstName": "Eva", "crewPosition": "PU"}]})";
            S.Route(api + "crew/" + flug + (hin ? "/2024-05-20" : "/2024-05-21"),
                    [mitToken, body](const TPortalRequest& r) { return mitToken(r, body); });
        }
        S.RoutePath(api + "COMMON_LANDING_REPORT", [mitToken](const TPortalRequest& r) {
            // Any designator other than LH400 takes the LH401 branch. The LH401 report expects
            // 2024-05-22Z, the arrival day, while the crew list uses 2024-05-21.
            const bool hin = Query(r, "flightDesignator") == QLatin1String("LH400");
            const QString tag = hin ? QStringLiteral("2024-05-20Z") : QStringLiteral("2024-05-22Z");
            // The date check runs before the token check, so a wrong date answers 404 even without
            // a valid token.
            if (Query(r, "flightDate") != tag)
                return TPortalResponse{404, "application/json", R"({"error":"not found"})", {}};
            return mitToken(r, hin ? R"({"flightDesignator": "LH400", "flightDate": "2024-05-20",
                "departureAirport": "FRA", "destinationAirport": "JFK", "tailsign": "D-AIPA",
                "landingPerformed": false, "lowVisibilityApproach": false,
                "events": {"aircraft": {"out": "2024-05-20T10:05:00Z", "in": "2024-05-20T18:31:00Z"}}})"
                                   : R"({"flightDesignator": "LH401", "flightDate": "2024-05-21",
                "departureAirport": "JFK", "destinationAirport": "FRA", "tailsign": "D-AIPB",
                "landingPerformed": false, "lowVisibilityApproach": false,
                "events": {"aircraft": {"out": "2024-05-21T22:03:00Z", "in": "2024-05-22T05:41:00Z"}}})");
        });
    }

    // The server the routes were added to. It is not owned and must outlive this object.
    TFakePortal& S;
    // The query of the last authorize request. It is empty until one arrives, and then the login
    // route's redirect has no target.
    QUrlQuery FAuthorize;
};

}  // namespace tarv::test
