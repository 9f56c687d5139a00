#pragma once
// One leg of the airline's landing report.

#include "DateTime.h"

#include <QString>
#include <functional>
#include <memory>

class TFlugbuchitem;

// Loads a stored leg by flight number, departure code and date; nullptr when
// there is none. The caller owns what it returns.
using TTryLoadFlugFunc = std::function<TFlugbuchitem*(const QString& FlugNr, const QString& Von, TDateTime Datum)>;

// Who landed the leg.
enum class TLandby { NV, FO, SFO, PIC };

class TLLEG {
public:
    TLLEG();
    virtual ~TLLEG();
    TLLEG(const TLLEG&) = delete;
    TLLEG& operator=(const TLLEG&) = delete;

    // Empty report: no times (-1), no day, no texts, nobody landed.
    void Reset();
    // A flight number, a date of the month and a day are given.
    bool isOK() const;

    // The stored leg the report applies to; owned. Setting it frees the one held.
    TFlugbuchitem* Flug() const { return FFlug.get(); }
    void SetFlug(TFlugbuchitem* Value);
    // Loads the stored leg and applies the report to it (times, registration,
    // landings, PIC time). False when the report is incomplete or the leg is not
    // stored. The caller saves the leg.
    bool PrepareFlug(const TTryLoadFlugFunc& Loader);

    QString FlugNr;        // flight number
    QString Von;           // departure airport code
    int Tag = 0;           // day of month of the leg
    TDateTime FlOUT = -1;  // actual OUT, UTC time of day; -1 = none
    TDateTime FlIN = -1;   // actual IN, UTC time of day; -1 = none
    QString KZ;            // aircraft registration
    TLandby Landby = TLandby::NV;
    int Gelandet = 0;     // landings of the user; 0 = not given
    TDateTime Datum = 0;  // a date in the month of the report
    bool LVO = false;     // low-visibility operation
    bool neu = false;     // created by an import

private:
    std::unique_ptr<TFlugbuchitem> FFlug;
};
