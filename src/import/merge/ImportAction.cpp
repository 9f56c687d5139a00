#include "ImportAction.h"

#include "CommonUtils.h"
#include "UebersprungenText.h"

TImportEinsatzplan::TErgebnis ImportiereDatei(IImporter& aImporter, const QString& aFile)
{
    TImportResult gelesen;
    aImporter.Einlesen(aFile, gelesen);

    TImportEinsatzplan plan;
    plan.PkNr = gelesen.PkNr;
    plan.SetZeitraum(gelesen.Zeitraum);
    for (auto& flug : gelesen.Flights)
        plan.Add(std::move(flug));
    // Save writes in one transaction and runs the rebuild after the commit.
    const TImportEinsatzplan::TErgebnis ergebnis = plan.Save();

    QStringList uebersprungen = gelesen.Uebersprungen;
    for (int i = 0; i < ergebnis.AusserhalbZeitraum; ++i)
        uebersprungen << ergebnis.Ursache;
    if (!uebersprungen.isEmpty())
        ShowInfo(UebersprungenText(aFile, uebersprungen), QStringLiteral("Import"));
    if (gelesen.OrteErsetzt > 0)
        ShowInfo(QStringLiteral("%1:\n").arg(aFile) + OrteNichtLesbar(gelesen.OrteErsetzt), QStringLiteral("Import"));
    if (ergebnis.Abgelehnt == 1)
        ShowInfo(QStringLiteral("1 Dienst konnte nicht gespeichert werden."), QStringLiteral("Import"));
    else if (ergebnis.Abgelehnt > 1)
        ShowInfo(QStringLiteral("%1 Dienste konnten nicht gespeichert werden.").arg(ergebnis.Abgelehnt),
                 QStringLiteral("Import"));
    return ergebnis;
}

std::function<void(const QString&)> ImportAction(std::shared_ptr<IImporter> aImporter)
{
    return [importer = std::move(aImporter)](const QString& aFile) { ImportiereDatei(*importer, aFile); };
}
