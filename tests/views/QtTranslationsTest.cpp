// Qt's German standard texts: loaded from the installed translations, and a
// folder without them leaves the program running in English.

#include "QtTranslations.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

TEST(QtTranslations, GermanStandardTextsFromTheInstalledFileAndNothingWithoutIt)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/qtbase_de.qm"))) << "qt6-translations-l10n is missing";
    {
        QTranslator translator;
        ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance(), translator));
        // The texts of the standard buttons and of the file chooser.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("Öffnen"));
    }  // the translator removes itself when it goes
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    tarv::test::TempRoot root;
    QTranslator none;
    EXPECT_FALSE(InstallQtTranslations(*QCoreApplication::instance(), none, root.Path()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
