#pragma once
// Log-in at an OAuth2 service (the airline's crew API, the calendar services):
// authorization code with PKCE (S256) and the program's own redirect listener on
// the loopback address.
//
// How a log-in runs:
//   TOAuth2AuthenticatorLH auth(TOAuth2AuthenticatorLH::AusEinstellungen());
//   auth.SetupServer();                  // listener on; EOAuthError when the port is busy
//   const QUrl url = auth.BuildAuthURI(); // show it in the log-in window
//   ...the user logs in, the airline redirects to the listener, which
//      exchanges the code for the tokens at once...
//   auth.WarteAufRedirect(...);           // processes events until the state is final
//   if (!auth.AccessToken().isEmpty()) auth.Authenticate(request);  // bearer header
// Everything runs on the main thread's event loop. Tokens live in this object
// only: nothing is written to a file or a log.

#include "CommonExceptions.h"
#include "DateTime.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class TBegrenzterAbruf;
class QTcpServer;
class QTcpSocket;

// The log-in cannot go on; the message is German.
class EOAuthError : public ETarvException {
public:
    using ETarvException::ETarvException;
};

class TOAuth2AuthenticatorLH : public QObject {
    Q_OBJECT
public:
    // Where the airline's OAuth server is and who the program is there.
    struct TKonfig {
        QString AuthorizationEndpoint;
        QString AccessTokenEndpoint;
        QString Scope;
        QString ClientID;
        QString ClientSecret;
        int Port = 23344;  // 0: any free port (the redirect address follows it)
        QString RedirectHost = QStringLiteral("localhost");
        // Who is logged in at (in the messages) and the settings section of the addresses.
        QString Dienst = QStringLiteral("Crew-API");
        QString Abschnitt = QStringLiteral("CrewAPI");
        // The client authenticates with a Basic header (a confidential client); a public
        // client sends its id in the body only, and its secret only when it has one.
        bool BasicAuth = true;
        // The token server's answer: its most bytes and its deadline.
        qint64 MaxTokenAntwort = 32 * 1024;
        int TokenFristMs = 30 * 1000;
        // The listener serves this many connections at once; one that has not
        // sent its whole request within LeerlaufMs, or not taken its answer within
        // LeerlaufMs after it was written, is closed.
        int MaxVerbindungen = 16;
        int LeerlaufMs = 5 * 1000;
    };
    // The configuration of the settings ([CrewAPI]).
    static TKonfig AusEinstellungen();

    // State of the listener (Serverstatus).
    enum TStatus {
        Lauscht = 0,       // listening, no redirect yet
        OhneCode = 1,      // final: a request without usable code, a failed or cancelled log-in
        CodeErhalten = 2,  // final: a code was received and exchanged (see AccessToken)
        Erstellt = 3,      // no listener yet
    };

    explicit TOAuth2AuthenticatorLH(const TKonfig& aKonfig, QObject* parent = nullptr);
    ~TOAuth2AuthenticatorLH() override;

    // The PKCE code verifier of the current authorization: 43 characters of the
    // system's cryptographic generator. Every BuildUniversalAuthURI makes a new
    // one; without an authorization yet, the first read makes one.
    QString CodeVerifier();
    void ClearCodeVerifier() { FCodeVerifier.clear(); }
    // The S256 challenge of a verifier: SHA-256, base64url without padding.
    static QString CodeChallenge(const QString& aVerifier);

    // The authorization address of aEndpoint with the challenge of a fresh
    // verifier and a fresh random state that the redirect must bring back. A
    // request to the listener without that state is answered and ignored; the
    // log-in waits on.
    QUrl BuildUniversalAuthURI(const QString& aEndpoint);
    // The authorization address of AuthorizationEndpoint. EOAuthError, naming the
    // setting, when an endpoint of [CrewAPI] is not HTTPS (plain HTTP only to this
    // machine).
    QUrl BuildAuthURI();
    // The address the OAuth server redirects to: http, the loopback host, the port.
    QString RedirectionEndpoint() const;

    // Starts the listener on the loopback addresses (a running one is
    // restarted); state Lauscht. EOAuthError when the port cannot be bound.
    // It keeps at most MaxVerbindungen connections open: a new one takes the
    // place of the oldest that has not sent its whole request yet or has its
    // answer, and one whose request is not whole after LeerlaufMs, or whose answer
    // is not taken LeerlaufMs after it was written, is closed. A written answer
    // goes out also when the authenticator is destroyed meanwhile.
    void SetupServer();
    // Closes the listener; the state stays.
    void StopServer();
    bool Lauschend() const;
    // The addresses the listener is bound to (loopback only).
    QList<QHostAddress> Adressen() const;
    int Port() const { return FPort; }
    // Connections of the listener open now.
    int OffeneVerbindungen() const { return FOffen; }

    int Serverstatus() const { return FServerStatus; }
    // Why the log-in failed (final state OhneCode); empty otherwise.
    const QString& Fehler() const { return FFehler; }
    // Processes events until the state is final, aAbgebrochen() says the user
    // closed the window, or aZeitMs passed (a negative time waits without
    // limit). True when an access token is present afterwards.
    bool WarteAufRedirect(int aZeitMs, const std::function<bool()>& aAbgebrochen = {});
    // Ends a waiting log-in as cancelled ("Schließen" of the log-in window).
    void Abbrechen();

    const QString& AuthCode() const { return FAuthCode; }
    const QString& AccessToken() const { return FAccessToken; }
    const QString& RefreshToken() const { return FRefreshToken; }
    const QString& TokenType() const { return FTokenType; }
    TDateTime AccessTokenExpiry() const { return FAccessTokenExpiry; }
    // "Bearer " and the access token; empty without a token.
    QByteArray BearerHeader() const;
    // Puts the bearer header into a request of the crew API.
    void Authenticate(QNetworkRequest& aRequest) const;

    // Exchanges AuthCode for the tokens (asynchronously; the state becomes
    // final when the answer is in). EOAuthError without a code.
    void GetAccesTokenfromAuthCode();

signals:
    // The state became final.
    void Beendet(int aStatus);

private:
    void NeueVerbindung(QTcpServer* aServer);
    void Lesen(QTcpSocket* aSocket);
    void Antworten(QTcpSocket* aSocket, int aCode, const QString& aHtml);
    void TokenAntwort(TBegrenzterAbruf* aAbruf);
    void Ende(int aStatus, const QString& aFehler);

    TKonfig FKonfig;
    QList<QTcpServer*> FServer;
    int FPort = 0;
    int FOffen = 0;  // connections of the listener not yet closed
    // Open ones without a whole request or with their answer written, oldest first.
    QList<QPointer<QTcpSocket>> FVerdraengbar;
    QString FCodeVerifier;
    QString FState;
    int FServerStatus = Erstellt;
    QString FFehler;
    QString FAuthCode;
    QString FAccessToken;
    QString FRefreshToken;
    QString FTokenType;
    TDateTime FAccessTokenExpiry = 0;
    QNetworkAccessManager* FNetz = nullptr;
    QPointer<QTcpSocket> FWartet;  // the redirect's connection, answered after the exchange
};
