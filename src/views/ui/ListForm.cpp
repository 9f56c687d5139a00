/*
 * Builds the list dialog: a tab widget with one TDelayframe page and a close button that accepts
 * the dialog, then has the frame read its codes from the given database. ShowListForm makes the
 * single instance on its first call and runs it modally on every call.
 */
#include "ListForm.h"

#include "DMComm.h"
#include "Delayframe.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TListForm* ListForm = nullptr;

TListForm::TListForm(const QSqlDatabase& db, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Listen"));
    FPages = new QTabWidget;
    FDelayframe = new TDelayframe;
    FPages->addTab(FDelayframe, QStringLiteral("Delaycodes"));
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);
    resize(560, 620);
    // Read once per dialog; later ShowListForm calls reuse the kept instance and do not read
    // again.
    FDelayframe->EinlesenDelays(db);
}

int ShowListForm(QWidget* parent)
{
    if (!ListForm) {
        // The connection comes from Datacom when it exists, else from Qt's registry under
        // TDatacom::ConnectionName.
        QSqlDatabase db =
            Datacom ? Datacom->Connection() : QSqlDatabase::database(QString::fromLatin1(TDatacom::ConnectionName));
        ListForm = new TListForm(db, parent);
    }
    return ListForm->exec();
}
