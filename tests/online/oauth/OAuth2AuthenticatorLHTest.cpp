// The log-in at the crew API against a fake OAuth server on 127.0.0.1: the
// network access manager follows the server's automatic redirect to the
// program's listener as the log-in window would, the listener exchanges the
// code, and every way the exchange can fail ends the wait with a message.

#include "OAuth2AuthenticatorLH.h"
#include "TestEnvironment.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <memory>
#include <vector>

namespace {

// About as many characters as a request to the listener may carry in its address.
constexpr int kMaxEchoZeichen = 5000;

// The airline's OAuth server: the authorization page approves at once and
// redirects with a code; the token request is recorded and answered as told.
class TFakeOAuthServer : public QObject {
public:
    TFakeOAuthServer()
    {
        // A failed listen is recorded as a test failure but construction goes on; Url then carries
        // the port that serverPort reports for a server that is not listening.
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes each pending one. Each socket gets its own readyRead handler that passes that
            // socket to Lesen, so requests on different connections are parsed apart.
            while (QTcpSocket* s = FServer.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Lesen(s); });
        });
    }
    QString Url(const char* aPfad) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(QString::fromLatin1(aPfad));
    }

    QString RedirectState;  // when set, the redirect brings this state instead of the right one
    // Written into the status line of every token answer; the refusal case sets 400 while keeping
    // the JSON body.
    int TokenStatus = 200;
    // expires_in is a JSON string here, the form ExpiryOfTheToken compares with a plain number.
    QByteArray TokenBody = R"({"access_token":"A-1","refresh_token":"R-1","token_type":"Bearer","expires_in":"3600"})";
    bool TokenAbbrechen = false;  // drop the connection instead of answering

    QUrlQuery Authorize;  // what the authorization request carried
    QUrlQuery TokenForm;  // what the token request carried
    // The Authorization header of the last token request, without its name, so it can be compared
    // with the expected Basic value.
    QByteArray TokenAuthorization;
    // Counted before TokenAbbrechen is checked, so dropped exchanges count too; tests use zero to
    // prove that no code was exchanged.
    int TokenAnfragen = 0;

private:
    // Lesen is a minimal HTTP reader. It collects bytes per socket until the header end and the
    // body of the stated length are in, then answers by path. A connection is closed after its
    // first request, and a request to any other path is closed without an answer.
    void Lesen(QTcpSocket* s)
    {
        // operator[] creates an empty buffer the first time a socket is seen, so partial requests
        // on several sockets never mix.
        QByteArray& puffer = FPuffer[s];
        puffer += s->readAll();
        // Without the blank line that ends the header, it returns and waits for the next readyRead
        // to add more bytes.
        const qsizetype ende = puffer.indexOf("\r\n\r\n");
        if (ende < 0)
            return;
        const QByteArray kopf = puffer.left(ende);
        // Matched case-insensitively; a request without Content-Length, as a GET has, counts as
        // having an empty body.
        const QRegularExpressionMatch laenge =
            QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)")).match(QString::fromLatin1(kopf));
        const int n = laenge.hasMatch() ? laenge.captured(1).toInt() : 0;
        // With the header ending at 100 and a Content-Length of 50, the buffer must hold 100 + 4 +
        // 50 = 154 bytes, the 4 being the CRLF CRLF, before the request is handled.
        if (puffer.size() < ende + 4 + n)
            return;
        const QByteArray body = puffer.mid(ende + 4, n);
        // The first header line has the form "GET /path?query HTTP/1.1", so element 1 of the space
        // split is the target; value() gives an empty array if the line is short.
        const QList<QByteArray> zeile = kopf.split('\n').value(0).trimmed().split(' ');
        // The target is only a path and query, so a dummy scheme and host are put in front for
        // QUrl to parse path() and the query.
        const QUrl url(QStringLiteral("http://x") + QString::fromLatin1(zeile.value(1)));
        if (url.path() == QLatin1String("/lhcrew/oauth/authorize")) {
            Authorize = QUrlQuery(url);
            // By default the state of the authorization request is sent back unchanged, as a real
            // server would do; RedirectState replaces it to simulate an answer that belongs to
            // another log-in.
            const QString state =
                RedirectState.isEmpty() ? Authorize.queryItemValue(QStringLiteral("state")) : RedirectState;
            // redirect_uri is taken fully decoded to give a usable address. The code is sent
            // percent-encoded as C%2B1, and the token form must then carry "C+1", so the listener
            // has to decode %2B to a plus and not to a space.
            const QString ziel = Authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) +
                                 QStringLiteral("/?code=C%2B1&state=") + state;
            // A 302 with a Location header pointing at the listener; with the redirect policy set
            // in Anmelden, the network access manager follows it like the log-in window would.
            s->write("HTTP/1.1 302 Found\r\nLocation: " + ziel.toLatin1() + "\r\nContent-Length: 0\r\n\r\n");
        } else if (url.path() == QLatin1String("/lhcrew/oauth/token")) {
            ++TokenAnfragen;
            // The token request body is an application/x-www-form-urlencoded form, so QUrlQuery
            // can read its fields.
            TokenForm = QUrlQuery(QString::fromLatin1(body));
            // Header names are compared in lowercase; mid(14) drops the 14 characters of
            // "authorization:", and trimmed() removes the space and the trailing carriage return.
            for (const QByteArray& h : kopf.split('\n'))
                if (h.toLower().startsWith("authorization:"))
                    TokenAuthorization = h.mid(14).trimmed();
            // abort() resets the connection without any answer, which the "dropped" case relies
            // on.
            if (TokenAbbrechen) {
                s->abort();
                return;
            }
            // The status line uses a placeholder reason "X"; Content-Length is set from the body
            // so the client reads exactly the JSON and no more.
            s->write("HTTP/1.1 " + QByteArray::number(TokenStatus) +
                     " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(TokenBody.size()) +
                     "\r\n\r\n" + TokenBody);
        }
        // Every handled request ends its connection, so each HTTP exchange uses a connection of
        // its own.
        s->disconnectFromHost();
    }

    QTcpServer FServer;
    // Holds the unread bytes of each connection until a whole request is in.
    QHash<QTcpSocket*, QByteArray> FPuffer;
};

