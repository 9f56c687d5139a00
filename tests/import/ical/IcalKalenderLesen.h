#pragma once
// The roster's events as the read took them before it went event by event:
// every event of a whole calendar made into a record, the records in order of
// their start classified, and what was kept in order of its start. The tests
// and the fuzz target compare the read with it.

#include "ICALEinlesen.h"
#include "ModelBaseTime.h"
#include "VCalendar.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarv::test {

// The kept records of aCal; aOhne counts the events without a start.
inline std::vector<std::unique_ptr<TIcalFlug>> IcalKalenderLesen(const TVCalendar& aCal, int& aOhne)
{
    std::vector<std::unique_ptr<TIcalFlug>> gelesen;
    aOhne = 0;
    for (int n = 0; n < aCal.Count(); ++n) {
        const TVCalEntity* e = aCal.GetCalEntityByItemIndex(n);
        if (!e->VDtStart.IsSet()) {
            ++aOhne;
            continue;
        }
        auto f = std::make_unique<TIcalFlug>();
        f->SDuty = e->VSummary.PropertyValue();
        if (f->SDuty.startsWith(QLatin1String("* ")))
            f->SDuty.remove(0, 2);
        const auto [start, ende] = IcalZeiten(*e);
        f->Plan()->SetUTCStart(start);
        f->Plan()->SetUTCEnde(ende);
        if (e->VLocation.IsSet())
            f->sdep = e->VLocation.PropertyValue();
        f->SInfo = e->VDescription.PropertyValue();
        f->sreq = e->VCategories.PropertyValue();
        gelesen.push_back(std::move(f));
    }
    const auto frueher = [](const auto& a, const auto& b) { return a->Plan()->UTCStart() < b->Plan()->UTCStart(); };
    std::stable_sort(gelesen.begin(), gelesen.end(), frueher);
    std::vector<std::unique_ptr<TIcalFlug>> kept;
    TICALEinlesen klassifizierer;
    for (auto& f : gelesen)
        klassifizierer.Klassifiziere(std::move(f), kept);
    std::stable_sort(kept.begin(), kept.end(), frueher);
    return kept;
}

}  // namespace tarv::test
