/*
 * Joins a format's importer to the duty-plan merge. ImportiereDatei reads a file into a
 * TImportResult. SpeichereGelesen then moves its duties into a TImportEinsatzplan, saves them and
 * tells the user what was skipped, replaced or refused. ImportAction wraps both as a callback for
 * each file.
 */
#include "ImportAction.h"

#include "CommonUtils.h"
#include "UebersprungenText.h"

TImportEinsatzplan::TErgebnis SpeichereGelesen(TImportEinsatzplan& aPlan, TImportResult& aGelesen, const QString& aFile)
{
    aPlan.PkNr = aGelesen.PkNr;
    aPlan.SetZeitraum(aGelesen.Zeitraum);
    for (auto& flug : aGelesen.Flights)
        aPlan.Add(std::move(flug));
    // The moved-from entries are dropped so that aGelesen keeps no empty flights.
    aGelesen.Flights.clear();
    // Save writes in one transaction and runs the rebuild after the commit.
    const TImportEinsatzplan::TErgebnis ergebnis = aPlan.Save();

    QStringList uebersprungen = aGelesen.Uebersprungen;
    // Each duty outside the period adds the same cause once, so three such duties give three equal
    // lines, counted by cause like the reader's own.
    for (int i = 0; i < ergebnis.AusserhalbZeitraum; ++i)
        uebersprungen << ergebnis.Ursache;
    uebersprungen << ergebnis.Uebersprungen;
    if (!uebersprungen.isEmpty())
        ShowInfo(UebersprungenText(aFile, uebersprungen), QStringLiteral("Import"));
    if (aGelesen.OrteErsetzt > 0)
        ShowInfo(QStringLiteral("%1:\n").arg(aFile) + OrteNichtLesbar(aGelesen.OrteErsetzt), QStringLiteral("Import"));
    // Separate singular and plural texts are used; zero refusals show no message.
    if (ergebnis.Abgelehnt == 1)
        ShowInfo(QStringLiteral("1 Dienst konnte nicht gespeichert werden."), QStringLiteral("Import"));
    else if (ergebnis.Abgelehnt > 1)
        ShowInfo(QStringLiteral("%1 Dienste konnten nicht gespeichert werden.").arg(ergebnis.Abgelehnt),
                 QStringLiteral("Import"));
    return ergebnis;
}

TImportEinsatzplan::TErgebnis ImportiereDatei(IImporter& aImporter, const QString& aFile)
{
    TImportResult gelesen;
    aImporter.Einlesen(aFile, gelesen);
    TImportEinsatzplan plan;
    return SpeichereGelesen(plan, gelesen, aFile);
}

std::function<void(const QString&)> ImportAction(std::shared_ptr<IImporter> aImporter)
{
    // The lambda holds the shared importer, which keeps it alive as long as the callback.
    return [importer = std::move(aImporter)](const QString& aFile) { ImportiereDatei(*importer, aFile); };
}