// Each test gets a fresh fake server, a fixed clock for the expiry checks and its own network
// access manager. Konfig reads the fake's port, so it is valid only while the fixture lives.
class OAuth2Test : public ::testing::Test {
protected:
    TOAuth2AuthenticatorLH::TKonfig Konfig() const
    {
        TOAuth2AuthenticatorLH::TKonfig k;
        k.AuthorizationEndpoint = fake.Url("/lhcrew/oauth/authorize");
        k.AccessTokenEndpoint = fake.Url("/lhcrew/oauth/token");
        k.Scope = QStringLiteral("https://crew.example.test/publicCrewApi");
        k.ClientID = QStringLiteral("testclient0123456789abcd");
        k.ClientSecret = QStringLiteral("GeHeim+Wort");
        k.Port = 0;  // any free port, so that tests run side by side
        // TheListenerEchoesOtherRequestsEscaped expects the redirection endpoint to start with
        // this host.
        k.RedirectHost = QStringLiteral("127.0.0.1");
        return k;
    }

    // The log-in as the log-in window drives it; returns the page the
    // listener answered with.
    QString Anmelden(TOAuth2AuthenticatorLH& auth, bool& ok, int zeitMs = 20000)
    {
        // The listener must already be up when the authorization request goes out, because the
        // fake server redirects to it at once.
        auth.SetupServer();
        QNetworkRequest r(auth.BuildAuthURI());
        // Without this attribute the 302 from the fake server might not be followed, and the
        // listener would never see the code.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        std::unique_ptr<QNetworkReply> seite(nam.get(r));
        // WarteAufRedirect returns when the listener has taken a code and the exchange has ended,
        // or when the time runs out. Its result is passed back through ok.
        ok = auth.WarteAufRedirect(zeitMs);
        // The listener's page can still be on its way after the wait returns, so readAll below
        // would otherwise see only part of it; the wait is bounded to 20 s.
        if (!seite->isFinished()) {
            QSignalSpy fertig(seite.get(), &QNetworkReply::finished);
            fertig.wait(20000);
        }
        return QString::fromUtf8(seite->readAll());
    }

    // Fixing the current time makes expiry times exact: an expires_in of 3600 s must give a point
    // exactly one hour after it.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
    TFakeOAuthServer fake;
    QNetworkAccessManager nam;
};

