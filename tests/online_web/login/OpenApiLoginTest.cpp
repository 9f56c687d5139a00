// The crew-API log-in in the real browser against a fake OAuth server on 127.0.0.1: the
// airline's form is filled with the gateway user name and the asked password, the server's
// redirect reaches the program's listener on an ephemeral port, the code is exchanged for
// tokens and a following request carries the bearer token. Every way the log-in can end
// without a token fails the item, closes the listener and, unless the user cancelled,
// leaves a message.

#include "AnmeldenOpenAPI.h"
#include "CommonSettingsFile.h"
#include "LoginScript.h"
#include "OAuth2AuthenticatorLH.h"
#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "WebFixture.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <memory>

namespace tarv::test {
namespace {

const QByteArray OAuthForm =
    "<html><body><h1>Crew Login</h1><form method=\"post\" action=\"/lhcrew/oauth/login\">"
    "<input type=\"text\" name=\"username\"><input type=\"password\" name=\"password\">"
    "<button type=\"submit\" name=\"submit-button\">Log in</button></form></body></html>";

class OpenApiLoginTest : public WebFixture {
protected:
    OpenApiLoginTest()
        : FPrompt(PortalPasswortService().Set(&Prompt)),
          FPKNr(Settings::User::PKNr, QStringLiteral("1234567")),
          FBase(PortalBaseUrl, QString()),
          FSuffix(PortalSuffix, QString())
    {
        // The authorization page: a browser with a session is sent back at once, any other
        // gets the log-in form. The form's target checks the credentials and redirects to
        // the listener with a code and the state of the authorization.
        Portal.RoutePath("/lhcrew/oauth/authorize", [this](const TPortalRequest& r) {
            Authorize = QUrlQuery(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)));
            return r.Session.isEmpty() ? Page(LoginPage) : ZumListener();
        });
        Portal.Route("/lhcrew/oauth/login", [this](const TPortalRequest& r) {
            if (r.FormValue(QStringLiteral("username")) != QLatin1String("U123456") ||
                r.FormValue(QStringLiteral("password")) != Password)
                return Page(OAuthForm);
            if (!Bestaetigen.isEmpty())
                return Page(Bestaetigen);
            if (!Ablehnung.isEmpty())
                return ZumListener("error=" + Ablehnung);
            TPortalResponse redirect = ZumListener();
            if (SitzungMerken)
                redirect.Headers << Portal.NewSession(QStringLiteral("U123456"));
            return redirect;
        });
        Portal.Route("/lhcrew/oauth/token", [this](const TPortalRequest&) {
            return TPortalResponse{TokenStatus, "application/json", TokenBody, {}};
        });
        Portal.Route("/api/roster", QByteArray("[]"));
    }
    ~OpenApiLoginTest() override { PortalPasswortService().Set(FPrompt); }

    TOAuth2AuthenticatorLH::TKonfig Konfig() const
    {
        TOAuth2AuthenticatorLH::TKonfig k;
        k.AuthorizationEndpoint = Portal.Url(QStringLiteral("/lhcrew/oauth/authorize"));
        k.AccessTokenEndpoint = Portal.Url(QStringLiteral("/lhcrew/oauth/token"));
        k.Scope = QStringLiteral("https://crew.example.test/publicCrewApi");
        k.ClientID = QStringLiteral("testclient0123456789abcd");
        k.ClientSecret = QStringLiteral("GeHeim+Wort");
        k.Port = 0;
        k.RedirectHost = QStringLiteral("127.0.0.1");
        return k;
    }

    // The redirect to the listener with aAntwort (a code as a rule) and the authorization's state.
    TPortalResponse ZumListener(const QByteArray& aAntwort = "code=C%2B1") const
    {
        const QByteArray ziel =
            Authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded).toLatin1() + "/?" + aAntwort +
            "&state=" + Authorize.queryItemValue(QStringLiteral("state")).toLatin1();
        return TPortalResponse{302, "text/html; charset=utf-8", {}, {{"Location", ziel}}};
    }

    QList<TPortalRequest> RequestsTo(const QByteArray& aPath) const
    {
        QList<TPortalRequest> r;
        for (const TPortalRequest& q : Portal.Requests)
            if (q.Target.split('?').first() == aPath)
                r << q;
        return r;
    }

    // The Authorization header a crew-API request of the authenticator arrives with.
    QByteArray SentAuthorization(const TOAuth2AuthenticatorLH& aAuth)
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(Portal.Url(QStringLiteral("/api/roster"))));
        aAuth.Authenticate(request);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        EXPECT_TRUE(done.wait(10000));
        const QList<TPortalRequest> sent = RequestsTo("/api/roster");
        return sent.isEmpty() ? QByteArray() : sent.last().Headers.value("authorization");
    }

    ScriptedPasswort Prompt;
    ScriptedDialogs Dialogs;
    QByteArray LoginPage = OAuthForm;
    QByteArray Bestaetigen;  // when set, shown after the right credentials instead of the redirect
    QByteArray Ablehnung;    // when set, the server answers the right credentials with this error
    int TokenStatus = 200;
    bool SitzungMerken = true;  // a successful log-in opens a session at the OAuth server
    QByteArray TokenBody = R"({"access_token":"A-1","refresh_token":"R-1","token_type":"Bearer","expires_in":3600})";
    QUrlQuery Authorize;

