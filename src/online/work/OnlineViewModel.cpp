/*
 * Keeps the list of online work items and builds them for duty plans, rotations, missing LLEGs and
 * layover documents. It runs them one by one against the web interface. The list's notifications
 * and each item's notifications both flow into Report, which passes them on to FOnNotify. During a
 * run, FRan holds the items already executed, FCurrent the one executing and FCurrentRemoved an
 * item removed while it runs. Reset clears the list and adds the login item for the configured
 * connection; Anmelden checks the addresses and starts the run.
 */
#include "OnlineViewModel.h"

#include "AnmeldenCRAWWW.h"
#include "AnmeldenOpenAPI.h"
#include "AnmeldeneBase2Go.h"
#include "CommonExceptions.h"
#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DownloadToDo.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "InstallPoint.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "PortalUrls.h"
#include "ScanToDo.h"
#include "WebInterface.h"

#include <QCoreApplication>
#include <vector>

using namespace CrewApi;

TOnlineViewModel::TOnlineViewModel(IWebInterface& aWeb, TCrewApiRequest* aRequest, TOAuth2AuthenticatorLH* aOAuth)
    : FWeb(aWeb), FRequest(aRequest), FOAuth(aOAuth)
{
    FToDoListe.SetOnNotify([this](TToDoItem* aItem, TCollectionNotification aNotification) {
        switch (aNotification) {
            case TCollectionNotification::cnAdded:
                Report(aItem, TToDoAction::cmAddToDo);
                break;
            case TCollectionNotification::cnDeleting:
            case TCollectionNotification::cnExtracting:
                // A deleted item's address may be reused by a new item; erasing it from FRan keeps
                // such a new item from counting as already run.
                FRan.erase(aItem);
                break;
            case TCollectionNotification::cnRemoved:
            case TCollectionNotification::cnExtracted:
                Report(aItem, TToDoAction::cmDeleteToDo);
                break;
            default:
                break;
        }
    });
}

TOnlineViewModel::~TOnlineViewModel()
{
    // The list reports nothing while it is taken down.
    FToDoListe.SetOnNotify(nullptr);
    FToDoListe.Clear();
}

bool TOnlineViewModel::ApiMode() const
{
    return Settings::Online::Via == ViaOpenAPI;
}

void TOnlineViewModel::Report(TToDoItem* aItem, TToDoAction aAction)
{
    if (FOnNotify)
        FOnNotify(aItem, aAction);
}

void TOnlineViewModel::OnItem(TToDoItem* aItem, TToDoNotification aNotification)
{
    switch (aNotification) {
        case TToDoNotification::cnSetProgress:
            Report(aItem, TToDoAction::cmSetProgress);
            break;
        case TToDoNotification::cnAddUmlauf:
            // Items can add work while they run; ExecuteToDoListe looks for unrun items afresh
            // after each one, so these are run in the same pass.
            AddUmlauf(aItem->Umlauf());
            break;
        case TToDoNotification::cnAddAPILayover:
            AddAPILayover(aItem->rest);
            break;
        default:
            break;
    }
}

// ---- Adding and removing -----------------------------------------------------------

void TOnlineViewModel::AddToDo(std::unique_ptr<TToDoItem> aItem)
{
    if (!aItem)
        return;
    // Every item's notifications go through OnItem, which is how a running item's progress and new
    // work reach the view model.
    aItem->SetOnNotify([this](TToDoItem* i, TToDoNotification n) { OnItem(i, n); });
    FToDoListe.Add(std::move(aItem));
}

std::unique_ptr<TToDoItem> TOnlineViewModel::ItemFor(const TFlugbuchitem* aFlug, const TToDoClass& aClass) const
{
    // Each created item gets the flight; only OpenAPI items also get the shared request, which
    // Stop can then interrupt.
    std::unique_ptr<TToDoItem> item = aClass.Create();
    item->SetFlug(aFlug);
    if (auto* api = dynamic_cast<TOpenAPIToDo*>(item.get()))
        api->SetRequest(FRequest);
    return item;
}

void TOnlineViewModel::AddToDo(const TFlugbuchitem* aFlug, const TToDoClass& aClass)
{
    AddToDo(ItemFor(aFlug, aClass));
}