TEST_F(OAuth2Test, VerifierAndChallengeFollowS256)
{
    // The example of the PKCE standard.
    EXPECT_EQ(TOAuth2AuthenticatorLH::CodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

    // A verifier exists as soon as the authenticator is made, before any address is built.
    TOAuth2AuthenticatorLH auth(Konfig());
    const QString v = auth.CodeVerifier();
    // 43 characters are what base64url makes of the 32 bytes of SHA-256 without padding (256 bits
    // divided by 6 gives 42.67, rounded up to 43). The challenge may also contain '-' and '_',
    // while the verifier here must be alphanumeric only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{43}$")).match(v).hasMatch()) << v.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z_-]{43}$"))
                    .match(TOAuth2AuthenticatorLH::CodeChallenge(v))
                    .hasMatch());
    // After ClearCodeVerifier the next verifier must differ from v; two separate authenticators
    // must not share one either.
    auth.ClearCodeVerifier();
    EXPECT_NE(auth.CodeVerifier(), v);
    EXPECT_NE(TOAuth2AuthenticatorLH(Konfig()).CodeVerifier(), TOAuth2AuthenticatorLH(Konfig()).CodeVerifier());

    // Every authorization address carries the challenge of a verifier and a state of its own
    // (RFC 7636); the verifier of the last one is the one the exchange sends.
    const QUrlQuery a(auth.BuildAuthURI());
    // Read between the two calls, so it is the verifier behind address a; the second BuildAuthURI
    // must replace it.
    const QString verifierA = auth.CodeVerifier();
    const QUrlQuery b(auth.BuildAuthURI());
    EXPECT_NE(auth.CodeVerifier(), verifierA);
    EXPECT_EQ(a.queryItemValue(QStringLiteral("code_challenge")), TOAuth2AuthenticatorLH::CodeChallenge(verifierA));
    EXPECT_EQ(b.queryItemValue(QStringLiteral("code_challenge")),
              TOAuth2AuthenticatorLH::CodeChallenge(auth.CodeVerifier()));
    EXPECT_NE(a.queryItemValue(QStringLiteral("code_challenge")), b.queryItemValue(QStringLiteral("code_challenge")));
    EXPECT_EQ(a.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(a.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    // Each address carries a state of 32 characters, and two addresses never share one.
    EXPECT_EQ(a.queryItemValue(QStringLiteral("state")).size(), 32);
    EXPECT_NE(a.queryItemValue(QStringLiteral("state")), b.queryItemValue(QStringLiteral("state")));
    // In the fully encoded address the scope's ':' and '/' must appear as %3A and %2F, so the
    // scope cannot break the query.
    EXPECT_TRUE(auth.BuildAuthURI().toString(QUrl::FullyEncoded).contains(QStringLiteral("scope=https%3A%2F%2F")));
}

TEST_F(OAuth2Test, TheRedirectIsExchangedForTokensThatRequestsCarry)
{
    TOAuth2AuthenticatorLH auth(Konfig());
    bool ok = false;
    const QString seite = Anmelden(auth, ok);
    ASSERT_TRUE(ok) << auth.Fehler().toStdString();
    // A successful log-in leaves the status CodeErhalten, with the code itself cleared once it has
    // been exchanged.
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::CodeErhalten);
    EXPECT_TRUE(seite.contains(QStringLiteral("access code received<br/>token received"))) << seite.toStdString();
    EXPECT_EQ(auth.AccessToken(), QStringLiteral("A-1"));
    EXPECT_EQ(auth.RefreshToken(), QStringLiteral("R-1"));
    // The server sent "Bearer", and the authenticator keeps the type in lowercase.
    EXPECT_EQ(auth.TokenType(), QStringLiteral("bearer"));
    EXPECT_TRUE(auth.AuthCode().isEmpty());
    // The listener closes on its own after the exchange, so the test checks that Lauschend turns
    // false without any explicit stop.
    EXPECT_FALSE(auth.Lauschend()) << "the listener closes after the exchange";

    // The token request: the form fields, the Basic header, and a verifier
    // whose challenge the authorization request carried.
    const QUrlQuery& f = fake.TokenForm;
    EXPECT_EQ(f.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    // Read fully decoded: the code left the fake server as C%2B1, and the form must carry "C+1"
    // with the plus intact.
    EXPECT_EQ(f.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("C+1"));
    EXPECT_EQ(f.queryItemValue(QStringLiteral("client_id")), QStringLiteral("testclient0123456789abcd"));
    EXPECT_EQ(f.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("GeHeim+Wort"));
    EXPECT_EQ(f.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), auth.RedirectionEndpoint());
    const QByteArray verifier = f.queryItemValue(QStringLiteral("code_verifier")).toUtf8();
    // The challenge is computed again from the verifier that was sent (SHA-256, base64url, no
    // '='), which proves the token request answered this very authorization request.
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              fake.Authorize.queryItemValue(QStringLiteral("code_challenge")).toLatin1());
    // The client credentials must also travel as HTTP Basic: base64 of "id:secret".
    EXPECT_EQ(fake.TokenAuthorization, "Basic " + QByteArray("testclient0123456789abcd:GeHeim+Wort").toBase64());

    QNetworkRequest anfrage(QUrl(QStringLiteral("https://crew.example.test/duty")));
    // Authenticate writes the header from the token, with the type spelt "Bearer" even though
    // TokenType() reports lowercase.
    auth.Authenticate(anfrage);
    EXPECT_EQ(anfrage.rawHeader("Authorization"), QByteArray("Bearer A-1"));
}

// The same authenticator logs in twice. The fake server overwrites Authorize and TokenForm on each
// round, so every comparison is made inside the loop.
TEST_F(OAuth2Test, EveryLogInSendsTheVerifierOfItsOwnChallenge)
{
    TOAuth2AuthenticatorLH auth(Konfig());
    QStringList verifiers;
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // Anmelden calls SetupServer again, which must reopen the listener that closed after the
        // first exchange.
        Anmelden(auth, ok);
        ASSERT_TRUE(ok) << i << ": " << auth.Fehler().toStdString();
        const QString verifier = fake.TokenForm.queryItemValue(QStringLiteral("code_verifier"));
        EXPECT_EQ(TOAuth2AuthenticatorLH::CodeChallenge(verifier),
                  fake.Authorize.queryItemValue(QStringLiteral("code_challenge")))
            << i;
        verifiers << verifier;
    }
    EXPECT_NE(verifiers[0], verifiers[1]) << "a verifier is used for one authorization only";
}

