#pragma once
// Landing reports ("LLEG"): actual times, registration and landing data of one
// flown leg, put into the matching flight of the logbook.
//
// A report arrives as a text page saved from the crew portal (the key layout,
// the DATALINK layout or the LLEG layout, told apart by the first line) or as
// a JSON document of the crew API (by the extension ".json"). Text reports
// saved as "LLEG" + yymmdd + "_" + flight number + "_" + departure + ".txt"
// take flight number, date and departure from the name where the text does not
// give them.

#include "ModelLLEG.h"

#include <QString>
#include <memory>

// Reads a report of any layout into a record; nothing is stored. Times the
// report does not give, or gives unreadably, stay -1; 00:00 is a time. A text
// report that breaks a conversion gives a cleared record (not usable); a JSON
// report that is no landing report, or holds a time that is no ISO 8601 text,
// raises EImportError. A file that cannot be read raises EImportError.
std::unique_ptr<TLLEG> LLEGLesen(const QString& aFile);
// The same for a report held in memory: aBytes as the file holds them, aName the
// file's name (it picks the JSON reader and may give flight number, date and
// departure).
std::unique_ptr<TLLEG> LLEGLesenDaten(const QByteArray& aBytes, const QString& aName);

// Reads the report and applies it to the stored flight with its flight number,
// departure and date. True when a flight took it; a report for a flight that
// is not in the logbook, or a crew-API document that names none, changes
// nothing and says nothing. A text that names no flight or gives none of a
// report's values (times, registration, landing, low visibility: an empty or
// a foreign file) raises EImportError naming the file and what was expected. Errors of LLEGLesen and of the database
// reach the caller.
bool LLEGEinlesen(const QString& aFile);
