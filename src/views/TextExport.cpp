/*
 * Exports the logbook as text through a writer installed at run time in a shared function slot.
 * Without an installed writer the export throws instead.
 */
#include "TextExport.h"

#include "CommonExceptions.h"
#include "CommonUtils.h"

#include <QFileInfo>

std::function<void(const QString&)>& FlugbuchTextExportHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void FlugbuchTextExportieren(const QString& aFileName)
{
    QString datei = aFileName;
    // Only a name with no extension at all gets ".txt"; "log.csv" stays as it is.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    const auto& exportiere = FlugbuchTextExportHook();
    if (!exportiere)
        throw ETarvException(QStringLiteral("Der Text-Export ist in dieser Version nicht verfügbar."));
    exportiere(datei);
    ShowInfo(QStringLiteral("Flugbuch exportiert"), QStringLiteral("Flugbuch"));
}
