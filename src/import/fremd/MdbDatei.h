#pragma once
// Access databases (.mdb, Jet 3 and 4) of other logbook programs, read with
// the tools of mdbtools (mdb-tables, mdb-export; package mdbtools) in a process
// of their own: a damaged file that makes the library crash ends that process,
// not the program. The names of the tables and the rows of the tables a
// foreign logbook needs become a TFremdDatenbank. Nothing is ever written.

#include "FremdDatenbank.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The tables of the file and the rows of those FremdTabellen names.
// EImportError naming the file when it cannot be read as a database.
TFremdDatenbank MdbLese(const QString& aFile);
// The same from the bytes of a file (written to a temporary file first).
TFremdDatenbank MdbLeseAus(const QByteArray& aBytes);

// The rows of a table as mdb-export writes it: comma-separated, a header row
// of the field names, texts in double quotes (a quote doubled inside), dates
// "yyyy-mm-dd hh:mm:ss" in quotes (they become TDateTime), an empty field
// without quotes is null (left out). EImportError for a field that is not
// closed or a row longer than the header.
QList<TFremdZeile> FremdCsvZeilen(const QByteArray& aCsv);
