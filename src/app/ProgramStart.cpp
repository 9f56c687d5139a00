#include "ProgramStart.h"

#include "AirportLookupSql.h"
#include "BDFL.h"
#include "BuchungEinlesen.h"
#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "CrewlisteEinlesen.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "DataRoot.h"
#include "Earthform.h"
#include "ExportForm.h"
#include "FlottenEinlesen.h"
#include "FlugAnalForm.h"
#include "FlugGesamtForm.h"
#include "FlugbuchLookupSql.h"
#include "FlugbuchTextExport.h"
#include "Flugbuchdruckform.h"
#include "Flugsuchform.h"
#include "FormEmpfaenger.h"
#include "FormImport.h"
#include "FormKopfdaten.h"
#include "FormSender.h"
#include "FormXLSImport.h"
#include "HTMLDelayParser.h"
#include "HTMLLOAParser.h"
#include "HTMLParserDatenblatt.h"
#include "HTMLParserDutyplan.h"
#include "ICALEinlesen.h"
#include "IEOnlineform.h"
#include "ImpAPIDutyplan.h"
#include "ImpBlz68.h"
#include "ImpOFFBlock.h"
#include "ImportAction.h"
#include "KalenderZugang.h"
#include "LLEGEinlesen.h"
#include "LOAList.h"
#include "LOAirportFrame.h"
#include "LayoverForm.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "ModelAirport.h"
#include "ModelBLZ68.h"
#include "ModelBaseUmlauf.h"
#include "ModelProfil.h"
#include "ModelSpesen.h"
#include "NetLinePDF.h"
#include "Passwortform.h"
#include "PdfEinlesen.h"
#include "PendingLayover.h"
#include "PersonalBackup.h"
#include "ProgressformSink.h"
#include "QtPrintUi.h"
#include "QtUserDialogs.h"
#include "RepositoryBLZ68.h"
#include "RepositoryLayover.h"
#include "Seams.h"
#include "SenListeEinlesen.h"
#include "SkinManager.h"
#include "SpesenSql.h"
#include "Spesenframe.h"
#include "Splashform.h"
#include "StartInfoForm.h"
#include "Steuerform.h"
#include "TextExport.h"
#include "TransferReceiver.h"
#include "UmlaufStoreSql.h"
#include "Umlaufdruckform.h"
#include "WUKEinlesen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <functional>
#include <memory>
#include <vector>

namespace {

void Info(const QString& text)
{
    MessageManager().SendMessage(nullptr, new TInfoMessage(text));
}

// What the start-up installed, each with the step that takes it out again;
// EndProgram runs them from the back.
struct TInstalled {
    const char* Name;
    std::function<void()> Release;
};

std::vector<TInstalled>& Installed()
{
    static std::vector<TInstalled> installed;
    return installed;
}

void Install(const char* aName, std::function<void()> aRelease)
{
    Installed().push_back({aName, std::move(aRelease)});
}

// The objects behind the install points; they live from their installation
// to their release.
struct TProgramParts {
    TQtUserDialogs Dialogs;
    TProgressformSink Progress;
    TQtPrintUi PrintUi;
    std::unique_ptr<TSqlAirportLookup> Airports;
    std::unique_ptr<TDatacomFlugbuchLookup> FlugbuchLookup;
    std::unique_ptr<TSqlUmlaufStore> UmlaufStore;
    std::unique_ptr<TSqlSpesenSource> Spesen;
};

std::unique_ptr<TProgramParts>& Parts()
{
    static std::unique_ptr<TProgramParts> parts;
    return parts;
}

// The logbook header of a new logbook, asked while the personal database is laid out.
bool EditStammdatenOfNewLogbook()
{
    QList<TFirmaEintrag> firmen;
    for (const auto& f : FirmenTabelle)
        firmen.append({f.Code, f.Name});
    TKopfdaten v{AktFirma, Settings::User::PKNr, Settings::User::Vorname, Settings::User::Name};
    if (!EditStammdaten(v, firmen))
        return false;
    AktFirma = v.Firma;
    Settings::User::PKNr = v.PKNr;
    Settings::User::Vorname = v.Vorname;
    Settings::User::Name = v.Name;
    // Written at once: the database now exists and will not ask again, so a
    // program that ends abnormally must not lose what was just entered.
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
    }
    return true;
}

