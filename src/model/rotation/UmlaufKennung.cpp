/*
 * Builds and compares rotation identities, always comparing starts rounded to the second, and
 * reads a rotation back by splitting its start into day and time of day.
 */
#include "UmlaufKennung.h"

#include "ModelBaseTime.h"
#include "ModelUmlauf.h"

#include <cmath>

TUmlaufKennung TUmlaufKennung::Von(const TBaseUmlObj* aUml)
{
    if (!aUml)
        return {};
    return {aUml->Datum()->UTCStart(), aUml->Typ};
}

bool TUmlaufKennung::Passt(const TBaseUmlObj& aUml) const
{
    return !Leer() && aUml.Typ == Typ && RoundToSecond(aUml.Datum()->UTCStart()) == RoundToSecond(UTCStart);
}

TUmlObj* TUmlaufKennung::In(const TUmlaufList& aListe) const
{
    for (TUmlObj* u : aListe.Items())
        if (u && Passt(*u))
            return u;
    return nullptr;
}

std::unique_ptr<TUmlObj> TUmlaufKennung::Laden() const
{
    if (Leer())
        return nullptr;
    const TDateTime start = RoundToSecond(UTCStart);
    // Example: a start of 45000.75 gives day 45000 and time of day 0.75, the two values the
    // stored-row lookup takes.
    const TDateTime tag = std::floor(start);
    auto uml = std::make_unique<TUmlObj>(tag, start - tag, 0);
    if (!Passt(*uml))
        return nullptr;
    return uml;
}

bool TUmlaufKennung::operator==(const TUmlaufKennung& aOther) const
{
    // Two empty identities are equal whatever their Typ; an empty one never equals a non-empty
    // one.
    if (Leer() || aOther.Leer())
        return Leer() == aOther.Leer();
    return Typ == aOther.Typ && RoundToSecond(UTCStart) == RoundToSecond(aOther.UTCStart);
}
