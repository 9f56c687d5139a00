#include "UebersprungenText.h"

#include "Importer.h"

QString UebersprungenText(const QString& aFile, const QStringList& aUrsachen)
{
    if (aUrsachen.isEmpty())
        return QString();
    QString text = QStringLiteral("Nicht eingelesen aus %1:").arg(aFile);
    for (const auto& [u, n] : UrsachenGezaehlt(aUrsachen))
        text +=
            QStringLiteral("\n%1 %2 %3").arg(n).arg(n == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"), u);
    return text;
}
