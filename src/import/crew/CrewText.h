#pragma once
// The crew lists of flights as text: the crew system's printout in its table
// layout (first line "BCRL": "t" table, "r" row and "f" field lines) or its
// column layout (a "BCIL" header line per flight, an "FKT" line opening the
// members, one member per line, TAB-separated or in fixed columns), and the
// simulator crew text ("SIMCR" header, one TAB-separated member per line).
//
// The readers fill crews into a TImportResult and write nothing; the crew
// writer (CrewSpeichern) stores them. A flight header without readable flight
// number or date starts no crew and is counted as skipped.

#include "DateTime.h"
#include "Importer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a crew file's bytes: byte-order mark, UTF-8, else Windows-1252;
// lines end with LF or CR LF.
QString CrewTextDecode(const QByteArray& aBytes);
// The lines of a text, without their line ends.
QStringList CrewTextZeilen(const QString& aText);

// A crew-list text in either printout layout; dates without a year, or with
// two digits, are read against aHeute.
void CrewTextLesen(const QString& aText, TDateTime aHeute, TImportResult& aResult);
void BCILTextLesen(const QStringList& aZeilen, TDateTime aHeute, TImportResult& aResult);
void BCRLTextLesen(const QStringList& aZeilen, TDateTime aHeute, TImportResult& aResult);
// A simulator crew text.
void SimCrewLesen(const QString& aText, TDateTime aHeute, TImportResult& aResult);

// The same from a file; a file that cannot be read raises EImportError naming it.
void CrewTextEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult);
void SimCrewEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult);
// The bytes of a crew file; raises EImportError naming the file and the cause.
QByteArray CrewDateiLesen(const QString& aFile);

// A date text of a crew list; 0 when it is none.
TDateTime CrewDatum(const QString& aText, TDateTime aHeute);
