#pragma once
// The program's run: the steps from the application object to the main window
// in their order (dialogs, folders and settings, the personal database, the
// status window and the splash, the crew and common databases, the look-ups
// and services, the main window) and the release of everything at the end, in
// reverse order.
//
// This is the one place that wires the program: every service, look-up and
// repository the running program uses is installed here and nowhere else.

#include "DMPriv.h"
#include "Seams.h"

#include <QList>
#include <QString>

// The places where the start-up meets the user; tests script them.
struct TStartSeams {
    tarv::IUserDialogs* Dialogs = nullptr;  // nullptr: the program's message boxes
    TStammdatenEditor Stammdaten;           // empty: the logbook-header dialog
};

// Runs the start-up; false when the program is to end (exitCode says how).
// What was installed before a failing step is released by EndProgram.
bool StartProgram(int& exitCode, const TStartSeams& seams = {});
// Frees the main window (when it still exists), then releases every installed
// service and module in reverse order of installation, the personal database
// last. Safe to call after a failed or without a start.
void EndProgram();

// One install point of the program and whether something is installed in it.
struct TInstallPointState {
    QString Name;
    bool Installed = false;
};
// Every install point the start-up fills, in the order of installation.
QList<TInstallPointState> ProgramInstallPoints();
