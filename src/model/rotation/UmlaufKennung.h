#pragma once
// What names a stored rotation for as long as it is stored: its UTC start and
// its kind. A rotation list is read anew whenever the duty plan reloads, and
// every rotation of the old list goes with it; a window that remembers a
// rotation past that keeps its identity and looks the rotation up again when
// it needs it.

#include "DateTime.h"

#include <memory>

class TBaseUmlObj;
class TUmlObj;
class TUmlaufList;

struct TUmlaufKennung {
    TDateTime UTCStart = 0;
    int Typ = 0;

    // The identity of aUml; empty for nullptr.
    static TUmlaufKennung Von(const TBaseUmlObj* aUml);
    // No rotation named.
    bool Leer() const { return UTCStart == 0; }
    // aUml has this start (to the second) and kind.
    bool Passt(const TBaseUmlObj& aUml) const;
    // The first rotation of the list with this identity; nullptr when none.
    TUmlObj* In(const TUmlaufList& aListe) const;
    // The stored rotation read anew, owned by the caller; nullptr when it is
    // empty or no longer stored. Errors of the store reach the caller.
    std::unique_ptr<TUmlObj> Laden() const;

    bool operator==(const TUmlaufKennung& aOther) const;
};