// The message boxes, the progress of the data layer and the logbook-header
// dialog: every later step may need them.
void InstallUserSeams(const TStartSeams& seams)
{
    TProgramParts& parts = *Parts();
    tarv::IUserDialogs* previous = tarv::InstalledUserDialogs();
    tarv::SetUserDialogs(seams.Dialogs ? seams.Dialogs : &parts.Dialogs);
    Install("IUserDialogs", [previous] { tarv::SetUserDialogs(previous); });
    tarv::db::SetProgressSink(&parts.Progress);
    Install("IProgressSink", [] { tarv::db::SetProgressSink(nullptr); });
    SetStammdatenEditor(seams.Stammdaten ? seams.Stammdaten : TStammdatenEditor(EditStammdatenOfNewLogbook));
    Install("TStammdatenEditor", [] { SetStammdatenEditor({}); });
}

// The look-ups and stores of the model on the databases just opened.
void InstallDataServices()
{
    TProgramParts& parts = *Parts();

    parts.Airports = std::make_unique<TSqlAirportLookup>();
    SetAirportLookup(parts.Airports.get());
    Install("IAirportLookup", [] {
        SetAirportLookup(nullptr);
        TAirport::ClearCache();
        Parts()->Airports.reset();
    });

    // The module look-up and the store follow the program's modules as they
    // stand at each call (a restore reopens them).
    parts.FlugbuchLookup = std::make_unique<TDatacomFlugbuchLookup>();
    SetFlugbuchCommonLookup(parts.FlugbuchLookup.get());
    Install("IFlugbuchCommonLookup", [] {
        SetFlugbuchCommonLookup(nullptr);
        Parts()->FlugbuchLookup.reset();
    });

    SetBlz68Source(std::make_shared<TBlz68SqlSource>());
    Install("IBlz68Source", [] { SetBlz68Source(nullptr); });

    parts.UmlaufStore = std::make_unique<TSqlUmlaufStore>();
    SetUmlaufStore(parts.UmlaufStore.get());
    Install("IUmlaufStore", [] {
        SetUmlaufStore(nullptr);
        Parts()->UmlaufStore.reset();
    });

    parts.Spesen = std::make_unique<TSqlSpesenSource>();
    SetSpesenSource(parts.Spesen.get());
    Install("ISpesenSource", [] {
        SetSpesenSource(nullptr);
        Parts()->Spesen.reset();
    });
}

// The rebuild, the logbook check, the per-diem entries and the next night stop
// for the main window's view models.
void InstallLogbookServices()
{
    TLogbookServices& s = LogbookServices();
    s.Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
    s.CheckDatabase = [] { RequireDataPriv().CheckDatabase(); };
    s.AlleSpesenEintragen = [] { AlleSpesenEintragen(); };
    s.NextLayover = [] { return RequireDataPriv().NextLayover(); };
    Install("TLogbookServices", [] { LogbookServices() = TLogbookServices(); });
}

// The prompt that asks the portal password for every log-in of the online import.
void InstallPortalPasswort()
{
    static TPasswortformAbfrage prompt;
    PortalPasswortService().Set(&prompt);
    Install("IPortalPasswort", [] { PortalPasswortService().Set(nullptr); });
}

// The import of one file format and the hook of the main window's import
// services its menu command calls.
struct TImportHook {
    const char* Name;
    std::function<void(const QString&)> TImportServices::*Hook;
    std::function<void(const QString&)> Run;
};

