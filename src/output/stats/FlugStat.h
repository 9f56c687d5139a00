#pragma once
// The records the monthly and yearly statistics add up in: one bucket per month
// or year, night stops per place and flights per destination or registration.
// Times are minutes as floating-point numbers; dates are whole days, 0 for none.
// The per-type totals record TFlugGes lives with the landing groups in the model
// (FlugGes.h), since the start-page landing notices share it.

#include "DateTime.h"
#include "Flugbuchitem.h"

#include <QString>
#include <vector>

// The figures of one calendar month (Monat 1..12) or one calendar year (Monat 0:
// set the date, then Monat to 0).
class TFlugStat {
public:
    TDateTime Date() const { return FDate; }
    // Stores the date and takes month and year from it. The date 0 (30.12.1899)
    // gives month 12 of 1899, which no logbook date matches.
    void SetDate(TDateTime aDate);

    // Every figure 0, the date 0, the type empty.
    void Clear();
    // Adds one logbook entry: a month bucket its share of that month, a year
    // bucket the sum of its shares of the months of that year. Landings count in
    // the month (year) the entry ends in, flights and lost nights in the month
    // (year) of its shift date.
    void AddFlugData(TFlugbuchitem& aItem);
    // The entry's pay values as AddFlugData counts them (BZW68 from the
    // estimated block time), worked out once for all the buckets it goes into.
    struct TWerte {
        double BZW = 0;
        double BZW68 = 0;
        double LZW = 0;
        double Flugzeit = 0;  // the entry's block time (days)
        // Every value above a number: a month with no share adds nothing then.
        bool Endlich = true;
        TFlugbuchitem::TMonatsAnteile Monate;
    };
    static TWerte Werte(TFlugbuchitem& aItem);
    // The same with the entry's values given; the profile of the entry must
    // still be the one they were worked out under.
    void AddFlugData(TFlugbuchitem& aItem, const TWerte& aWerte);
    // Adds the counts and times of another bucket (not Nachtzeit).
    void AddValues(const TFlugStat& aOther);
    // Average block minutes of a flight, simulator excluded; only asked when
    // AnzFluege is not 0.
    double Durchschnitt() const;
    bool isSameJahr(TDateTime aDate) const;
    // Same year and month as the bucket's date.
    bool isSameDate(TDateTime aDate) const;
    // A lost night ("verlorene Nacht"): the entry, in home-base local time,
    // starts or ends strictly between 01:00 and 04:00 of its end date or covers
    // that whole stretch. Never for a layover entry.
    static bool DurchdieNacht(const TFlugbuchitem& aItem);

    int Landung = 0;
    int AnzFluege = 0;     // legs of duty type 1
    double Flugzeit = 0;   // block minutes, simulator included
    double Pic = 0;        // minutes as pilot in command
    double BZW = 0;        // pay value BZW
    double BZW68 = 0;      // pay value BZW68
    double LZW = 0;        // pay value LZW (shown as "LSW")
    double Simtime = 0;    // simulator minutes
    int LVO = 0;           // entries with the low-visibility flag, in the month of their landing
    int DH = 0;            // deadhead entries
    double Nachtzeit = 0;  // not filled
    int AnzNaechte = 0;    // lost nights ("verlorene Nächte")
    int Monat = 0;         // 1..12, 0 for a year bucket
    int Jahr = 0;
    QString Muster;  // not used by the statistics

private:
    // The share steps of one month m (1..12, relative to the entry's year).
    void AddMonatsAnteil(const TFlugbuchitem& aItem, int aMonat, const TWerte& aWerte);

    TDateTime FDate = 0;
    // Year and month of FDate (0 is 30.12.1899), asked for every entry.
    int FDatumJahr = 1899;
    int FDatumMonat = 12;
};

// Night stops at one place: slot 0 the whole period, slot k the k-th month of it.
class TNsSt {
public:
    // aAnzMonat + 1 slots, all 0.
    explicit TNsSt(int aAnzMonat);
    // The index is not checked.
    int GetOrt(int aIndex) const { return FNs[static_cast<size_t>(aIndex)]; }
    void SetOrt(int aIndex, int aValue) { FNs[static_cast<size_t>(aIndex)] = aValue; }
    int Count() const { return static_cast<int>(FNs.size()); }

    std::vector<int> FNs;
};

// Flights and landings to one destination, or with one registration.
struct TFluegeST {
    QString Nach;  // destination code or registration
    int Anz = 0;   // flights
    int Ldg = 0;   // landings
};
