#include "ProgramStart.h"

#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "FlugbuchLookupSql.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "ModelSpesen.h"
#include "PersonalBackup.h"
#include "RepositoryBLZ68.h"
#include "SkinManager.h"
#include "SpesenSql.h"
#include "Splashform.h"
#include "StartInfoForm.h"
#include "UmlaufStoreSql.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>

namespace {

void Info(const QString& text)
{
    MessageManager().SendMessage(nullptr, new TInfoMessage(text));
}

// The rebuild, the logbook check, the per-diem entries and the next night stop
// for the main window's view models.
void InstallLogbookServices()
{
    TLogbookServices& s = LogbookServices();
    s.Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
    s.CheckDatabase = [] {
        if (DataPriv)
            DataPriv->CheckDatabase();
    };
    s.AlleSpesenEintragen = [] { AlleSpesenEintragen(); };
    s.NextLayover = [] { return DataPriv ? DataPriv->NextLayover() : QString(); };
}

// The skin chosen in the settings, from the built-in ones or the skins folder.
void ApplySkin()
{
    sSkinManager1().SetSkinDirectory(ProgDir + QStringLiteral("skins/"));
    sSkinManager1().SetSkinName(Settings::Einstell::Skin);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setPalette(sSkinManager1().Palette());
}

}  // namespace

bool StartProgram(int& exitCode)
{
    exitCode = 0;
    // Formats, folders below the data root, temp folder, window state, settings.
    InitFormatSettings();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // decimal comma in the widgets too
    try {
        if (!InitDirectories()) {
            exitCode = 1;
            return false;
        }
    } catch (const EInOutError& e) {
        ShowInfo(e.Message(), QStringLiteral("Verzeichnis"));
        exitCode = 1;
        return false;
    }
    // A restore that was interrupted is finished before settings or databases are read.
    RecoverInterruptedRestore(ProgramBackupFolders());
    ClearTempDir();
    FixWindowShowCmd();
    LoadSettings();

    // The personal database (a new one asks for the logbook header).
    DataPriv = new TDataPriv();

    QFont font(QStringLiteral("Segoe UI"));
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    QApplication::setFont(font);

    StartInfoForm = new TStartInfoForm();
    StartInfoForm->show();
    Info(QStringLiteral("Update..."));
    StartInfoForm->repaint();
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvolin"));

    if (Settings::Einstell::Startbild && PrepareSplash()) {
        StartInfoForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        StartInfoForm->show();
        Splashform->show();
    }
    Info(QStringLiteral("Update..."));

    // The crews, then the common database (laid out from the shipped file when missing).
    DataCrew = new TDataCrew();
    Datacom = new TDatacom();
    InstallFlugbuchLookup();
    InstallBlz68Source();   // BLZ68 values are read from the common database
    InstallUmlaufStore();   // rotations and their entries from the personal database
    InstallSpesenSource();  // per-diem rates from the common database
    InstallLogbookServices();
    ApplySkin();

    Info(QStringLiteral("Start"));
    new TMainform();

    StartInfoForm->hide();
    delete StartInfoForm;
    StartInfoForm = nullptr;
    return true;
}

void EndProgram()
{
    delete Mainform;  // stores placement and settings
    delete StartInfoForm;
    FreeSplash();
    SetBlz68Source(nullptr);
    SetFlugbuchCommonLookup(nullptr);
    SetUmlaufStore(nullptr);
    SetSpesenSource(nullptr);
    LogbookServices() = TLogbookServices();
    delete Datacom;
    Datacom = nullptr;
    delete DataCrew;
    DataCrew = nullptr;
    delete DataPriv;
    DataPriv = nullptr;
}
