/*
 * Wraps a TFlugAnalFrame in a modal dialog with a close button and sets the frame to today's date
 * at construction. One instance is kept in a guarded pointer and created on the first show with
 * the owner passed then; later calls reuse it and ignore their owner argument. ShowFlugAnalFormVon
 * first loads a logbook entry into the frame, which also runs the calculation. FreeFlugAnalForm
 * deletes the instance, and a later show builds a fresh one.
 */
#include "FlugAnalForm.h"

#include "FlugAnalFrame.h"
#include "Seams.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer drops to null when the dialog is destroyed, including by its parent, so Instance builds
// a new one rather than using a dangling pointer.
QPointer<TFlugAnalForm> gFlugAnalForm;
}

TFlugAnalForm::TFlugAnalForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FlugAnalForm"));
    setWindowTitle(QStringLiteral("Flug-Analyse"));
    auto* main = new QVBoxLayout(this);
    FFrame = new TFlugAnalFrame(this);
    main->addWidget(FFrame, 1);
    auto* unten = new QHBoxLayout();
    unten->addStretch(1);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("BtnClose"));
    // Dialog push buttons are auto-default otherwise, and Enter in the frame's fields would then
    // close the window.
    schliessen->setAutoDefault(false);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    unten->addWidget(schliessen);
    main->addLayout(unten);
    FFrame->SetDatum(tarv::Today());
    // Called directly so both airport panels get today's date even if setting the date emitted no
    // dateChanged.
    FFrame->DateTimePicker1Change();
    // At least its designed size; larger where the fonts need it.
    resize(sizeHint().expandedTo(QSize(940, 560)));
}

void TFlugAnalForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Gives the frame the focus each time the window opens.
    FFrame->setFocus();
}

namespace {

TFlugAnalForm* Instance(QWidget* aOwner)
{
    if (!gFlugAnalForm)
        gFlugAnalForm = new TFlugAnalForm(aOwner);
    return gFlugAnalForm;
}

}  // namespace

void ShowFlugAnalForm(QWidget* aOwner)
{
    Instance(aOwner)->exec();
}

void ShowFlugAnalFormVon(QWidget* aOwner, const TFlugbuchitem& aFlug)
{
    TFlugAnalForm* f = Instance(aOwner);
    f->Frame()->SetFlug(aFlug);
    f->exec();
}

void FreeFlugAnalForm()
{
    // Deleting the null pointer left after an earlier free, or when nothing was ever shown, does
    // nothing.
    delete gFlugAnalForm.data();
}
