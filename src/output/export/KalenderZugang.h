#pragma once
// The way to a calendar service on the internet (Google Calendar, Microsoft
// Graph): the sign-in by authorization code with PKCE through the program's own
// loopback listener in the system browser, the tokens kept in a file of their own
// in the data root that only the user may read, and JSON requests whose answers
// are bounded in size and time. Nothing is caught here: a failure is raised with
// its cause (EKalenderFehler) and ends the export.

#include "BegrenzterAbruf.h"
#include "CommonExceptions.h"
#include "CustomExport.h"
#include "DateTime.h"
#include "OAuth2AuthenticatorLH.h"

#include <QJsonObject>
#include <QSet>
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
    // A request with its answer, a wait the service asks for and its repetition
    // included, ends within FristMs of its start. The token server's answer is
    // bounded by Anmeldung (MaxTokenAntwort, TokenFristMs).
    int FristMs = 60 * 1000;
    qint64 MaxAntwort = 4 * 1024 * 1024;  // a page of a listing, an entry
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
    // Asked while a request or the sign-in waits; true ends the wait and raises
    // EKalenderFehler ("Abbrechen" of the export dialog).
    void SetAbbruchFrage(std::function<bool()> aFrage) { FAbbruch = std::move(aFrage); }

    // The address of a path below the service's interface; each part of aTeile
    // is one path segment, percent-encoded so that no name leaves its place.
    QUrl Adresse(const QStringList& aTeile, const QUrlQuery& aQuery = {}) const;
    // A request with the bearer token; the JSON answer (empty for 204). An
    // answer of 401 refreshes the token once and repeats the request; an answer
    // of 429 or 503 with Retry-After is repeated once after that wait when it
    // ends before the request's deadline. Any other failure raises
    // EKalenderFehler with the status and the service's text, or the cause
    // when no whole answer came (no connection, too large, too slow).
    QJsonObject Anfrage(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody = {});
    // A DELETE as Anfrage does it; an entry the service does not have any more
    // (404, 410) is gone as asked: false then, true when it was deleted now.
    bool Loesche(const QUrl& aUrl);

    void LadeTokens();
    void SpeichereTokens() const;

private:
    struct TRohAntwort {
        int Status = 0;  // 0: no whole answer; Fehler says why
        QByteArray Body;
        QString Fehler;
        QByteArray RetryAfter;
    };
    // POSTs a form to the token address; true when an access token came back.
    bool TokenAnfrage(const QByteArray& aForm, QString& aFehler);
    bool Erneuern(QString& aFehler);
    void BrowserAnmeldung(const TInform& aInfo);
    // The request of Anfrage; with aWegIstGut an answer 404 or 410 is no
    // failure. aStatus gets the final status.
    QJsonObject Ausfuehren(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody, bool aWegIstGut,
                           int& aStatus);
    TRohAntwort Senden(const QByteArray& aMethode, const QUrl& aUrl, const QByteArray& aBody, const QByteArray& aTyp,
                       bool aMitToken, const TAbrufGrenzen& aGrenzen);
    // Waits aMs; the cancel question is asked meanwhile.
    void Warten(int aMs);
    bool Abgebrochen() const { return FAbbruch && FAbbruch(); }
    QString Schluessel(const char* aName) const;

    TKalenderDienst FDienst;
    QNetworkAccessManager* FNetz;
    QString FAccess;
    QString FRefresh;
    TDateTime FAblauf = 0;
    int FFrist = 5 * 60 * 1000;
    std::function<bool()> FAbbruch;
};

// What the calendar targets share: the new entries of a run are written first
// and the program's old entries of the period deleted only when all were
// written, so that a run that fails half-way leaves the old ones in place. A
// failure of a write or a deletion is raised again with how many old entries
// remain and how many new ones were written.
class TKalenderExportBasis : public TCustomExport {
public:
    // "Im Kalender stehen noch ... alte Einträge des Zeitraums; ... neue wurden geschrieben."
    QString Stand() const;

protected:
    void Zuruecksetzen(int aAlteGefunden);
    // Runs aSchritt; an EKalenderFehler comes out again with Stand() added.
    void MitStand(const std::function<void()>& aSchritt) const;

    int FAlteGefunden = 0;
    int FAlteGeloescht = 0;
    int FNeuGeschrieben = 0;
};

// The pages of one listing: each page link is followed once. A link seen
// before, or more pages than aMaxSeiten, ends the listing with EKalenderFehler.
class TSeitenFolge {
public:
    TSeitenFolge(QString aDienst, int aMaxSeiten) : FDienst(std::move(aDienst)), FMax(aMaxSeiten) {}
    // False on the last page (aWeiter empty); true when aWeiter is to be read next.
    bool Weiter(const QString& aWeiter);
    // The most pages a listing of the days von..bis may take: far more than the
    // entries such a period can hold.
    static int MaxSeiten(TDateTime aVon, TDateTime aBis);

private:
    QString FDienst;
    int FMax;
    int FSeiten = 1;
    QSet<QString> FGesehen;
};
