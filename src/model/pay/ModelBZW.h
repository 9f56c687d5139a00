#pragma once
// Pay values and briefing times of logbook entries: the monthly norm hours, the
// weighting of short legs and the fleet class for the BLZ68 table. The values of
// one entry (BZW, LZW, BZW68, LZW68, BLZ68, briefing and post-flight times) are
// members of TFlugbuchitem and are computed here too. Every rule reads the
// current profile; callers select the profile of the entry's date first.

#include "DateTime.h"

class TFlugbuchitem;

// Monthly norm hours at a date (its day counts, the time of day does not).
double Monatsnorm(TDateTime aDate);
// Hours of the time of day of aZeit (two decimals), weighted up for legs shorter
// than 4:40 when aFlag is set.
double BZWBasis(bool aFlag, TDateTime aZeit);
// Fleet class of the entry for the BLZ68 table, from its registration, its
// aircraft type or the profile's type; -1 for none.
int GetFlottenTyp(const TFlugbuchitem* aItem);
