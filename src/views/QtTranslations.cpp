/*
 * Loads Qt's German qtbase catalogue for Germany, from the given folder or else Qt's own
 * translations path, and installs the translator on the application.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& app, QTranslator& translator, const QString& folder)
{
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         dir))
        return false;
    return app.installTranslator(&translator);
}
