/*
 * Implements the sign-in, token storage and JSON requests to the calendar services, plus paging
 * limits and error wording for the calendar exports. TKalenderZugang reads the stored tokens when
 * it is built. Anmelden then picks the stored access token, a refresh, or the browser sign-in.
 * Anfrage and Loesche go through Ausfuehren, which sends via Senden under the service's size and
 * time bounds. Ausfuehren refreshes the token once on 401 and repeats once on 429 or 503 when the
 * Retry-After wait fits the deadline. Every failure comes out as EKalenderFehler, with the
 * service's own text taken by FehlerText. Token changes are written back to one shared file, where
 * each key is prefixed with the service name.
 */
#include "KalenderZugang.h"

#include "CommonIniFile.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "KalenderSettings.h"
#include "PortalUrls.h"
#include "Seams.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// A text of the service as it may be shown: one line, at most 200 characters.
QString Kurz(const QString& aText)
{
    // The text is cut first and line ends replaced after, so the result never exceeds 200
    // characters, whatever the input.
    QString s = aText.left(200);
    // CR and LF each become one space, so the length does not change; a CR LF pair turns into two
    // spaces.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The service's own words on a failure: {"error": {"message": ...}} (Google,
// Graph) or {"error": "...", "error_description": ...} (the token servers).
QString FehlerText(const QByteArray& aAntwort)
{
    // A body that is not JSON, or not an object, yields an empty object, so every lookup below
    // gives an empty string instead of failing.
    const QJsonObject o = QJsonDocument::fromJson(aAntwort).object();
    const QJsonValue e = o.value(QStringLiteral("error"));
    if (e.isObject())
        return Kurz(e.toObject().value(QStringLiteral("message")).toString());
    // In the token-server form the description is preferred; {"error":"invalid_grant"} alone
    // yields "invalid_grant". An error object without a message yields an empty text.
    const QString d = o.value(QStringLiteral("error_description")).toString();
    return Kurz(d.isEmpty() ? e.toString() : d);
}

// Called before a token refresh or any API request goes to aAdresse; the message names the
// [Kalender] setting that holds the address.
void PruefeSicher(const QString& aDienst, const QString& aAdresse)
{
    if (!IsSecureServerUrl(QUrl(aAdresse, QUrl::StrictMode)))
        throw EKalenderFehler(QStringLiteral("%1: die Adresse \"%2\" in [Kalender] ist keine HTTPS-Adresse; "
                                             "unverschlüsselt (http) ist nur der eigene Rechner erlaubt.")
                                  .arg(aDienst, aAdresse));
}

// The longest wait a Retry-After header is taken for (a day); a longer one counts
// as this, which is past any request's deadline anyway.
constexpr qint64 kMaxRetryAfterSek = 24 * 60 * 60;

// The wait a Retry-After header asks for, in milliseconds: seconds or an HTTP
// date, bounded before any arithmetic; -1 when there is none or it cannot be read.
qint64 RetryAfterMs(const QByteArray& aKopf)
{
    const QByteArray t = aKopf.trimmed();
    if (t.isEmpty())
        return -1;
    bool zahl = false;
    // A plain number of seconds: "120" gives 120000, "-5" gives -1, and "999999" is capped to
    // 86400000.
    const qint64 sek = t.toLongLong(&zahl);
    if (zahl)
        return sek < 0 ? -1 : std::min(sek, kMaxRetryAfterSek) * 1000;
    if (std::all_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        // Digits beyond what a number holds: a wait without end.
        return kMaxRetryAfterSek * 1000;
    // Otherwise the header is read as an HTTP date, using the C locale so the English day and
    // month names parse whatever the user's language.
    QDateTime d = QLocale::c().toDateTime(QString::fromLatin1(t), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!d.isValid())
        return -1;
    // The format ends in GMT, so the parsed clock time is marked as UTC instead of being read as
    // local time.
    d.setTimeZone(QTimeZone::utc());
    // Seconds from now, measured in UTC. A date already past clamps to 0, so the repeat goes at
    // once; one more than a day ahead clamps to a day.
    const double sekunden = (FromQDateTime(d) - LTToUTC(tarv::Now())) * SecsPerDay;
    return qint64(std::clamp(sekunden, 0.0, double(kMaxRetryAfterSek)) * 1000);
}

}  // namespace

bool TSeitenFolge::Weiter(const QString& aWeiter)
{
    if (aWeiter.isEmpty())
        return false;
    // A repeated link would loop forever. It is checked before counting, so a loop is reported as
    // a loop and not as too many pages.
    if (FGesehen.contains(aWeiter))
        throw EKalenderFehler(QStringLiteral("%1: der Dienst nennt eine Folgeseite ein zweites Mal; die Liste wird "
                                             "nicht weiter gelesen.")
                                  .arg(FDienst));
    // FSeiten counts pages read, the first included. With FMax 3, links to pages 2 and 3 are
    // accepted and a link to page 4 raises.
    if (++FSeiten > FMax)
        throw EKalenderFehler(QStringLiteral("%1: die Liste hat mehr als %2 Seiten, mehr als der Zeitraum Einträge "
                                             "fassen kann; sie wird nicht weiter gelesen.")
                                  .arg(FDienst)
                                  .arg(FMax));
    FGesehen.insert(aWeiter);
    return true;
}

int TSeitenFolge::MaxSeiten(TDateTime aVon, TDateTime aBis)
{
    // No day holds more than a few entries; a page holds at least a few dozen.
    const double tage = std::max(1.0, std::floor(double(aBis)) - std::floor(double(aVon)) + 1);
    return int(std::min(10000.0, tage * 4 + 10));
}

QString TKalenderExportBasis::Stand() const
{
    // The old entries still standing are those found minus those deleted; 5 found, 2 deleted and 7
    // written gives 3 and 7.
    return QStringLiteral("Im Kalender stehen noch %1 alte Einträge des Zeitraums; %2 neue wurden geschrieben.")
        .arg(FAlteGefunden - FAlteGeloescht)
        .arg(FNeuGeschrieben);
}

void TKalenderExportBasis::Zuruecksetzen(int aAlteGefunden)
{
    // Sets the number of old entries found and restarts both progress counters.
    FAlteGefunden = aAlteGefunden;
    FAlteGeloescht = 0;
    FNeuGeschrieben = 0;
}

void TKalenderExportBasis::MitStand(const std::function<void()>& aSchritt) const
{
    try {
        // Only EKalenderFehler gets the state appended, on a new line; any other exception passes
        // through unchanged.
        aSchritt();
    } catch (const EKalenderFehler& e) {
        throw EKalenderFehler(e.Message() + QLatin1Char('\n') + Stand());
    }
}

TKalenderDienst GoogleDienst()
{
    namespace K = Settings::Kalender;
    // Endpoints, client id and secret come from the [Kalender] settings. Port 0 leaves the
    // listener's port to be chosen when it starts (see BrowserAnmeldung).
    TKalenderDienst d;
    d.Name = QStringLiteral("Google");
    d.ClientIDSchluessel = QStringLiteral("GoogleClientID");
    d.Anmeldung.AuthorizationEndpoint = K::GoogleAuthUrl;
    d.Anmeldung.AccessTokenEndpoint = K::GoogleTokenUrl;
    d.Anmeldung.Scope = QStringLiteral("https://www.googleapis.com/auth/calendar");
    d.Anmeldung.ClientID = K::GoogleClientID;
    d.Anmeldung.ClientSecret = K::GoogleClientSecret;
    d.Anmeldung.Port = 0;
    d.Anmeldung.RedirectHost = QStringLiteral("127.0.0.1");
    d.Anmeldung.Dienst = QStringLiteral("Google-Kalender");
    d.Anmeldung.Abschnitt = QStringLiteral("Kalender");
    d.Anmeldung.BasicAuth = false;
    // Without these Google gives no refresh token, and the user would sign in at every export.
    d.ExtraAuthParameter = {QStringLiteral("access_type=offline"), QStringLiteral("prompt=consent")};
    d.ApiUrl = K::GoogleApiUrl;
    // The token request gets the same deadline as the API requests.
    d.FristMs = K::TimeoutSek * 1000;
    d.Anmeldung.TokenFristMs = d.FristMs;
    return d;
}

TKalenderDienst GraphDienst()
{
    namespace K = Settings::Kalender;
    // No client secret is set here, so TokenAnfrage sends none for this service. In the scope,
    // offline_access is what asks for a refresh token.
    TKalenderDienst d;
    d.Name = QStringLiteral("Outlook");
    d.ClientIDSchluessel = QStringLiteral("GraphClientID");
    d.Anmeldung.AuthorizationEndpoint = K::GraphAuthUrl;
    d.Anmeldung.AccessTokenEndpoint = K::GraphTokenUrl;
    d.Anmeldung.Scope = QStringLiteral("offline_access Calendars.ReadWrite");
    d.Anmeldung.ClientID = K::GraphClientID;
    d.Anmeldung.Port = 0;
    d.Anmeldung.RedirectHost = QStringLiteral("localhost");
    d.Anmeldung.Dienst = QStringLiteral("Outlook-Kalender");
    d.Anmeldung.Abschnitt = QStringLiteral("Kalender");
    d.Anmeldung.BasicAuth = false;
    d.ApiUrl = K::GraphApiUrl;
    d.FristMs = K::TimeoutSek * 1000;
    d.Anmeldung.TokenFristMs = d.FristMs;
    return d;
}

QString KalenderTokenDatei()
{
    // Both services use this one file; Schluessel's name prefix keeps their keys apart.
    return QDir(tarv::DataRoot()).filePath(QStringLiteral("KalenderTokens.ini"));
}

std::function<bool(const QUrl&)>& KalenderBrowserHook()
{
    // A function-local static: it exists from first use and stays empty until something assigns
    // it, which BrowserAnmeldung checks.
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

TKalenderZugang::TKalenderZugang(TKalenderDienst aDienst)
    : FDienst(std::move(aDienst)), FNetz(new QNetworkAccessManager())
{
    // Tokens are read at once: a missing file leaves them empty, and an unreadable one raises from
    // the constructor.
    LadeTokens();
}

TKalenderZugang::~TKalenderZugang()
{
    delete FNetz;
}

QString TKalenderZugang::Schluessel(const char* aName) const
{
    // The key of a value in the token file is the service name in front; "Google" and
    // "AccessToken" give "GoogleAccessToken".
    return FDienst.Name + QString::fromLatin1(aName);
}

void TKalenderZugang::LadeTokens()
{
    QFile f(KalenderTokenDatei());
    // Cleared before the file is looked at, so a missing or unreadable file never leaves tokens
    // from an earlier load.
    FAccess.clear();
    FRefresh.clear();
    FAblauf = 0;
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw EKalenderFehler(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(f.fileName(), f.errorString()));
    TIniFile ini(f.fileName());
    // The bytes are read here and handed to TIniFile as text, so a read error is reported with its
    // cause above.
    ini.LoadFromText(QString::fromUtf8(f.readAll()));
    const QString s = QStringLiteral("Tokens");
    FAccess = ini.ReadString(s, Schluessel("AccessToken"), QString());
    FRefresh = ini.ReadString(s, Schluessel("RefreshToken"), QString());
    FAblauf = ini.ReadFloat(s, Schluessel("Ablauf"), 0);
}

void TKalenderZugang::SpeichereTokens() const
{
    const QString datei = KalenderTokenDatei();
    TIniFile ini(datei);
    {
        // The existing file is read first, so the other service's keys and any other values in it
        // survive when this service's three are written.
        QFile alt(datei);
        if (alt.exists()) {
            if (!alt.open(QIODevice::ReadOnly))
                throw EKalenderFehler(
                    QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, alt.errorString()));
            ini.LoadFromText(QString::fromUtf8(alt.readAll()));
        }
    }
    const QString s = QStringLiteral("Tokens");
    ini.WriteString(s, Schluessel("AccessToken"), FAccess);
    ini.WriteString(s, Schluessel("RefreshToken"), FRefresh);
    ini.WriteFloat(s, Schluessel("Ablauf"), FAblauf);
    // Written beside the old file and renamed into place; readable by the user only
    // from the first byte on.
    QSaveFile f(datei);
    // The && chain stops at the first failing step. Without commit the temporary file is
    // discarded, so the old token file stays as it was.
    const bool ok = f.open(QIODevice::WriteOnly) &&
                    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    f.write(ini.ToText().toUtf8()) >= 0 && f.commit();
    if (!ok)
        throw EKalenderFehler(
            QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}

QUrl TKalenderZugang::Adresse(const QStringList& aTeile, const QUrlQuery& aQuery) const
{
    // Trailing slashes of the base are cut so that each part adds exactly one. A base ending in
    // "/v1.0/" with {"me","calendar"} gives ".../v1.0/me/calendar", and a part "a/b" becomes the
    // single segment "a%2Fb".
    QByteArray pfad = FDienst.ApiUrl.toUtf8();
    while (pfad.endsWith('/'))
        pfad.chop(1);
    for (const QString& t : aTeile)
        pfad += '/' + QUrl::toPercentEncoding(t);
    // StrictMode parses the built address as it is, without tolerant repair of its encoding.
    QUrl url = QUrl::fromEncoded(pfad, QUrl::StrictMode);
    if (!aQuery.isEmpty())
        url.setQuery(aQuery);
    return url;
}

TKalenderZugang::TRohAntwort TKalenderZugang::Senden(const QByteArray& aMethode, const QUrl& aUrl,
                                                     const QByteArray& aBody, const QByteArray& aTyp, bool aMitToken,
                                                     const TAbrufGrenzen& aGrenzen)
{
    QNetworkRequest r(aUrl);
    // Redirects are not followed here, so the request and its bearer token go only to aUrl.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setRawHeader("Accept", "application/json");
    if (!aTyp.isEmpty())
        r.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(aTyp));
    if (aMitToken)
        r.setRawHeader("Authorization", "Bearer " + FAccess.toUtf8());
    // Cancellation is checked before sending and, through the callback, while the answer is
    // awaited.
    if (Abgebrochen())
        throw EKalenderFehler(QStringLiteral("%1: abgebrochen.").arg(FDienst.Name));
    const auto abruf = BegrenztAbrufen(*FNetz, r, aMethode, aBody, aGrenzen, [this] { return Abgebrochen(); });
    if (abruf->Ergebnis() == TBegrenzterAbruf::Abgebrochen)
        throw EKalenderFehler(QStringLiteral("%1: abgebrochen.").arg(FDienst.Name));
    TRohAntwort a;
    // When no whole answer came (no connection, too large, too slow), Status stays 0 and Fehler
    // holds the cause; callers treat 0 as "no answer".
    if (!abruf->IstGanz()) {
        a.Fehler = abruf->Fehler();
        return a;
    }
    a.Status = abruf->Status();
    a.Body = abruf->Body();
    a.RetryAfter = abruf->Kopf("Retry-After");
    return a;
}

void TKalenderZugang::Warten(int aMs)
{
    // A negative time would wait without end.
    TAbbrechbaresWarten([this] { return Abgebrochen(); }, std::max(0, aMs)).Warte();
    // A cancel ends the wait early; this check turns it into the same error a cancelled request
    // raises.
    if (Abgebrochen())
        throw EKalenderFehler(QStringLiteral("%1: abgebrochen.").arg(FDienst.Name));
}

bool TKalenderZugang::TokenAnfrage(const QByteArray& aForm, QString& aFehler)
{
    const auto& k = FDienst.Anmeldung;
    // client_id, and client_secret when one is set, are appended percent-encoded to the caller's
    // form. The token request carries no bearer token and uses the token server's own bounds.
    QByteArray form = aForm + "&client_id=" + QUrl::toPercentEncoding(k.ClientID);
    if (!k.ClientSecret.isEmpty())
        form += "&client_secret=" + QUrl::toPercentEncoding(k.ClientSecret);
    const TRohAntwort a = Senden("POST", QUrl(k.AccessTokenEndpoint), form, "application/x-www-form-urlencoded", false,
                                 {k.MaxTokenAntwort, k.TokenFristMs});
    if (a.Status != 200) {
        // Status 0 gives the transport cause; any other status gives the status and the server's
        // text, e.g. "HTTP 400 invalid_grant".
        aFehler = a.Status == 0 ? a.Fehler : QStringLiteral("HTTP %1 %2").arg(a.Status).arg(FehlerText(a.Body));
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(a.Body).object();
    const QString access = o.value(QStringLiteral("access_token")).toString();
    if (access.isEmpty()) {
        aFehler = QStringLiteral("keine Zugriffsberechtigung in der Antwort");
        return false;
    }
    FAccess = access;
    // A refresh answer may omit refresh_token; the stored one is then kept.
    if (o.contains(QStringLiteral("refresh_token")))
        FRefresh = o.value(QStringLiteral("refresh_token")).toString();
    // expires_in falls back to 3600 seconds when it is missing or not a number; FAblauf holds the
    // moment of expiry in program time.
    const int sek = o.value(QStringLiteral("expires_in")).toInt(3600);
    FAblauf = tarv::Now() + sek / SecsPerDay;
    return true;
}

bool TKalenderZugang::Erneuern(QString& aFehler)
{
    if (FRefresh.isEmpty()) {
        aFehler = QStringLiteral("keine gespeicherte Anmeldung");
        return false;
    }
    // Checked here because the token endpoint receives the refresh token. A failed refresh leaves
    // the stored tokens untouched; a success is written to the file at once.
    PruefeSicher(FDienst.Name, FDienst.Anmeldung.AccessTokenEndpoint);
    if (!TokenAnfrage("grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(FRefresh), aFehler))
        return false;
    SpeichereTokens();
    return true;
}

void TKalenderZugang::BrowserAnmeldung(const TInform& aInfo)
{
    // Both checks come before the listener starts, so the user is never sent to a sign-in that
    // cannot complete.
    if (!KalenderBrowserHook())
        throw EKalenderFehler(QStringLiteral("%1: die Anmeldung braucht einen Browser.").arg(FDienst.Name));
    // Without a client id the service refuses the sign-in page; nobody would come back.
    if (FDienst.Anmeldung.ClientID.trimmed().isEmpty())
        throw EKalenderFehler(QStringLiteral("%1: in Umlauf.ini ist unter [Kalender] keine Client-ID (%2) "
                                             "eingetragen; ohne sie ist keine Anmeldung möglich.")
                                  .arg(FDienst.Name, FDienst.ClientIDSchluessel));
    TOAuth2AuthenticatorLH auth(FDienst.Anmeldung);
    QUrl url = auth.BuildAuthURI();
    auth.SetupServer();
    // The listener's port is known only now; the address is built again with it.
    url = auth.BuildAuthURI();
    // The extra parameters are appended to the already encoded query, and the query is set again
    // strictly, so they are sent exactly as written.
    if (!FDienst.ExtraAuthParameter.isEmpty()) {
        QByteArray q = url.query(QUrl::FullyEncoded).toUtf8();
        for (const QString& p : FDienst.ExtraAuthParameter)
            q += '&' + p.toUtf8();
        url.setQuery(QString::fromUtf8(q), QUrl::StrictMode);
    }
    if (!KalenderBrowserHook()(url))
        throw EKalenderFehler(QStringLiteral("%1: für die Anmeldung ließ sich kein Browser öffnen. Bitte einen "
                                             "Standard-Browser einrichten und erneut versuchen.")
                                  .arg(FDienst.Name));
    if (aInfo)
        aInfo(QStringLiteral("Anmeldung im Browser..."));
    // Waits at most FFrist (five minutes unless SetAnmeldeFrist changed it) and stops early when
    // the cancel question says so.
    if (!auth.WarteAufRedirect(FFrist, [this] { return Abgebrochen(); }))
        throw EKalenderFehler(
            QStringLiteral("%1: die Anmeldung ist fehlgeschlagen. %2").arg(FDienst.Name, auth.Fehler()));
    FAccess = auth.AccessToken();
    FRefresh = auth.RefreshToken();
    // When the authenticator gives no expiry, 3000 seconds from now are assumed.
    FAblauf = auth.AccessTokenExpiry() > 0 ? auth.AccessTokenExpiry() : tarv::Now() + 3000 / SecsPerDay;
    SpeichereTokens();
}

void TKalenderZugang::Anmelden(const TInform& aInfo)
{
    // Checked first, even when the stored token will be used, so no request goes to an interface
    // address without HTTPS.
    PruefeSicher(FDienst.Name, FDienst.ApiUrl);
    // A token that runs out within the next minute is not used any more.
    if (!FAccess.isEmpty() && FAblauf > tarv::Now() + 60 / SecsPerDay)
        return;
    // fehler stays empty when there was no refresh token, so the user is told only about a refresh
    // that was tried and failed; the browser sign-in follows either way.
    QString fehler;
    if (!FRefresh.isEmpty() && Erneuern(fehler))
        return;
    if (!fehler.isEmpty() && aInfo)
        aInfo(QStringLiteral("Anmeldung erneuern: ") + fehler);
    BrowserAnmeldung(aInfo);
}

QJsonObject TKalenderZugang::Anfrage(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody)
{
    int status = 0;
    return Ausfuehren(aMethode, aUrl, aBody, false, status);
}

bool TKalenderZugang::Loesche(const QUrl& aUrl)
{
    int status = 0;
    Ausfuehren("DELETE", aUrl, {}, true, status);
    // With aWegIstGut, a 404 or 410 returns empty instead of raising, and the status tells which
    // case happened.
    return status != 404 && status != 410;
}

QJsonObject TKalenderZugang::Ausfuehren(const QByteArray& aMethode, const QUrl& aUrl, const QJsonObject& aBody,
                                        bool aWegIstGut, int& aStatus)
{
    // An empty body object means no body and no content type, as for GET and DELETE.
    const QByteArray body = aBody.isEmpty() ? QByteArray() : QJsonDocument(aBody).toJson(QJsonDocument::Compact);
    const QByteArray typ = aBody.isEmpty() ? QByteArray() : QByteArrayLiteral("application/json");
    // The clock bounds the whole exchange. It restarts after a token refresh, giving the repeat a
    // fresh deadline, but not around a Retry-After wait.
    QElapsedTimer uhr;
    uhr.start();
    TRohAntwort a = Senden(aMethode, aUrl, body, typ, true, {FDienst.MaxAntwort, FDienst.FristMs});
    if (a.Status == 401) {
        QString fehler;
        if (!Erneuern(fehler))
            throw EKalenderFehler(QStringLiteral("%1: die Anmeldung ist abgelaufen (%2). Bitte erneut exportieren.")
                                      .arg(FDienst.Name, fehler));
        uhr.restart();
        a = Senden(aMethode, aUrl, body, typ, true, {FDienst.MaxAntwort, FDienst.FristMs});
    }
    if (a.Status == 429 || a.Status == 503) {
        // The service asks to come back later: once, when that is within the deadline.
        const qint64 warten = RetryAfterMs(a.RetryAfter);
        // With FristMs 60000, 5000 ms gone and Retry-After "30": 30000 < 55000, so the request is
        // repeated after 30 s with about 25000 ms left as its limit. A missing or unreadable
        // header (-1) means no repeat, and the 429 or 503 raises below.
        const qint64 rest = FDienst.FristMs - uhr.elapsed();
        if (warten >= 0 && warten < rest) {
            Warten(int(warten));
            a = Senden(aMethode, aUrl, body, typ, true,
                       {FDienst.MaxAntwort, int(std::max<qint64>(1, FDienst.FristMs - uhr.elapsed()))});
        }
    }
    const int status = a.Status;
    aStatus = status;
    if (status == 0)
        // One pass: an address may hold "%2F", which a later arg() would take for its own.
        throw EKalenderFehler(
            QStringLiteral("%1: %2 %3 fehlgeschlagen: %4")
                .arg(FDienst.Name, QString::fromLatin1(aMethode), aUrl.path(QUrl::FullyEncoded), a.Fehler));
    if (aWegIstGut && (status == 404 || status == 410))
        return {};
    if (status < 200 || status > 299)
        throw EKalenderFehler(QStringLiteral("%1: %2 %3 fehlgeschlagen, HTTP %4 %5")
                                  .arg(FDienst.Name, QString::fromLatin1(aMethode), aUrl.path(QUrl::FullyEncoded),
                                       QString::number(status), FehlerText(a.Body)));
    // An empty 2xx body, such as a 204 after DELETE, yields an empty object.
    if (a.Body.trimmed().isEmpty())
        return {};
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(a.Body, &pe);
    // Valid JSON that is not an object, such as an array, counts as a failure, since callers read
    // fields of an object.
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        throw EKalenderFehler(QStringLiteral("%1: die Antwort auf %2 ist kein JSON-Objekt (%3)")
                                  .arg(FDienst.Name, aUrl.path(), pe.errorString()));
    return doc.object();
}
