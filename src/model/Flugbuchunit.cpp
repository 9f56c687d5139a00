/*
 * Copies the base duty's values, then a leg's flags only when Source is another TFlug other than
 * this object.
 */
#include "Flugbuchunit.h"

void TFlug::Assign(const TEinsatz* Source)
{
    TEinsatz::Assign(Source);
    const auto* f = dynamic_cast<const TFlug*>(Source);
    if (!f || f == this)
        return;
    Bez = f->Bez;
    DH = f->DH;
    ACChange = f->ACChange;
    Nightstop = f->Nightstop;
    Layover = f->Layover;
    StandbyAirport = f->StandbyAirport;
}
