#pragma once
// Roster activity codes to the program's duty types.

#include <QString>

// The kind of document an activity code comes from.
enum class TInputSource {
    BDFL,      // duty list
    CLHPDF,    // PDF roster of CLH
    DEPDF,     // PDF roster of Condor
    GWIPDF,    // PDF roster of GW
    CIBPDF,    // PDF roster of CIB
    ICAL,      // iCalendar file
    Dutyplan,  // crew-API duty plan
};

// The duty type (Typ) of a roster activity code: -1 for an empty code, 9 for a
// code no rule knows, otherwise one of 1 to 16, 20 (hotel) or 26 (briefing).
// Every rule that matches replaces the result; the last match wins. Comparisons
// are case-sensitive. One rule depends on the airline of the current profile.
int ClassifyDutyCode(const QString& code, TInputSource source);