bool TOnlineViewModel::RemoveToDo(const TToDoItem& aProbe)
{
    // Looked up by UID, so the probe can be a freshly built item matching one in the list, as
    // DeleteDutyplan and RemoveAll pass; an item not in the list gives false.
    TToDoItem* item = FToDoListe.Find(aProbe.UID());
    if (!item)
        return false;
    if (item == FCurrent) {
        // It still runs: it leaves the list now and is freed when its Execute returns.
        FCurrentRemoved.reset(FToDoListe.Extract(item));
        return true;
    }
    return FToDoListe.Remove(item);
}

void TOnlineViewModel::AddAll(std::vector<std::unique_ptr<TToDoItem>> aItems)
{
    for (auto& item : aItems)
        AddToDo(std::move(item));
}

void TOnlineViewModel::RemoveAll(const std::vector<std::unique_ptr<TToDoItem>>& aProbes)
{
    for (const auto& probe : aProbes)
        RemoveToDo(*probe);
}

void TOnlineViewModel::AddFlugFromUmlauf(TUmlObj* aUml, const TToDoClass& aClass)
{
    if (!aUml)
        return;
    for (const TFlugbuchitem* flug : *aUml->FlugList())
        if (aClass.CheckOk(flug))
            AddToDo(flug, aClass);
}

std::vector<std::unique_ptr<TToDoItem>> TOnlineViewModel::UmlaufItems(TUmlObj* aUml, bool aBuchung, bool aDelay) const
{
    std::vector<std::unique_ptr<TToDoItem>> items;
    if (!aUml)
        return items;
    const auto add = [&](const TToDoClass& aClass) {
        for (const TFlugbuchitem* flug : *aUml->FlugList())
            if (aClass.CheckOk(flug))
                items.push_back(ItemFor(flug, aClass));
    };
    // Over the OpenAPI only the crew list is fetched, whatever aBuchung and aDelay say.
    if (ApiMode()) {
        add(ToDoClassOf<CrewApi::TAPICrewlist>());
        return items;
    }
    // Items are built class by class, each over all of the rotation's flights, and AddAll adds
    // them in that order.
    add(ToDoClassOf<TSimCrewToDo>());
    add(ToDoClassOf<TCrewScan>());
    // Booking and delay items exist only for flight duties; for other duty types the flags have no
    // effect.
    if (aUml->Typ == DutyType::Flug) {
        if (aBuchung)
            add(ToDoClassOf<TBuchungToDo>());
        if (aDelay)
            add(ToDoClassOf<TDelayToDo>());
    }
    return items;
}

std::vector<std::unique_ptr<TToDoItem>> TOnlineViewModel::CrewListItems(TUmlObj* aUml) const
{
    return UmlaufItems(aUml, false, false);
}

void TOnlineViewModel::AddCrewList(TUmlObj* aUml)
{
    AddAll(CrewListItems(aUml));
}

std::unique_ptr<TToDoItem> TOnlineViewModel::DutyplanItem(TDateTime aDate) const
{
    if (!ApiMode())
        return std::make_unique<TDutyPlanToDo>();
    auto item = std::make_unique<TOADutyplanToDo>(aDate);
    item->SetRequest(FRequest);
    return item;
}

void TOnlineViewModel::AddDutyplan(TDateTime aDate)
{
    AddToDo(DutyplanItem(aDate));
}

void TOnlineViewModel::DeleteDutyplan(TDateTime aDate)
{
    // A probe item is built the same way only to find the listed one by its UID.
    RemoveToDo(*DutyplanItem(aDate));
}

void TOnlineViewModel::AddNextUmlauf()
{
    const std::unique_ptr<TUmlObj> uml = TEinsatzplan::NextUmlauf();
    AddAll(UmlaufItems(uml.get(), true, false));
}

void TOnlineViewModel::DeleteNextUmlauf()
{
    const std::unique_ptr<TUmlObj> uml = TEinsatzplan::NextUmlauf();
    RemoveAll(UmlaufItems(uml.get(), true, false));
}

void TOnlineViewModel::AddLastUmlauf()
{
    const std::unique_ptr<TUmlObj> uml = TEinsatzplan::LastUmlauf();
    AddAll(UmlaufItems(uml.get(), false, true));
    AddLLEGs();
}

void TOnlineViewModel::DeleteLastUmlauf()
{
    const std::unique_ptr<TUmlObj> uml = TEinsatzplan::LastUmlauf();
    RemoveAll(UmlaufItems(uml.get(), false, true));
    DeleteLLEGs();
}

void TOnlineViewModel::AddUmlauf(TUmlObj* aUml)
{
    AddAll(UmlaufItems(aUml, true, true));
    // The LLEG items for the flights now missing them are first removed by UID, then built and
    // added again.
    DeleteLLEGs();
    AddLLEGs();
}

