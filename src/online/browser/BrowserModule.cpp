#include "BrowserModule.h"

#include "BegrenzterAbruf.h"
#include "BrowserStart.h"
#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "DataRoot.h"

#include <QtGui/private/qopenglcontext_p.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

namespace {

// Qt WebEngine draws its pages in a context shared with the windows' contexts,
// which Qt makes at the application's start when asked to. Made here, only the
// first browser waits for it. A window's own context is made when the window
// first draws with OpenGL and then shares with this one.
void ShareContextAnlegen()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    // Where no context can be made (a platform without OpenGL) the engine draws
    // in software, but it asks the context all the same.
    context->create();
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    qt_gl_set_global_share_context(context);
}

[[noreturn]] void NichtGeladen(const QString& aDatei, const QString& aUrsache)
{
    throw ETarvException(QStringLiteral("Der eingebaute Browser kann nicht geladen werden.\nDatei: %1\nUrsache: %2")
                             .arg(QDir::toNativeSeparators(aDatei), aUrsache));
}

}  // namespace

QString BrowserModulDatei()
{
    const QString name = QStringLiteral("tarvolin-browser.so");
    const QString ordner = QCoreApplication::applicationDirPath();
    const QString daneben = ordner + QLatin1Char('/') + name;
    if (QFileInfo::exists(daneben))
        return daneben;
    return QDir::cleanPath(ordner + QStringLiteral("/../lib/tarvolin/") + name);
}

TBrowserUmfeld BrowserUmfeld()
{
    return {TempDir.isEmpty() ? tarv::DataRoot() + QStringLiteral("/temp") : TempDir, &ByteText};
}

const TBrowserModul& LadeBrowserModul(const QString& aDatei)
{
    if (!QFileInfo(aDatei).isFile())
        NichtGeladen(aDatei, QStringLiteral("die Datei fehlt"));
    ShareContextAnlegen();
    // Stays loaded to the end of the process.
    QLibrary bibliothek(aDatei);
    if (!bibliothek.load())
        NichtGeladen(aDatei, bibliothek.errorString());
    const auto eintrag = reinterpret_cast<TBrowserModulEintrag>(bibliothek.resolve(BrowserModulEintrag));
    if (!eintrag)
        NichtGeladen(aDatei, QStringLiteral("es hat keinen Eintrag %1").arg(QLatin1String(BrowserModulEintrag)));
    const TBrowserModul* geladen = eintrag();
    if (!geladen || geladen->Version != BrowserModulVersion)
        NichtGeladen(aDatei, QStringLiteral("es gehört zu einer anderen Ausgabe des Programms"));
    return *geladen;
}

const TBrowserModul& BrowserModul()
{
    // The engine would end the whole process.
    if (!BrowserKannStarten())
        throw ETarvException(OnlineFensterRootText());
    static const TBrowserModul* modul = nullptr;
    if (!modul)
        modul = &LadeBrowserModul(BrowserModulDatei());
    return *modul;
}
