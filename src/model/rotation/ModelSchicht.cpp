/*
 * Implements the entry list's end and index lookups and the duty shift: adding an entry appends it
 * and widens the shift's span, and the queries (legs, layover, night stop, type, deadhead time,
 * fit of a new entry) read only the entries held, in list order.
 */
#include "ModelSchicht.h"

#include "DutyType.h"
#include "ModelProfil.h"

#include <stdexcept>

// ---- TFlugList ----

TFlugbuchitem* TFlugList::FirstFlug() const
{
    return FItems.isEmpty() ? nullptr : FItems.first();
}

TFlugbuchitem* TFlugList::LastFlug() const
{
    return FItems.isEmpty() ? nullptr : FItems.last();
}

TFlugbuchitem* TFlugList::GetFlug(int idx) const
{
    if (idx < 0)
        throw std::out_of_range("Argument out of range");
    return idx < Count() ? FItems.at(idx) : nullptr;
}

// ---- TBaseSchicht ----

// The span starts unset (both ends 0), so that the first entry added sets it.
TBaseSchicht::TBaseSchicht() : FDatum(std::make_unique<TBasetime>()) {}

TBaseSchicht::~TBaseSchicht()
{
    Clear();
}

void TBaseSchicht::SetDatum(TBasetime* aDatum)
{
    if (aDatum != FDatum.get())
        FDatum.reset(aDatum);
}

bool TBaseSchicht::Add(TFlugbuchitem* aFlug)
{
    const bool result = TFlugList::Add(aFlug);
    const TDateTime start = aFlug->Plan()->UTCStart();
    // A start of 0 means unset, so the first entry's planned start is taken even though it is
    // larger; after that the start only moves earlier.
    if (FDatum->UTCStart() == 0)
        FDatum->SetUTCStart(start);
    if (start < FDatum->UTCStart())
        FDatum->SetUTCStart(start);
    // The end also starts at 0, so the first entry's current end exceeds it and is taken; later
    // entries only move it later.
    const TDateTime ende = aFlug->Aktuell()->UTCEnde();
    if (FDatum->UTCEnde() < ende)
        FDatum->SetUTCEnde(ende);
    return result;
}

int TBaseSchicht::Legs() const
{
    int n = 0;
    for (const TFlugbuchitem* f : FItems)
        if (!f->Layover && !f->StandbyAirport)
            ++n;
    return n;
}

bool TBaseSchicht::Layover() const
{
    const TFlugbuchitem* f = FirstFlug();
    return f && f->Layover;
}

QString TBaseSchicht::Nightstop() const
{
    const TFlugbuchitem* f = LastFlug();
    if (!f || f->Nach() == AktHomebase)
        return QString();
    return f->Nach();
}

int TBaseSchicht::GetTyp() const
{
    // The loop stops at the first entry whose type is not 1, so a shift of types 1, 5, 3 reports
    // 5.
    for (const TFlugbuchitem* f : FItems)
        if (f->Typ != DutyType::Flug)
            return f->Typ;
    return 1;
}

TDateTime TBaseSchicht::DHTime() const
{
    TDateTime sum = 0;
    for (const TFlugbuchitem* f : FItems)
        if (f->DH)
            sum += f->Flugzeit();
    return sum;
}

bool TBaseSchicht::CanAddtoSchicht(const TFlugbuchitem* aFlug) const
{
    if (FItems.isEmpty())
        return true;
    for (const TFlugbuchitem* e : FItems)
        if (aFlug->isSameSchicht(e))
            return true;
    return false;
}