std::vector<std::unique_ptr<TToDoItem>> TOnlineViewModel::LLEGItems() const
{
    std::vector<std::unique_ptr<TToDoItem>> items;
    // One item per flight that still lacks its LLEG, with the class chosen by the connection mode;
    // CheckOk is not asked here.
    const TToDoClass klasse = ApiMode() ? ToDoClassOf<CrewApi::TAPILLEG>() : ToDoClassOf<TLLEGToDo>();
    const std::unique_ptr<TFlugList> fluege = TEinsatzplan::FlightWithMissingLLEGs();
    for (const TFlugbuchitem* flug : *fluege)
        items.push_back(ItemFor(flug, klasse));
    return items;
}

void TOnlineViewModel::AddLLEGs()
{
    AddAll(LLEGItems());
}

void TOnlineViewModel::DeleteLLEGs()
{
    RemoveAll(LLEGItems());
}

void TOnlineViewModel::AddAPILayover(const QString& aText)
{
    // An empty text adds nothing; any other text makes an item, and a bad code gives an item
    // without an address that fails when run.
    if (aText.isEmpty())
        return;
    auto item = std::make_unique<TAPILayoverToDo>();
    item->SetLayover(aText);
    AddToDo(std::move(item));
}

void TOnlineViewModel::AddLOAAll()
{
    if (!Datacom)
        throw ENotInstalled("Datacom");
    auto item = std::make_unique<TLOALoadAll>();
    item->SetLOAs(Datacom->GetLOAIATAList());
    AddToDo(std::move(item));
}

// ---- The run -----------------------------------------------------------------------

bool TOnlineViewModel::ExecuteToDoListe()
{
    // FRan is emptied so every listed item runs once in this run.
    FRan.clear();
    FRunning = true;
    bool alle = true;
    for (;;) {
        TToDoItem* next = nullptr;
        // Each pass scans from the start of the list for the first item not in FRan, so items
        // added or removed by the running item are taken into account; the loop ends when every
        // listed item has run.
        for (TToDoItem* item : FToDoListe)
            if (!FRan.count(item)) {
                next = item;
                break;
            }
        if (!next)
            break;
        FRan.insert(next);
        FCurrent = next;
        // Example: Titel "Layover" with an empty Info gives "Layover ", trimmed to "Layover".
        const QString name = (next->Titel() + QLatin1Char(' ') + next->Info()).trimmed();
        try {
            next->Execute(FWeb);
        } catch (const std::exception& e) {
            FCurrent = nullptr;
            FRunning = false;
            // A stop makes the web interface or the request abort, so an exception after Stop is
            // counted as the stopped item's failure and not reported.
            if (FStopped) {
                // The stop ended the item's wait: the item failed, the run was stopped.
                next->SetStatus(ToDoStatus::Fehler);
                FCurrentRemoved.reset();
                return false;
            }
            FCurrentRemoved.reset();
            // The program's own Exception type carries its text in Message(); any other
            // std::exception gives what().
            const auto* eigene = dynamic_cast<const Exception*>(&e);
            throw ETarvException(QStringLiteral("Der Auftrag \"%1\" ist mit einem Fehler abgebrochen: %2")
                                     .arg(name, eigene ? eigene->Message() : QString::fromUtf8(e.what())));
        }
        FCurrent = nullptr;
        // An item removed while it ran is freed only now, after Execute has returned.
        FCurrentRemoved.reset();
        // Lets the window handle input between items, which is when Stop can be called and set
        // FStopped.
        QCoreApplication::processEvents();
        if (FStopped) {
            alle = false;
            break;
        }
    }
    FRunning = false;
    return alle;
}

bool TOnlineViewModel::Anmelden()
{
    // Without the server's address every item would only show the browser's
    // error page: say what is missing before anything starts.
    struct TAdresse {
        const char* Abschnitt;
        const char* Schluessel;
        QString Wert;
    };
    std::vector<TAdresse> adressen;
    switch (Settings::Online::Via) {
        case ViaCRA:
            adressen = {{"Online", "CraUrl", Settings::Online::CraUrl}};
            break;
        case ViaOpenAPI:
            adressen = {{"CrewAPI", "ApiUrl", Settings::CrewAPI::ApiUrl}};
            break;
        // For every other connection, eBase2Go among them, both the gateway and the portal host
        // must be set.
        default:
            adressen = {{"Online", "GatewayUrl", Settings::Online::GatewayUrl},
                        {"Online", "PortalHost", Settings::Online::PortalHost}};
            break;
    }
    // The check is made on the value after TrimControl; the first empty one throws, so only one
    // missing key is named.
    for (const TAdresse& a : adressen)
        if (TrimControl(a.Wert).isEmpty())
            throw ETarvException(QStringLiteral("Es ist keine Server-Adresse eingestellt ([%1] %2).\nBitte unter "
                                                "\"Einstellung\" eintragen; es wurde nichts übertragen.")
                                     .arg(QString::fromLatin1(a.Abschnitt), QString::fromLatin1(a.Schluessel)));
    // An address that is set but unusable is refused with its own text.
    if (Settings::Online::Via == ViaOpenAPI)
        CrewApiBaseUrl();
    else
        PortalReset();
    return ExecuteToDoListe();
}

