/*
 * Builds the message for entries not stored from a file: a heading with the file name, then one
 * line per cause as UrsachenGezaehlt pairs it with its number.
 */
#include "UebersprungenText.h"

#include "Importer.h"

QString UebersprungenText(const QString& aFile, const QStringList& aUrsachen)
{
    if (aUrsachen.isEmpty())
        return QString();
    QString text = QStringLiteral("Nicht eingelesen aus %1:").arg(aFile);
    for (const auto& [u, n] : UrsachenGezaehlt(aUrsachen))
        text += QLatin1Char('\n') + EintraegeMitUrsache(n, u);
    return text;
}
