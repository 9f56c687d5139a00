// The window "Crewportal" offscreen on the scripted browser: the boxes and labels of each
// access mode, the switch that clears the list, a modal window opened and closed during a
// run, the box at the end of a run and "Schließen" during one.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "FakeWeb.h"
#include "IEOnlineform.h"
#include "MergeDbFixture.h"
#include "PortalUrls.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

namespace {

// Execute counts the call in Runs and runs the callback if one is given. Only then does it mark
// the item Ok at 100 percent, so a callback that throws or closes the window acts before the item
// is marked done.
class TScriptItem : public TToDoItem {
public:
    TScriptItem(int aTyp, const QString& aName, std::function<void()> aRun = {}) : FRun(std::move(aRun))
    {
        FTyp = aTyp;
        FTitel = aName;
    }
    bool Execute(IWebInterface&) override
    {
        ++Runs;
        if (FRun)
            FRun();
        SetStatus(ToDoStatus::Ok);
        SetProgress(100);
        return true;
    }
    int Runs = 0;

private:
    std::function<void()> FRun;
};

// The fixture provides a merge database, the program's directories and a browser factory that
// gives every window built in a test a fake web interface. Settings and the cached portal base and
// suffix are set through ScopedValue members and restored when the fixture ends.
class IEOnlineformTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        // ASSERT in SetUp stops the test when the directories cannot be made, before any window is
        // built.
        ASSERT_TRUE(InitDirectories());
        TIEOnlineform::BrowserFactory() = [](QWidget*) {
            return TOnlineBrowser{std::make_unique<tarv::test::TFakeWeb>(), nullptr};
        };
    }
    void TearDown() override
    {
        // Puts back the factory that was in place before SetUp, saved in FFactory.
        TIEOnlineform::BrowserFactory() = FFactory;
        MergeDbFixture::TearDown();
    }

    // Returns the UIDs in the order of the view model's list, which is the order the tests compare
    // against.
    QStringList UIDs(const TIEOnlineform& aForm) const
    {
        QStringList r;
        for (const TToDoItem* i : aForm.ViewModel().ToDoListe())
            r << i->UID();
        return r;
    }
    // The window's list takes ownership of the item. The returned pointer is usable only while the
    // item stays in the list, and the window frees its items when it resets after a run, so tests
    // touch it only before the run.
    TScriptItem* Script(TIEOnlineform& aForm, int aTyp, const QString& aName, std::function<void()> aRun = {})
    {
        auto item = std::make_unique<TScriptItem>(aTyp, aName, std::move(aRun));
        TScriptItem* raw = item.get();
        aForm.ViewModel().AddToDo(std::move(item));
        return raw;
    }

    // Records message boxes in Messages instead of showing them, so each test can check their
    // texts and captions.
    tarv::test::ScriptedDialogs dialogs;
    // Each ScopedValue sets its value for the test and restores the old one afterwards: the
    // gateway mode, an https gateway, a host, and an empty base and suffix for the reset a window
    // does when first shown.
    tarv::test::ScopedValue<int> via{Settings::Online::Via, ViaEBase2Go};
    tarv::test::ScopedValue<QString> gateway{Settings::Online::GatewayUrl, QStringLiteral("https://127.0.0.1:4443")};
    tarv::test::ScopedValue<QString> host{Settings::Online::PortalHost, QStringLiteral("crew.example")};
    tarv::test::ScopedValue<QString> base{PortalBaseUrl, QString()};
    tarv::test::ScopedValue<QString> suffix{PortalSuffix, QString()};

private:
    // Initialized when the fixture is built, which is before SetUp replaces the factory, so it
    // keeps the previous factory for TearDown.
    TOnlineBrowserFactory FFactory = TIEOnlineform::BrowserFactory();
};

