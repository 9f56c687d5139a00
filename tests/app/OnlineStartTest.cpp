// The online window in the started program: "GO-Online CRA" of the menu and of the
// toolbar opens "Crewportal" with the gateway log-in in its list.

#include "FakeWeb.h"
#include "IEOnlineform.h"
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
