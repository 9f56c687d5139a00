/*
 * The crew-API work items and their shared request channel. TCrewApiRequest builds each GET
 * address from the base URL, the resource and a percent-encoded query, adds the bearer header and
 * waits through BegrenztAbrufen with a size ceiling, a time-out and a stop flag; any outcome but a
 * whole answer becomes an ETarvException. TOpenAPIToDo::Execute drives every item: it asks the
 * subclass for Resource and Parameter, sends through the request it was given (not owned), saves
 * the body and then calls the subclass's Analyse. The duty-plan item reports each rotation of its
 * month with cnAddUmlauf so that the listener can add that rotation's items; the crew-list and
 * landing-report items import the file saved for one flight.
 */
#include "OpenAPIToDo.h"

#include "BegrenzterAbruf.h"
#include "CommonExceptions.h"
#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CrewlisteEinlesen.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ImpAPIDutyplan.h"
#include "Importer.h"
#include "LLEGEinlesen.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace CrewApi {

namespace {

QString Zwei(int aWert)
{
    // Pads to two digits: 3 becomes "03", while 12 stays "12".
    return QStringLiteral("%1").arg(aWert, 2, 10, QLatin1Char('0'));
}

QString WithExtension(const QString& aBaseFile, const QString& aExt)
{
    QString name = aBaseFile;
    // Assumes a four-character extension: "240105_LH400_FRA.txt" with ".json" gives
    // "240105_LH400_FRA.json".
    name.chop(4);  // ".txt"
    return name + aExt;
}

bool IsSimulator(int aTyp)
{
    return aTyp == DutyType::Sim || aTyp == DutyType::Ausbildung;
}

}  // namespace

QString ApiDatum(TDateTime aDate)
{
    // For 5 March 2024 this gives "2024-03-05Z"; the year is padded to four digits and the time of
    // day is dropped.
    return QStringLiteral("%1-%2-%3Z")
        .arg(YearOf(aDate), 4, 10, QLatin1Char('0'))
        .arg(Zwei(MonthOf(aDate)), Zwei(DayOf(aDate)));
}

QString CrewLinkPfad(const QString& aLink)
{
    QString pfad = aLink.trimmed();
    // A link that could leave the base path yields an empty path: a protocol-relative "//host", a
    // query, a fragment, a backslash, or a colon as in a scheme like "https:". TAPICrewlist then
    // fails without a request.
    if (pfad.isEmpty() || pfad.startsWith(QLatin1String("//")) || pfad.contains(QLatin1Char('?')) ||
        pfad.contains(QLatin1Char('#')) || pfad.contains(QLatin1Char('\\')) || pfad.contains(QLatin1Char(':')))
        return QString();
    // Leading slashes are stripped because Get already puts one "/" between the base and the
    // resource; "/crew/123" becomes "crew/123".
    while (pfad.startsWith(QLatin1Char('/')))
        pfad.remove(0, 1);
    for (const QString& teil : pfad.split(QLatin1Char('/'))) {
        // Each segment is also checked after percent-decoding, so an encoded ".." ("%2E%2E") or an
        // encoded slash inside a segment is refused like the plain form.
        const QString klar = QUrl::fromPercentEncoding(teil.toUtf8());
        if (klar == QLatin1String(".") || klar == QLatin1String("..") || klar.contains(QLatin1Char('/')) ||
            klar.contains(QLatin1Char('\\')))
            return QString();
    }
    // Only printable ASCII above the space passes, because the path goes into the address without
    // being encoded. Spaces, control characters and non-ASCII text refuse the whole link.
    for (QChar c : pfad)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return QString();
    return pfad;
}

// ---- TCrewApiRequest -------------------------------------------------------------

TCrewApiRequest::TCrewApiRequest(std::function<QByteArray()> aBearer)
    : FBearer(std::move(aBearer)),
      FNet(std::make_unique<QNetworkAccessManager>()),
      FTimeoutMs(Settings::CrewAPI::TimeoutSek * 1000)
{
}

TCrewApiRequest::~TCrewApiRequest() = default;

