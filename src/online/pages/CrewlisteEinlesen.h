#pragma once
// The main window's crew-list import of one file: the reader is chosen by the
// file's extension and name, the crews read are stored by the crew writer
// (CrewsSpeichern).

#include "DateTime.h"
#include "Importer.h"

#include <QString>

enum class TCrewLeser {
    API,       // ".json": the crew API's crew list
    SimSeite,  // "SIM" in the name, a page: the simulator crew page
    SimText,   // "SIM" in the name, any other file: the simulator crew text
    Seite,     // ".htm", ".html": the portal's crew page
    Text,      // ".txt": the printout's text layouts
    PDF,       // anything else: the printed crew list
};

// The reader of a file. "SIM" (upper case) counts in the file's own name only,
// not in its folders.
TCrewLeser CrewLeserFuer(const QString& aFile);
// Reads the file into aResult (nothing is written); aHeute is the reference
// day of dates without a year. A file that cannot be read raises EImportError
// naming it.
void CrewlisteLesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult);
// Reads and stores; flights not in the logbook are left out without a word,
// members and crews the writer refuses are told with their causes. A file
// that gives no crew list raises EImportError naming it.
void CrewlisteEinlesen(const QString& aFile);
