/*
 * Keeps the fonts in a map keyed by id that owns them; the category calls go through Find, so an
 * unknown id gives -1 or changes nothing.
 */
#include "ImpFontList.h"

TImpFontSpec* TImpFontList::Add(std::unique_ptr<TImpFontSpec> aFont)
{
    // aFont must not be null, since its id is read before the move; operator[] makes an empty slot
    // for a new id, and the assignment frees any font the slot held.
    auto& slot = FItems[aFont->id];
    slot = std::move(aFont);
    return slot.get();
}

TImpFontSpec* TImpFontList::Find(int aId) const
{
    const auto it = FItems.find(aId);
    return it == FItems.end() ? nullptr : it->second.get();
}

int TImpFontList::GetCategorie(int aId) const
{
    const TImpFontSpec* f = Find(aId);
    return f ? f->category : -1;
}

void TImpFontList::SetCategorie(int aId, int aValue)
{
    if (TImpFontSpec* f = Find(aId))
        f->category = aValue;
}
