#pragma once
// What the logbook rows stored before a day add to a printout's running totals,
// summed in one pass over the stored values without making an entry of each row:
// the logbook printout of one year costs the same whatever years lie before it.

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
TFlugdatVortrag FlugdatVortrag(const QSqlDatabase& aDb, const QString& aAbTag, const QString& aBisTag,
                               const TFlugdatAuswahl& aAuswahl);