// expires_in given as a string or as a number must both yield one hour after the fixed time; text
// that is not a number and negative values must yield an expiry of 0.
TEST_F(OAuth2Test, ExpiryOfTheToken)
{
    struct Case {
        const char* expires;  // JSON value
        TDateTime expiry;
    };
    for (const Case& c :
         {Case{"\"3600\"", EncodeDateTime(2024, 5, 15, 13, 0)}, Case{"3600", EncodeDateTime(2024, 5, 15, 13, 0)},
          Case{"\"abc\"", 0}, Case{"\"-5\"", 0}, Case{"-5", 0}}) {
        // This body has only an access token and expires_in, so it shows that no refresh token is
        // needed for a successful log-in.
        fake.TokenBody = QByteArray(R"({"access_token":"A-2","expires_in":)") + c.expires + "}";
        TOAuth2AuthenticatorLH auth(Konfig());
        bool ok = false;
        Anmelden(auth, ok);
        ASSERT_TRUE(ok) << c.expires;
        // Compared as ISO text so that a mismatch shows a readable time.
        EXPECT_EQ(DateTimeToIso(auth.AccessTokenExpiry()), DateTimeToIso(c.expiry)) << c.expires;
    }
}

// Three ways the exchange fails: an error status with an error code, an answer without an access
// token, and a dropped connection. Each must end the wait with false, OhneCode, no token, a
// matching Fehler and a closed listener.
TEST_F(OAuth2Test, AFailedExchangeEndsTheWaitWithAMessage)
{
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool drop;
        const char* message;  // part of Fehler()
    };
    for (const Case& c : {Case{"refused", 400, R"({"error":"invalid_grant"})", false, "invalid_grant"},
                          Case{"no token", 200, R"({"token_type":"bearer"})", false, "kein Zugriffs-Token"},
                          Case{"dropped", 200, "", true, "konnte nicht geholt werden"}}) {
        fake.TokenStatus = c.status;
        fake.TokenBody = c.body;
        fake.TokenAbbrechen = c.drop;
        TOAuth2AuthenticatorLH auth(Konfig());
        // ok starts true, so only Anmelden can make it false.
        bool ok = true;
        const QString seite = Anmelden(auth, ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::OhneCode) << c.what;
        EXPECT_TRUE(auth.Fehler().contains(QString::fromUtf8(c.message)))
            << c.what << ": " << auth.Fehler().toStdString();
        EXPECT_TRUE(auth.AccessToken().isEmpty()) << c.what;
        // The browser page still reports that the code arrived, even though the exchange that
        // followed failed.
        EXPECT_TRUE(seite.contains(QStringLiteral("access code received"))) << c.what;
        EXPECT_FALSE(auth.Lauschend()) << c.what;
    }
}

// Any program on this machine can send a request to the listener. Only the OAuth server's
// answer to this authorization (its state) ends the log-in; every other request is
// answered and ignored, and the log-in waits on until its time-out.
TEST_F(OAuth2Test, RequestsWithoutTheAuthorizationsStateAreIgnored)
{
    // The fake sends back a state that belongs to no authorization, so the listener gets a code it
    // must not accept.
    fake.RedirectState = QStringLiteral("fremd");
    TOAuth2AuthenticatorLH auth(Konfig());
    bool ok = true;
    // The wait is kept short because it can only end by running out of time.
    const QString seite = Anmelden(auth, ok, 1500);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(seite.contains(QStringLiteral("gehört nicht zu dieser Anmeldung"))) << seite.toStdString();
    EXPECT_EQ(fake.TokenAnfragen, 0) << "a foreign code must not be exchanged";
    // The error must be the time-out message, which shows that the foreign code did not end the
    // log-in.
    EXPECT_TRUE(auth.Fehler().contains(QStringLiteral("zu lange"))) << auth.Fehler().toStdString();

    // The second part drives the listener by hand: a fresh listener, since the time-out closed the
    // last one, and the state of a new authorization address.
    fake.RedirectState.clear();
    auth.SetupServer();
    const QString state = QUrlQuery(auth.BuildAuthURI()).queryItemValue(QStringLiteral("state"));
    const QString adresse = auth.RedirectionEndpoint();
    // The cases are a foreign state, no state, an error without a state, an error with a foreign
    // state, and an unrelated parameter. Each is answered, yet the listener must keep listening,
    // and no token request may follow.
    for (const QString& query :
         {QStringLiteral("/?code=C1&state=fremd"), QStringLiteral("/?code=C1"), QStringLiteral("/?error=access_denied"),
          QStringLiteral("/?error=access_denied&state=fremd"), QStringLiteral("/?test=1")}) {
        // No wait is running here; the replies finish because the listener handles connections
        // through the event loop that QSignalSpy::wait runs.
        std::unique_ptr<QNetworkReply> r(nam.get(QNetworkRequest(QUrl(adresse + query))));
        if (!r->isFinished())
            QSignalSpy(r.get(), &QNetworkReply::finished).wait(10000);
        EXPECT_TRUE(r->isFinished()) << query.toStdString();
        EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::Lauscht) << query.toStdString();
        EXPECT_TRUE(auth.Lauschend()) << query.toStdString();
    }
    EXPECT_EQ(fake.TokenAnfragen, 0);

    // The real answer still comes through.
    std::unique_ptr<QNetworkReply> echt(
        nam.get(QNetworkRequest(QUrl(adresse + QStringLiteral("/?code=C2&state=") + state))));
    // The real request was sent before the wait began; the wait must still pick it up and exchange
    // its code.
    EXPECT_TRUE(auth.WarteAufRedirect(20000)) << auth.Fehler().toStdString();
    // C2 reaching the token form shows that the code from the request with the right state is the
    // one exchanged.
    EXPECT_EQ(fake.TokenForm.queryItemValue(QStringLiteral("code")), QStringLiteral("C2"));
    EXPECT_FALSE(auth.Lauschend());
}

