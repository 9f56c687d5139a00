#pragma once
// A synthetic logbook for the benchmark: deterministic for a seed, written into
// the open personal database (DataPriv, DataCrew) through the program's own save
// functions. Short-haul days of 2-4 legs from the home base, long-haul rotations
// with 1-3 layover days, standby, office, simulator, leave and days off, and a
// crew on every flight.

#include "DateTime.h"

#include <QtGlobal>

struct TGeneratedLogbook {
    int Entries = 0;   // logbook rows written
    int Flights = 0;   // of them flights
    int CrewRows = 0;  // crew rows written (headers included)
    TDateTime First = 0;
    TDateTime Last = 0;
};

// Writes aYears of duties ending on the day before aEnd (home base FRA, airline LH).
// Flights that start before aIstBis get actual times near the planned ones and,
// every other one on average, a landing (as a logbook kept up to date has); the
// planned duties are the same as without.
TGeneratedLogbook GenerateLogbook(int aYears, quint64 aSeed, TDateTime aEnd, TDateTime aIstBis = 0);
