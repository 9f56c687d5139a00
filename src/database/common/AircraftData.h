#pragma once
// What the aircraft and aircraft-type windows and the start-page notices read
// of the tables aircraft and aircrafttypes of the common database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The registrations of table aircraft that have no aircraft type (empty or
// unset); empty when there are none.
QStringList TailsOhneMuster(const QSqlDatabase& db);

// The letter tabs of a window: "Alle", then one tab per first letter of the
// distinct type codes of table ("aircraft" or "aircrafttypes"), in the order of
// the codes; a new tab whenever the letter differs from the last one added.
QStringList LetterTabs(const QSqlDatabase& db, const QString& table);

// The filter of a letter tab for a table model: empty for "Alle" (or an empty
// tab), else the rows whose Type begins with the letter (without regard to case).
QString LetterFilter(const QString& tab);

// The coded columns of aircrafttypes and aircraft: stored value and caption.
struct TCodeChoice {
    QString Value;
    QString Caption;
};
const QList<TCodeChoice>& AircrafttypeChoices();    // column Aircrafttype
const QList<TCodeChoice>& EnginetypChoices();       // column Enginetyp
const QList<TCodeChoice>& WeightclassChoices();     // column Weightclass
const QList<TCodeChoice>& AircraftStatusChoices();  // column Status of aircraft