// The OAuth server's own answer without a code ends the log-in: its error text is shown
// escaped, and the listener closes.
TEST_F(OAuth2Test, TheServersRefusalEndsTheLogInEscapedAndClosesTheListener)
{
    struct Case {
        QByteArray error;  // percent-encoded as in the address; empty: no error parameter
        const char* shown;
    };
    // The second case mixes encoded characters. The expected text keeps %3C, %3E, %26 and %22
    // encoded while %20 and %3D are decoded, so no '<' can reach Fehler or the page. The third
    // case has no error parameter at all.
    for (const Case& c :
         {Case{"access_denied", "Der Anmeldeserver lehnte die Anmeldung ab: access_denied"},
          Case{"%3Cimg%20src%3Dx%3E%26%22", "ab: %3Cimg src=x%3E%26%22"}, Case{"", "keinen Autorisierungscode"}}) {
        TOAuth2AuthenticatorLH auth(Konfig());
        // A listener and an authorization are set up only to learn a valid state; the request then
        // brings that state without a code.
        auth.SetupServer();
        const QString state = QUrlQuery(auth.BuildAuthURI()).queryItemValue(QStringLiteral("state"));
        QString query = QStringLiteral("/?state=") + state;
        if (!c.error.isEmpty())
            query += QStringLiteral("&error=") + QString::fromLatin1(c.error);
        std::unique_ptr<QNetworkReply> r(nam.get(QNetworkRequest(QUrl(auth.RedirectionEndpoint() + query))));
        // No wait was running when the request went out; WarteAufRedirect handles it and must
        // return false.
        EXPECT_FALSE(auth.WarteAufRedirect(10000)) << c.error.constData();
        EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::OhneCode) << c.error.constData();
        EXPECT_TRUE(auth.Fehler().contains(QString::fromUtf8(c.shown)))
            << c.error.constData() << ": " << auth.Fehler().toStdString();
        EXPECT_FALSE(auth.Fehler().contains(QLatin1Char('<'))) << auth.Fehler().toStdString();
        EXPECT_FALSE(auth.Lauschend()) << c.error.constData();
        if (!r->isFinished())
            QSignalSpy(r.get(), &QNetworkReply::finished).wait(10000);
        const QString seite = QString::fromUtf8(r->readAll());
        EXPECT_FALSE(seite.contains(QStringLiteral("<img"))) << seite.toStdString();
        // The page is still the listener's own page, but without the injected tag.
        EXPECT_TRUE(seite.contains(QStringLiteral("<title>tarvolin</title>"))) << seite.toStdString();
    }
}

TEST_F(OAuth2Test, TheListenerEchoesOtherRequestsEscaped)
{
    TOAuth2AuthenticatorLH auth(Konfig());
    auth.SetupServer();
    const QString adresse = auth.RedirectionEndpoint();
    EXPECT_TRUE(adresse.startsWith(QStringLiteral("http://127.0.0.1:")));
    // Every address the listener is bound to must be a loopback address, so other machines cannot
    // reach it.
    ASSERT_FALSE(auth.Adressen().isEmpty());
    for (const QHostAddress& a : auth.Adressen())
        EXPECT_TRUE(a.isLoopback()) << a.toString().toStdString();

    // Another path is not served and changes nothing.
    std::unique_ptr<QNetworkReply> anders(nam.get(QNetworkRequest(QUrl(adresse + QStringLiteral("/favicon.ico")))));
    QSignalSpy(anders.get(), &QNetworkReply::finished).wait(10000);
    // A path other than "/" gets a 404, and the status stays Lauscht.
    EXPECT_EQ(anders->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::Lauscht);

    // The test parameter carries an encoded script tag that the echo page must show escaped.
    std::unique_ptr<QNetworkReply> echo(
        nam.get(QNetworkRequest(QUrl(adresse + QStringLiteral("/?test=%3Cscript%3Ex%3C/script%3E")))));
    if (!echo->isFinished())
        QSignalSpy(echo.get(), &QNetworkReply::finished).wait(10000);
    const QString seite = QString::fromUtf8(echo->readAll());
    // The echoed value follows "Test: " with '<' and '>' written as &lt; and &gt;.
    EXPECT_TRUE(seite.contains(QStringLiteral("<br/>Test: &lt;script&gt;x&lt;/script&gt;</body>")))
        << seite.toStdString();
    EXPECT_FALSE(seite.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(seite.contains(QStringLiteral("<title>tarvolin</title>")));
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::Lauscht) << "an echoed request ends nothing";
}