// Installs every import into its hook; each is released on its own. The
// readers arrive one by one: an import command stays disabled until its
// reader is listed here.
void InstallImporters()
{
    const std::vector<TImportHook> imports = {
        // Duties merged into the logbook by the duty-plan merge.
        {"DutyplanPageEinlesen", &TImportServices::DutyplanPageEinlesen,
         ImportAction(std::make_shared<TDutyplanPageImporter>())},
        {"TImpAPIDutyplan", &TImportServices::DutyplanAPIEinlesen, ImportAction(std::make_shared<TImpAPIDutyplan>())},
        {"TBDFL", &TImportServices::BDFLEinlesen, ImportAction(std::make_shared<TBDFL>())},
        // Rosters stored leg by leg with their crews, and landing reports that
        // go into stored flights: each stores in its own way.
        {"NetlinePDFEinlesen", &TImportServices::RosterPDFEinlesen,
         [](const QString& aFile) { NetlinePDFEinlesen(aFile); }},
        {"TICALEinlesen", &TImportServices::ICALEinlesen,
         [](const QString& aFile) { TICALEinlesen().Importiere(aFile); }},
        {"LLEGEinlesen", &TImportServices::LLEGEinlesen, [](const QString& aFile) { LLEGEinlesen(aFile); }},
        // The personal data sheet: dates and name into the settings.
        {"DatenblattEinlesen", &TImportServices::DatenblattEinlesen,
         [](const QString& aFile) { DatenblattEinlesen(aFile); }},
        // Read and told, nothing stored.
        {"TImpOFFBlock", &TImportServices::OffBlockEinlesen, [](const QString& aFile) { TImpOFFBlock::Import(aFile); }},
        // Tables of the common database.
        {"BLZ68Einlesen", &TImportServices::BLZ68Einlesen, [](const QString& aFile) { BLZ68Einlesen(aFile); }},
        {"WUKEinlesen", &TImportServices::WUKEinlesen, [](const QString& aFile) { WUKEinlesen(aFile); }},
        // A fleet list gives the registrations their types, also those of the
        // flights already in the logbook.
        {"AircraftListeEinlesen", &TImportServices::FlottenEinlesen,
         [](const QString& aFile) {
             AircraftListeEinlesen(aFile);
             if (DataPriv)
                 MusterPruefen(false);
         }},
        // The crew master data: seniority lists and the CLH master data.
        {"SenListeCOCEinlesen", &TImportServices::SeniorityCOCEinlesen,
         [](const QString& aFile) { SenListeCOCEinlesen(aFile); }},
        {"SenListeCABEinlesen", &TImportServices::SeniorityCABEinlesen,
         [](const QString& aFile) { SenListeCABEinlesen(aFile); }},
        {"StammdatenCLHEinlesen", &TImportServices::StammlisteCLHEinlesen,
         [](const QString& aFile) { StammdatenCLHEinlesen(aFile); }},
        // Crews of stored flights, and delays put into stored flights.
        {"CrewlisteEinlesen", &TImportServices::CrewlisteEinlesen,
         [](const QString& aFile) { CrewlisteEinlesen(aFile); }},
        {"DelayEinlesen", &TImportServices::DelayEinlesen, [](const QString& aFile) { DelayEinlesen(aFile); }},
        {"LOAEinlesen", &TImportServices::LOAEinlesen, [](const QString& aFile) { LOAEinlesen(aFile); }},
    };
    for (const TImportHook& i : imports) {
        ImportServices().*(i.Hook) = i.Run;
        Install(i.Name, [hook = i.Hook] { ImportServices().*hook = nullptr; });
    }
    // Booking printouts go into stored flights, dated against the day shown.
    ImportServices().BuchungEinlesen = [](const QString& aFile, TDateTime aTag) { BuchungEinlesen(aFile, aTag); };
    Install("BuchungEinlesen", [] { ImportServices().BuchungEinlesen = nullptr; });
    // Not an import: the logbook written out as text.
    FlugbuchTextExportHook() = [](const QString& aFile) { FlugbuchTextExport(aFile); };
    Install("FlugbuchTextExport", [] { FlugbuchTextExportHook() = nullptr; });
}

