#pragma once
// What the logbook rows stored before a day add to a printout's running totals,
// summed from the stored values without making an entry of each row, and kept
// per month in the logbook itself (flugdatsumme): the logbook printout of one
// year costs the same whatever years lie before it.
//
// A month's sums are kept by kind of row (flight, flight with "SB", simulator,
// other, each also as layover), so that every selection takes them. Triggers on
// flugdat open a month (flugdatoffen, its sums deleted) when a row of it is
// written that adds anything; the rebuild makes the open months' sums again in
// its transaction. A month without sums is summed from its rows.

#include <QSqlDatabase>
#include <QString>
#include <vector>

// The entries the printout selects: its boxes, and whether the current profile
// is one of LH or LCAG (whose flights numbered with "SB" are standby duties).
struct TFlugdatAuswahl {
    bool Flug = true;   // type 1
    bool Sim = true;    // type 3
    bool Rest = false;  // every other type, and layover entries
    bool DH = true;     // deadhead entries (printed, never counted)
    bool LHorLCAG = false;
};

// The sums of the counted entries, and the rows left out.
struct TFlugdatVortrag {
    qint64 Minuten = 0;  // block minutes
    qint64 Landungen = 0;
    qint64 LVO = 0;
    qint64 PIC = 0;  // minutes
    // Rows whose stored values the sum cannot vouch for: to be read as entries.
    std::vector<qint64> Einzeln;
};

// The rows of flugdat stored before aAbTag ("yyyy-MM-dd"; the rows from it to
// aBisTag are left to the caller, later ones add nothing) summed as
// TDataPriv::ReadFlug makes them entries and the printout counts them: a
// selected entry that is no deadhead adds its landings, LVO, PIC minutes and
// the minutes of the time of day of its block time (a flight, training flight
// or simulator duty from IstAb to IstAn, over midnight when IstAn is earlier,
// none without IstAb or with both the same; a simulator duty within 299
// seconds of 4 hours counts 4 hours; none for a layover or, with LHorLCAG, a
// flight whose number holds "SB"). A row is not summed but named in Einzeln
// when a value it needs is not in the form this program writes it (a day
// "yyyy-MM-dd" from 1900-01-03 on, whole numbers, times "hh:mm:ss", flight
// number and designation in printable ASCII), and when it is a flight with a
// block time planned over a whole day (whose actual times are not read). A row
// with its day in another form is named wherever it is stored. Throws
// EDatabaseError.
//
// The months before aAbTag are found through the day's index and taken from
// their kept sums where they have them; the rows of other day forms through
// an index of their own.
TFlugdatVortrag FlugdatVortrag(const QSqlDatabase& aDb, const QString& aAbTag, const QString& aBisTag,
                               const TFlugdatAuswahl& aAuswahl);

// Makes the sums of every open month whose rows are all in the stored form and
// closes it; a month with another row stays open. Part of the caller's
// transaction. Throws EDatabaseError.
void FlugdatSummenAuffrischen(const QSqlDatabase& aDb);

// Creates the month sums' tables, the triggers and the index of other day
// forms where missing; aNeu (or a table or trigger missing): makes every
// month's sums anew from flugdat. Nothing for a flugdat without the columns
// summed. Part of the caller's transaction. Throws EDatabaseError.
void FlugdatSummenAnlegen(const QSqlDatabase& aDb, bool aNeu);
