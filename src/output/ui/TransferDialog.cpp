/*
 * Turns window activation into FormActivate and FormDeactivate calls for the transfer dialogs,
 * ignoring activation changes while the window is hidden or closing.
 */
#include "TransferDialog.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>

void TTransferDialog::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isVisible() || FSchliesst)
        return;
    if (isActiveWindow())
        FormActivate();
    else if (QApplication::activeWindow())
        FormDeactivate();  // another window of the program took over; another program's does not count
}

void TTransferDialog::showEvent(QShowEvent* e)
{
    FSchliesst = false;
    QDialog::showEvent(e);
    activateWindow();
}

void TTransferDialog::done(int r)
{
    if (!KannSchliessen())
        return;
    // Set before FormDeactivate, so activation changes during closing start no work; showEvent
    // clears the flag on the next showing.
    FSchliesst = true;
    FormDeactivate();
    QDialog::done(r);
}

QStringList TTransferDialog::Zeilen(const QListWidget* aListe)
{
    QStringList l;
    for (int i = 0; i < aListe->count(); ++i)
        l << aListe->item(i)->text();
    return l;
}
