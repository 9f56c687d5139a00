// The program's main block: one instance per data root, the start-up (which
// installs everything the program uses), the message loop and the end.

#include "DataRoot.h"
#include "Mainform.h"
#include "ProgramStart.h"
#include "QtTranslations.h"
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

    // The online import's browser (Qt WebEngine) shares its drawing context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

    int rc = 0;
    if (StartProgram(rc)) {
        Mainform->show();
        rc = app.exec();
    }
    EndProgram();
    return rc;
}
