#pragma once
// "Flugbuch als Text exportieren...": the whole logbook written as text. The
// writer lives in a library above the main window's; the program installs it.

#include <QString>
#include <functional>

// The installed writer (empty while none is): writes the logbook to the file.
std::function<void(const QString&)>& FlugbuchTextExportHook();

// Writes the logbook to the file chosen in the save dialog (".txt" added when
// the name has no extension), then tells "Flugbuch exportiert" (caption
// "Flugbuch"). Failures pass to the caller, with nothing told.
void FlugbuchTextExportieren(const QString& aFileName);
