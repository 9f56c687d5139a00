#pragma once
// The two fixed tables of the flight-duty rules: the maximum flight duty period
// by sectors and local start, and the duty limit of a fast long-haul leg.

#include "DateTime.h"

// Maximum flight duty period (a duration in days) of a duty of aSectors sectors
// starting at the local time of day of aLTStart; 0 means no duty is allowed.
TDateTime MaxFDZ(int aSectors, TDateTime aLTStart);

// Duty limit (a duration in days) of a fast long-haul leg, column aTyp (1..6),
// at the local time of day of aLTStart.
TDateTime MaxFDZSchnell(int aTyp, TDateTime aLTStart);
