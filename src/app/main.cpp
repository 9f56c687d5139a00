#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataRoot.h"
#include "FlugbuchLookupSql.h"
#include "Mainform.h"
#include "ModelProfil.h"
#include "ProgressformSink.h"
#include "QtUserDialogs.h"
#include "RepositoryBLZ68.h"
#include "Seams.h"
#include "dmcrew.h"
#include "unitstamm.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tarvolin %s\n", TARV_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin"));
    QApplication::setApplicationVersion(QStringLiteral(TARV_VERSION));

    tarv::SetDataRoot(tarv::ResolveDataRoot(QApplication::arguments()));
    TQtUserDialogs dialogs;
    tarv::SetUserDialogs(&dialogs);

    // Formats, folders below the data root, temp folder, window state, settings.
    InitFormatSettings();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // decimal comma in the widgets too
    try {
        if (!InitDirectories()) {
            tarv::SetUserDialogs(nullptr);
            return 1;
        }
    } catch (const EInOutError& e) {
        ShowInfo(e.Message(), QStringLiteral("Verzeichnis"));
        tarv::SetUserDialogs(nullptr);
        return 1;
    }
    ClearTempDir();
    FixWindowShowCmd();
    LoadSettings();

    // The databases: the personal one (a new one asks for the logbook header),
    // then the common one (laid out from the shipped file when missing).
    TProgressformSink progressSink;
    tarv::db::SetProgressSink(&progressSink);
    SetStammdatenEditor([] {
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
        return true;
    });
    DataPriv = new TDataPriv();
    DataCrew = new TDataCrew();
    Datacom = new TDatacom();
    InstallFlugbuchLookup();
    InstallBlz68Source();  // BLZ68 values are read from the common database

    int rc = 0;
    {
        TMainform mainform;
        mainform.show();
        rc = app.exec();
    }
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Speicher-Einstellung"));
    }
    SetBlz68Source(nullptr);
    delete Datacom;
    delete DataCrew;
    delete DataPriv;
    tarv::db::SetProgressSink(nullptr);
    tarv::SetUserDialogs(nullptr);
    return rc;
}
