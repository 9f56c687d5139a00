#pragma once
// The program's skin manager: a named colour scheme for the whole program. The
// default skin is built in; further skins may lie in the skins folder as
// "<name>.ini" files with a section [Colors] of "#rrggbb" values (Window,
// WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight,
// HighlightedText, ActiveEdit, ActiveEditText). The views ask it for their
// colours; the window layer applies its palette with the Fusion style.

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QStringList>

class TSkinManager {
public:
    static const QString DefaultSkin;  // "Windows 10 (internal)"

    TSkinManager();

    // The folder of further skins (may be missing).
    QString SkinDirectory() const { return FSkinDirectory; }
    void SetSkinDirectory(const QString& aDir);
    // The skin in use; an unknown or empty name gives the built-in skin.
    QString SkinName() const { return FSkinName; }
    void SetSkinName(const QString& aName);
    // The built-in skin and those of the folder, sorted after it.
    QStringList SkinNames() const;

    QPalette Palette() const;
    QColor GlobalColor() const;
    QColor GlobalFontColor() const;
    QColor GetActiveEditColor() const;
    QColor GetActiveEditFontColor() const;

    // Scale of the user interface in percent; a change is announced on the bus.
    int Scale() const { return FScale; }
    void SetScale(int aScale);

private:
    using TColors = QHash<QString, QColor>;
    static TColors BuiltIn();
    bool LoadSkinFile(const QString& aName, TColors& aColors) const;
    QColor Farbe(const QString& aKey) const;

    QString FSkinDirectory;
    QString FSkinName;
    TColors FColors;
    int FScale = 100;
};

// The one skin manager of the program.
TSkinManager& sSkinManager1();
