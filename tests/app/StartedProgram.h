#pragma once
// The program started as a crew member would have it: a settings file with the
// member's airline, position and type, no tip window, and the questions of the
// start answered No.

#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <QByteArray>

namespace tarv::test {

// Writes the settings file of a crew member (staff number 123456, home base FRA)
// into the data root.
inline void WriteCrewProfile(const TempRoot& root, const char* firma, const char* position, const char* muster)
{
    root.Write(QStringLiteral("Umlauf.ini"),
               "[TipOfTheDay]\nOnStart=0\n[User]\nPKNr=123456\nName=Muster\n"
               "[History0]\nDatum=01.01.1990\nFirma=" +
                   QByteArray(firma) + "\nPosition=" + QByteArray(position) +
                   "\nHomebase=FRA\nMuster=" + QByteArray(muster) + "\n");
}

// Starts the program; the question to check the new logbook is answered No.
// True when the main window is up.
inline bool StartAnsweringNo(ScriptedDialogs& dialogs)
{
    dialogs.Answer(false);
    int rc = -1;
    return StartProgram(rc, {&dialogs, [] { return false; }});
}

}  // namespace tarv::test
