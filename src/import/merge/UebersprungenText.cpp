#include "UebersprungenText.h"

#include <QMap>

QString UebersprungenText(const QString& aFile, const QStringList& aUrsachen)
{
    if (aUrsachen.isEmpty())
        return QString();
    QStringList reihenfolge;
    QMap<QString, int> anzahl;
    for (const QString& u : aUrsachen) {
        if (!anzahl.contains(u))
            reihenfolge << u;
        ++anzahl[u];
    }
    QString text = QStringLiteral("Nicht eingelesen aus %1:").arg(aFile);
    for (const QString& u : reihenfolge)
        text += QStringLiteral("\n%1 %2 %3")
                    .arg(anzahl[u])
                    .arg(anzahl[u] == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"), u);
    return text;
}
