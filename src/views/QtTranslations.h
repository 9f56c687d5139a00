#pragma once
// Qt's own German texts (standard buttons, file chooser, the context menus of
// text fields) from the translations that come with the Qt installation.

#include <QString>

class QCoreApplication;
class QTranslator;

// Loads "qtbase_de" from folder (default: Qt's translations folder) into
// translator and installs it on the application; false when there is no such
// file (the standard texts then stay English).
bool InstallQtTranslations(QCoreApplication& app, QTranslator& translator, const QString& folder = QString());
