// Saves a picture of the main window, opened on a fresh temporary data root with
// the program's own font, as a PNG file: a look at the layout without starting
// the whole program. Runs without a screen as well (QT_QPA_PLATFORM=offscreen).
//
//   tarv_screenshot FILE.png [WIDTH HEIGHT]     (default 1280 x 800)

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DataRoot.h"
#include "Mainform.h"
#include "ModelAktuell.h"
#include "Seams.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: tarv_screenshot FILE.png [WIDTH HEIGHT]\n");
        return 2;
    }
    int width = 1280, height = 800;
    if (args.size() == 4) {
        bool okW = false, okH = false;
        width = args.at(2).toInt(&okW);
        height = args.at(3).toInt(&okH);
        if (!okW || !okH || width <= 0 || height <= 0) {
            std::fprintf(stderr, "tarv_screenshot: width and height must be positive numbers\n");
            return 2;
        }
    }

    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "tarv_screenshot: cannot create a temporary data root\n");
        return 1;
    }
    tarv::SetDataRoot(root.path());
    InitFormatSettings();
    if (!InitDirectories())
        return 1;
    LoadSettings();
    Settings::TipOfTheDay::OnStart = false;
    Settings::User::PKNr = QStringLiteral("123456");
    Settings::User::Name = QStringLiteral("Muster");
    auto priv = std::make_unique<TDataPriv>();
    priv->SetVersion(1);
    DataPriv = priv.get();
    GAktuell().SetAktDay(DateOf(tarv::Now()));

    // The program's own font, as the start sets it.
    QFont font(QStringLiteral("Segoe UI"));
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    QApplication::setFont(font);

    bool saved = false;
    {
        TMainform form;
        form.setWindowState(Qt::WindowNoState);
        form.resize(width, height);
        form.show();
        QApplication::processEvents();
        saved = form.grab().save(args.at(1));
    }
    DataPriv = nullptr;
    priv.reset();
    if (!saved) {
        std::fprintf(stderr, "tarv_screenshot: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