// The windows of the higher libraries that the main window opens, and what
// they need of the user.
void InstallWindows()
{
    SetPrintUi(&Parts()->PrintUi);
    Install("IPrintUi", [] { SetPrintUi(nullptr); });
    WindowServices().FlugbuchDrucken = [] { ShowFlugbuchdruckform(Mainform); };
    Install("TWindowServices::FlugbuchDrucken", [] { WindowServices().FlugbuchDrucken = nullptr; });
    WindowServices().Statistik = [] { ShowFlugGesamtForm(Mainform); };
    Install("TWindowServices::Statistik", [] {
        FreeFlugGesamtForm();
        WindowServices().Statistik = nullptr;
    });
    WindowServices().FlugAnalyse = [] { ShowFlugAnalForm(Mainform); };
    WindowServices().FlugAnalyseVon = [](const TFlugbuchitem& aFlug) { ShowFlugAnalFormVon(Mainform, aFlug); };
    Install("TWindowServices::FlugAnalyse", [] {
        FreeFlugAnalForm();
        WindowServices().FlugAnalyse = nullptr;
        WindowServices().FlugAnalyseVon = nullptr;
    });
    WindowServices().FlugSuchen = [] { ShowFlugsuchform(Mainform); };
    Install("TWindowServices::FlugSuchen", [] {
        FreeFlugsuchform();
        WindowServices().FlugSuchen = nullptr;
    });
    // Made anew on every use.
    WindowServices().Erde = [] { ShowEarthform(Mainform); };
    Install("TWindowServices::Erde", [] { WindowServices().Erde = nullptr; });
    WindowServices().UmlaufDrucken = [](TUmlObj* aUml) { ShowUmlaufdruckform(Mainform, aUml); };
    Install("TWindowServices::UmlaufDrucken", [] {
        FreeUmlaufdruckform();
        WindowServices().UmlaufDrucken = nullptr;
    });
    WindowServices().AirportPage = [](QWidget* aPage, const QString& aCode) -> QWidget* {
        return ShowLOAirportFrame(aPage, aCode);
    };
    Install("TWindowServices::AirportPage", [] {
        WindowServices().AirportPage = nullptr;
        FreeLOAList();
    });
    WindowServices().Online = [] { ShowIEOnlineform(Mainform); };
    Install("TWindowServices::Online", [] { WindowServices().Online = nullptr; });
    WindowServices().Empfaenger = [] { ShowFormEmpfaenger(Mainform); };
    Install("TWindowServices::Empfaenger", [] {
        FreeFormEmpfaenger();
        WindowServices().Empfaenger = nullptr;
    });
    WindowServices().Sender = [] { ShowFormsender(Mainform); };
    Install("TWindowServices::Sender", [] {
        FreeFormsender();
        WindowServices().Sender = nullptr;
    });
    WindowServices().Export = [] { ShowExportForm(Mainform); };
    KalenderBrowserHook() = [](const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); };
    Install("TWindowServices::Export", [] {
        FreeExportForm();
        KalenderBrowserHook() = nullptr;
        WindowServices().Export = nullptr;
    });
    WindowServices().FremdDatenbank = [](int aFilter) { ShowFormImport(Mainform, aFilter); };
    Install("TWindowServices::FremdDatenbank", [] {
        FreeFormImport();
        WindowServices().FremdDatenbank = nullptr;
    });
    WindowServices().XLSImport = [] { ShowFormXLSImport(Mainform); };
    Install("TWindowServices::XLSImport", [] {
        FreeFormXLSImport();
        WindowServices().XLSImport = nullptr;
    });
    WindowServices().SpesenPage = [](QWidget* aPage) -> QWidget* { return ShowSpesenFrame(aPage); };
    Install("TWindowServices::SpesenPage", [] { WindowServices().SpesenPage = nullptr; });
    WindowServices().Steuern = [] { ShowSteuerform(Mainform); };
    Install("TWindowServices::Steuern", [] {
        FreeSteuerform();
        WindowServices().Steuern = nullptr;
    });
}

