// The settings dialog: the update server on the page "Programm", where an
// empty entry means that the program never looks for updates.

#include "CommonSettingsFile.h"
#include "Einstellform.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

TEST(Einstellform, UpdateServerIsEnteredOnTheProgramPage)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    LoadSettings();
    Settings::Einstell::UpdateServer = QStringLiteral("https://old.example.org");
    TEinstellForm form;
    form.ShowPage(1);
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EditUpdateServer"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(form.Pages()->currentWidget()->isAncestorOf(edit));
    EXPECT_EQ(edit->text(), QStringLiteral("https://old.example.org"));
    // The page says what an empty entry means.
    auto* hint = form.findChild<QLabel*>(QStringLiteral("LabelUpdateServer"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(form.Pages()->currentWidget()->isAncestorOf(hint));
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Leer:")));
    EXPECT_TRUE(hint->text().contains(QStringLiteral("nicht nach Updates")));

    // A wrong address keeps the dialog open and says why.
    form.open();
    edit->setText(QStringLiteral("http://updates.example.org"));
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("http://updates.example.org")));
    EXPECT_EQ(Settings::Einstell::UpdateServer, QStringLiteral("https://old.example.org"));

    edit->setText(QStringLiteral("https://updates.example.org:8443/"));
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Settings::Einstell::UpdateServer, QStringLiteral("https://updates.example.org:8443"));
    LoadSettings();
    EXPECT_EQ(Settings::Einstell::UpdateServer, QStringLiteral("https://updates.example.org:8443"));

    // Emptied: no update check any more; the next opening shows it empty.
    form.ShowPage(1);
    EXPECT_EQ(edit->text(), QStringLiteral("https://updates.example.org:8443"));
    edit->clear();
    form.open();
    form.accept();
    EXPECT_TRUE(Settings::Einstell::UpdateServer.isEmpty());
}
