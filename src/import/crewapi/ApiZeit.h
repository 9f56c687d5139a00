#pragma once
// Times of the crew API: ISO 8601 text to the program's UTC date-time.

#include "DateTime.h"

#include <QString>

// The UTC date-time of an ISO 8601 text: a date alone is 00:00 UTC of that day,
// a time with an offset (or "Z") is converted to UTC, and a time without an
// offset is taken as UTC as it stands. Raises EImportError for an empty text
// and for one that is no ISO 8601 date or date-time (quoting a short piece of
// it, ImportAuszug).
TDateTime ApiZeitUTC(const QString& aIso);
// The same without raising: false, aZeit unchanged, for a text that is none.
bool TryApiZeitUTC(const QString& aIso, TDateTime& aZeit);