// The layover scanner, which keeps the layover store in step with the Layover
// folder, and the layover window.
void InstallLayover()
{
    PendingLayover = new TPendingLayover();
    Install("PendingLayover", [] {
        delete PendingLayover;
        PendingLayover = nullptr;
    });
    WindowServices().Layover = [](const QString& aIATA) { ShowLayoverForm(Mainform, aIATA); };
    Install("TWindowServices::Layover", [] {
        FreeLayoverForm();
        WindowServices().Layover = nullptr;
    });
}

// The skin chosen in the settings, from the built-in ones or the skins folder.
void ApplySkin()
{
    sSkinManager1().SetSkinDirectory(ProgDir + QStringLiteral("skins/"));
    sSkinManager1().SetSkinName(Settings::Einstell::Skin);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setPalette(sSkinManager1().Palette());
    Install("TSkinManager", [] {
        sSkinManager1().SetSkinName(QString());
        sSkinManager1().SetSkinDirectory(QString());
    });
}

bool Ended(int& exitCode)
{
    exitCode = 1;
    return false;
}

// The common database (airports, time zones, rates) is laid out from the file
// shipped with the program into the Data folder at the first start. Without
// either the program cannot run: asked before anything of the data root is
// written, so that a first start leaves nothing behind. Empty when it is there.
QString CommonDatabaseMissing()
{
    const QString data = WithSlash(FindPathNoCase(WithSlash(tarv::DataRoot()), QStringLiteral("Data")));
    if (QFileInfo::exists(data + QStringLiteral("tarvcomm.s3db")))
        return QString();
    const QString shipped = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    if (QFileInfo(shipped).isFile())
        return QString();
    return shipped;
}

// The file the start is working on, for the message of a fault that escapes
// its steps; empty before the folders are known.
QString& StartFile()
{
    static QString file;
    return file;
}

bool RunStartSteps(int& exitCode, const TStartSeams& seams);

}  // namespace

bool StartProgram(int& exitCode, const TStartSeams& seams)
{
    StartFile().clear();
    // The one boundary of the start: whatever a step raises (a logbook the
    // program cannot read, say) is told once, with the file and the cause, and
    // the program ends with a status of failure instead of an abort.
    try {
        return RunStartSteps(exitCode, seams);
    } catch (const std::exception& e) {
        if (StartInfoForm)
            StartInfoForm->hide();
        if (Splashform)
            Splashform->hide();
        const QString cause = QString::fromUtf8(e.what());
        ShowInfo(QStringLiteral("Tarvolin kann nicht starten.\n") +
                     (StartFile().isEmpty() ? QString() : QStringLiteral("Datei: ") + StartFile() + QLatin1Char('\n')) +
                     QStringLiteral("Ursache: ") + cause + QStringLiteral("\n\nTarvolin wird beendet."),
                 QStringLiteral("Fehler"));
        return Ended(exitCode);
    }
}

