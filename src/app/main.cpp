#include "DataRoot.h"
#include "Mainform.h"
#include "QtUserDialogs.h"
#include "Seams.h"

#include <QApplication>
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

    TMainform mainform;
    mainform.show();
    const int rc = app.exec();
    tarv::SetUserDialogs(nullptr);
    return rc;
}
