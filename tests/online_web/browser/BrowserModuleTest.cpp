// The program's browser comes from its module, loaded on first use: the online
// window's driver and view work as the program makes them, and a module that
// cannot be loaded is refused with its file and the cause.

#include "BrowserModule.h"
#include "CommonExceptions.h"
#include "WebFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <memory>

namespace tarv::test {
namespace {

class BrowserModuleTest : public WebFixture {};

TEST_F(BrowserModuleTest, TheOnlineWindowsBrowserComesFromTheModuleBesideTheProgram)
{
    // The module is looked for beside the test executable, under a fixed file name.
    EXPECT_EQ(BrowserModulDatei(), QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolin-browser.so"));
    QWidget fenster;
    QWidget* view = nullptr;
    // NeuerBrowser hands back the view through its last argument. web is declared after fenster,
    // so the driver is destroyed before the window deletes its child view.
    const std::unique_ptr<IWebInterface> web(BrowserModul().NeuerBrowser(BrowserUmfeld(), &fenster, &view));
    ASSERT_NE(web, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), &fenster);
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);

    Portal.Route("/start", "<html><body><p>Willkommen</p></body></html>");
    web->SetTimeout(3000);
    bool geladen = false;
    // Up to 20 tries of 3 s each, because a new page loads its first pages slowly.
    for (int i = 0; i < 20 && !geladen; ++i)
        geladen = web->Navigate(Portal.Url("/start"));
    ASSERT_TRUE(geladen);
    const QString datei = Root.File(QStringLiteral("seite.txt"));
    // false saves the page's text rather than its markup, so the file is searched for the plain
    // word.
    ASSERT_TRUE(web->SaveHtml(datei, false));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Willkommen"));
}

TEST_F(BrowserModuleTest, AModuleThatCannotBeLoadedIsRefusedWithItsFileAndTheCause)
{
    QFile text(Root.File(QStringLiteral("kein-modul.so")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Modul");
    text.close();
    // There are two cases: a path that does not exist, and the text file above named like a
    // library. The second gives its cause as QString(), so only the label 'Ursache: ' is matched.
    const struct {
        const char* was;
        QString datei;
        QString ursache;
    } faelle[] = {
        {"missing", Root.File(QStringLiteral("fehlt.so")), QStringLiteral("die Datei fehlt")},
        {"not a library", text.fileName(), QString()},
    };
    for (const auto& f : faelle) {
        // Names the case in any failure of this pass.
        SCOPED_TRACE(f.was);
        try {
            LadeBrowserModul(f.datei);
            // Reached only when loading throws nothing; an exception of another type leaves the
            // test as an error reported by gtest.
            ADD_FAILURE() << "loaded";
        } catch (const ETarvException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der eingebaute Browser kann nicht geladen werden.")))
                << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Datei: ") + f.datei)) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Ursache: ") + f.ursache)) << e.what();
        }
    }
}

}  // namespace
}  // namespace tarv::test