namespace {

bool RunStartSteps(int& exitCode, const TStartSeams& seams)
{
    exitCode = 0;
    EndProgram();  // a start after a failed one begins from nothing
    Parts() = std::make_unique<TProgramParts>();
    Install("TProgramParts", [] { Parts().reset(); });
    InstallUserSeams(seams);

    // Formats, folders below the data root, temp folder, window state, settings.
    InitFormatSettings();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // decimal comma in the widgets too
    if (const QString missing = CommonDatabaseMissing(); !missing.isEmpty()) {
        ShowInfo(QStringLiteral("Die gemeinsame Datenbank fehlt:\n%1\nSie gehört zur Installation von Tarvolin; ohne "
                                "sie kann Tarvolin nicht starten.")
                     .arg(missing),
                 QStringLiteral("Common"));
        return Ended(exitCode);
    }
    try {
        if (!InitDirectories())
            return Ended(exitCode);
    } catch (const EInOutError& e) {
        ShowInfo(e.Message(), QStringLiteral("Verzeichnis"));
        return Ended(exitCode);
    }
    Install("Folders", [] { ResetDirectories(); });
    StartFile() = ProgDir + GetIniFileName();
    // A restore that was interrupted is finished or undone before the temp
    // folder is emptied and before settings or databases are read. When that
    // fails (the user was told), the program ends before it opens anything: the
    // Data folder may hold a half-restored logbook, and the journal and every
    // file stay as they are for the next start's try.
    if (RecoverInterruptedRestore(ProgramBackupFolders()) == TRestoreRecovery::Failed)
        return Ended(exitCode);
    // What an interrupted transfer or roster conversion left behind.
    tarv::transfer::EntferneUnterbrocheneImporte({ProgDir, DataDir, LayoverDir, TempDir});
    tarv::pdf::RemoveLeftoverPdfFolders();
    ClearTempDir();
    FixWindowShowCmd();
    LoadSettings();

    // The personal database (a new one asks for the logbook header). While no
    // name is stored (the header dialog was cancelled), every start asks again.
    const QString logbook = DataDir + QStringLiteral("tarvpers.s3db");
    StartFile() = logbook;
    DataPriv = new TDataPriv();
    Install("DataPriv", [] {
        delete DataPriv;
        DataPriv = nullptr;
    });
    if (!DataPriv->CreatedNew() && Settings::User::Name.isEmpty() && Settings::User::Vorname.isEmpty())
        AskStammdaten();

    QFont font(QStringLiteral("Segoe UI"));
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    QApplication::setFont(font);

    StartInfoForm = new TStartInfoForm();
    Install("StartInfoForm", [] {
        delete StartInfoForm;
        StartInfoForm = nullptr;
    });
    StartInfoForm->show();
    Info(QStringLiteral("Update..."));
    StartInfoForm->repaint();
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvolin"));

    if (Settings::Einstell::Startbild && PrepareSplash()) {
        StartInfoForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        StartInfoForm->show();
        Splashform->show();
    }
    Install("Splashform", [] { FreeSplash(); });
    Info(QStringLiteral("Update..."));

    // The crews, then the common database (laid out from the shipped file when
    // missing; it makes the layover store).
    DataCrew = new TDataCrew();
    Install("DataCrew", [] {
        delete DataCrew;
        DataCrew = nullptr;
    });
    // Without the common database no airport, time zone or rate is known and
    // every view would fail on it: the start ends, the user told which file and why.
    StartFile() = DataDir + QStringLiteral("tarvcomm.s3db");
    try {
        Datacom = new TDatacom();
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Die gemeinsame Datenbank %1 kann nicht gelesen werden.\n%2")
                     .arg(DataDir + QStringLiteral("tarvcomm.s3db"), QString::fromUtf8(e.what())),
                 QStringLiteral("Common"));
        return Ended(exitCode);
    }
    Install("Datacom", [] {
        delete Datacom;  // and with it the layover store
        Datacom = nullptr;
    });
    // A file that could not be opened was reported by the module with its cause.
    if (!Datacom->Connected())
        return Ended(exitCode);
    // What follows reads the logbook above all.
    StartFile() = logbook;
    InstallDataServices();
    InstallLogbookServices();
    // Rotations a change committed before the program ended is still waiting
    // for (the rebuild did not finish) are rebuilt before anything shows them.
    try {
        AusstehendenRebuildNachholen();
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Die Einsätze konnten nicht neu erstellt werden.\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Datenbank"));
    }
    InstallImporters();
    InstallWindows();
    InstallPortalPasswort();
    InstallLayover();
    ApplySkin();

    Info(QStringLiteral("Start"));
    new TMainform();
    Install("Mainform", [] { delete Mainform; });  // stores placement and settings

    StartInfoForm->hide();
    delete StartInfoForm;
    StartInfoForm = nullptr;
    return true;
}

}  // namespace