// Connections that send nothing cannot keep the browser's redirect out: the
// listener keeps a few open, a new one takes the place of the oldest silent one,
// and a silent one is closed after a short while.
TEST_F(OAuth2Test, SilentConnectionsCannotCrowdOutTheRedirect)
{
    // Four places and 400 ms of idle time keep the test short.
    TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    k.MaxVerbindungen = 4;
    k.LeerlaufMs = 400;
    TOAuth2AuthenticatorLH auth(k);
    auth.SetupServer();
    std::vector<std::unique_ptr<QTcpSocket>> stumm;
    // Forty connections each send "GET /?code=" with no line end, so none of them ever completes a
    // request.
    for (int i = 0; i < 40; ++i) {
        stumm.push_back(std::make_unique<QTcpSocket>());
        stumm.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(auth.Port()));
        stumm.back()->write("GET /?code=");
    }
    // While they come in (each has sent its bytes or was closed), the listener never
    // keeps more than its places.
    int gesehen = 0;
    // A socket counts as seen once it is closed, or is connected with all its bytes written. The
    // cap of four open connections is checked on every poll, not only at the end.
    const auto alleGesehen = [&] {
        gesehen = 0;
        for (const auto& s : stumm)
            gesehen += s->state() == QAbstractSocket::UnconnectedState ||
                               (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() == 0)
                           ? 1
                           : 0;
        EXPECT_LE(auth.OffeneVerbindungen(), 4);
        return gesehen == int(stumm.size());
    };
    EXPECT_TRUE(QTest::qWaitFor(alleGesehen, 20000)) << gesehen;
    EXPECT_LE(auth.OffeneVerbindungen(), 4);

    // After the flood, a normal log-in through the fake server must reach the listener within 5 s;
    // that is only possible if silent connections give up their places.
    QNetworkRequest r(auth.BuildAuthURI());
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> seite(nam.get(r));
    EXPECT_TRUE(auth.WarteAufRedirect(5000)) << auth.Fehler().toStdString();

    // The silent ones are closed after their while.
    int offen = 0;
    // After their idle time, the silent connections must be closed on the listener's side, so that
    // no client socket stays connected and the listener counts none.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            offen = 0;
            for (const auto& s : stumm)
                offen += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
            return offen == 0 && auth.OffeneVerbindungen() == 0;
        },
        20000))
        << offen << " connected, " << auth.OffeneVerbindungen() << " open";
}

// With every place taken by a silent connection, the next one (the browser's
// redirect) takes the place of the oldest at once and is answered.
TEST_F(OAuth2Test, TheRedirectTakesThePlaceOfASilentConnectionAtOnce)
{
    TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    k.MaxVerbindungen = 3;
    // With 60 s of idle time, only being pushed out can free a place during the test.
    k.LeerlaufMs = 60000;  // the silent ones stay until they are pushed out
    TOAuth2AuthenticatorLH auth(k);
    auth.SetupServer();
    // The state of this authorization is needed to write the redirect request by hand.
    const QString state = QUrlQuery(QUrl(auth.BuildAuthURI())).queryItemValue(QStringLiteral("state"));
    ASSERT_FALSE(state.isEmpty());

    std::vector<std::unique_ptr<QTcpSocket>> stumm;
    for (int i = 0; i < 3; ++i) {
        stumm.push_back(std::make_unique<QTcpSocket>());
        stumm.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(auth.Port()));
        ASSERT_TRUE(stumm.back()->waitForConnected(5000));
    }
    // Polls for up to 100 × 20 ms = 2 s until the listener has taken all three connections.
    for (int i = 0; i < 100 && auth.OffeneVerbindungen() < 3; ++i)
        QTest::qWait(20);
    // All places must be taken before the redirect connects, or the displacement would not be
    // tested.
    ASSERT_EQ(auth.OffeneVerbindungen(), 3);

    QTcpSocket redirect;
    QByteArray antwort;
    // Bytes are collected as they arrive, because the listener may close the connection right
    // after the page.
    QObject::connect(&redirect, &QTcpSocket::readyRead, &redirect, [&] { antwort += redirect.readAll(); });
    redirect.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(auth.Port()));
    ASSERT_TRUE(redirect.waitForConnected(5000));
    // The state is percent-encoded for the query, and the code arrives as C%2B1 as in the
    // automatic redirect.
    redirect.write("GET /?code=C%2B1&state=" + QUrl::toPercentEncoding(state) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(auth.WarteAufRedirect(5000)) << auth.Fehler().toStdString();
    // Polls for up to 100 × 50 ms = 5 s until the page end arrives or the connection closes.
    for (int i = 0; i < 100 && !antwort.contains("</html>") && redirect.state() == QAbstractSocket::ConnectedState; ++i)
        QTest::qWait(50);
    EXPECT_TRUE(antwort.startsWith("HTTP/1.1 200")) << antwort.toStdString();
    EXPECT_TRUE(antwort.contains("access code received")) << antwort.toStdString();
    // Exactly one token request shows that only the redirect's code was exchanged.
    EXPECT_EQ(fake.TokenAnfragen, 1);
}

