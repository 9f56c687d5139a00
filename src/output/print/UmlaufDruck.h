#pragma once
// The rotation printout: one rotation as frames to cut out for the flight bag.
// Every duty shift with its local date, briefing or pick-up time, FDZ and RZ
// and a line per leg (flight number, route, planned UTC times, aircraft type)
// followed by blanks to fill in by hand; every layover day with its place; and
// the crew list of the legs. The frames follow the grid of
// TDruckUmlaufViewModel. One layout code draws the preview, the paper and the
// measuring pass that tells the engine how many pages the rotation needs.

#include "DruckUmlaufViewModel.h"

#include <QString>
#include <functional>
#include <memory>

class TCrewList;
class TFlugbuchitem;
class TMyPreview;
class TMyPreviewCanvas;
class TUmlObj;
class TMTVFDZRZ;
class TLBAFDZRZ;

// "Crewlisten": the item index of the dialog's radio group.
enum class TCrewDruck { Ohne = 0, Kompakt = 1, Komplett = 2 };

class TUmlaufDruck {
public:
    TUmlaufDruck();
    ~TUmlaufDruck();
    TUmlaufDruck(const TUmlaufDruck&) = delete;
    TUmlaufDruck& operator=(const TUmlaufDruck&) = delete;

    TDruckUmlaufViewModel& ViewModel() { return FViewModel; }

    // The rotation printed (not owned).
    TUmlObj* Umlauf = nullptr;
    bool Details = true;
    TCrewDruck Crew = TCrewDruck::Kompakt;
    // The crew of a leg with its neighbours; by default the crew module's
    // preloaded month, else the crew read from the database.
    std::function<std::unique_ptr<TCrewList>(const TFlugbuchitem* aVor, const TFlugbuchitem* aFlug,
                                             const TFlugbuchitem* aNach)>
        Crewliste;
    // Completes a leg's aircraft type from its crew data; by default the crew
    // module's.
    std::function<void(TFlugbuchitem& aFlug)> TypErgaenzen;

    // Draws page aPage (from 1) of the rotation; page 0 draws nothing and only
    // walks the layout. Afterwards ViewModel().Page is the number of pages the
    // rotation needs.
    void DrawPage(TMyPreviewCanvas& aCanvas, int aPage);
    // The measuring pass on a canvas set up for the printer: the pages needed
    // (at least one).
    int Seiten(TMyPreviewCanvas& aCanvas);

    // One run on the engine: the preview of exactly the pages needed, and
    // without aVorschau then the print dialog and the print.
    void Run(TMyPreview& aPreview, bool aVorschau);

    // Years of service and age on aJetzt as "12/45"; a part whose date is not
    // set is "-", and without birthday the whole is "-/-".
    static QString JahreText(double aEinstellung, double aGeburtstag, double aJetzt);

private:
    struct TLauf;
    void NeuerRahmen(TLauf& l);
    int DrawLeg(TLauf& l, TFlugbuchitem& aFlug, int x, int y);
    void DrawBlanks(TLauf& l, int x, int y);
    void DrawCrewLists(TLauf& l);
    void DrawCrew(TLauf& l, const TCrewList& aCrew, int& x, int& y);
    std::unique_ptr<TCrewList> CrewVon(const TFlugbuchitem* aVor, const TFlugbuchitem* aFlug,
                                       const TFlugbuchitem* aNach) const;

    TDruckUmlaufViewModel FViewModel;
};
