#pragma once
// The airline's BDFL duty list ("bdfl*.txt"): the crew member's period and staff
// number, the rotations with their legs and the other duty events (standby,
// office, leave), one record per line cut at its colons.
//
// A rotation day comes as two lines of three fields: an undated line whose third
// field holds a 12-character info block per leg (leg code, airline designator,
// flight number), then the dated line whose third field holds the flight blocks
// "DEP hhmm hhmm ARR" (UTC), one every 12 characters, each sharing its arrival
// with the next block's departure. A line of more than nine fields is a day of
// up to two duty events (code, place and UTC times each); an event without times
// covers its local day. The period line gives the year of the day texts that
// follow and the period no stored duty leaves (TImportResult::Zeitraum).

#include "Importer.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TBDFL : public IImporter {
public:
    // A ".txt" file whose name begins with "bdfl" (any case).
    bool Erkennt(const QString& aFile) const override;
    // Reads the file (see Lese); a file without any duty raises EImportError
    // naming it and saying that a BDFL list was expected.
    void Einlesen(const QString& aFile, TImportResult& aResult) override;

    // Reads a duty list from its bytes (UTF-8 or UTF-16 by byte-order mark,
    // strict UTF-8, else Windows-1252) into aResult, in file order. A day text
    // that names no real day raises EImportError with the file aName (when
    // given), the line and the date routine's text; so does a period line whose
    // days lie outside the logbook's years (IstImportTag) or run backwards,
    // and a day text before any period line. A duty whose blocks give no
    // airport code, no flight number or control characters is skipped and its
    // cause added to Uebersprungen.
    static void Lese(const QByteArray& aBytes, TImportResult& aResult, const QString& aName = QString());

    // The planned span of an event on day aTag from its times field (start in
    // characters 2 to 5, end in 7 to 10, "hhmm" UTC): without a start from the
    // beginning, without an end to the end of the local day aTag.
    static std::unique_ptr<TBasetime> Planzeit(const QString& aZeiten, TDateTime aTag);
};
