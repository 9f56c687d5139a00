/*
 * Disables a menu action or a control and gives it the fixed German notice as tooltip; an action
 * also shows it in the status bar.
 */
#include "NotYetAvailable.h"

#include <QAction>
#include <QWidget>

QString NotYetAvailableText()
{
    return QStringLiteral("In dieser Version noch nicht verfügbar.");
}

void MarkNotYetAvailable(QAction* aAction)
{
    aAction->setEnabled(false);
    aAction->setToolTip(NotYetAvailableText());
    aAction->setStatusTip(NotYetAvailableText());
}

void MarkNotYetAvailable(QWidget* aControl)
{
    aControl->setEnabled(false);
    aControl->setToolTip(NotYetAvailableText());
}
