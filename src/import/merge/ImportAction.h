#pragma once
// The import a menu command of the main window runs for one file format: the
// format's importer reads the file, the duty-plan merge stores what it read.

#include "ImportEinsatzplan.h"
#include "Importer.h"

#include <QString>
#include <functional>
#include <memory>

// Reads aFile with aImporter into a neutral result (nothing is written while
// reading) and merges its duties into the logbook in one transaction; the
// merge regroups the rotations once, after the commit. Crews and hotels of the
// result are not stored: the merge takes duties only. The user is told how many
// entries the reader skipped, by cause, and how many duties the logbook
// refused (caption "Import"). EImportError and
// database errors reach the caller with nothing written.
TImportEinsatzplan::TErgebnis ImportiereDatei(IImporter& aImporter, const QString& aFile);

// The merge and the messages of ImportiereDatei for what was read from aFile
// into aGelesen: its staff number, its declared period and its duties go into
// aPlan (which keeps them afterwards), and the user is told what was skipped,
// replaced or refused.
TImportEinsatzplan::TErgebnis SpeichereGelesen(TImportEinsatzplan& aPlan, TImportResult& aGelesen,
                                               const QString& aFile);

// The hook of TImportServices that runs ImportiereDatei with aImporter; the
// hook owns the importer.
std::function<void(const QString&)> ImportAction(std::shared_ptr<IImporter> aImporter);
