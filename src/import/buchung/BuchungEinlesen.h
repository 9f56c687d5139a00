#pragma once
// Passenger bookings of one flight from a text printout of the reservation
// system ("Buch*.txt"), stored as the booking of the flight already in the
// logbook. Two layouts exist: "BO" with the seats per cabin and running
// booked totals on "T/B" lines, and "BOP" with one row per booking class.
//
// The header line "BO[P] <flight number>/<date>/<departure>..." names the
// flight; the date is read against a reference date (day and month alone take
// its year). Booking classes F; C D I J P R Z; E G N; B H K L M Q S T U V W X Y
// count to first, business, premium economy and economy class.

#include "DateTime.h"
#include "ModelBuchung.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// What one printout holds.
struct TBuchungsDruck {
    enum TLayout { Keins, BO, BOP };
    TLayout Layout = Keins;
    QString FlugNr;       // upper case, without blanks
    TDateTime Datum = 0;  // 0 when the header names none
    QString Von;          // departure, three characters
    std::unique_ptr<TBuchung> Buchung = std::make_unique<TBuchung>();
    // The layout's reader ran to its end; a BO printout also needs booked
    // passengers for it.
    bool Gelesen = false;
};

// The lines of a printout's bytes: decoded by byte-order mark, else as UTF-8,
// else as Windows-1252; split at CR LF, LF or CR.
QStringList BuchungZeilen(const QByteArray& aBytes);

// Reads a printout; nothing is stored. A header date that is no day raises
// EImportError naming the file aName (when given), the line and the date
// routine's text; so does a count of seats or passengers below 0. The
// printout ends at the next header line: a file holding it twice counts it
// once.
TBuchungsDruck BuchungLesen(const QByteArray& aBytes, TDateTime aRefDate, const QString& aName = QString());

// Puts the booking into the stored flight with the printout's flight number,
// departure and shift date and saves it. False, with nothing changed, when
// the logbook holds no such flight. Database errors reach the caller.
bool BuchungSpeichern(const TBuchungsDruck& aDruck);

// Reads the file and stores what it read (a BO printout only with booked
// passengers). The result is what the reader gave (TBuchungsDruck::Gelesen),
// whether the flight was found or not. A file that cannot be read raises
// EInOutError; one without a printout's header line raises EImportError
// naming the file and what was expected.
bool BuchungEinlesen(const QString& aFile, TDateTime aRefDate);
