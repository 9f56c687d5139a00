// The settings dialog's logic: what OK, Cancel and "Reset Default Layout" leave
// in the settings and in the settings file.

#include "CommonExceptions.h"
#include "CommonIniFile.h"
#include "CommonSettingsFile.h"
#include "MessagesBase.h"
#include "MyMessages.h"
#include "SkinManager.h"
#include "TestEnvironment.h"
#include "ViewModelEinstell.h"

#include <gtest/gtest.h>

namespace {

// Members are set up in order: the temporary root, then the current skin name, then the settings
// are loaded.
struct SettingsScope {
    tarv::test::TempRoot root;
    QString skin = sSkinManager1().SkinName();
    SettingsScope() { LoadSettings(); }
    // The destructor body runs before the temporary root is destroyed, so the settings are
    // reloaded while it still exists. The skin name taken at construction is put back.
    ~SettingsScope()
    {
        sSkinManager1().SetSkinName(skin);
        LoadSettings();
    }
};

}  // namespace

TEST(ViewModelEinstell, AccessModeRoundTrip)
{
    // stored Via -> radio shown -> Via after OK
    struct Case {
        int via;
        TEinstellViewModel::TZugang shown;
        int stored;
    };
    // Via 3, 5 and 4 round-trip unchanged. Via 1 and 0 are shown as Ebase2Go and stored as 4 after
    // OK.
    for (const Case& c : {Case{3, TEinstellViewModel::LHIntern, 3}, Case{5, TEinstellViewModel::OpenAPI, 5},
                          Case{4, TEinstellViewModel::Ebase2Go, 4}, Case{1, TEinstellViewModel::Ebase2Go, 4},
                          Case{0, TEinstellViewModel::Ebase2Go, 4}}) {
        SettingsScope scope;
        Settings::Online::Via = c.via;
        // These are set to the opposite of what OK leaves, so the checks below show that OK writes
        // its own values for all three.
        Settings::Online::AutoConnect = true;
        Settings::Online::AutoDisconnect = true;
        Settings::Online::LANconnect = false;
        TEinstellViewModel vm;
        vm.Load();
        EXPECT_EQ(vm.Zugang, c.shown) << c.via;
        vm.Ok();
        EXPECT_EQ(Settings::Online::Via, c.stored) << c.via;
        EXPECT_FALSE(Settings::Online::AutoConnect);
        EXPECT_FALSE(Settings::Online::AutoDisconnect);
        EXPECT_TRUE(Settings::Online::LANconnect);
        // The file holds the stored values, not only the globals.
        LoadSettings();
        EXPECT_EQ(Settings::Online::Via, c.stored) << c.via;
        EXPECT_FALSE(Settings::Online::AutoConnect);
    }
}

TEST(ViewModelEinstell, OkStoresOptionsAndColoursWritesTheFileAndChecksDuties)
{
    SettingsScope scope;
    Settings::Einstell::Hinweis = true;
    Settings::Einstell::AutoUpdate = false;
    Settings::Farben::SB = 39423;
    int checks = 0;
    // Counts only check messages of type Einsatz; OK must send exactly one.
    const int id = MessageManager().SubscribeToMessage<TCheckMessage>([&](QObject*, const TCheckMessage& m) {
        if (m.Typ() == TCheckTyp::Einsatz)
            ++checks;
    });

    TEinstellViewModel vm;
    vm.Load();
    EXPECT_TRUE(vm.Hinweis);
    // Colour slot 5 mirrors Settings::Farben::SB.
    EXPECT_EQ(vm.Farben[5], 39423);
    vm.Hinweis = false;
    vm.AutoUpdate = true;
    // Red 0x12 goes to the low byte and blue 0x56 to the high byte, giving 0x563412 once stored.
    vm.Farben[5] = TEinstellViewModel::ColorToInt(0x12, 0x34, 0x56);
    vm.Ok();
    MessageManager().Unsubscribe<TCheckMessage>(id);

    EXPECT_EQ(checks, 1);
    LoadSettings();
    EXPECT_FALSE(Settings::Einstell::Hinweis);
    EXPECT_TRUE(Settings::Einstell::AutoUpdate);
    EXPECT_EQ(Settings::Farben::SB, 0x563412);  // blue-green-red byte order
}

