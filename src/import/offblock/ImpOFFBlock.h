#pragma once
// The text export of an OFF-block (flight times) application ("OFF*.txt"): one
// record per flight with date, duty, flight number, airports, block times,
// stops, aircraft, info texts and crew.
//
// Lines are trimmed and joined with a TAB between them until a line holding the
// pilcrow "¶" completes a record; text after the last pilcrow is no record.
// A record's fields are cut at TAB: date, duty, flight number, departure,
// destination, OFF and ON block times, stops, registration, aircraft type, then
// info texts, the crew list (members "Fkt;id;first name;surname" separated by
// "|") and the field that holds the pilcrow. Records of fewer than 11 fields
// are skipped.
//
// The records are read as they stand; they are not completed into logbook
// entries and the import stores nothing of them.

#include "Importer.h"

#include <QByteArray>
#include <QString>

class TImpOFFBlock : public IImporter {
public:
    // A ".txt" file whose name begins with "OFF" (any case).
    bool Erkennt(const QString& aFile) const override;
    void Einlesen(const QString& aFile, TImportResult& aResult) override;

    // The records of the bytes (UTF-8 or UTF-16 by byte-order mark, strict
    // UTF-8, else Windows-1252) into aResult.Flights with their raw texts, and
    // per record its crew into aResult.Crews, in file order.
    static void Lese(const QByteArray& aBytes, TImportResult& aResult);

    // The main window's command for one file: reads it and tells how many
    // flights it read and that nothing was taken into the logbook (caption
    // "OFFBlock"). A file that cannot be read, or holds no record, raises
    // EImportError naming it.
    static void Import(const QString& aFile);
};