// A connection that sent its whole request and does not take its answer gives
// its place: the browser's redirect pushes it out when all places are taken, and
// it is closed after a short while.
TEST_F(OAuth2Test, ConnectionsThatDoNotTakeTheirAnswerCannotCrowdOutTheRedirect)
{
    TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    k.MaxVerbindungen = 4;
    k.LeerlaufMs = 1000;
    TOAuth2AuthenticatorLH auth(k);
    auth.SetupServer();
    const QString state = QUrlQuery(QUrl(auth.BuildAuthURI())).queryItemValue(QStringLiteral("state"));
    // Clients that take as little as a socket can; each takes a place.
    std::vector<int> stumm;
    // The raw descriptors are closed on every way out of the test, including the early return of a
    // failed ASSERT.
    const auto schliessen = qScopeGuard([&stumm] {
        for (const int c : stumm)
            close(c);
    });
    // Plain POSIX sockets with a 1024-byte receive buffer hold only a little of an answer, and the
    // test never reads them. connect() here blocks until the listener's port accepts.
    for (int i = 0; i < k.MaxVerbindungen; ++i) {
        const int c = socket(AF_INET, SOCK_STREAM, 0);
        const int klein = 1024;
        setsockopt(c, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<quint16>(auth.Port()));
        ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        stumm.push_back(c);
    }
    // Waits until the listener counts all four connections as its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return auth.OffeneVerbindungen() == k.MaxVerbindungen; }, 20000));
    // As on a machine whose sockets hold little: the answers do not fit into the
    // network's buffers and wait to be taken.
    for (QTcpSocket* s : auth.findChildren<QTcpSocket*>())
        s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    // Each sends a whole request whose echo page is as large as the listener lets it be.
    const QByteArray anfrage =
        "GET /?test=" + QByteArray(kMaxEchoZeichen, '&').toPercentEncoding() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Each request's target holds 5000 '&' encoded as %26, that is 15000 characters. MSG_NOSIGNAL
    // keeps a closed peer from raising SIGPIPE, and the whole request must go out in one send.
    for (const int c : stumm)
        ASSERT_EQ(send(c, anfrage.constData(), size_t(anfrage.size()), MSG_NOSIGNAL), anfrage.size());
    // FIONREAD reports the bytes waiting in each socket. More than zero everywhere means every
    // connection has been answered at least in part and now leaves the rest of its answer untaken.
    const auto alleBeantwortet = [&stumm] {
        for (const int c : stumm) {
            int da = 0;
            if (ioctl(c, FIONREAD, &da) != 0 || da <= 0)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(alleBeantwortet, 20000));

    QTcpSocket redirect;
    QByteArray antwort;
    QObject::connect(&redirect, &QTcpSocket::readyRead, &redirect, [&] { antwort += redirect.readAll(); });
    redirect.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(auth.Port()));
    ASSERT_TRUE(redirect.waitForConnected(5000));
    // All places are held by connections that do not take their answers; the redirect must push
    // one of them out and still get the page and the exchange.
    redirect.write("GET /?code=C%2B1&state=" + QUrl::toPercentEncoding(state) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(auth.WarteAufRedirect(20000)) << auth.Fehler().toStdString();
    // The rest of the page is read once the listener closes the connection.
    if (redirect.state() != QAbstractSocket::UnconnectedState)
        QSignalSpy(&redirect, &QTcpSocket::disconnected).wait(20000);
    antwort += redirect.readAll();
    EXPECT_TRUE(antwort.contains("token received")) << antwort.left(300).toStdString();

    // The others that never take their answer are closed in the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return auth.OffeneVerbindungen() == 0; }, 20000))
        << auth.OffeneVerbindungen() << " still open";
}

// The browser gets the whole page that says the sign-in worked, also when the
// log-in's end destroys the authenticator at once (the calendar's sign-in does).
TEST_F(OAuth2Test, TheBrowserGetsItsPageAlsoWhenTheAuthenticatorIsGone)
{
    // Held by a unique_ptr so that it can be destroyed right after the wait, as the calendar's
    // sign-in does.
    auto auth = std::make_unique<TOAuth2AuthenticatorLH>(Konfig());
    auth->SetupServer();
    const QString state = QUrlQuery(QUrl(auth->BuildAuthURI())).queryItemValue(QStringLiteral("state"));
    QTcpSocket browser;
    QByteArray antwort;
    QObject::connect(&browser, &QTcpSocket::readyRead, &browser, [&] { antwort += browser.readAll(); });
    browser.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(auth->Port()));
    ASSERT_TRUE(browser.waitForConnected(5000));
    browser.write("GET /?code=C%2B1&state=" + QUrl::toPercentEncoding(state) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(auth->WarteAufRedirect(20000)) << auth->Fehler().toStdString();
    // The authenticator is destroyed while its page to the browser may still be on its way.
    auth.reset();
    if (browser.state() != QAbstractSocket::UnconnectedState)
        QSignalSpy(&browser, &QTcpSocket::disconnected).wait(20000);
    antwort += browser.readAll();
    EXPECT_TRUE(antwort.startsWith("HTTP/1.1 200")) << antwort.toStdString();
    // The page's closing tags show that it arrived in full despite the destruction.
    EXPECT_TRUE(antwort.contains("<br/>token received<br/>processing...</body></html>")) << antwort.toStdString();
}

TEST_F(OAuth2Test, ABusyPortIsAClearMessage)
{
    QTcpServer belegt;
    ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, 0));
    TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    // Another server holds this port, so SetupServer must fail on it.
    k.Port = belegt.serverPort();
    TOAuth2AuthenticatorLH auth(k);
    try {
        auth.SetupServer();
        FAIL() << "a busy port was taken";
    } catch (const EOAuthError& e) {
        // The message must name the busy port.
        EXPECT_TRUE(e.Message().contains(QString::number(k.Port))) << e.what();
    }
    EXPECT_FALSE(auth.Lauschend());
}

