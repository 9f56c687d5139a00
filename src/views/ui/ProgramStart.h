#pragma once
// The program's run: the steps from the application object to the main window
// in their order (folders and settings, the personal database, the status
// window and the splash, the crew and common databases, the main window) and
// the release of the modules at the end, in reverse order.

// Runs the start-up; false when the program is to end (exitCode says how).
bool StartProgram(int& exitCode);
// Frees the main window (when it still exists) and the modules.
void EndProgram();
