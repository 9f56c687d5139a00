#pragma once
// The one rule for the days and months every reader takes from a file: a day
// from 1 January 1950 to 31 December of next year (next after today's year by
// the clock seam, tarv::Today). Nothing a crew member keeps lies outside it; a
// day outside it is a damaged cell or field, not a duty, a flight or a rate.

#include "DateTime.h"

#include <QString>

// The first and the last year of the rule.
inline constexpr int kErstesImportJahr = 1950;
int LetztesImportJahr();

// aJahr lies within the rule.
bool IstImportJahr(int aJahr);
// aTag (its day; the time of day does not matter) lies within the rule.
bool IstImportTag(TDateTime aTag);
// The month aJahr/aMonat lies within the rule (and is a month: 1 to 12).
bool IstImportMonat(int aJahr, int aMonat);
// The years of the rule for messages: "1950–2027".
QString ImportJahreText();
// The same as a refusal says it: "zwischen 1950 und 2027".
QString ImportJahreZwischen();
