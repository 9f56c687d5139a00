/*
 * Keeps the program's colour scheme: a skin name plus a table of eleven named colours. The table
 * starts from the built-in colours and is overlaid by colours read from an INI file in the skins
 * folder. SetSkinDirectory re-applies the current name, so a skin chosen before the folder was set
 * gets loaded once it is. SetSkinName falls back to the built-in scheme whenever the file can't be
 * read. Views read single colours or a whole QPalette derived from the table, and SetScale
 * announces changes of the interface scale through the message manager.
 */
#include "SkinManager.h"

#include "CommonUtils.h"
#include "MessagesBase.h"
#include "MyMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

const QString TSkinManager::DefaultSkin = QStringLiteral("Windows 10 (internal)");

namespace {

// Only these keys are read from a skin file; any other entry of its [Colors] section is ignored.
const char* const Keys[] = {"Window",        "WindowText", "Base",      "AlternateBase",   "Text",
                            "Button",        "ButtonText", "Highlight", "HighlightedText", "ActiveEdit",
                            "ActiveEditText"};

}  // namespace

TSkinManager::TSkinManager() : FSkinName(DefaultSkin), FColors(BuiltIn()) {}

TSkinManager::TColors TSkinManager::BuiltIn()
{
    return {{QStringLiteral("Window"), QColor(0xF0, 0xF0, 0xF0)},
            {QStringLiteral("WindowText"), QColor(0x00, 0x00, 0x00)},
            {QStringLiteral("Base"), QColor(0xFF, 0xFF, 0xFF)},
            {QStringLiteral("AlternateBase"), QColor(0xF5, 0xF8, 0xFC)},
            {QStringLiteral("Text"), QColor(0x00, 0x00, 0x00)},
            {QStringLiteral("Button"), QColor(0xE1, 0xE1, 0xE1)},
            {QStringLiteral("ButtonText"), QColor(0x00, 0x00, 0x00)},
            {QStringLiteral("Highlight"), QColor(0x00, 0x78, 0xD7)},
            {QStringLiteral("HighlightedText"), QColor(0xFF, 0xFF, 0xFF)},
            {QStringLiteral("ActiveEdit"), QColor(0xFF, 0xFF, 0xE1)},
            {QStringLiteral("ActiveEditText"), QColor(0x00, 0x00, 0x00)}};
}

void TSkinManager::SetSkinDirectory(const QString& aDir)
{
    FSkinDirectory = aDir;
    SetSkinName(FSkinName);
}

bool TSkinManager::LoadSkinFile(const QString& aName, TColors& aColors) const
{
    if (FSkinDirectory.isEmpty() || aName.isEmpty())
        return false;
    const QString file = FindPathNoCase(FSkinDirectory, aName + QStringLiteral(".ini"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Colors"));
    // Starting from the built-in table means that a key missing from the file, or one whose text
    // QColor can't parse, keeps its built-in colour.
    aColors = BuiltIn();
    for (const char* key : Keys) {
        const QString k = QString::fromLatin1(key);
        const QColor c(ini.value(k).toString());
        if (c.isValid())
            aColors.insert(k, c);
    }
    // True once the file exists, even when none of its values was valid.
    return true;
}

void TSkinManager::SetSkinName(const QString& aName)
{
    TColors colors;
    // The default name never touches the folder, so a file named like the default skin is never
    // loaded.
    if (aName != DefaultSkin && LoadSkinFile(aName, colors)) {
        FSkinName = aName;
        FColors = colors;
    } else {
        FSkinName = DefaultSkin;
        FColors = BuiltIn();
    }
}

QStringList TSkinManager::SkinNames() const
{
    QStringList names;
    if (!FSkinDirectory.isEmpty()) {
        // Only files directly in the folder are listed. completeBaseName keeps inner dots, so
        // "a.b.ini" is offered as "a.b", which LoadSkinFile turns back into "a.b.ini".
        const QFileInfoList files = QDir(FSkinDirectory).entryInfoList(QDir::Files);
        for (const QFileInfo& f : files)
            if (f.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
                names.append(f.completeBaseName());
    }
    names.sort(Qt::CaseInsensitive);
    // Prepended after sorting, so the default always heads the list, even when a file of the same
    // name also appears in it.
    names.prepend(DefaultSkin);
    return names;
}

QColor TSkinManager::Farbe(const QString& aKey) const
{
    // A key the table lacks falls back to its built-in colour. A key unknown to both gives an
    // invalid QColor.
    return FColors.value(aKey, BuiltIn().value(aKey));
}

QPalette TSkinManager::Palette() const
{
    QPalette p;
    p.setColor(QPalette::Window, Farbe(QStringLiteral("Window")));
    p.setColor(QPalette::WindowText, Farbe(QStringLiteral("WindowText")));
    p.setColor(QPalette::Base, Farbe(QStringLiteral("Base")));
    p.setColor(QPalette::AlternateBase, Farbe(QStringLiteral("AlternateBase")));
    p.setColor(QPalette::Text, Farbe(QStringLiteral("Text")));
    p.setColor(QPalette::Button, Farbe(QStringLiteral("Button")));
    p.setColor(QPalette::ButtonText, Farbe(QStringLiteral("ButtonText")));
    p.setColor(QPalette::Highlight, Farbe(QStringLiteral("Highlight")));
    p.setColor(QPalette::HighlightedText, Farbe(QStringLiteral("HighlightedText")));
    p.setColor(QPalette::ToolTipBase, Farbe(QStringLiteral("Base")));
    p.setColor(QPalette::ToolTipText, Farbe(QStringLiteral("Text")));
    // Switched-off controls must look switched off: their texts halfway between
    // the text and the window colour.
    const QColor text = Farbe(QStringLiteral("WindowText"));
    const QColor window = Farbe(QStringLiteral("Window"));
    // Each channel is the integer mean of the two colours. For example, black text on window
    // F0F0F0 gives (0 + 240) / 2 = 120 in every channel.
    const QColor grey((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                      (text.blue() + window.blue()) / 2);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, grey);
    // Disabled fields take the window colour instead of Base.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

QColor TSkinManager::GlobalColor() const
{
    return Farbe(QStringLiteral("Window"));
}
QColor TSkinManager::GlobalFontColor() const
{
    return Farbe(QStringLiteral("WindowText"));
}
QColor TSkinManager::GetActiveEditColor() const
{
    return Farbe(QStringLiteral("ActiveEdit"));
}
QColor TSkinManager::GetActiveEditFontColor() const
{
    return Farbe(QStringLiteral("ActiveEditText"));
}

void TSkinManager::SetScale(int aScale)
{
    if (aScale == FScale)
        return;
    // Built before FScale changes, so the message holds the previous scale followed by the new
    // one. An unchanged scale sends nothing.
    const TScaleData data{FScale, aScale};
    FScale = aScale;
    MessageManager().SendMessage(nullptr, new TScaleMessage(data));
}

TSkinManager& sSkinManager1()
{
    // Created on first use, with the built-in skin and no skins folder.
    static TSkinManager manager;
    return manager;
}