private:
    IPortalPasswort* FPrompt;
    ScopedValue<QString> FPKNr, FBase, FSuffix;
};

TEST_F(OpenApiLoginTest, LogInExchangesTheCodeAndRequestsCarryTheBearerToken)
{
    TOAuth2AuthenticatorLH auth(Konfig());
    TAnmeldenOpenAPI item(&auth);
    item.SetWartezeit(15000);
    EXPECT_EQ(item.Typ(), 2);
    EXPECT_EQ(item.UID(), QStringLiteral("2|AnmeldenOpenAPIAnmeldung"));
    Prompt.Answers = {Password};

    ASSERT_TRUE(item.Execute(*Web)) << item.Fehler().toStdString();
    EXPECT_EQ(item.Status(), ToDoStatus::Ok);
    EXPECT_EQ(item.Progress(), 100);
    EXPECT_EQ(Prompt.Asked, 1);
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::CodeErhalten);
    EXPECT_FALSE(auth.Lauschend());
    EXPECT_EQ(auth.AccessToken(), QStringLiteral("A-1"));

    // The form went out with the gateway user name and the password as typed.
    const QList<TPortalRequest> login = RequestsTo("/lhcrew/oauth/login");
    ASSERT_EQ(login.size(), 1);
    EXPECT_EQ(login[0].FormValue(QStringLiteral("username")), QStringLiteral("U123456"));
    EXPECT_EQ(login[0].FormValue(QStringLiteral("password")), Password);

    // The token request: the code of the redirect, the verifier of the challenge, client
    // authentication by Basic header, the listener's address.
    const QList<TPortalRequest> token = RequestsTo("/lhcrew/oauth/token");
    ASSERT_EQ(token.size(), 1);
    const TPortalRequest& t = token[0];
    EXPECT_EQ(t.Method, QByteArray("POST"));
    EXPECT_EQ(t.FormValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(t.FormValue(QStringLiteral("code")), QStringLiteral("C+1"));
    EXPECT_EQ(t.FormValue(QStringLiteral("redirect_uri")), QStringLiteral("http://127.0.0.1:%1").arg(auth.Port()));
    const QByteArray verifier = t.FormValue(QStringLiteral("code_verifier")).toLatin1();
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              Authorize.queryItemValue(QStringLiteral("code_challenge")).toLatin1());
    EXPECT_EQ(t.Headers.value("authorization"),
              "Basic " + QByteArray("testclient0123456789abcd:GeHeim+Wort").toBase64());
    EXPECT_EQ(Authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:%1").arg(auth.Port()));

    EXPECT_EQ(SentAuthorization(auth), QByteArray("Bearer A-1"));

    // The browser is still logged in at the OAuth server: the next log-in is redirected at
    // once, without form and prompt, and brings a token of its own.
    TokenBody = R"({"access_token":"A-2","token_type":"Bearer"})";
    TOAuth2AuthenticatorLH again(Konfig());
    TAnmeldenOpenAPI second(&again);
    second.SetWartezeit(15000);
    EXPECT_TRUE(second.Execute(*Web)) << second.Fehler().toStdString();
    EXPECT_EQ(Prompt.Asked, 1);
    EXPECT_EQ(RequestsTo("/lhcrew/oauth/login").size(), 1);
    EXPECT_EQ(SentAuthorization(again), QByteArray("Bearer A-2"));
}

// How a log-in ends without a token.
struct FailCase {
    const char* Name;
    std::function<void()> Setup;
    QStringList Answers;  // of the password prompt
    int Asked;            // questions expected
    bool FormSent;        // the log-in form reached the server
    bool TokenRequested;  // the listener asked for the token
    const char* Message;  // part of the message shown; nullptr: none
};

