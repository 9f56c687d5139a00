#pragma once
// The logbook rows one after the other, for writers that take every row of
// flugdat as it is stored (the text export).

#include "DateTime.h"

#include <QString>
#include <QVariant>
#include <functional>

class TDataPriv;
class TFlugbuchitem;

// One flugdat row: the entry as TDataPriv::ReadFlug gives it, and the values a
// writer takes as they are stored (times null when the column is).
struct TFlugdatZeile {
    TDateTime Tag = 0;
    int Typ = 0;
    QString UmlNr;
    QVariant Ab, An, IstAb, IstAn;
    QString Nach;
    QString KZ;
    int PIC = 0;
    const TFlugbuchitem* Flug = nullptr;
};

// Every flugdat row in the order of Tag, then Leg, one at a time; errors of the
// query and of aZeile reach the caller.
void ForEachFlugdat(TDataPriv& aPriv, const std::function<void(const TFlugdatZeile&)>& aZeile);
