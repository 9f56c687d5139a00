#pragma once
// A picture of a whole window, frame included, saved as a bitmap file (the
// splash picture of the next start).

#include <QString>

class QWidget;

// False when the picture cannot be taken or saved; never raises.
bool SaveWindowShot(const QString& FileName, QWidget* Wnd);
