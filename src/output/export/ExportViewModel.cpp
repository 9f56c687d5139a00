/*
 * Holds the export period (by default the current month) and runs one export at a time through a
 * target chosen by the Typ setting. ExportCal builds the target, then calls SetParameter, Connect,
 * Loeschen, ExportNow, Save and Disconnect in that order. The crew preload range is saved before
 * ExportNow and restored afterwards, on failure as well. The Google and Graph calendar accesses
 * are made on first use and kept. Both read FAbbruch as their cancel question, and each run or
 * calendar selection sets it back to false.
 */
#include "ExportViewModel.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "DutyType.h"
#include "ExcelExport.h"
#include "GoogleExport.h"
#include "ICALExport.h"
#include "KalenderZugang.h"
#include "MessagesBase.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "MyMessages.h"
#include "OutlookExport.h"
#include "Seams.h"

#include <QFileInfo>

TExportViewModel::TExportViewModel(QObject* parent) : TViewModelBase(parent)
{
    // Every new model starts on the current month.
    Reset();
}

TExportViewModel::~TExportViewModel() = default;

void TExportViewModel::Info(const QString& aText) const
{
    if (FDoOnInfo)
        FDoOnInfo(aText);
}

void TExportViewModel::Reset()
{
    const TDateTime heute = DateOf(tarv::Now());
    FVondate = StartOfTheMonth(heute);
    // EndOfTheMonth gives the month's last day, so the default period covers all of the current
    // month.
    FBisdate = EndOfTheMonth(heute);
    Refresh();
}

void TExportViewModel::SetexpVondate(TDateTime aWert)
{
    // Refresh runs only when the value actually changes.
    if (aWert == FVondate)
        return;
    FVondate = aWert;
    Refresh();
}

void TExportViewModel::SetexpBisdate(TDateTime aWert)
{
    if (aWert == FBisdate)
        return;
    FBisdate = aWert;
    Refresh();
}

TKalenderZugang& TExportViewModel::GoogleZugang()
{
    if (!FGoogle) {
        FGoogle = std::make_unique<TKalenderZugang>(GoogleDienst());
        // The cancel question reads FAbbruch live, so a later change of the flag reaches a login
        // or request that is already running.
        FGoogle->SetAbbruchFrage([this] { return FAbbruch; });
    }
    return *FGoogle;
}

TKalenderZugang& TExportViewModel::GraphZugang()
{
    if (!FGraph) {
        FGraph = std::make_unique<TKalenderZugang>(GraphDienst());
        FGraph->SetAbbruchFrage([this] { return FAbbruch; });
    }
    return *FGraph;
}

std::unique_ptr<TCustomExport> TExportViewModel::CreateExportInterface()
{
    // A factory set in FMacher replaces the built-in choice completely. An unknown Typ yields
    // nullptr, and ExportCal then does nothing and returns true.
    if (FMacher)
        return FMacher(Settings::Export::Typ);
    switch (Settings::Export::Typ) {
        case Outlook:
            return std::make_unique<TOutlookExport>(GraphZugang());
        case ICAL:
            return std::make_unique<TICALExport>();
        case Google:
            return std::make_unique<TGoogleExport>(GoogleZugang());
        case Excel:
            return std::make_unique<TExcelExport>();
        default:
            return nullptr;
    }
}

bool TExportViewModel::IsTypGewaehlt(int aTyp)
{
    namespace E = Settings::Export;
    // Types outside 1–16 are never exported. A type in range that has no case of its own falls to
    // the UTK setting.
    if (aTyp <= 0 || aTyp > 16)
        return false;
    switch (aTyp) {
        case DutyType::Flug:
            return E::Flug || E::Schicht;
        case DutyType::Sim:
        case DutyType::Ausbildung:
            return E::Sim;
        case DutyType::Emergency:
        case DutyType::Dienstlich:
        case DutyType::Medical:
            return E::Dienst;
        case DutyType::Off:
        case DutyType::Ortstag:
            return E::OFF;
        case DutyType::Sonstiges:
            return E::Sonst;
        case DutyType::Geburtstag:
            return E::Geb;
        case DutyType::SbRes:
            return E::SBRES;
        default:
            return E::UTK;
    }
}

// Widens the period to the first start and last end of the rotations, so rotations crossing either
// edge are deleted and written whole. For example, a rotation from the 30th into the next month's
// 2nd moves bis to that 2nd.
void TExportViewModel::ErweitereZeitraum(TExportParam& aParam, const TUmlaufList& aListe)
{
    if (aListe.Count() == 0)
        return;
    const TDateTime start = aListe.ListeStart();
    const TDateTime ende = aListe.ListeEnde();
    if (start < aParam.von)
        aParam.von = start;
    if (ende > aParam.bis)
        aParam.bis = ende;
}

void TExportViewModel::GetCrews()
{
    // ExportNow preloads the crews batch by batch; the range before comes back afterwards.
    if (DataCrew)
        DataCrew->GetPreloadRange(FSavedSD, FSavedED);
}

