// The online window in the started program: "GO-Online CRA" of the menu and of the
// toolbar opens "Crewportal" with the gateway log-in in its list; as the user root
// with the browser's sandbox on, it says why it cannot open.

#include "BrowserStart.h"
#include "FakeWeb.h"
#include "IEOnlineform.h"
#include "LOAirportFrame.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "NotYetAvailable.h"
#include "ProgramStart.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TEST(StartupOnline, TheEntryOpensTheWindowWithTheGatewayLogIn)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2024, 2, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    // A scripted browser: Chromium does not run under the leak check of this binary.
    tarv::test::ScopedValue<TOnlineBrowserFactory> browser{
        TIEOnlineform::BrowserFactory(), [](QWidget*) {
            return TOnlineBrowser{std::make_unique<tarv::test::TFakeWeb>(), nullptr};
        }};
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    QAction* action = Mainform->Action(QStringLiteral("GO-Online CRA"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QToolButton* button = Mainform->findChild<QToolButton*>(QStringLiteral("ButtonCRA"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NE(button->toolTip(), NotYetAvailableText());

    for (const bool perMenu : {true, false}) {
        QString titel;
        QStringList liste;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TIEOnlineform*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            titel = form->windowTitle();
            for (const TToDoItem* i : form->ViewModel().ToDoListe())
                liste << i->UID();
            form->SchliessenButton()->click();
        });
        if (perMenu)
            action->trigger();
        else
            button->click();
        EXPECT_EQ(titel, QStringLiteral("Crewportal")) << perMenu;
        EXPECT_EQ(liste, QStringList{"3|AnmeldeneBase2GoAnmeldung"}) << perMenu;
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.value(0).message.toStdString();

    EndProgram();
    EXPECT_FALSE(WindowServices().Online);
}

// The browser engine ends the whole process when it runs as the user root with
// its sandbox on. Only the user switches the sandbox off: the variable, or
// --no-sandbox among the engine's switches (the variable of the switches, which
// replaces the command line's, or the arguments after --webEngineArgs).
TEST(StartupOnline, TheBrowserStartsAsRootOnlyWithTheSandboxSwitchedOffByTheUser)
{
    const QString aus = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
    const QString flags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
    const QStringList programm{QStringLiteral("tarvolin")};
    const struct {
        const char* was;
        bool root;
        QHash<QString, QString> umgebung;
        QStringList argumente;
        bool startet;
    } faelle[] = {
        {"another user", false, {}, programm, true},
        {"root", true, {}, programm, false},
        {"root, sandbox variable", true, {{aus, QStringLiteral("1")}}, programm, true},
        {"root, sandbox variable empty", true, {{aus, QString()}}, programm, true},
        {"root, switch in the variable", true, {{flags, QStringLiteral("--disable-gpu --no-sandbox")}}, programm, true},
        {"root, other switches", true, {{flags, QStringLiteral("--disable-gpu")}}, programm, false},
        {"root, switch after --webEngineArgs",
         true,
         {},
         programm + QStringList{"--webEngineArgs", "--no-sandbox"},
         true},
        {"root, switch not for the engine", true, {}, programm + QStringList{"--no-sandbox"}, false},
        {"root, the variable replaces the command line",
         true,
         {{flags, QStringLiteral("--disable-gpu")}},
         programm + QStringList{"--webEngineArgs", "--no-sandbox"},
         false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(BrowserKannStarten(TBrowserUmgebung{f.root, f.umgebung, f.argumente}), f.startet);
    }
}

// As root with the sandbox on, "GO-Online CRA" says why the window cannot open
// and the program runs on; the airport page shows the place of its map without
// starting the browser.
TEST(StartupOnline, AsRootWithTheSandboxOnTheWindowSaysWhyAndTheProgramRunsOn)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2024, 2, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::ScopedValue<std::function<TBrowserUmgebung()>> umgebung{
        BrowserUmgebungQuelle(), [] {
            return TBrowserUmgebung{true, {}, {QStringLiteral("tarvolin")}};
        }};
    // Should the window open all the same, it has a scripted browser and is closed.
    tarv::test::ScopedValue<TOnlineBrowserFactory> browser{
        TIEOnlineform::BrowserFactory(), [](QWidget*) {
            return TOnlineBrowser{std::make_unique<tarv::test::TFakeWeb>(), nullptr};
        }};
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    bool geoeffnet = false;
    QTimer::singleShot(0, [&] {
        if (auto* form = qobject_cast<TIEOnlineform*>(QApplication::activeModalWidget())) {
            geoeffnet = true;
            form->SchliessenButton()->click();
        }
    });
    Mainform->Action(QStringLiteral("GO-Online CRA"))->trigger();
    EXPECT_FALSE(geoeffnet);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Das Online-Fenster kann nicht unter dem Benutzer root laufen."));
    EXPECT_NE(Mainform, nullptr);

    QWidget ort;
    const std::unique_ptr<IMapView> karte = TLOAirportFrame::MapViewFactory()(&ort);
    ASSERT_NE(karte, nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(karte->Widget()), nullptr);
    karte->Load(QUrl(QStringLiteral("https://maps.example/?q=50,-8")));
    EXPECT_EQ(karte->Url(), QUrl(QStringLiteral("https://maps.example/?q=50,-8")));
    EndProgram();
}
