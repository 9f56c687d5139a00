/*
 * Backs the main window's commands. It holds the displayed month, runs file imports through
 * replaceable import services, checks the logbook and resets it by rebuilding the rotations. Each
 * import looks up its function in ImportServices and raises an ETarvException naming the import
 * when that function is empty. The reset is guarded by fresetting, so a reset requested while one
 * runs returns at once. The entry dialog and the export window are reached only through functions
 * installed from outside.
 */
#include "ViewModelMain.h"

#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "Seams.h"
#include "Stoppuhr.h"

#include <QFileInfo>

namespace {

// Shared by all instances. Until the window layer installs it, ShowAddEvent does nothing.
TMainViewModel::TAddEventDialog& AddEventDialog()
{
    static TMainViewModel::TAddEventDialog dialog;
    return dialog;
}

// Every import goes through this check, so an empty service raises an error instead of silently
// doing nothing.
void RunImport(const std::function<void(const QString&)>& import, const QString& fileName, const char* what)
{
    if (!import)
        throw ETarvException(
            QStringLiteral("Der Import \"%1\" ist in dieser Version nicht verfügbar.").arg(QString::fromLatin1(what)));
    import(fileName);
}

}  // namespace

TMainViewModel::TMainViewModel(QObject* parent) : TViewModelBase(parent)
{
    CreateAdapter();
    BindToProperty(&GAktuell(), QStringLiteral("AktDay"), QStringLiteral("AktMonth"));
}

TDateTime TMainViewModel::AktMonth()
{
    // 0 means unset. The first read fixes it to today, and later reads keep that day until it is
    // set again.
    if (FAktMonth == 0)
        FAktMonth = tarv::Today();
    return FAktMonth;
}

void TMainViewModel::SetAktMonth(TDateTime Value)
{
    FAktMonth = Value;
    Refresh();
}

void TMainViewModel::BDFLEinlesen(const QString& aFileName)
{
    RunImport(ImportServices().BDFLEinlesen, aFileName, "BDFL");
}

void TMainViewModel::DatenblattEinlesen(const QString& aFileName)
{
    RunImport(ImportServices().DatenblattEinlesen, aFileName, "Datenblatt");
}

void TMainViewModel::DutyplanEinlesen(const QString& aFileName)
{
    // Only the suffix decides. "plan.JSON" goes to the API reader, while "plan.html" or a name
    // without a suffix goes to the page reader.
    if (QFileInfo(aFileName).suffix().toLower() == QStringLiteral("json"))
        RunImport(ImportServices().DutyplanAPIEinlesen, aFileName, "Dutyplan (API)");
    else
        RunImport(ImportServices().DutyplanPageEinlesen, aFileName, "Dutyplan");
}

void TMainViewModel::LLEGImport(const QString& aFileName)
{
    RunImport(ImportServices().LLEGEinlesen, aFileName, "LLEG");
}

void TMainViewModel::CrewImport(const QString& aFileName)
{
    RunImport(ImportServices().CrewlisteEinlesen, aFileName, "Crewlisten");
}

void TMainViewModel::DelayImport(const QString& aFileName)
{
    RunImport(ImportServices().DelayEinlesen, aFileName, "Delays");
}

void TMainViewModel::LOAImport(const QString& aFileName)
{
    RunImport(ImportServices().LOAEinlesen, aFileName, "LOA");
}

void TMainViewModel::ImportOffBlock(const QString& aFileName)
{
    RunImport(ImportServices().OffBlockEinlesen, aFileName, "OFFBlock");
}

void TMainViewModel::FlugbuchPruefen()
{
    if (!AskYesNo(QStringLiteral("Flugbuch auf Fehler überprüfen und korrigieren?"), QStringLiteral("Flugbuch prüfen")))
        return;
    // The stopwatch is stopped before the message box, so time spent reading it is not counted.
    TStoppuhr uhr("Flugbuch überprüfen");
    // The database is checked before the full rebuild, and per diems are entered after it.
    RunCheckDatabase();
    Flugbuchreset(0);
    RunAlleSpesenEintragen();
    uhr.Stop();
    ShowInfo(QStringLiteral("Flugbuch überprüft."), QStringLiteral("Flugbuch prüfen"));
    // The logbook is marked as checked only when a personal database is open.
    if (DataPriv)
        DataPriv->SetVersion(1);
}

void TMainViewModel::Flugbuchreset()
{
    // A change date of 0 means nothing was recorded, so no rebuild runs.
    const TDateTime changed = GAktuell().LastModified();
    if (changed != 0)
        Flugbuchreset(changed);
}

void TMainViewModel::Flugbuchreset(TDateTime aDate)
{
    // A reset requested while one runs returns at once.
    if (fresetting)
        return;
    // Cleared before the rebuild, so no rotation selected earlier stays current.
    FCurrentUml = nullptr;
    fresetting = true;
    // The guard clears the flag however RunRebuild ends, including by an exception.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{fresetting};
    RunRebuild(false, aDate);
}

void TMainViewModel::ShowAddEvent(int aTyp)
{
    if (AddEventDialog())
        AddEventDialog()(aTyp);
}

void TMainViewModel::SetAddEventDialog(TAddEventDialog aDialog)
{
    AddEventDialog() = std::move(aDialog);
}

void TMainViewModel::ShowNextLayover()
{
    const QString iata = RunNextLayover();
    // The code is sent even when RunNextLayover returns an empty one.
    MessageManager().SendMessage(this, new TLayoverMessage(ly_Show, iata));
}

QString TMainViewModel::ExportTypName(int aTyp)
{
    static const char* const names[] = {"Outlook", "ICAL", "Google", "Excel", "Text", "ICloud", "Live"};
    // Indexes outside 0 to 6 return an empty string rather than reading past the table.
    if (aTyp < 0 || aTyp > 6)
        return QString();
    return QString::fromLatin1(names[aTyp]);
}

void TMainViewModel::Exportieren()
{
    const TWindowServices& w = WindowServices();
    // An empty Export function raises an exception instead of doing nothing.
    if (!w.Export)
        throw ETarvException(QStringLiteral("Der Export ist in dieser Version nicht verfügbar."));
    w.Export();
}