TCrewApiRequest::TAntwort TCrewApiRequest::Get(const QString& aResource, const TQueryValues& aParameter)
{
    // The resource and the query keys go in verbatim; only the values are percent-encoded. The
    // duty plan gives "<base>/COMMON_DUTY_EVENTS?fromDate=…&toDate=…".
    QString adresse = CrewApiBaseUrl() + QLatin1Char('/') + aResource;
    bool erster = true;
    for (const auto& [key, value] : aParameter) {
        adresse += erster ? QLatin1Char('?') : QLatin1Char('&');
        erster = false;
        adresse += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    // In StrictMode, text that is not a valid encoded URL is not quietly repaired.
    QNetworkRequest request(QUrl::fromEncoded(adresse.toUtf8(), QUrl::StrictMode));
    request.setRawHeader("Accept", "application/json");
    // The bearer callback is asked again for every request, so a token renewed between items is
    // used. With no callback, or an empty value, no Authorization header is sent.
    const QByteArray bearer = FBearer ? FBearer() : QByteArray();
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", bearer);
    // A redirect would carry the token elsewhere: it is an answer like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // The stop flag is cleared at the start of each request. A Stop that came before Get therefore
    // does not end the next wait; only a Stop during this wait counts.
    FGestoppt = false;
    const auto abruf =
        BegrenztAbrufen(*FNet, request, "GET", {}, {FMaxBytes, FTimeoutMs}, [this] { return FGestoppt; });
    // Only a whole answer is returned, whatever its HTTP status, including 4xx and 5xx; Execute
    // judges the status. Every other outcome raises with a message meant for the window.
    switch (abruf->Ergebnis()) {
        case TBegrenzterAbruf::Ganz:
            return {abruf->Status(), abruf->Body()};
        case TBegrenzterAbruf::FristAbgelaufen:
            throw ETarvException(
                QStringLiteral("Die Crew-API hat nicht innerhalb von %1 s geantwortet.").arg(FTimeoutMs / 1000));
        case TBegrenzterAbruf::Abgebrochen:
            throw ETarvException(QStringLiteral("Die Anfrage an die Crew-API wurde abgebrochen."));
        case TBegrenzterAbruf::KeineVerbindung:
            throw ETarvException(QStringLiteral("Die Crew-API ist nicht erreichbar: %1").arg(abruf->Fehler()));
        default:
            throw ETarvException(QStringLiteral("Die Antwort der Crew-API wurde verworfen: %1").arg(abruf->Fehler()));
    }
}

void TCrewApiRequest::Stop()
{
    // The running wait asks for it within a few milliseconds.
    FGestoppt = true;
}

// ---- TOpenAPIToDo ----------------------------------------------------------------

TOpenAPIToDo::TOpenAPIToDo()
{
    FTyp = 50;
}

QString TOpenAPIToDo::SubCreateHtml(TDateTime)
{
    return QStringLiteral("about:blank");
}

bool TOpenAPIToDo::Execute(IWebInterface& aWeb)
{
    SetProgress(30);
    // A missing request raises ETarvException, which ends the whole run rather than failing only
    // this item.
    if (!FRequest)
        throw ETarvException(QStringLiteral("Der Auftrag \"%1\" hat keine Verbindung zur Crew-API.").arg(Titel()));
    // Clears the causes of an earlier run of this item, so a rerun shows no stale cause.
    FFehler.clear();
    FUrsache.clear();
    const QString resource = Resource();
    // An empty resource, such as a crew link that CrewLinkPfad refused, fails the item without
    // contacting the server and leaves the earlier file untouched.
    if (resource.isEmpty()) {
        SetStatus(ToDoStatus::Fehler);
        SetProgress(100);
        return false;
    }
    const TCrewApiRequest::TAntwort antwort = FRequest->Get(resource, Parameter());
    SetProgress(70);
    // QSaveFile replaces the target only on commit, so a failed write keeps the earlier file. The
    // byte check expects the body length plus the 2 bytes of CR LF.
    QSaveFile datei(GetFileName());
    if (!datei.open(QIODevice::WriteOnly) || datei.write(antwort.Body + "\r\n") != antwort.Body.size() + 2 ||
        !datei.commit())
        throw ETarvException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(GetFileName(), datei.errorString()));
    // With an error status the item has already failed, so an EImportError from Analyse only sets
    // FFehler and leaves FUrsache empty.
    if (antwort.Status >= 400) {
        SetStatus(ToDoStatus::Fehler);
        // An error answer rarely is a document of its kind; the item has failed anyway.
        try {
            Analyse(aWeb);
        } catch (const EImportError& e) {
            FFehler = e.Message();
        }
    } else {
        // An answer that is no document of its kind fails the item; the run goes on.
        try {
            Analyse(aWeb);
        } catch (const EImportError& e) {
            FFehler = e.Message();
            FUrsache = FFehler;
            SetStatus(ToDoStatus::Fehler);
        }
    }
    // Fehler may come from the status check, from the catch, or from Analyse itself; any other
    // status becomes Ok.
    const bool ok = Status() != ToDoStatus::Fehler;
    if (ok)
        SetStatus(ToDoStatus::Ok);
    SetProgress(100);
    return ok;
}

