#pragma once
// The duty-plan queries: the one place where the program asks the personal
// database for logbook entries and stored rotations of a month or a range, the
// last and the next rotation, flights still waiting for their landing report,
// the deletion of imported entries before a new import, and the monthly figures
// of the duty-plan view. Every list or rotation handed out belongs to the caller.
//
// The loaders select the profile of each entry's date as they go; afterwards the
// current profile is that of the last entry read. Database errors reach the caller.

#include "DateTime.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"

#include <functional>
#include <memory>

class TEinsatzplan {
public:
    TEinsatzplan() = delete;

    // ---- logbook entries (flugdat) ----

    // The entries of the days aStart to aEnde (whole days) with those of the day
    // before aStart, each normalised against the one read before it; reading stops
    // at the first entry whose shift date lies after aEnde. With aWithCrew the
    // crews of the flights are attached from the preloaded month; without
    // aCrewListen only the aircraft type their crew data names is taken.
    static std::unique_ptr<TFlugList> AlleFluegeVonBis(TDateTime aStart, TDateTime aEnde, bool aWithCrew,
                                                       bool aCrewListen = true);
    // The entries AlleFluegeVonBis(aStart, aEnde, false) lists, handed to aJe one
    // at a time as they are read, with the entry before (nullptr for the first);
    // an entry lives until the call for the next one returns. During each call
    // the profile of the entry's planned start day is current; the caller's is
    // current again afterwards.
    using TFlugHandler = std::function<void(TFlugbuchitem& aFlug, const TFlugbuchitem* aVor)>;
    static void JedenFlugVonBis(TDateTime aStart, TDateTime aEnde, const TFlugHandler& aJe);
    // The month of aDate, with crews.
    static std::unique_ptr<TFlugList> AlleFluegeimMonat(TDateTime aDate);
    // Flights of the last month, already landed by plan, that still lack their
    // registration or an actual OUT or IN time.
    static std::unique_ptr<TFlugList> FlightWithMissingLLEGs();

    // ---- stored rotations (flugbuch) ----

    // Rotations whose start date or end date lies in [aStart, aEnde); aEnde 0 stands
    // for 31.12.2100. A rotation that starts before the range and ends after it is
    // not found.
    static std::unique_ptr<TUmlaufList> AlleEinsaetzeVonBis(TDateTime aStart, TDateTime aEnde);
    static std::unique_ptr<TUmlaufList> AlleEinsaetzeImMonat(TDateTime aDate);
    // The same for flight, simulator and training rotations only.
    static std::unique_ptr<TUmlaufList> AlleFlugEinsaetzeVonBis(TDateTime aStart, TDateTime aEnde);
    static std::unique_ptr<TUmlaufList> AlleFlugEinsaetzeImMonat(TDateTime aDate);
    // The last flight rotation of the past 31 days; nullptr when none.
    static std::unique_ptr<TUmlObj> LastUmlauf();
    // The first flight rotation from today on; nullptr when none.
    static std::unique_ptr<TUmlObj> NextUmlauf();

    // ---- deletions ----

    // Deletes the entries of the days aVon to aBis that the user did not edit;
    // a row that cannot be deleted stays (and is logged). Failures of the
    // reading are raised; true otherwise.
    static bool LoescheAutoEinsaetzeVonBis(TDateTime aVon, TDateTime aBis);
    // The same for a merge that runs in one transaction: the first failing
    // statement raises EDatabaseError, so the caller can undo the whole merge.
    static void LoescheAutoEinsaetze(TDateTime aVon, TDateTime aBis);
    // Deletes every entry of aDate's month; failures are raised.
    static void LoescheFluegeimMonat(TDateTime aDate);

    // ---- monthly figures of the duty-plan view ----

    // Leave rotations of the month (vacation, part time, sick, unpaid, special leave).
    static int GetUTK(TDateTime aDate);
    // Days-off entitlement of the month under the current profile.
    static int GetAnspruch(TDateTime aDate);
    // Days of the month without a duty day.
    static int GetFreieTage(TDateTime aDate);
    // Pay value of the month.
    static double GetBZW(TDateTime aDate);
    // The same figures from the month's rotations read already (AlleEinsaetzeImMonat
    // of aDate), for a caller that wants more than one of them.
    static int GetUTK(const TUmlaufList& aMonat);
    static int GetAnspruch(TDateTime aDate, const TUmlaufList& aMonat);
    static int GetFreieTage(TDateTime aDate, const TUmlaufList& aMonat);
};
