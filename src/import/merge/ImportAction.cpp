#include "ImportAction.h"

#include "CommonUtils.h"

#include <QMap>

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
    if (!uebersprungen.isEmpty()) {
        // One line per cause, in the order the causes first came up.
        QStringList ursachen;
        QMap<QString, int> anzahl;
        for (const QString& u : uebersprungen) {
            if (!anzahl.contains(u))
                ursachen << u;
            ++anzahl[u];
        }
        QString text = QStringLiteral("Nicht eingelesen aus %1:").arg(aFile);
        for (const QString& u : ursachen)
            text += QStringLiteral("\n%1 %2 %3")
                        .arg(anzahl[u])
                        .arg(anzahl[u] == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"), u);
        ShowInfo(text, QStringLiteral("Import"));
    }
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