void TExportViewModel::ResetCrews()
{
    // The saved range is cleared before reloading, so a second call does not reload again. A saved
    // range of 0 to 0 reloads nothing.
    const TDateTime sd = FSavedSD, ed = FSavedED;
    FSavedSD = FSavedED = 0;
    if (DataCrew && (sd != 0 || ed != 0))
        DataCrew->PreloadCrewlisten(sd, ed, false);
}

void TExportViewModel::ExportNow(const TUmlaufList& aListe)
{
    // The crews of the period's months and the days around them.
    FExportInterface->ExportUmlaeufe(
        aListe, [](const TUmlObj& u) { return IsTypGewaehlt(u.Typ); }, StartOfTheMonth(FVondate) - 6,
        IncMonth(StartOfTheMonth(FBisdate)) + 6);
    if (!IsTypGewaehlt(DutyType::Geburtstag))
        return;
    TDataPriv& priv = RequireDataPriv();
    // Both ends are included. Each birthday day becomes one all-day item spanning that single day.
    for (TDateTime tag = DateOf(FVondate); tag <= DateOf(FBisdate); tag += 1) {
        if (!priv.IsGeburtstag(tag))
            continue;
        TExportItem item;
        item.typ = DutyType::Geburtstag;
        item.SetLT(tag, tag);
        item.asubject = priv.GetGeburtstag(tag);
        FExportInterface->ExportIt(item);
    }
}

bool TExportViewModel::ExportCal(TExportParam aParam)
{
    FAbbruch = false;
    FExportInterface = CreateExportInterface();
    if (!FExportInterface)
        return true;
    const int typ = Settings::Export::Typ;
    // Rotations are read from Vondate up to the day after Bisdate, and only aParam (a copy) is
    // widened, so the model's own period is left unchanged.
    const std::unique_ptr<TUmlaufList> liste =
        TEinsatzplan::AlleEinsaetzeVonBis(DateOf(FVondate), DateOf(FBisdate) + 1);
    FExportInterface->SetOnInfo(FDoOnInfo);
    ErweitereZeitraum(aParam, *liste);
    FExportInterface->SetParameter(aParam);
    const QString datei = FExportInterface->ZielDatei();
    // Declining to replace an existing file stops the run before Connect and returns false. Every
    // completed run returns true.
    if (!datei.isEmpty() && QFileInfo::exists(datei) &&
        !tarv::UserDialogs().Ask(QStringLiteral("Die Datei %1 gibt es schon.\nSoll sie ersetzt werden?").arg(datei),
                                 QStringLiteral("Export nach..."))) {
        Info(QStringLiteral("Nicht exportiert: die Datei %1 bleibt, wie sie war.").arg(datei));
        return false;
    }
    Info(QStringLiteral("Connecting..."));
    FExportInterface->Connect();
    Info(QStringLiteral("Lösche alte Einträge..."));
    // A calendar target only notes its old entries here; it deletes them in
    // Disconnect, once the new ones are written, and tells the count there.
    FExportInterface->Loeschen();
    Info(QStringLiteral("Alte Einträge erfasst"));
    // When NurLoesch is set for Outlook or Google, no new entries are written. Disconnect still
    // runs, which is where those targets delete the old entries.
    if (!(Settings::Export::NurLoesch && (typ == Outlook || typ == Google))) {
        Info(QStringLiteral("Transfer gestartet..."));
        GetCrews();
        try {
            ExportNow(*liste);
        } catch (...) {
            ResetCrews();
            throw;
        }
        ResetCrews();
        Info(QStringLiteral("Transfer abschliessen..."));
        FExportInterface->Save();
    }
    Info(QStringLiteral("Disconnect..."));
    FExportInterface->Disconnect();
    return true;
}

QString TExportViewModel::SelectFromList(const QStringList& aListe, const QString& aAktuell)
{
    TDirSelectMessage msg(aListe, aAktuell);
    MessageManager().SendMessage(this, &msg, false);
    return msg.Selected();
}

void TExportViewModel::SelectOutlookDir()
{
    FAbbruch = false;
    TOutlookExport ziel(GraphZugang());
    ziel.SetOnInfo(FDoOnInfo);
    // Logs in first, so the target can list the calendars. The chosen name is then stored as the
    // Outlook calendar setting.
    GraphZugang().Anmelden(FDoOnInfo);
    Settings::Export::OutlKal = SelectFromList(ziel.GetKalender(), Settings::Export::OutlKal);
}

void TExportViewModel::SelectGoogleCal()
{
    FAbbruch = false;
    TGoogleExport ziel(GoogleZugang());
    GoogleZugang().Anmelden(FDoOnInfo);
    QStringList namen;
    for (const TKalenderEintrag& k : ziel.Kalender())
        namen << k.Name;
    Settings::Export::GoogleKal = SelectFromList(namen, Settings::Export::GoogleKal);
}
