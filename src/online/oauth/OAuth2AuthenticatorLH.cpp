/*
 * Runs an OAuth 2 authorization-code log-in with PKCE for a desktop client. A loopback HTTP
 * listener takes the browser's redirect, checks its state, and trades the code for tokens at the
 * token endpoint. SetupServer must come before BuildAuthURI, so that the redirect address names
 * the port actually bound; the caller then loads that address in a browser and calls
 * WarteAufRedirect. FServerStatus is Lauscht from SetupServer until Ende sets CodeErhalten or
 * OhneCode. Ende runs only while Lauscht, so Beendet is emitted at most once per SetupServer, and
 * later redirects get 409.
 */
#include "OAuth2AuthenticatorLH.h"

#include "BegrenzterAbruf.h"
#include "CrewApiSettings.h"
#include "PortalUrls.h"
#include "Seams.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// 62 symbols, all unreserved in URLs and allowed in a PKCE verifier; Zufall's bounded(62) gives
// indices 0 to 61, which never reach the terminating null.
const char kZeichen[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// aLaenge characters of the system's cryptographic generator.
QString Zufall(int aLaenge)
{
    QString s;
    s.reserve(aLaenge);
    QRandomGenerator* zufall = QRandomGenerator::system();
    for (int i = 0; i < aLaenge; ++i)
        s.append(QLatin1Char(kZeichen[zufall->bounded(62)]));
    return s;
}

QByteArray Kodiert(const QString& aWert)
{
    // Percent-encodes every character outside the unreserved set, so each value can go into the
    // query of the address or into the form body as it is.
    return QUrl::toPercentEncoding(aWert);
}

QString Seite(const QString& aInhalt)
{
    return QStringLiteral("<html><head><title>tarvolin</title></head><body>") + aInhalt +
           QStringLiteral("</body></html>");
}

// Refuses an address of the settings that the log-in would send to unencrypted: https,
// plain http only to this machine.
void PruefeAdresse(const QString& aAdresse, const QString& aAbschnitt, const char* aSchluessel)
{
    if (IsSecureServerUrl(QUrl(aAdresse, QUrl::StrictMode)))
        return;
    throw EOAuthError(QStringLiteral("Die Adresse \"%1\" in [%2] %3 ist keine HTTPS-Adresse; "
                                     "unverschlüsselt (http) ist nur der eigene Rechner erlaubt.")
                          .arg(aAdresse, aAbschnitt, QString::fromLatin1(aSchluessel)));
}

// Upper bound, in bytes, of a request's head before its blank line; a longer head is refused with
// 431.
constexpr int kMaxAnfrage = 16 * 1024;

// A text of the OAuth server as it may be shown: at most 200 characters, and every character
// that is not plain printable ASCII or that markup could take as its own ("<", ">", "&",
// quotes, "%") percent-escaped, as it stood in the address.
QString Lesbar(const QString& aText)
{
    static const QByteArray markup("<>&\"'%`\\");
    // left(200) counts characters before the UTF-8 encoding, so the result can be longer. Each
    // non-ASCII byte becomes three characters: "é" becomes "%C3%A9", and "<" becomes "%3C".
    const QByteArray roh = aText.left(200).toUtf8();
    QString s;
    for (const char c : roh) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && !markup.contains(c))
            s.append(QLatin1Char(c));
        else
            s.append(QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    }
    return s;
}

}  // namespace

TOAuth2AuthenticatorLH::TKonfig TOAuth2AuthenticatorLH::AusEinstellungen()
{
    TKonfig k;
    // Only these six fields come from the settings; every other TKonfig field keeps its default.
    k.AuthorizationEndpoint = Settings::CrewAPI::AuthorizationEndpoint;
    k.AccessTokenEndpoint = Settings::CrewAPI::AccessTokenEndpoint;
    k.Scope = Settings::CrewAPI::Scope;
    k.ClientID = Settings::CrewAPI::ClientID;
    k.ClientSecret = Settings::CrewAPI::ClientSecret;
    k.Port = Settings::CrewAPI::Port;
    return k;
}

// FPort starts at the configured port and is replaced by the port actually bound in SetupServer;
// with Port 0 the system picks a free one.
TOAuth2AuthenticatorLH::TOAuth2AuthenticatorLH(const TKonfig& aKonfig, QObject* parent)
    : QObject(parent), FKonfig(aKonfig), FPort(aKonfig.Port), FNetz(new QNetworkAccessManager(this))
{
}

