#pragma once
// Commands whose window or page comes with a later version of the program are
// shown switched off, with a tooltip that says so; none stays enabled and does
// nothing when chosen.

#include <QString>

class QAction;
class QWidget;

// "In dieser Version noch nicht verfügbar."
QString NotYetAvailableText();

// Switches the command off and gives it the tooltip.
void MarkNotYetAvailable(QAction* aAction);
void MarkNotYetAvailable(QWidget* aControl);
