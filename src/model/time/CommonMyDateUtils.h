#pragma once
// Date and time parsing and formatting that the roster imports, grids and
// printouts rely on. Values are TDateTime (days since 30.12.1899).

#include "DateTime.h"

#include <QString>

// Hours x 3600 + minutes x 60 + seconds of the time of day; midnight gives 1.
int SecondsOfDay(TDateTime T);
// "hh:mm" or "hhmm" (a ":" goes before the last two characters); 0 for text that
// is no time.
TDateTime StrToZeitHHMM(const QString& S);
// The same reading; false for text that is no time of day (so 00:00 is told
// from no time).
bool TryStrToZeitHHMM(const QString& S, TDateTime& Value);
// A month as number (at most two characters) or as German or English name; 0 when
// it is none.
int MonthToNumber(const QString& Token);
// Day, month (number or name) and year of 2 to 4 digits at the start of the text,
// or day and month at its end in RefDate's year; 0 when nothing matches. A match
// that is no date raises EConvertError.
TDateTime ParseDate(const QString& S, TDateTime RefDate);
TDateTime ParseDateThisYear(const QString& S);
// "hh:mm" of a count of minutes; empty for 0 (negative counts get a "-").
QString MinutesToHHMM(int Minutes);
// "hh:mm" of a time or duration in days; 60 rounded minutes carry into the hour.
QString DayFractionToHHMM(TDateTime T);

// Whether FormatDateOrEmpty writes a 0 value too.
enum class TForceDate { No, Yes };
// Value formatted with Format, or empty text when Value is 0 and Force is No.
QString FormatDateOrEmpty(const QString& Format, TDateTime Value, TForceDate Force);

// Reads a date written "dd.mm.yyyy" (a two-digit year and a missing year as the
// process-wide short date reading allows); false for anything else.
bool TryStrToDate(const QString& S, TDateTime& Value);
