#pragma once
// The airline's lists of crew members for the crew master data: the cockpit
// and the cabin seniority list (";"-separated text) and the CLH crew master
// data (","-separated text whose records follow a header record beginning with
// "ID"). A file is read and checked whole before anything is stored: a record
// that cannot be taken stops the import with its line, and the table stays as
// it was.

#include "DataCrew.h"

#include <QList>
#include <QString>

using TSenListe = TDataCrew::TSenListe;

// The rows of a list's text, in file order. Records end at every line end; a
// record whose first ten characters are blank is passed over. EImportError
// naming the line for a record whose seniority number is no whole number (or,
// in the cockpit and cabin lists, is negative), that has no staff number,
// fewer fields than its layout, a staff number that is no letters and digits
// with a digit among them, or control characters in a field.
QList<TDataCrew::TSenRow> SenListeLese(TSenListe aListe, const QString& aText);
// A date of the lists ("dd.mm.yy" or "dd.mm.yyyy"): day from the first two
// characters, month from the fourth and fifth, a four-digit year whole, two
// digits 00 to 40 in 2000 to 2040 and 41 to 99 in the 1900s. False when it
// cannot be read. (The lists refuse a date outside the years a logbook holds,
// IstImportTag, with its line.)
bool SenDatum(const QString& aText, TDateTime& aDatum);

// Imports one file into the crew master data (TDataCrew::SaveSenListe, one
// transaction). EImportError for a file that cannot be read or a bad record,
// EDatabaseError for a refused write; nothing is stored then.
void SenListeEinlesen(TSenListe aListe, const QString& aFile);
void SenListeCOCEinlesen(const QString& aFile);
void SenListeCABEinlesen(const QString& aFile);
void StammdatenCLHEinlesen(const QString& aFile);