// ---- TOADutyplanToDo -------------------------------------------------------------

TOADutyplanToDo::TOADutyplanToDo(TDateTime aRefDate) : fRefDate(aRefDate)
{
    FTyp = 51;
    FTitel = QStringLiteral("Dutyplan");
    FInfo = QStringLiteral("OpenAPI");
    FAnzeige = MonatText(aRefDate);
    rest.clear();
    // Takes the month's file name, cuts its four-character extension and stores the file as
    // ".json" in BdflDir.
    QString name = MonthFileName(QStringLiteral("dutyplan"), aRefDate);
    name.chop(4);
    FFileName = BdflDir + name + QStringLiteral(".json");
    // Both addresses are "about:blank", because this item opens no page.
    Fhtmltext = SubCreateHtml(aRefDate);
    htmlalternate = Fhtmltext;
}

QString TOADutyplanToDo::Resource() const
{
    return QStringLiteral("COMMON_DUTY_EVENTS");
}

TQueryValues TOADutyplanToDo::Parameter() const
{
    // Covers the whole month: a reference date of 17 Feb 2024 gives fromDate "2024-02-01Z" and
    // toDate "2024-02-29Z".
    return {{QStringLiteral("fromDate"), ApiDatum(StartOfTheMonth(fRefDate))},
            {QStringLiteral("toDate"), ApiDatum(EndOfTheMonth(fRefDate))}};
}

bool TOADutyplanToDo::Analyse(IWebInterface&)
{
    // An answer the importer cannot read raises EImportError, which Execute turns into a failed
    // item while the run goes on.
    TImpAPIDutyplan import;
    import.Import(GetFileName());
    const TDateTime erster = DateOf(StartOfTheMonth(fRefDate));
    // The rebuild runs before the lookup so that the rotation query sees the duties just imported.
    Rebuild(true, erster);
    const std::unique_ptr<TUmlaufList> umlaeufe = TEinsatzplan::AlleFlugEinsaetzeImMonat(erster);
    for (TUmlObj* uml : *umlaeufe) {
        // The rotation is set as the item's current one only while cnAddUmlauf is sent, so the
        // listener reads it during the notification; afterwards it is reset to nullptr.
        SetUmlauf(uml);
        DoNotify(TToDoNotification::cnAddUmlauf);
    }
    SetUmlauf(nullptr);
    return true;
}

// ---- TAPICrewlist ----------------------------------------------------------------

TAPICrewlist::TAPICrewlist()
{
    FTyp = 52;
    FTitel = QStringLiteral("Crew (API)");
}

QString TAPICrewlist::GetFileName() const
{
    return CrewDir + QStringLiteral("Crew") + WithExtension(FlugBaseFile(), QStringLiteral(".json"));
}

QString TAPICrewlist::Resource() const
{
    return CrewLinkPfad(FFlug->Crewlink());
}

bool TAPICrewlist::Analyse(IWebInterface&)
{
    CrewlisteEinlesen(GetFileName());
    return true;
}

bool TAPICrewlist::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    // On top of the base window check, simulator and training duties and flights without a crew
    // link are left out.
    return TToDoItem::CheckOk(aFlug, aStart, aEnd) && !IsSimulator(aFlug->Typ) && !aFlug->Crewlink().isEmpty();
}

// ---- TAPILLEG --------------------------------------------------------------------

TAPILLEG::TAPILLEG()
{
    FTyp = 53;
    FTitel = QStringLiteral("LLEG (API)");
}

QString TAPILLEG::GetFileName() const
{
    return LLEGDir + QStringLiteral("LLEG") + WithExtension(FlugBaseFile(), QStringLiteral(".json"));
}

QString TAPILLEG::Resource() const
{
    return QStringLiteral("COMMON_LANDING_REPORT");
}

TQueryValues TAPILLEG::Parameter() const
{
    return {{QStringLiteral("flightDesignator"), FFlug->FlugNr()},
            {QStringLiteral("flightDate"), ApiDatum(FFlug->Plan()->LTStart())},
            {QStringLiteral("departureAirport"), FFlug->Von()}};
}

bool TAPILLEG::Analyse(IWebInterface&)
{
    LLEGEinlesen(GetFileName());
    return true;
}

}  // namespace CrewApi