QStringList TOnlineViewModel::Fehlgeschlagen() const
{
    QStringList namen;
    for (const TToDoItem* item : FToDoListe) {
        if (item->Status() != ToDoStatus::Fehler)
            continue;
        // Example: Titel "Layover", Info "Download", Anzeige "FRA" and Ursache "timeout" give
        // "Layover Download FRA: timeout"; simplified drops the double space an empty part leaves.
        QString name = QStringList({item->Titel(), item->Info(), item->Anzeige()}).join(QLatin1Char(' ')).simplified();
        if (!item->Ursache().isEmpty())
            name += QStringLiteral(": ") + item->Ursache();
        namen << name;
    }
    return namen;
}

QString TOnlineViewModel::Abschluss(bool aFertig) const
{
    if (!aFertig)
        return QStringLiteral("Abbruch");
    const QStringList fehler = Fehlgeschlagen();
    if (fehler.isEmpty())
        return QStringLiteral("Übertragung abgeschlossen");
    return QStringLiteral("Übertragung mit Fehlern beendet:\n") + fehler.join(QLatin1Char('\n'));
}

void TOnlineViewModel::Stop()
{
    FStopped = true;
    // The flag is set first. Closing the OpenAPI login, stopping the request and stopping the page
    // load then end whatever the current item waits on. ExecuteToDoListe sees the flag when
    // Execute returns or throws.
    if (auto* login = dynamic_cast<TAnmeldenOpenAPI*>(FCurrent))
        login->Schliessen();
    if (FRequest)
        FRequest->Stop();
    FWeb.StopLoading();
}

void TOnlineViewModel::Reset()
{
    MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(GAktuell().AktDay()));
    PortalReset();
    Report(nullptr, TToDoAction::cmReset);
    // The rebuild runs only when the list held items, that is after work that may have downloaded
    // data.
    if (FToDoListe.Count() > 0)
        InformRebuild();
    FToDoListe.Clear();
    // A fresh list starts with the login item of the configured connection; any other setting
    // starts empty.
    switch (Settings::Online::Via) {
        case ViaEBase2Go:
            AddToDo(std::make_unique<TAnmeldeneBase2Go>());
            break;
        case ViaCRA:
            AddToDo(std::make_unique<TAnmeldenCRAWWW>());
            break;
        case ViaOpenAPI:
            AddToDo(std::make_unique<TAnmeldenOpenAPI>(FOAuth));
            break;
        default:
            break;
    }
    FStopped = false;
    FWeb.Navigate(QStringLiteral("about:blank"));
}

QString TOnlineViewModel::FooterText() const
{
    int erledigt = 0;
    int fehler = 0;
    for (const TToDoItem* item : FToDoListe) {
        if (item->Erledigt())
            ++erledigt;
        if (item->Status() == ToDoStatus::Fehler)
            ++fehler;
    }
    // Example: five items, three done and one failed, give "erledigt: 3/5<br>Fehler: 1"; the break
    // tag is meant for a rich-text label.
    QString text = QStringLiteral("erledigt: %1/%2").arg(erledigt).arg(FToDoListe.Count());
    if (fehler > 0)
        text += QStringLiteral("<br>Fehler: %1").arg(fehler);
    return text;
}

void TOnlineViewModel::InformRebuild()
{
    // Rebuild starts 50 days before the first of the current day's month, which always lands in
    // the month before last, since 50 days is more than one month and less than two.
    Rebuild(true, DateOf(StartOfTheMonth(GAktuell().AktDay())) - 50);
    MessageManager().SendMessage(nullptr, new TCheckMessage(Tailsign));
    // The scanner looks at the folder once until it is reset: the documents just
    // downloaded are to be scanned.
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Reset, QString()));
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Check, QString()));
}
