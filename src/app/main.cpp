// The program's main block: one instance per data root, the start-up (which
// installs everything the program uses), the message loop and the end.

#include "DataRoot.h"
#include "Mainform.h"
#include "ProgramStart.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "Stoppuhr.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace {

// The program cannot start on its data root: the reason on the error channel
// and in a message box.
void StartRefused(const QString& aText)
{
    std::fprintf(stderr, "Tarvolin: %s\n", aText.toLocal8Bit().constData());
    QMessageBox::warning(nullptr, QStringLiteral("Tarvolin"), aText);
}

}  // namespace

int main(int argc, char* argv[])
{
    TStoppuhr start("Start bis zum Hauptfenster");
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

    // A second start on the same data root brings the running one to the front;
    // a data root that cannot be taken is said so, never left in silence.
    TSingleInstance instance(tarv::DataRoot());
    switch (instance.TryBecomeFirst()) {
        case TSingleInstance::TStart::First:
            break;
        case TSingleInstance::TStart::Running:
            if (instance.ActivateFirst())
                return 0;
            StartRefused(instance.NoAnswerText());
            return 1;
        case TSingleInstance::TStart::Refused:
            StartRefused(instance.RefusedText());
            return 1;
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
        // The window is drawn before the loop takes its first timer.
        QTimer::singleShot(0, [&start] { start.Stop(); });
        rc = app.exec();
    }
    EndProgram();
    return rc;
}
