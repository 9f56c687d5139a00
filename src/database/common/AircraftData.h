#pragma once
// What the aircraft and aircraft-type windows and the start-page notices read
// of the tables aircraft and aircrafttypes of the common database.

#include "DateTime.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <vector>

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

// The date columns of table aircraft, stored as ISO text ("yyyy-MM-dd") as the
// look-ups compare them.
const QStringList& AircraftDateColumns();
// A date as typed or stored ("yyyy-MM-dd", "d.M.yyyy") in the stored form; an
// empty value stays empty; a null result when it is no date.
QVariant AircraftDateValue(const QVariant& value, bool* ok);
// Checks a row of table aircraft before it is saved and brings its dates into
// the stored form; the German reason naming the field when it cannot be saved,
// else empty.
QString PrepareAircraftRow(QSqlRecord& record);
// A refused save in German: the key taken or another database error.
QString AircraftSaveError(const QString& databaseText);

// One period of an aircraft in table aircraft: registration, type code and
// operator from Von to Bis (2100-01-01 for an open period). Status 0 active,
// 1 inactive, 2 scrapped, 4 stored, 5 written off.
struct TAircraftPeriode {
    QString Tailsign;
    QString Type;
    QString Owner;
    TDateTime Erstflug = 0;
    TDateTime Von = 0;
    TDateTime Bis = 0;
    int Status = 1;
};
// The end of an open period.
TDateTime AircraftOffenesEnde();
// Stores the periods in one transaction: the row of the same registration and
// start is updated, otherwise one inserted. A refused row raises naming its
// registration and start, and nothing is stored.
void StoreAircraftPerioden(const QSqlDatabase& db, const std::vector<TAircraftPeriode>& aPerioden);
