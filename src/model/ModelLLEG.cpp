/*
 * Reset empties a TLLEG, and isOK accepts it once FlugNr is non-empty and Datum and Tag are
 * nonzero.
 */
#include "ModelLLEG.h"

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
