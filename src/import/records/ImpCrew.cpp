/*
 * Keeps crews sorted by planned UTC start through binary-search insertion, and finds a flight's
 * crew by scanning in that order, so the last crew that qualifies wins.
 */
#include "ImpCrew.h"

#include <algorithm>

void TImpCrewList::Add(std::unique_ptr<TImpCrew> aCrew)
{
    const TDateTime start = aCrew->Plan()->UTCStart();
    // upper_bound puts a crew after any with an equal start, so equal starts keep the order they
    // were added in.
    const auto pos = std::upper_bound(FItems.begin(), FItems.end(), start,
                                      [](TDateTime s, const auto& c) { return s < c->Plan()->UTCStart(); });
    FItems.insert(pos, std::move(aCrew));
}

TImpCrew* TImpCrewList::GetCrews(const TFlugbuchitem* aFlug) const
{
    if (!aFlug)
        return nullptr;
    const TBasetime* plan = aFlug->Plan();
    TImpCrew* match = nullptr;
    TImpCrew* fallback = nullptr;
    for (const auto& c : FItems) {
        // Crews starting after the flight are skipped; later fitting crews overwrite earlier ones
        // in match and fallback.
        if (c->Plan()->UTCStart() > plan->UTCStart())
            continue;
        const bool gleicherFlug = c->FlugNr() == aFlug->FlugNr() && c->Von() == aFlug->Von() &&
                                  c->Plan()->UTCStartdatum() == plan->UTCStartdatum();
        if (!gleicherFlug)
            fallback = c.get();
        else if (aFlug->Typ != 1 || c->Nach() == aFlug->Nach())
            match = c.get();
    }
    if (match)
        return match;
    // The crew of another leg is taken only for a type 1 flight that is no deadhead.
    return aFlug->Typ == 1 && !aFlug->DH ? fallback : nullptr;
}
