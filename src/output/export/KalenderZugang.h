#pragma once
// The way to a calendar service on the internet (Google Calendar, Microsoft
// Graph): the sign-in by authorization code with PKCE through the program's own
// loopback listener in the system browser, the tokens kept in a file of their own
// in the data root that only the user may read, and JSON requests with a time
// limit. Nothing is caught here: a failure is raised with its cause
// (EKalenderFehler) and ends the export.

#include "CommonExceptions.h"
#include "CustomExport.h"
#include "DateTime.h"
#include "OAuth2AuthenticatorLH.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QNetworkAccessManager;

class EKalenderFehler : public ETarvException {
public:
    using ETarvException::ETarvException;
};

// One calendar service: how to sign in and where its interface is.
struct TKalenderDienst {
    QString Name;                // "Google", "Outlook": the messages and the keys of the token file
    QString ClientIDSchluessel;  // the key of the client id in [Kalender], for the messages
    TOAuth2AuthenticatorLH::TKonfig Anmeldung;
    QStringList ExtraAuthParameter;  // "name=value", appended to the sign-in address
    QString ApiUrl;
    int TimeoutSek = 60;
};
// The services as the settings ([Kalender]) describe them.
TKalenderDienst GoogleDienst();
TKalenderDienst GraphDienst();

// The token file: "KalenderTokens.ini" in the data root, section Tokens.
QString KalenderTokenDatei();

// Opens the sign-in page in the system browser; false when no browser could be
// opened. The running program installs it; tests play the browser.
std::function<bool(const QUrl&)>& KalenderBrowserHook();

class TKalenderZugang {
public:
    explicit TKalenderZugang(TKalenderDienst aDienst);
    ~TKalenderZugang();
    TKalenderZugang(const TKalenderZugang&) = delete;
    TKalenderZugang& operator=(const TKalenderZugang&) = delete;

    const TKalenderDienst& Dienst() const { return FDienst; }
    // A working access token: the stored one while it is valid, else one from the
    // refresh token, else the sign-in in the browser. EKalenderFehler when none
    // is had; at once, without waiting, when no client id is set or no browser
    // opens.
    void Anmelden(const TInform& aInfo);
    const QString& AccessToken() const { return FAccess; }
    const QString& RefreshToken() const { return FRefresh; }
    // How long the sign-in waits for the browser (milliseconds).
    void SetAnmeldeFrist(int aMs) { FFrist = aMs; }

    // The address of a path below the service's interface; each part of aTeile
    // is one path segment, percent-encoded so that no name leaves its place.
    QUrl Adresse(const QStringList& aTeile, const QUrlQuery& aQuery = {}) const;
    // A request with the bearer token; the JSON answer (empty for 204). An
    // answer of 401 refreshes the token once and repeats the request. Any other
    // failure raises EKalenderFehler with the status and the service's text.
    QJsonObject Anfrage(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody = {});
    // A DELETE as Anfrage does it; an entry the service does not have any more
    // (404, 410) is gone as asked: false then, true when it was deleted now.
    bool Loesche(const QUrl& aUrl);

    void LadeTokens();
    void SpeichereTokens() const;

private:
    // POSTs a form to the token address; true when an access token came back.
    bool TokenAnfrage(const QByteArray& aForm, QString& aFehler);
    bool Erneuern(QString& aFehler);
    void BrowserAnmeldung(const TInform& aInfo);
    // The request of Anfrage; with aWegIstGut an answer 404 or 410 is no
    // failure. aStatus gets the final status.
    QJsonObject Ausfuehren(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody, bool aWegIstGut,
                           int& aStatus);
    int Senden(const QByteArray& aMethode, const QUrl& aUrl, const QByteArray& aBody, const QByteArray& aTyp,
               bool aMitToken, QByteArray& aAntwort, QString& aNetzFehler);
    QString Schluessel(const char* aName) const;

    TKalenderDienst FDienst;
    QNetworkAccessManager* FNetz;
    QString FAccess;
    QString FRefresh;
    TDateTime FAblauf = 0;
    int FFrist = 5 * 60 * 1000;
};
