#pragma once
// The crew rows of a printout's days preloaded for a run: the crew module's
// preloaded range of before the run is put back afterwards, also when the run
// fails.

#include "DataCrew.h"
#include "DateTime.h"

class TCrewPreload {
public:
    TCrewPreload(bool aActive, TDateTime aVon, TDateTime aBis) : FActive(aActive && DataCrew)
    {
        if (!FActive)
            return;
        DataCrew->GetPreloadRange(FSavedSD, FSavedED);
        DataCrew->PreloadCrewlisten(DateOf(aVon), DateOf(aBis) + 1, false);
    }
    ~TCrewPreload()
    {
        if (FActive && DataCrew)
            DataCrew->PreloadCrewlisten(FSavedSD, FSavedED, false);
    }
    TCrewPreload(const TCrewPreload&) = delete;
    TCrewPreload& operator=(const TCrewPreload&) = delete;

private:
    bool FActive;
    TDateTime FSavedSD = 0;
    TDateTime FSavedED = 0;
};