void EndProgram()
{
    std::vector<TInstalled>& installed = Installed();
    while (!installed.empty()) {
        const TInstalled last = std::move(installed.back());
        installed.pop_back();
        last.Release();
    }
}

QList<TInstallPointState> ProgramInstallPoints()
{
    const auto blz68 = Blz68Source();
    const TLogbookServices& s = LogbookServices();
    return {
        {QStringLiteral("IUserDialogs"), tarv::InstalledUserDialogs() != nullptr},
        {QStringLiteral("IProgressSink"), tarv::db::ProgressSink() != nullptr},
        {QStringLiteral("TStammdatenEditor"), static_cast<bool>(StammdatenEditor())},
        {QStringLiteral("Folders"), !ProgDir.isEmpty() && !DataDir.isEmpty() && !TempDir.isEmpty()},
        {QStringLiteral("DataPriv"), DataPriv != nullptr},
        {QStringLiteral("DataCrew"), DataCrew != nullptr},
        {QStringLiteral("Datacom"), Datacom != nullptr},
        {QStringLiteral("RepositoryLayover"), RepositoryLayover != nullptr},
        {QStringLiteral("IAirportLookup"), AirportLookup() != nullptr},
        {QStringLiteral("IFlugbuchCommonLookup"), FlugbuchCommonLookup() != nullptr},
        {QStringLiteral("IBlz68Source"), blz68 != nullptr},
        {QStringLiteral("IUmlaufStore"), UmlaufStore() != nullptr},
        {QStringLiteral("ISpesenSource"), SpesenSource() != nullptr},
        {QStringLiteral("TLogbookServices"), s.Rebuild && s.CheckDatabase && s.AlleSpesenEintragen && s.NextLayover},
        {QStringLiteral("IPrintUi"), PrintUi() != nullptr},
        {QStringLiteral("TWindowServices::FlugbuchDrucken"), static_cast<bool>(WindowServices().FlugbuchDrucken)},
        {QStringLiteral("TWindowServices::Statistik"), static_cast<bool>(WindowServices().Statistik)},
        {QStringLiteral("TWindowServices::FlugAnalyse"),
         WindowServices().FlugAnalyse && WindowServices().FlugAnalyseVon},
        {QStringLiteral("TWindowServices::FlugSuchen"), static_cast<bool>(WindowServices().FlugSuchen)},
        {QStringLiteral("TWindowServices::Erde"), static_cast<bool>(WindowServices().Erde)},
        {QStringLiteral("TWindowServices::UmlaufDrucken"), static_cast<bool>(WindowServices().UmlaufDrucken)},
        {QStringLiteral("TWindowServices::AirportPage"), static_cast<bool>(WindowServices().AirportPage)},
        {QStringLiteral("TWindowServices::Export"), WindowServices().Export && KalenderBrowserHook()},
        {QStringLiteral("TWindowServices::Online"), static_cast<bool>(WindowServices().Online)},
        {QStringLiteral("TWindowServices::Empfaenger"), static_cast<bool>(WindowServices().Empfaenger)},
        {QStringLiteral("TWindowServices::Sender"), static_cast<bool>(WindowServices().Sender)},
        {QStringLiteral("TWindowServices::FremdDatenbank"), static_cast<bool>(WindowServices().FremdDatenbank)},
        {QStringLiteral("TWindowServices::XLSImport"), static_cast<bool>(WindowServices().XLSImport)},
        {QStringLiteral("TWindowServices::SpesenPage"), static_cast<bool>(WindowServices().SpesenPage)},
        {QStringLiteral("TWindowServices::Steuern"), static_cast<bool>(WindowServices().Steuern)},
        {QStringLiteral("PendingLayover"), PendingLayover != nullptr},
        {QStringLiteral("TWindowServices::Layover"), static_cast<bool>(WindowServices().Layover)},
        {QStringLiteral("TSkinManager"), !sSkinManager1().SkinDirectory().isEmpty()},
        {QStringLiteral("Mainform"), Mainform != nullptr},
    };
}
