#pragma once
// The one-step merge of imported duties into the logbook.
//
// An imported roster replaces the planned part of the logbook for the days it
// covers. Flown entries (flights, simulator, ground and training duties with
// actual times, landings or a registration) and custom duties stay; a row the
// user edited keeps its values; planned times of flights before today stay as
// stored. Everything is written in one transaction: when a write fails, the
// logbook stays as it was and the error reaches the caller. The rotations are
// regrouped by the rebuild after the commit.

#include "ImpFlug.h"
#include "ModelBaseTime.h"

#include <QString>
#include <memory>
#include <vector>

class TImportEinsatzplan {
public:
    // What Save did.
    struct TErgebnis {
        int Geschrieben = 0;  // items merged into their row
        int Abgelehnt = 0;    // items the logbook refused (negative leg, Typ -1)
    };

    TImportEinsatzplan();

    // The collected duties; readers append here. The collector owns them.
    std::vector<std::unique_ptr<TImpFlug>>& ImpFlights() { return FImpFlights; }
    void Add(std::unique_ptr<TImpFlug> aFlug) { FImpFlights.push_back(std::move(aFlug)); }
    // Staff number of the imported plan; kept for the caller.
    QString PkNr;
    // The covered period; a reader may preset it as reference date, Save sets
    // it to the shift dates of the first and the last item.
    TBasetime* VonBis() { return &FVonBis; }

    // Merges the items into the logbook (once, after all were added); an empty
    // list changes nothing. Database errors are raised with nothing written.
    TErgebnis Save();

private:
    std::vector<std::unique_ptr<TImpFlug>> FImpFlights;
    TBasetime FVonBis;
};
