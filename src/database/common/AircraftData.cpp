/*
 * Reads and checks rows of the tables aircraft and aircrafttypes of the common database, and
 * writes aircraft periods. The read helpers log a failed query and return what they have so far.
 * PrepareAircraftRow converts dates through AircraftDateValue before a save, and AircraftSaveError
 * words a refused save. Each code list is a static built on its first call, and
 * StoreAircraftPerioden writes all periods in one transaction keyed on registration and start
 * date.
 */
#include "AircraftData.h"

#include "DataAccess.h"
#include "LogCategories.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

QStringList TailsOhneMuster(const QSqlDatabase& db)
{
    QStringList tails;
    QSqlQuery q(db);
    // Both an empty string and NULL count as no type; there is no DISTINCT, so a registration with
    // several untyped rows appears once per row.
    if (!q.exec(QStringLiteral("select Tailsign from aircraft where Type = '' or Type is null"))) {
        // The window shows no registrations then; the cause stays in the log.
        qCWarning(lcDb).noquote() << "registrations without type not read:" << q.lastError().text();
        return tails;
    }
    while (q.next())
        tails.append(q.value(0).toString());
    return tails;
}

QStringList LetterTabs(const QSqlDatabase& db, const QString& table)
{
    QStringList tabs{QStringLiteral("Alle")};
    // The table name is one of the two fixed names, never user input.
    const QString name = table.compare(QLatin1String("aircraft"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("aircraft")
                             : QStringLiteral("aircrafttypes");
    QSqlQuery q(db);
    // Ordering by Type puts equal first letters next to each other, so comparing each letter with
    // the last one added drops repeats: the values A320, A321, B737 and an empty one give Alle, A,
    // B.
    if (!q.exec(QStringLiteral("select distinct Type from %1 order by Type").arg(name))) {
        // Only "Alle" then; the cause stays in the log.
        qCWarning(lcDb).noquote() << "letter tabs of" << name << "not read:" << q.lastError().text();
        return tabs;
    }
    QString last;
    while (q.next()) {
        const QString letter = q.value(0).toString().left(1);
        if (letter.isEmpty() || letter == last)
            continue;
        tabs.append(letter);
        last = letter;
    }
    return tabs;
}

QString LetterFilter(const QString& tab)
{
    if (tab.isEmpty() || tab == QLatin1String("Alle"))
        return QString();
    // The tab goes into an SQL literal, so the wildcards and the escape character are escaped and
    // a quote is doubled. Backslashes come first so that the ones added for % and _ are not
    // doubled again. The tab _ gives Type LIKE '\_%' ESCAPE '\'.
    QString pattern = tab;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("Type LIKE '%1%' ESCAPE '\\'").arg(pattern);
}

const QList<TCodeChoice>& AircrafttypeChoices()
{
    static const QList<TCodeChoice> c{
        {"L", "Land Based Aircraft"}, {"S", "Seaplane"},   {"A", "Amphibian"},          {"H", "Helicopter"},
        {"D", "Dirigible (Airship)"}, {"G", "Gyrocopter"}, {"T", "Tilt-Wing Aircraft"},
    };
    return c;
}

const QList<TCodeChoice>& EnginetypChoices()
{
    static const QList<TCodeChoice> c{{"P", "Piston"}, {"T", "Turboprop"}, {"J", "Jet"}};
    return c;
}

const QList<TCodeChoice>& WeightclassChoices()
{
    static const QList<TCodeChoice> c{
        {"-", "Unknown"},
        {"L", "Light - ICAO designated aircraft of 15,500 lbs or less."},
        {"M", "Medium - ICAO designated aircraft of more than 15,500 lbs and less than 300,000 lbs."},
        {"H", "Heavy - ICAO designated aircraft of 300,000 lbs or more."},
    };
    return c;
}

const QList<TCodeChoice>& AircraftStatusChoices()
{
    static const QList<TCodeChoice> c{
        {"0", "Aktiv"}, {"1", "Inaktiv"}, {"2", "Demontiert"}, {"3", "Rente"}, {"4", "Eingelagert"}, {"5", "Zerstört"},
    };
    return c;
}

const QStringList& AircraftDateColumns()
{
    static const QStringList c{QStringLiteral("Erstflug"), QStringLiteral("Von"), QStringLiteral("Bis")};
    return c;
}

QVariant AircraftDateValue(const QVariant& value, bool* ok)
{
    *ok = true;
    const QString text = value.toString().trimmed();
    if (value.isNull() || text.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    // The stored form is tried first, then the typed form: 3.7.2005 becomes 2005-07-03.
    for (const char* format : {"yyyy-MM-dd", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    *ok = false;
    return QVariant();
}

QString PrepareAircraftRow(QSqlRecord& record)
{
    if (record.value(QStringLiteral("Tailsign")).toString().trimmed().isEmpty())
        return QStringLiteral("Geben Sie bitte das Kennzeichen (Tailsign) an.");
    for (const QString& column : AircraftDateColumns()) {
        const int i = record.indexOf(column);
        if (i < 0)
            continue;
        bool ok = false;
        const QVariant stored = AircraftDateValue(record.value(i), &ok);
        // The first unreadable date column stops the check and names the column and its text;
        // columns before it are already converted in the record.
        if (!ok)
            return QStringLiteral("\"%1\" ist kein Datum: %2").arg(column, record.value(i).toString());
        record.setValue(i, stored);
    }
    // Checked after the conversion, so a Von of only spaces, now a null string, counts as missing,
    // as does a record without a Von column.
    if (record.value(QStringLiteral("Von")).toString().isEmpty())
        return QStringLiteral("Geben Sie bitte das Datum \"Von\" an (ab wann das Kennzeichen das Muster trägt).");
    return QString();
}

QString AircraftSaveError(const QString& databaseText)
{
    // The primary key of aircraft is Tailsign and Von, so a unique failure means that pair is
    // already stored.
    if (databaseText.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
        return QStringLiteral("Dieses Kennzeichen gibt es mit demselben Datum \"Von\" schon.");
    return databaseText;
}

TDateTime AircraftOffenesEnde()
{
    // FindMusterIn matches periods whose Bis is on or after the date, so this end covers every
    // date before it.
    return EncodeDate(2100, 1, 1);
}

void StoreAircraftPerioden(const QSqlDatabase& db, const std::vector<TAircraftPeriode>& aPerioden)
{
    using namespace tarv::db;
    // Commit is reached only after every row was written; an exception leaves the loop before it.
    TTransactionGuard trans(db);
    for (const TAircraftPeriode& p : aPerioden) {
        try {
            UpsertRow(db, QStringLiteral("aircraft"),
                      {{QStringLiteral("Tailsign"), p.Tailsign}, {QStringLiteral("Von"), DateValue(p.Von)}},
                      {{QStringLiteral("Type"), p.Type},
                       {QStringLiteral("Owner"), p.Owner},
                       {QStringLiteral("Erstflug"), DateValue(p.Erstflug)},
                       {QStringLiteral("Bis"), DateValue(p.Bis)},
                       {QStringLiteral("Status"), p.Status}});
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(
                QStringLiteral("Flugzeug %1 ab %2: %3").arg(p.Tailsign, DateToStr(p.Von), e.Message()));
        }
    }
    trans.Commit();
}
