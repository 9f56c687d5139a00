// The skin manager: built-in default, skins from the folder, unknown names.

#include "SkinManager.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(SkinManager, SkinsFromTheFolderAndTheBuiltInDefault)
{
    tarv::test::TempRoot root;
    // Three of the four keys hold valid colours; Highlight does not, so that role alone must keep
    // the built-in palette while the others take effect.
    root.Write(QStringLiteral("skins/Dunkel.ini"),
               "[Colors]\nWindow=#202020\nWindowText=#f0f0f0\nActiveEdit=#303040\nHighlight=kaputt\n");
    TSkinManager m;
    EXPECT_EQ(m.SkinName(), TSkinManager::DefaultSkin);
    const QColor standard = m.GlobalColor();

    m.SetSkinDirectory(root.File(QStringLiteral("skins")));
    // The list is expected to begin with the built-in default, followed by the stem of each .ini
    // file in the folder, without its extension.
    EXPECT_EQ(m.SkinNames(), (QStringList{TSkinManager::DefaultSkin, QStringLiteral("Dunkel")}));
    m.SetSkinName(QStringLiteral("dunkel"));  // names from Windows in any case
    // The folder file starts with a capital D and the request with a small one, so the lookup is
    // expected to ignore letter case.
    EXPECT_EQ(m.GlobalColor(), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(m.GlobalFontColor(), QColor(0xf0, 0xf0, 0xf0));
    EXPECT_EQ(m.GetActiveEditColor(), QColor(0x30, 0x30, 0x40));
    EXPECT_EQ(m.Palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    // A colour the file does not give validly stays the built-in one.
    EXPECT_EQ(m.Palette().color(QPalette::Highlight), TSkinManager().Palette().color(QPalette::Highlight));

    // Both an unknown name and an empty one must fall back to the default skin and to the window
    // colour captured in standard before any folder was set.
    for (const QString& name : {QStringLiteral("Gibt es nicht"), QString()}) {
        m.SetSkinName(name);
        EXPECT_EQ(m.SkinName(), TSkinManager::DefaultSkin);
        EXPECT_EQ(m.GlobalColor(), standard);
    }
}

TEST(SkinManager, SwitchedOffControlsLookSwitchedOff)
{
    TSkinManager m;
    const QPalette p = m.Palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Each disabled text role must differ from its active colour and from the window
        // background, so greyed-out text is neither unchanged nor invisible.
        EXPECT_NE(p.color(QPalette::Disabled, role), p.color(QPalette::Active, role)) << role;
        EXPECT_NE(p.color(QPalette::Disabled, role), p.color(QPalette::Active, QPalette::Window)) << role;
    }
}
