#include "ApiZeit.h"

#include "Importer.h"

#include <QDateTime>
#include <QRegularExpression>

TDateTime ApiZeitUTC(const QString& aIso)
{
    const QString text = aIso.trimmed();
    static const QRegularExpression nurDatum(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (nurDatum.match(text).hasMatch()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return FromQDate(d);
    } else {
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (dt.isValid()) {
            // Qt reads a time without offset as local time of this machine;
            // the API means UTC.
            if (dt.timeSpec() == Qt::LocalTime)
                dt.setTimeSpec(Qt::UTC);
            return RoundToSecond(FromQDateTime(dt.toUTC()));
        }
    }
    throw EImportError(QStringLiteral("\"%1\" ist keine Zeitangabe nach ISO 8601.").arg(aIso));
}
