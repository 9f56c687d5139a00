#pragma once
// The one date rule for what a reader takes from a file: a logbook's days lie
// between 1 January 1950 and the end of next year (by tarv::Today). A year
// outside it in a period, a heading or a day text is a damaged file, not a
// duty to store.

#include "DateTime.h"

// The first year a reader takes.
inline constexpr int kErstesLesbaresJahr = 1950;

// aJahr lies between 1950 and next year.
bool IstLesbaresJahr(int aJahr);
// The day aTag lies in a year IstLesbaresJahr takes (0 and below never).
bool IstLesbarerTag(TDateTime aTag);
// "zwischen 1950 und 2027", the end next year's: the text a refusal names the
// rule with.
QString LesbareJahreText();
