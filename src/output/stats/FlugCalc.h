#pragma once
// The career totals per aircraft type ("Gesamtauswertung"): one TFlugGes per
// displayed type, row 0 "Gesamt" over all types, and two rows without a type
// (shown "N.N.") for entries whose type has no row of its own. The start values
// of the settings seed row 0. Entries come in logbook order (day, leg) and are
// normalised against the one before; each entry is added by Add.

#include "DateTime.h"
#include "FlugGes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFlugbuchitem;

// The totals before the first logbook entry (settings section Start): hours
// with fractions, landings as counts.
struct TStartwerte {
    double Flugstd = 0;
    double NachtFlugstd = 0;
    double PIC = 0;
    double Sim = 0;
    int Landungen = 0;
    int NachtLand = 0;
    int LVO = 0;
    // The values of the settings (main thread).
    static TStartwerte FromSettings();
};

// Night minutes of a leg and whether it landed at night. The totals' worker may
// call it from two threads at once.
using TNachtRechner = std::function<double(const TFlugbuchitem& aFlug, bool& aNachtLandung)>;

// What a scan found, in the order the page shows it.
struct TFlugCalcErgebnis {
    std::vector<TFlugGes> FlugSt;  // row 0 "Gesamt", type rows, two rows without type
    double JahrFlug = 0;           // block minutes of the current calendar year
    int Lauf = 0;                  // entries read (skipped ones included)
    int Ges = 0;                   // entries to read
    int Fehler = 0;                // entries that could not be read or added
    QString ErsterFehler;          // the cause of the first of them
    bool Abgebrochen = false;      // stopped before the end (database closed)
};

class TFlugCalc {
public:
    // aMusterCodes: the distinct type codes of the logbook's flights and
    // simulator duties; aToday: the day the windows count from.
    TFlugCalc(const QStringList& aMusterCodes, const TStartwerte& aStart, TDateTime aToday, TNachtRechner aNacht = {});

    // Adds one entry (normalised already). Deadheads, layover and
    // standby-at-the-airport entries, entries after today and planned entries
    // without actual times after today add nothing.
    void Add(const TFlugbuchitem& aFlug);
    // The night time of an entry worked out beforehand (elsewhere, by the night
    // calculation of this scan): whether Add needs it for the entry, and Add
    // with it, adding as Add would.
    bool RechnetNacht(const TFlugbuchitem& aFlug) const;
    void Add(const TFlugbuchitem& aFlug, double aNacht, bool aNachtLandung);
    const TNachtRechner& Nacht() const { return FNacht; }
    // The row of the entry's displayed type; the first row without type when
    // the type has none.
    int GetMusterIndex(const QString& aMusterCode) const;

    TFlugCalcErgebnis& Ergebnis() { return FErgebnis; }
    const TFlugCalcErgebnis& Ergebnis() const { return FErgebnis; }

private:
    void AddTo(TFlugGes& aRow, double aMinuten, const TFlugbuchitem& aFlug, TDateTime aTag, double aNacht, bool aNLand,
               double aKm);
    // The landing day in every row of the group (a group with its own landing list: this row only).
    void AddLDGGruppe(int aRow, TDateTime aTag, int aLandungen);

    TFlugCalcErgebnis FErgebnis;
    TNachtRechner FNacht;
    TDateTime FToday = 0;
    TDateTime FLimit12 = 0;  // the first day of the current month a year earlier
    TDateTime FLimit90 = 0;  // today minus 90 days
    TDateTime FJahrVon = 0;  // 1 January of this year
};

// The distance in earth circumnavigations ("Erdumrundungen"), "%8.3f" with the decimal comma.
QString Erdumrundungen(double aKilometer);
// "h:mm" as entered in the start values: trimmed, hours before the first colon,
// minutes after it; text that is no number gives 0.
int HHMMToMinuten(const QString& aText);