TEST_F(IEOnlineformTest, BoxesAndLabelsFollowTheMode)
{
    // One row per mode: the texts of the next and last detail labels, the slider text, whether the
    // slider is checked, and the UID of the single log-in item the list starts with.
    const struct {
        int via;
        bool api;
        const char *next, *last, *slider, *login;
    } cases[] = {
        {ViaEBase2Go, false, "Crewlist, Buchungszahlen", "Crewlist, LLEG, Delaycode", "OFF",
         "3|AnmeldeneBase2GoAnmeldung"},
        {ViaOpenAPI, true, "Crewlist", "Crewlist, LLEG", "On", "2|AnmeldenOpenAPIAnmeldung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.via);
        Settings::Online::Via = c.via;
        // A new window per case, built after Via is set, because its boxes, labels and log-in item
        // follow the mode at that time.
        TIEOnlineform form;
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Crewportal"));
        EXPECT_EQ(form.DetailNext()->text(), QString::fromUtf8(c.next));
        EXPECT_EQ(form.DetailLast()->text(), QString::fromUtf8(c.last));
        EXPECT_EQ(form.Slider()->text(), QString::fromUtf8(c.slider));
        EXPECT_EQ(form.Slider()->isChecked(), c.api);
        EXPECT_EQ(form.Box("CheckEinsatzPrior")->isEnabled(), c.api);
        EXPECT_EQ(form.Box("CheckEinsatzNext")->isEnabled(), c.api);
        EXPECT_EQ(form.PanelCRA()->isEnabled(), !c.api);
        for (const char* box : {"CheckDaten", "CheckRequest", "CheckLayover"})
            EXPECT_EQ(form.Box(box)->isEnabled(), !c.api) << box;
        EXPECT_TRUE(form.Box("CheckEinsatzAkt")->isEnabled());
        EXPECT_FALSE(form.Box("CheckLOA")->isVisible());
        EXPECT_EQ(UIDs(form), QStringList{QString::fromUtf8(c.login)});
        // The footer counts done items over all items, and the log-in item alone gives 0/1.
        EXPECT_EQ(form.Footer()->text(), QStringLiteral("erledigt: 0/1"));
        form.reject();
    }
    // Neither mode shows a message while the window is built, shown or closed.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(IEOnlineformTest, TheSwitchClearsTheListToTheApiLogIn)
{
    TIEOnlineform form;
    form.show();
    // In the gateway mode each ticked box adds one item next to the log-in item, so two ticks give
    // 3, and the list view's model follows at once.
    form.Box("CheckDaten")->click();
    form.Box("CheckEinsatzAkt")->click();
    EXPECT_EQ(form.ViewModel().ToDoListe().Count(), 3);
    EXPECT_EQ(form.ToDoList()->model()->rowCount(), 3);
    form.Box("CheckDaten")->click();  // unticked: its item leaves
    EXPECT_EQ(form.ViewModel().ToDoListe().Count(), 2);

    // The slider switches the setting to the API mode and drops every item, ticked boxes included,
    // leaving only the API log-in item.
    form.Slider()->click();
    EXPECT_EQ(Settings::Online::Via, ViaOpenAPI);
    EXPECT_EQ(UIDs(form), QStringList{"2|AnmeldenOpenAPIAnmeldung"});
    EXPECT_EQ(form.ToDoList()->model()->rowCount(), 1);
    EXPECT_FALSE(form.Box("CheckEinsatzAkt")->isChecked());
    EXPECT_EQ(form.Slider()->text(), QStringLiteral("On"));
    form.reject();
}

TEST_F(IEOnlineformTest, AModalWindowClosingDuringARunLeavesTheListAlone)
{
    TIEOnlineform form;
    form.show();
    form.ViewModel().RemoveToDo(*form.ViewModel().ToDoListe()[0]);  // no log-in: the fake has no form
    int waehrend = -1;
    // The callback opens a modal dialog, which runs a nested event loop during the run. The timer
    // accepts it after 50 ms, and the count read afterwards shows whether that loop touched the
    // list.
    Script(form, 10, QStringLiteral("Fragt"), [&] {
        // A question of the item, as the password prompt is one.
        QDialog frage(&form);
        // The dialog is the timer's context object, so the timer is dropped if the dialog is gone
        // before it fires.
        QTimer::singleShot(50, &frage, &QDialog::accept);
        frage.exec();
        QCoreApplication::processEvents();
        waehrend = form.ViewModel().ToDoListe().Count();
    });
    // The window frees the items when it resets after the run: the count stays here.
    int danach = 0;
    Script(form, 20, QStringLiteral("Danach"), [&] { ++danach; });
    form.AnmeldenbuttonClick();
    // Both items were still in the list after the nested loop, and the second item still ran once.
    EXPECT_EQ(waehrend, 2);
    EXPECT_EQ(danach, 1);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // A run in which each item ended Ok shows exactly one message, this one.
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Übertragung abgeschlossen"));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("CRA Online"));
    // After the run the window is back at its start.
    EXPECT_EQ(UIDs(form), QStringList{"3|AnmeldeneBase2GoAnmeldung"});
    EXPECT_TRUE(form.AnmeldenButton()->isEnabled());
    form.reject();
}

TEST_F(IEOnlineformTest, ARunWithAFailedItemIsNotToldAsComplete)
{
    TIEOnlineform form;
    form.show();
    form.ViewModel().RemoveToDo(*form.ViewModel().ToDoListe()[0]);
    // The portal could not be reached: the item failed, the run went on.
    Script(form, 10, QStringLiteral("Dutyplan"));
    Script(form, 20, QStringLiteral("Danach"));
    // This item reports failure through its status but returns true, so the run does not stop at
    // it.
    struct TFehlschlag : public TToDoItem {
        TFehlschlag()
        {
            FTyp = 15;
            FTitel = QStringLiteral("Datenblatt");
        }
        bool Execute(IWebInterface&) override
        {
            SetStatus(ToDoStatus::Fehler);
            SetProgress(100);
            return true;
        }
    };
    form.ViewModel().AddToDo(std::make_unique<TFehlschlag>());
    form.AnmeldenbuttonClick();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The end message lists the titles of failed items after a line break; the two scripted items
    // ended Ok and are not named.
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Übertragung mit Fehlern beendet:\nDatenblatt"));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("CRA Online"));
    EXPECT_TRUE(form.AnmeldenButton()->isEnabled());
    form.reject();
}

TEST_F(IEOnlineformTest, WithoutTheGatewaysAddressTheRunDoesNotStart)
{
    // An empty gateway address, combined with the gateway mode from the fixture.
    Settings::Online::GatewayUrl.clear();
    TIEOnlineform form;
    form.show();
    dialogs.Messages.clear();  // the reset at the first showing refused the address already
    int laeufe = 0;
    Script(form, 10, QStringLiteral("Erstes"), [&] { ++laeufe; });
    form.AnmeldenbuttonClick();
    // The item never ran.
    EXPECT_EQ(laeufe, 0);
    // The message says what is missing; the reset after it refuses the address again.
    ASSERT_GE(dialogs.Messages.size(), 1);
    for (const auto& m : dialogs.Messages)
        EXPECT_NE(m.message, QStringLiteral("Übertragung abgeschlossen"));
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Es ist keine Server-Adresse eingestellt ([Online] "
                                                          "GatewayUrl).\nBitte unter \"Einstellung\" eintragen; es "
                                                          "wurde nichts übertragen."));
    EXPECT_TRUE(form.AnmeldenButton()->isEnabled());
    form.reject();
}

TEST_F(IEOnlineformTest, ClosingDuringARunStopsItShowsAbbruchAndCloses)
{
    TIEOnlineform form;
    form.show();
    form.ViewModel().RemoveToDo(*form.ViewModel().ToDoListe()[0]);
    // The first item presses "Schließen" while the run is going on.
    Script(form, 10, QStringLiteral("Erstes"), [&] { form.SchliessenButton()->click(); });
    int danach = 0;
    Script(form, 20, QStringLiteral("Danach"), [&] { ++danach; });
    form.AnmeldenbuttonClick();
    // The second item never runs, the only message is "Abbruch", and the window is already closed,
    // so no reject follows.
    EXPECT_EQ(danach, 0);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Abbruch"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(IEOnlineformTest, AnItemThatRaisesEndsTheRunWithItsMessageAndAReset)
{
    TIEOnlineform form;
    form.show();
    form.ViewModel().RemoveToDo(*form.ViewModel().ToDoListe()[0]);
    // The callback throws before TScriptItem can set its status.
    Script(form, 10, QStringLiteral("Kaputt"), [] { throw ETarvException(QStringLiteral("Netz weg")); });
    form.AnmeldenbuttonClick();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The message carries both the item's title and the exception text, and the window then resets
    // to its log-in item.
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Kaputt")));
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Netz weg")));
    EXPECT_TRUE(form.AnmeldenButton()->isEnabled());
    EXPECT_EQ(UIDs(form), QStringList{"3|AnmeldeneBase2GoAnmeldung"});
    form.reject();
}

TEST_F(IEOnlineformTest, AnEntryShowsTheProgressOfItsOwnItem)
{
    TIEOnlineform form;
    form.show();
    form.ViewModel().RemoveToDo(*form.ViewModel().ToDoListe()[0]);
    // Equal texts, two items: each entry follows its own.
    Script(form, 10, QStringLiteral("Gleich"));
    TScriptItem* zweites = Script(form, 20, QStringLiteral("Gleich"));
    // Set through the pointer before any run, while the list still owns the item.
    zweites->SetProgress(40);
    const QAbstractItemModel* model = form.ToDoList()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Qt::UserRole + 3 carries an entry's progress: 0 for the first item and 40 for the second.
    EXPECT_EQ(model->index(0, 0).data(Qt::UserRole + 3).toInt(), 0);
    EXPECT_EQ(model->index(1, 0).data(Qt::UserRole + 3).toInt(), 40);
    form.reject();
}

}  // namespace
