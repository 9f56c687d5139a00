#pragma once
// The aircraft fleet lists: one legacy Excel workbook per aircraft family
// ("BOEING-737....xls"), whose first worksheet lists each aircraft by its
// construction number with registration, type, operator, delivery and status,
// and below it the rows of later operators. They fill table aircraft of the
// common database, from which a flight's registration gives its type.

#include "AircraftData.h"
#include "XlsBlatt.h"

#include <QString>
#include <vector>

// The type code of a row: from the type text (aTyp) and the workbook's file
// name (upper case, without folder), e.g. "BOEING-737.XLS" and "800" give
// "B738"; the DC-8 lists take the sub-type text of their heading rows.
QString FlottenTypCode(const QString& aDateiname, const QString& aTyp, const QString& aSubTyp);
// A date of the lists: a date cell as it stands; a text (or number) cell by
// the lists' own writing ("s12.05.95", "1965", "05.95", "65", "0105.95", ...).
// A two-digit year that would lie after today is taken in the 1900s. False
// (aDatum 0) when it gives no date.
bool FlottenDatum(const TXlsZelle& aZelle, TDateTime& aDatum);

// The periods of a sheet that are stored: German registrations ("D-") with a
// start. aDateiname picks the type codes (FlottenTypCode).
std::vector<TAircraftPeriode> FlottenPerioden(const TXlsBlatt& aBlatt, const QString& aDateiname);
// The same from the bytes of a workbook.
std::vector<TAircraftPeriode> FlottenLese(const QByteArray& aXls, const QString& aDateiname);

// Imports one workbook into table aircraft (one transaction). EImportError
// when the file is no workbook, EDatabaseError when a row is refused; nothing
// is stored then.
void AircraftListeEinlesen(const QString& aFile);