TEST(ViewModelEinstell, UpdateServerIsShownAndStoredOnlyAsAnHttpsAddress)
{
    // typed -> stored after OK ("refused": OK raises, the setting and the file keep the old value)
    struct Case {
        const char* typed;
        const char* stored;
    };
    const char* const refused = nullptr;
    // Blanks are trimmed, a trailing slash is dropped, and an upper-case scheme is kept. A
    // plain-http address, a missing scheme or host, user details, a query and other schemes are
    // all refused.
    for (const Case& c :
         {Case{"", ""}, Case{"   ", ""}, Case{"https://updates.example.org", "https://updates.example.org"},
          Case{" https://updates.example.org:8443/ ", "https://updates.example.org:8443"},
          Case{"HTTPS://updates.example.org", "HTTPS://updates.example.org"},
          Case{"http://updates.example.org", refused}, Case{"updates.example.org", refused}, Case{"https://", refused},
          Case{"https://user:pw@updates.example.org", refused}, Case{"https://updates.example.org/?a=1", refused},
          Case{"ftp://updates.example.org", refused}}) {
        SCOPED_TRACE(c.typed);
        SettingsScope scope;
        Settings::Einstell::UpdateServer = QStringLiteral("https://old.example.org");
        SaveSettings();
        TEinstellViewModel vm;
        vm.Load();
        EXPECT_EQ(vm.UpdateServer, QStringLiteral("https://old.example.org"));
        // Hinweis is toggled so that a refused OK can be seen to store nothing, not just to skip
        // the server.
        vm.Hinweis = !Settings::Einstell::Hinweis;
        const bool hinweis = Settings::Einstell::Hinweis;
        vm.UpdateServer = QString::fromLatin1(c.typed);
        if (!c.stored) {
            EXPECT_THROW(vm.Ok(), ETarvException);
            EXPECT_EQ(Settings::Einstell::UpdateServer, QStringLiteral("https://old.example.org"));
            EXPECT_EQ(Settings::Einstell::Hinweis, hinweis);  // nothing stored at all
            LoadSettings();
            EXPECT_EQ(Settings::Einstell::UpdateServer, QStringLiteral("https://old.example.org"));
            continue;
        }
        vm.Ok();
        EXPECT_EQ(Settings::Einstell::UpdateServer, QString::fromLatin1(c.stored));
        LoadSettings();
        EXPECT_EQ(Settings::Einstell::UpdateServer, QString::fromLatin1(c.stored));
    }
}

TEST(ViewModelEinstell, CancelResetAndSkinStorage)
{
    {  // Edits without OK change nothing; a new Load shows the stored values.
        SettingsScope scope;
        Settings::Einstell::Termine = true;
        TEinstellViewModel vm;
        vm.Load();
        // Edits in the view model alone stay unstored. The second Load overwrites them from the
        // settings, and colour slot 0 mirrors Settings::Farben::Sim.
        vm.Termine = false;
        vm.Farben[0] = 1;
        vm.Load();
        EXPECT_TRUE(vm.Termine);
        EXPECT_EQ(vm.Farben[0], Settings::Farben::Sim);
    }
    {  // Reset followed by Cancel: colours unchanged, stored skin name empty.
        SettingsScope scope;
        Settings::Einstell::Skin = QStringLiteral("Dunkel");
        Settings::Farben::SB = 39423;
        Settings::Farben::Sim = 1;
        TEinstellViewModel vm;
        vm.Load();
        // Reset replaces the shown colours with ResetFarben and clears the stored skin name at
        // once. The colour settings keep their values until OK.
        vm.Reset();
        EXPECT_EQ(vm.Farben, TEinstellViewModel::ResetFarben);
        EXPECT_EQ(vm.Farben[5], 0);  // SB/RES resets to black, not the file default
        EXPECT_TRUE(Settings::Einstell::Skin.isEmpty());
        EXPECT_EQ(Settings::Farben::SB, 39423);
        EXPECT_EQ(Settings::Farben::Sim, 1);
        // The reset skin is not offered: nothing selected.
        EXPECT_EQ(vm.SkinIndex, -1);
    }
    {  // "Layout speichern": cleared keeps the stored name, ticked stores the choice.
        SettingsScope scope;
        // One skin file in a temporary skins directory. The list offers the default skin first,
        // then that file's name.
        scope.root.Write(QStringLiteral("skins/Dunkel.ini"), "[Colors]\nWindow=#202020\n");
        sSkinManager1().SetSkinDirectory(scope.root.File(QStringLiteral("skins")));
        Settings::Einstell::Skin = QStringLiteral("Alt");
        TEinstellViewModel vm;
        int applied = 0;
        vm.OnSkinApplied = [&] { ++applied; };
        vm.Load();
        ASSERT_EQ(vm.SkinNames, (QStringList{TSkinManager::DefaultSkin, QStringLiteral("Dunkel")}));
        vm.SkinIndex = 1;
        // The choice is applied and OnSkinApplied is called once, before OK.
        vm.SkinChange(QStringLiteral("Dunkel"));
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(sSkinManager1().SkinName(), QStringLiteral("Dunkel"));  // at once, before OK
        // With SkinSpeichern off, OK keeps the stored name "Alt"; with it on, OK stores "Dunkel".
        vm.SkinSpeichern = false;
        vm.Ok();
        EXPECT_EQ(Settings::Einstell::Skin, QStringLiteral("Alt"));
        vm.SkinSpeichern = true;
        vm.Ok();
        EXPECT_EQ(Settings::Einstell::Skin, QStringLiteral("Dunkel"));
        // Clears the directory so that later tests do not see the temporary skins.
        sSkinManager1().SetSkinDirectory(QString());
    }
}