TEST_F(OAuth2Test, TheUserCanCloseTheWaitAndAWaitEndsAfterItsTime)
{
    TOAuth2AuthenticatorLH auth(Konfig());
    auth.SetupServer();
    // A callback that returns true reports at once that the user closed the wait; even with -1 as
    // the time, the wait must end with false, a message and a closed listener.
    EXPECT_FALSE(auth.WarteAufRedirect(-1, [] { return true; }));
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::OhneCode);
    EXPECT_TRUE(auth.Fehler().contains(QStringLiteral("abgebrochen")));
    EXPECT_FALSE(auth.Lauschend());

    auth.SetupServer();
    // With no request arriving, a wait of 50 ms ends with false and a message.
    EXPECT_FALSE(auth.WarteAufRedirect(50));
    EXPECT_EQ(auth.Serverstatus(), TOAuth2AuthenticatorLH::OhneCode);
    EXPECT_FALSE(auth.Fehler().isEmpty());

    // Without a code there is nothing to exchange.
    EXPECT_THROW(auth.GetAccesTokenfromAuthCode(), EOAuthError);
}

TEST_F(OAuth2Test, TheCodeTravelsOnlyEncryptedOrToThisMachine)
{
    struct Case {
        const char* key;
        QString authorize;
        QString token;
        bool accepted;
    };
    const TOAuth2AuthenticatorLH::TKonfig k = Konfig();
    const QString fremd = QStringLiteral("http://oauth.example.test/lhcrew/oauth/");
    for (const Case& c :
         {Case{"AccessTokenEndpoint", k.AuthorizationEndpoint, fremd + QStringLiteral("token"), false},
          Case{"AuthorizationEndpoint", fremd + QStringLiteral("authorize"), k.AccessTokenEndpoint, false},
          Case{"AuthorizationEndpoint", QStringLiteral("ftp://127.0.0.1/authorize"), k.AccessTokenEndpoint, false},
          Case{"", QStringLiteral("https://oauth.example.test/lhcrew/oauth/authorize"),
               QStringLiteral("https://oauth.example.test/lhcrew/oauth/token"), true},
          Case{"", QStringLiteral("http://localhost:1/authorize"), k.AccessTokenEndpoint, true}}) {
        // Each case starts from the fixture's configuration and changes only the two endpoints.
        TOAuth2AuthenticatorLH::TKonfig konfig = k;
        konfig.AuthorizationEndpoint = c.authorize;
        konfig.AccessTokenEndpoint = c.token;
        TOAuth2AuthenticatorLH auth(konfig);
        try {
            auth.BuildAuthURI();
            EXPECT_TRUE(c.accepted) << c.authorize.toStdString() << " " << c.token.toStdString();
        } catch (const EOAuthError& e) {
            EXPECT_FALSE(c.accepted) << c.authorize.toStdString() << " " << c.token.toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("[CrewAPI] ") + QString::fromLatin1(c.key)))
                << e.Message().toStdString();
        }
    }
    // Only addresses were built, so no request may have reached the fake token endpoint.
    EXPECT_EQ(fake.TokenAnfragen, 0);
}

}  // namespace
