#pragma once
// The embedded browser (Qt WebEngine) lives in a module of its own,
// "tarvolin-browser.so", which the program loads when a window first needs a
// browser. Linked into the program, the engine's libraries and the shared
// drawing context they need were loaded at every start before the main window
// showed: half a second on a busy machine. The module holds none of the
// program's code; the program hands it what it needs.

#include <QString>

// What the program hands the browser it makes.
struct TBrowserUmfeld {
    // Where downloads arrive before they are moved to their target.
    QString DownloadOrdner;
    // The program's text of a byte count ("64 MB"), for the browser's messages.
    QString (*ByteText)(qint64 aBytes, qint64 aNeben) = nullptr;
};

class IMapView;
class IWebInterface;
class QWidget;

// What the module gives, from its entry BrowserModulEintrag. Program and module
// are built together; Version tells a module of another build.
extern "C" {
struct TBrowserModul {
    int Version;
    // The online window's browser: the driver, and in *aView the view that
    // shows its page, a child of aParent without context menu.
    IWebInterface* (*NeuerBrowser)(const TBrowserUmfeld& aUmfeld, QWidget* aParent, QWidget** aView);
    // The map of the layover window, a child of aParent, in a profile of its own
    // that keeps nothing on disk.
    IMapView* (*NeueKarte)(QWidget* aParent);
};
}

constexpr int BrowserModulVersion = 1;
constexpr char BrowserModulEintrag[] = "TarvolinBrowserModul";
using TBrowserModulEintrag = const TBrowserModul* (*)();

// The module's file: beside the program (the build tree), else in
// lib/tarvolin beside the program's bin folder (an installation).
QString BrowserModulDatei();

// The program's browser surroundings: downloads arrive in the temp folder.
TBrowserUmfeld BrowserUmfeld();

// Loads the module aDatei and gives its functions; raises ETarvException naming
// the file and the cause when it cannot be loaded or is no browser module of
// this build.
const TBrowserModul& LadeBrowserModul(const QString& aDatei);

// The module's functions, loaded from BrowserModulDatei at the first call.
// Raises ETarvException with OnlineFensterRootText when the browser cannot
// start in this process (the user root with the sandbox on), and
// LadeBrowserModul's when the module cannot be loaded.
const TBrowserModul& BrowserModul();
