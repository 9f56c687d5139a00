/*
 * Applies one leg of a landing report to a stored logbook leg. PrepareFlug checks the report and
 * builds the day from Datum's year and month and from Tag. The loader then finds the leg by flight
 * number, departure and that day, and the leg is kept in FFlug. Its times, registration, PIC
 * minutes and landings are then overwritten, and the caller saves the leg.
 */
#include "ModelLLEG.h"

#include "CommonUtils.h"
#include "Flugbuchitem.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"

TLLEG::TLLEG()
{
    Reset();
}

TLLEG::~TLLEG() = default;

void TLLEG::SetFlug(TFlugbuchitem* Value)
{
    // Passing the pointer already held would free the leg that is still in use, so the same
    // pointer is ignored.
    if (Value != FFlug.get())
        FFlug.reset(Value);
}

bool TLLEG::PrepareFlug(const TTryLoadFlugFunc& Loader)
{
    if (!isOK() || !Loader)
        return false;
    TDateTime day = 0;
    // A day that the report's month does not have finds no leg.
    if (!TryEncodeDate(YearOf(Datum), MonthOf(Datum), Tag, day))
        return false;
    SetFlug(Loader(FlugNr, Von, day));
    TFlugbuchitem* leg = Flug();
    if (!leg)
        return false;

    if (FlOUT > -1) {
        leg->Ist()->SetUTCStartzeit(FlOUT);
        leg->IstOhneAb = false;
    }
    if (FlIN > -1)
        leg->Ist()->SetUTCEndzeit(FlIN);
    // A leg still without its take-off keeps its span at the landing.
    if (leg->IstOhneAb)
        leg->Ist()->SetUTCStart(leg->Ist()->UTCEnde());

    // A report without registration leaves the stored one.
    if (leg->DH || IsLHKabine()) {
        if (!KZ.isEmpty())
            leg->KZ = KZ;
        leg->PIC = 0;
        leg->LVO = false;
        return true;
    }
    // Only the last two characters are kept, so "D-ABCD" is stored as "CD".
    if (!KZ.isEmpty())
        leg->KZ = KZ.right(2);
    leg->LVO = LVO;
    const bool captain = IsCPT();
    // Flugzeit is in days: 0.0625 days times 1440 minutes gives 90 PIC minutes.
    if (captain)
        leg->PIC = static_cast<int>(RoundHalfEven(leg->Flugzeit() * MinsPerDay));
    // A negative count stores 0. A count of 0 falls back to Landby, so SFO and NV always give 0
    // landings.
    if (Gelandet != 0)
        leg->Gelandet = Gelandet < 0 ? 0 : Gelandet;
    else if ((Landby == TLandby::PIC && captain) || (Landby == TLandby::FO && !captain))
        leg->Gelandet = 1;
    else
        leg->Gelandet = 0;
    return true;
}

void TLLEG::Reset()
{
    FlOUT = -1;
    FlIN = -1;
    Tag = 0;
    FlugNr.clear();
    Von.clear();
    KZ.clear();
    Datum = 0;
    Landby = TLandby::NV;
    Gelandet = 0;
    LVO = false;
    neu = false;
}

bool TLLEG::isOK() const
{
    return !FlugNr.isEmpty() && Datum != 0 && Tag != 0;
}
