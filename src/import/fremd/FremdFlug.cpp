/*
 * Runs one foreign row through the checks all readers share, in a fixed order: the day first, then
 * the home-base substitution, then the airport-code test on departure and destination. It returns
 * the first reason found.
 */
#include "FremdFlug.h"

#include "Datumsbereich.h"
#include "ImpFlug.h"
#include "Ortscode.h"

TFremdMangel FremdFlugPruefen(TFremdFlug& aFlug, int* aOrteErsetzt, QString* aOrt)
{
    if (!IstImportTag(aFlug.Datum))
        return TFremdMangel::Datum;
    // The counter grows only when OrtAufHeimatbasis reports a replacement and a counter was given.
    if (OrtAufHeimatbasis(aFlug.Typ, aFlug.Datum, aFlug.Von, aFlug.Nach) && aOrteErsetzt)
        ++*aOrteErsetzt;
    for (const QString& ort : {aFlug.Von, aFlug.Nach}) {
        if (!ort.isEmpty() && !IstOrtCode(ort)) {
            if (aOrt)
                *aOrt = ort;
            return TFremdMangel::Ort;
        }
    }
    return TFremdMangel::Keiner;
}