TOAuth2AuthenticatorLH::~TOAuth2AuthenticatorLH()
{
    // Closes any open listener when the authenticator goes away; connections already answered were
    // handed to the application in Antworten.
    StopServer();
}

QString TOAuth2AuthenticatorLH::CodeVerifier()
{
    // Made on first use; BuildUniversalAuthURI replaces it for each authorization, and the token
    // request sends the same value.
    if (FCodeVerifier.isEmpty())
        FCodeVerifier = Zufall(43);
    return FCodeVerifier;
}

QString TOAuth2AuthenticatorLH::CodeChallenge(const QString& aVerifier)
{
    const QByteArray sha = QCryptographicHash::hash(aVerifier.toUtf8(), QCryptographicHash::Sha256);
    // The S256 challenge: the SHA-256 digest of the verifier in base64url without padding, so 32
    // bytes give 43 characters.
    return QString::fromLatin1(sha.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString TOAuth2AuthenticatorLH::RedirectionEndpoint() const
{
    // Uses FPort rather than the configured port, so the address matches the listener SetupServer
    // bound.
    return QStringLiteral("http://%1:%2").arg(FKonfig.RedirectHost).arg(FPort);
}

QUrl TOAuth2AuthenticatorLH::BuildAuthURI()
{
    // Both addresses before anything is sent: the user is not asked for a password that
    // would then travel unencrypted.
    PruefeAdresse(FKonfig.AuthorizationEndpoint, FKonfig.Abschnitt, "AuthorizationEndpoint");
    PruefeAdresse(FKonfig.AccessTokenEndpoint, FKonfig.Abschnitt, "AccessTokenEndpoint");
    return BuildUniversalAuthURI(FKonfig.AuthorizationEndpoint);
}

QUrl TOAuth2AuthenticatorLH::BuildUniversalAuthURI(const QString& aEndpoint)
{
    // Every authorization has a verifier and a state of its own (RFC 7636): a code that leaked
    // from an earlier one is worth nothing with this one.
    FCodeVerifier = Zufall(43);
    FState = Zufall(32);
    const QByteArray url = aEndpoint.toUtf8() + "?response_type=" + Kodiert(QStringLiteral("code")) +
                           "&client_id=" + Kodiert(FKonfig.ClientID) + "&scope=" + Kodiert(FKonfig.Scope) +
                           "&redirect_uri=" + Kodiert(RedirectionEndpoint()) +
                           "&code_challenge=" + Kodiert(CodeChallenge(CodeVerifier())) +
                           "&code_challenge_method=S256&state=" + Kodiert(FState);
    // In strict mode, a malformed address gives an invalid QUrl instead of one that was silently
    // corrected.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

void TOAuth2AuthenticatorLH::SetupServer()
{
    // A second SetupServer first closes the listeners of the first one.
    StopServer();
    auto* v4 = new QTcpServer(this);
    // Bound to the IPv4 loopback only, so no other machine can reach the redirect listener.
    if (!v4->listen(QHostAddress::LocalHost, static_cast<quint16>(FKonfig.Port))) {
        const QString grund = v4->errorString();
        delete v4;
        throw EOAuthError(QStringLiteral("Die Anmeldung am %1 kann den Anschluss %2 nicht öffnen (%3). "
                                         "Ein anderes Programm belegt ihn; der Anschluss ist in den "
                                         "Einstellungen unter [%4] Port einstellbar.")
                              .arg(FKonfig.Dienst)
                              .arg(FKonfig.Port)
                              .arg(grund, FKonfig.Abschnitt));
    }
    FPort = v4->serverPort();
    FServer.append(v4);
    // The IPv6 loopback where the machine has it: "localhost" may resolve to it.
    auto* v6 = new QTcpServer(this);
    // Same port as the IPv4 listener, because the redirect address names only one port. If this
    // bind fails, the log-in goes on with IPv4 alone.
    if (v6->listen(QHostAddress::LocalHostIPv6, static_cast<quint16>(FPort)))
        FServer.append(v6);
    else
        delete v6;
    for (QTcpServer* s : FServer)
        connect(s, &QTcpServer::newConnection, this, [this, s] { NeueVerbindung(s); });
    FFehler.clear();
    // Lesen, Abbrechen and WarteAufRedirect accept work only in this state.
    FServerStatus = Lauscht;
}

void TOAuth2AuthenticatorLH::StopServer()
{
    for (QTcpServer* s : FServer) {
        s->close();
        s->deleteLater();
    }
    FServer.clear();
}

bool TOAuth2AuthenticatorLH::Lauschend() const
{
    // True while any listener is open, whatever FServerStatus is.
    return !FServer.isEmpty();
}

QList<QHostAddress> TOAuth2AuthenticatorLH::Adressen() const
{
    QList<QHostAddress> a;
    for (const QTcpServer* s : FServer)
        a << s->serverAddress();
    return a;
}

void TOAuth2AuthenticatorLH::NeueVerbindung(QTcpServer* aServer)
{
    // Drains every connection already queued on this listener in one call.
    while (QTcpSocket* socket = aServer->nextPendingConnection()) {
        // The connection outlives a listener closed after the exchange.
        socket->setParent(this);
        // Connections that send nothing, or do not take their answer, must not keep
        // the browser's redirect out: when all places are taken, the oldest of them goes.
        FVerdraengbar.removeAll(nullptr);
        // Example: with MaxVerbindungen 4 and four open connections, the oldest one that can be
        // pushed out is aborted, FOffen drops to 3, and the new connection takes the fourth place.
        if (FOffen >= FKonfig.MaxVerbindungen && !FVerdraengbar.isEmpty()) {
            QTcpSocket* alt = FVerdraengbar.takeFirst();
            // Counted out at once, so that the new one gets the place now, not when
            // the old one is finally destroyed.
            disconnect(alt, &QObject::destroyed, this, nullptr);
            // The destroyed handler was disconnected above, so this decrement is the only one for
            // the old socket.
            --FOffen;
            alt->abort();
            alt->deleteLater();
        }
        // When every place is held by a connection that cannot be pushed out, such as one waiting
        // for the token exchange, the new one is refused.
        if (FOffen >= FKonfig.MaxVerbindungen) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++FOffen;
        FVerdraengbar.append(socket);
        // One decrement per socket, however it ends: disconnect, idle time-out, abort or eviction.
        connect(socket, &QObject::destroyed, this, [this] { --FOffen; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Lesen(socket); });
        // The idle timer is a child of the socket, is found by its name in Lesen and Antworten,
        // and goes with the socket.
        auto* leerlauf = new QTimer(socket);
        leerlauf->setObjectName(QStringLiteral("leerlauf"));
        leerlauf->setSingleShot(true);
        connect(leerlauf, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        leerlauf->start(FKonfig.LeerlaufMs);
    }
}

void TOAuth2AuthenticatorLH::Lesen(QTcpSocket* aSocket)
{
    // The head may come in several parts; the part received so far is kept on the socket until its
    // blank line arrives.
    QByteArray puffer = aSocket->property("puffer").toByteArray() + aSocket->readAll();
    const qsizetype kopfEnde = puffer.indexOf("\r\n\r\n");
    if (kopfEnde < 0) {
        // A head still incomplete after 16 KiB is answered with 431, which maps to the last status
        // text in Antworten.
        if (puffer.size() > kMaxAnfrage)
            Antworten(aSocket, 431, Seite(QStringLiteral("Anfrage zu groß")));
        else
            aSocket->setProperty("puffer", puffer);
        return;
    }
    aSocket->setProperty("puffer", QVariant());
    // One request per connection: data after the head is no longer read.
    disconnect(aSocket, &QTcpSocket::readyRead, this, nullptr);
    // The request is whole: its answer may wait for the token exchange. Antworten
    // starts the time for taking the answer.
    if (auto* leerlauf = aSocket->findChild<QTimer*>(QStringLiteral("leerlauf")))
        leerlauf->stop();
    // A complete request can no longer be pushed out, so the connection waiting for the token
    // exchange keeps its place.
    FVerdraengbar.removeAll(aSocket);

    const QList<QByteArray> zeilen = puffer.left(kopfEnde).split('\n');
    // The request line, such as "GET /?code=abc&state=xyz HTTP/1.1", must split into exactly three
    // parts.
    const QList<QByteArray> anfrage = zeilen.value(0).trimmed().split(' ');
    QString host, agent;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QByteArray z = zeilen[i].trimmed();
        const qsizetype doppelpunkt = z.indexOf(':');
        // A line without a colon gives indexOf -1, so name and value are both the whole line; only
        // a "host" or "user-agent" name is kept.
        const QByteArray name = z.left(doppelpunkt).trimmed().toLower();
        const QString wert = QString::fromUtf8(z.mid(doppelpunkt + 1).trimmed());
        if (name == "host")
            host = wert;
        else if (name == "user-agent")
            agent = wert;
    }
    if (anfrage.size() != 3 || anfrage[0] != "GET") {
        Antworten(aSocket, 405, Seite(QStringLiteral("Nur GET")));
        return;
    }
    // The prefix turns a request target such as "/?code=abc" into an absolute address whose path
    // and query QUrl can read.
    const QUrl url(QStringLiteral("http://loopback") + QString::fromUtf8(anfrage[1]));
    // Only the redirect address itself (it has no path) is served.
    if (!url.isValid() || (url.path() != QLatin1String("/") && !url.path().isEmpty())) {
        Antworten(aSocket, 404, Seite(QStringLiteral("Nicht gefunden")));
        return;
    }
    const QUrlQuery query(url);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // Checked before the state, so that once the log-in has ended, or while an exchange runs, any
    // redirect gets 409.
    if (FServerStatus != Lauscht || FWartet) {
        Antworten(aSocket, 409, Seite(QStringLiteral("Die Anmeldung ist bereits abgeschlossen.")));
        return;
    }
    // Only the answer to this authorization brings its state back. Any other request (another
    // program, an old page of the browser) is answered and changes nothing: the log-in waits on.
    if (FState.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != FState) {
        // A code with a wrong or missing state is refused and never exchanged.
        if (!code.isEmpty()) {
            Antworten(aSocket, 400, Seite(QStringLiteral("Die Weiterleitung gehört nicht zu dieser Anmeldung.")));
            return;
        }
        // A request with neither code nor matching state gets a page that echoes its parts, each
        // one HTML-escaped, and the listener keeps waiting.
        QStringList params;
        for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
            params << k + QLatin1Char('=') + v;
        const QString e = QStringLiteral("Command: ") + QString::fromLatin1(anfrage[0]).toHtmlEscaped() +
                          QStringLiteral("<br/>Host: ") + host.toHtmlEscaped() + QStringLiteral("<br/>URI: ") +
                          url.path(QUrl::FullyDecoded).toHtmlEscaped() + QStringLiteral("<br/>Params: ") +
                          params.join(QLatin1Char('&')).toHtmlEscaped() + QStringLiteral("<br/>UserAgent: ") +
                          agent.toHtmlEscaped() + QStringLiteral("<br/>Param: ") + code.toHtmlEscaped() +
                          QStringLiteral("<br/>Test: ") +
                          query.queryItemValue(QStringLiteral("test"), QUrl::FullyDecoded).toHtmlEscaped();
        Antworten(aSocket, 200, Seite(e));
        return;
    }
    if (code.isEmpty()) {
        // The OAuth server's own answer without a code: the log-in was refused or broken off there.
        const QString fehler = Lesbar(query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded));
        const QString text = fehler.isEmpty()
                                 ? QStringLiteral("Die Weiterleitung der Anmeldung brachte keinen Autorisierungscode.")
                                 : QStringLiteral("Der Anmeldeserver lehnte die Anmeldung ab: %1").arg(fehler);
        Antworten(aSocket, 200, Seite(QStringLiteral("<br/>") + text.toHtmlEscaped()));
        // The listener closes before Ende, so a second redirect cannot start an exchange.
        StopServer();
        Ende(OhneCode, text);
        return;
    }
    FAuthCode = code;
    // This connection stays open until the exchange is done, and TokenAntwort answers it.
    FWartet = aSocket;
    GetAccesTokenfromAuthCode();
}

void TOAuth2AuthenticatorLH::Antworten(QTcpSocket* aSocket, int aCode, const QString& aHtml)
{
    const QByteArray body = aHtml.toUtf8();
    // Any code not listed maps to the 431 text; only 431 reaches that branch.
    const char* text = aCode == 200   ? "OK"
                       : aCode == 400 ? "Bad Request"
                       : aCode == 404 ? "Not Found"
                       : aCode == 405 ? "Method Not Allowed"
                       : aCode == 409 ? "Conflict"
                                      : "Request Header Fields Too Large";
    // Content-Length counts the bytes of the UTF-8 body, and Connection: close tells the browser
    // that one answer ends the connection.
    aSocket->write("HTTP/1.1 " + QByteArray::number(aCode) + ' ' + text +
                   "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close"
                   "\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // An answer that is not taken within LeerlaufMs closes the connection; until
    // then a new connection may push it out when every place is taken.
    if (auto* leerlauf = aSocket->findChild<QTimer*>(QStringLiteral("leerlauf")))
        leerlauf->start(FKonfig.LeerlaufMs);
    FVerdraengbar.removeAll(aSocket);
    // Moved to the end, so that the connection answered last is the last one pushed out.
    FVerdraengbar.append(aSocket);
    // The answer goes out also when this authenticator is gone before (the log-in
    // ends as the answer is written): the connection belongs to the application
    // until it is closed.
    if (QCoreApplication::instance() && aSocket->parent() == this)
        aSocket->setParent(QCoreApplication::instance());
    aSocket->disconnectFromHost();
}

void TOAuth2AuthenticatorLH::GetAccesTokenfromAuthCode()
{
    if (FAuthCode.isEmpty())
        throw EOAuthError(QStringLiteral("Autorisierungscode wird vor dem Ändern in ein Zugriffs-Token benötigt."));
    const QUrl ziel(FKonfig.AccessTokenEndpoint);
    // The client secret and the code travel only encrypted, or to this machine.
    try {
        // Checked again before the secret leaves. When a browser is waiting, it is answered and
        // the log-in ends as OhneCode instead of the error being raised.
        PruefeAdresse(FKonfig.AccessTokenEndpoint, FKonfig.Abschnitt, "AccessTokenEndpoint");
    } catch (const EOAuthError& e) {
        if (FWartet) {
            Antworten(FWartet, 200,
                      Seite(QStringLiteral("<br/>access code received<br/>") + e.Message().toHtmlEscaped()));
            FWartet = nullptr;
            StopServer();
            Ende(OhneCode, e.Message());
            return;
        }
        throw;
    }
    QNetworkRequest request(ziel);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // With BasicAuth the secret goes both in the header and in the body; without it, only a
    // non-empty secret is added to the body.
    if (FKonfig.BasicAuth)
        request.setRawHeader(
            "Authorization",
            "Basic " + (FKonfig.ClientID + QLatin1Char(':') + FKonfig.ClientSecret).toUtf8().toBase64());
    request.setRawHeader("Accept", "application/json");
    // A redirect answer is not followed, so the body with the secret and the code is not posted to
    // a second address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray secret = FKonfig.BasicAuth || !FKonfig.ClientSecret.isEmpty()
                                  ? "&client_secret=" + Kodiert(FKonfig.ClientSecret)
                                  : QByteArray();
    const QByteArray body = "code=" + Kodiert(FAuthCode) + "&client_id=" + Kodiert(FKonfig.ClientID) + secret +
                            "&redirect_uri=" + Kodiert(RedirectionEndpoint()) +
                            "&grant_type=authorization_code&code_verifier=" + Kodiert(CodeVerifier());
    auto* abruf = new TBegrenzterAbruf(FNetz->post(BegrenzteAnfrage(request), body),
                                       {FKonfig.MaxTokenAntwort, FKonfig.TokenFristMs}, this);
    // The fetch may already be finished when it is created; its answer is then handled at once
    // instead of on Beendet.
    if (abruf->Fertig())
        TokenAntwort(abruf);
    else
        connect(abruf, &TBegrenzterAbruf::Beendet, this, [this, abruf] { TokenAntwort(abruf); });
}

void TOAuth2AuthenticatorLH::TokenAntwort(TBegrenzterAbruf* aAbruf)
{
    // deleteLater lets the body and the status still be read during this call.
    aAbruf->deleteLater();
    QString fehler;
    // A body that is not a JSON object gives an empty object, so the lookups below find nothing.
    const QJsonObject json = QJsonDocument::fromJson(aAbruf->Body()).object();
    if (!aAbruf->IstGanz()) {
        fehler = QStringLiteral("Das Zugriffs-Token konnte nicht geholt werden: %1").arg(aAbruf->Fehler());
    } else if (aAbruf->Status() < 200 || aAbruf->Status() > 299) {
        const QString grund = json.value(QStringLiteral("error")).toString();
        fehler = QStringLiteral("Das Zugriffs-Token konnte nicht geholt werden: %1")
                     .arg(grund.isEmpty() ? QStringLiteral("HTTP %1").arg(aAbruf->Status()) : grund.left(200));
    } else {
        if (json.contains(QStringLiteral("access_token")))
            FAccessToken = json.value(QStringLiteral("access_token")).toString();
        if (json.contains(QStringLiteral("refresh_token")))
            FRefreshToken = json.value(QStringLiteral("refresh_token")).toString();
        if (json.contains(QStringLiteral("token_type")))
            FTokenType = QStringLiteral("bearer");
        if (json.contains(QStringLiteral("expires_in"))) {
            const QJsonValue v = json.value(QStringLiteral("expires_in"));
            bool ok = v.isDouble();
            // expires_in may come as a number or as a string: "3600" gives 3600, while "abc" gives
            // -1 and an expiry of 0.
            int sekunden = v.isDouble() ? v.toInt(-1) : v.toString().trimmed().toInt(&ok);
            if (!ok)
                sekunden = -1;
            FAccessTokenExpiry = sekunden < 0 ? 0 : tarv::Now() + sekunden / SecsPerDay;
        }
        if (FAccessToken.isEmpty())
            fehler = QStringLiteral("Der Anmeldeserver gab kein Zugriffs-Token.");
        else
            FAuthCode.clear();
    }
    // A log-in cancelled or timed out meanwhile keeps its final state.
    if (FWartet) {
        // The waiting browser gets a page saying whether a token came, and the connection then
        // closes.
        Antworten(FWartet, 200,
                  Seite(QStringLiteral("<br/>access code received") +
                        (fehler.isEmpty() ? QStringLiteral("<br/>token received<br/>processing...")
                                          : QStringLiteral("<br/>") + fehler.toHtmlEscaped())));
        FWartet = nullptr;
    }
    StopServer();
    // Only while still Lauscht: an Abbrechen or a time-out during the exchange has already ended
    // the log-in as OhneCode, and that result stays.
    if (FServerStatus == Lauscht)
        Ende(fehler.isEmpty() ? CodeErhalten : OhneCode, fehler);
}

void TOAuth2AuthenticatorLH::Ende(int aStatus, const QString& aFehler)
{
    FFehler = aFehler;
    FServerStatus = aStatus;
    // WarteAufRedirect connects this signal to end its wait.
    emit Beendet(aStatus);
}

void TOAuth2AuthenticatorLH::Abbrechen()
{
    // A second call, or a call after the log-in ended, changes nothing.
    if (FServerStatus != Lauscht)
        return;
    StopServer();
    Ende(OhneCode, QStringLiteral("Die Anmeldung am %1 wurde abgebrochen.").arg(FKonfig.Dienst));
}

bool TOAuth2AuthenticatorLH::WarteAufRedirect(int aZeitMs, const std::function<bool()>& aAbgebrochen)
{
    // When the log-in has already ended, for example because the redirect came during the page
    // load, there is no wait and only the token decides.
    if (FServerStatus == Lauscht) {
        TAbbrechbaresWarten warten(aAbgebrochen, aZeitMs);
        connect(this, &TOAuth2AuthenticatorLH::Beendet, &warten, &TAbbrechbaresWarten::Beenden);
        switch (warten.Warte()) {
            case TAbbrechbaresWarten::Beendet:
                break;
            case TAbbrechbaresWarten::Frist:
                // Checked again, because the end may have come in the same moment the time ran
                // out.
                if (FServerStatus == Lauscht) {
                    StopServer();
                    Ende(OhneCode, QStringLiteral("Die Anmeldung am %1 hat zu lange gedauert.").arg(FKonfig.Dienst));
                }
                break;
            case TAbbrechbaresWarten::Abgebrochen:
                Abbrechen();
                break;
        }
    }
    // The result depends only on the token, not on how the wait ended.
    return !FAccessToken.isEmpty();
}

QByteArray TOAuth2AuthenticatorLH::BearerHeader() const
{
    // Without a token the header is empty, and Authenticate then leaves the request as it was.
    return FAccessToken.isEmpty() ? QByteArray() : "Bearer " + FAccessToken.toUtf8();
}

void TOAuth2AuthenticatorLH::Authenticate(QNetworkRequest& aRequest) const
{
    if (!FAccessToken.isEmpty())
        aRequest.setRawHeader("Authorization", BearerHeader());
}
