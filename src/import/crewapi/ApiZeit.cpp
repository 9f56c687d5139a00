/*
 * Turns ISO 8601 texts of the crew API into UTC date-times, in a raising and a non-raising form.
 */
#include "ApiZeit.h"

#include "Importer.h"

#include <QDateTime>
#include <QRegularExpression>

bool TryApiZeitUTC(const QString& aIso, TDateTime& aZeit)
{
    // Blanks around the text are ignored; an empty text fails both parses.
    const QString text = aIso.trimmed();
    // A bare date takes its own path and yields 00:00 of that day, with no time-zone step.
    static const QRegularExpression nurDatum(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (nurDatum.match(text).hasMatch()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            return false;
        aZeit = FromQDate(d);
        return true;
    }
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    // Qt reads a time without offset as local time of this machine; the API
    // means UTC.
    if (dt.timeSpec() == Qt::LocalTime)
        dt.setTimeSpec(Qt::UTC);
    // Milliseconds are rounded to whole seconds.
    aZeit = RoundToSecond(FromQDateTime(dt.toUTC()));
    return true;
}

TDateTime ApiZeitUTC(const QString& aIso)
{
    TDateTime zeit = 0;
    if (TryApiZeitUTC(aIso, zeit))
        return zeit;
    throw EImportError(QStringLiteral("%1 ist keine Zeitangabe nach ISO 8601.").arg(ImportAuszug(aIso)));
}