TEST_F(OpenApiLoginTest, LogInWithoutTokenFailsClosesTheListenerAndSaysWhy)
{
    const QByteArray wartet = "<html><body>Bitte bestätigen Sie die Anmeldung in der App.</body></html>";
    const std::vector<FailCase> cases = {
        {"cancelled prompt", [] {}, {}, 1, false, false, nullptr},
        {"wrong credentials", [] {}, {QStringLiteral("falsch")}, 1, true, false, "Benutzername oder Passwort falsch"},
        {"refused exchange",
         [this] {
             TokenStatus = 400;
             TokenBody = R"({"error":"invalid_grant"})";
         },
         {Password},
         1,
         true,
         true,
         "invalid_grant"},
        {"dropped exchange",
         [this] { Portal.Fail("/lhcrew/oauth/token", TFakePortal::TFailure::Drop); },
         {Password},
         1,
         true,
         true,
         "Zugriffs-Token konnte nicht geholt werden"},
        {"page without log-in button",
         [this] { LoginPage = "<html><body>Wartung</body></html>"; },
         {},
         0,
         false,
         false,
         nullptr},
        {"refused by the server",
         [this] { Ablehnung = "%3Cb%3Etemporarily_unavailable%3C%2Fb%3E"; },
         {Password},
         1,
         true,
         false,
         "lehnte die Anmeldung ab: %3Cb%3Etemporarily_unavailable%3C/b%3E"},
        {"no redirect within the wait",
         [this, wartet] { Bestaetigen = wartet; },
         {Password},
         1,
         true,
         false,
         "zu lange gedauert"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Portal.Requests.clear();
        Portal.RequestLog.clear();
        Portal.Fail("/lhcrew/oauth/token", TFakePortal::TFailure::None);
        Dialogs.Messages.clear();
        Prompt.Asked = 0;
        LoginPage = OAuthForm;
        Bestaetigen.clear();
        Ablehnung.clear();
        TokenStatus = 200;
        SitzungMerken = false;
        TokenBody = R"({"access_token":"A-1","token_type":"Bearer"})";
        c.Setup();
        Prompt.Answers = c.Answers;

        TOAuth2AuthenticatorLH auth(Konfig());
        TAnmeldenOpenAPI item(&auth);
        item.SetWartezeit(1500);
        EXPECT_FALSE(item.Execute(*Web));
        EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
        EXPECT_EQ(item.Progress(), 100);
        EXPECT_EQ(Prompt.Asked, c.Asked);
        EXPECT_EQ(RequestsTo("/lhcrew/oauth/login").size(), c.FormSent ? 1 : 0);
        // (The network stack sends a token request again once after a dropped connection.)
        EXPECT_EQ(RequestsTo("/lhcrew/oauth/token").isEmpty(), !c.TokenRequested);
        EXPECT_TRUE(auth.AccessToken().isEmpty());
        EXPECT_FALSE(auth.Lauschend());
        EXPECT_NE(auth.Serverstatus(), TOAuth2AuthenticatorLH::Lauscht);
        if (c.Message) {
            ASSERT_EQ(Dialogs.Messages.size(), 1);
            EXPECT_TRUE(Dialogs.Messages[0].message.contains(QString::fromUtf8(c.Message)))
                << Dialogs.Messages[0].message.toStdString();
            EXPECT_EQ(item.Fehler(), Dialogs.Messages[0].message);
        } else {
            EXPECT_TRUE(Dialogs.Messages.isEmpty());
            EXPECT_TRUE(item.Fehler().isEmpty());
        }
    }
}

TEST_F(OpenApiLoginTest, ClosingEndsTheWaitWithoutMessage)
{
    Bestaetigen = "<html><body>Bitte bestätigen Sie die Anmeldung in der App.</body></html>";
    Prompt.Answers = {Password};
    TOAuth2AuthenticatorLH auth(Konfig());
    TAnmeldenOpenAPI item(&auth);
    item.SetWartezeit(20000);  // only a fault lets the time-out end it
    // Closed while the item waits for the redirect after the form was sent.
    QTimer schliessen;
    schliessen.setSingleShot(true);
    QObject::connect(&schliessen, &QTimer::timeout, [&item] { item.Schliessen(); });
    QObject::connect(Web->Page(), &QWebEnginePage::loadFinished, &schliessen, [this, &schliessen] {
        if (!RequestsTo("/lhcrew/oauth/login").isEmpty())
            schliessen.start(200);
    });
    EXPECT_FALSE(item.Execute(*Web));
    EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
    EXPECT_EQ(RequestsTo("/lhcrew/oauth/login").size(), 1);
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
    EXPECT_FALSE(auth.Lauschend());
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::OhneCode);
}

TEST_F(OpenApiLoginTest, WithoutAuthenticatorOrListenerTheLogInFailsBeforeNavigating)
{
    TAnmeldenOpenAPI without(nullptr);
    EXPECT_FALSE(without.Execute(*Web));
    EXPECT_EQ(without.Status(), ToDoStatus::Fehler);

    // The listener's port is taken by another program.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    k.Port = other.serverPort();
    TOAuth2AuthenticatorLH auth(k);
    TAnmeldenOpenAPI busy(&auth);
    EXPECT_FALSE(busy.Execute(*Web));
    EXPECT_EQ(busy.Status(), ToDoStatus::Fehler);
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].message.contains(QString::number(k.Port)));
    EXPECT_EQ(Prompt.Asked, 0);
    EXPECT_TRUE(Portal.Requests.isEmpty());
}

}  // namespace
}  // namespace tarv::test
