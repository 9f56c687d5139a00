// The program's main block: one instance per data root, the installed
// dialogs, the start-up, the message loop and the end.

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataRoot.h"
#include "FormKopfdaten.h"
#include "Mainform.h"
#include "ModelProfil.h"
#include "ProgramStart.h"
#include "ProgressformSink.h"
#include "QtTranslations.h"
#include "QtUserDialogs.h"
#include "Seams.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QTranslator>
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
    // Qt's standard buttons, file chooser and text-field menus in German.
    QTranslator qtTexts;
    InstallQtTranslations(app, qtTexts);
    tarv::SetDataRoot(tarv::ResolveDataRoot(QApplication::arguments()));

    // A second start on the same data root brings the running one to the front.
    TSingleInstance instance(tarv::DataRoot());
    if (!instance.TryBecomeFirst()) {
        instance.ActivateFirst();
        return 0;
    }
    instance.SetOnActivate([] {
        std::fprintf(stderr, "Tarvolin: brought to the front\n");
        if (Mainform)
            Mainform->BringToFront();
        else if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    });

    TQtUserDialogs dialogs;
    tarv::SetUserDialogs(&dialogs);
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
        // Written at once: a program that ends abnormally must not lose what
        // was just entered.
        try {
            SaveSettings();
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
        }
        return true;
    });

    int rc = 0;
    if (StartProgram(rc)) {
        Mainform->show();
        rc = app.exec();
    }
    EndProgram();
    SetStammdatenEditor({});
    tarv::db::SetProgressSink(nullptr);
    tarv::SetUserDialogs(nullptr);
    return rc;
}
