/*
 * A small application-modal dialog that shows the page being printed out of the total and passes a
 * click on its button to the FOnCancel callback. SetProgress pumps pending events, and that is how
 * the click reaches CancelBtnClick while printing runs.
 */
#include "PrintingQuery.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfPrintingQuery::TfPrintingQuery(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Drucken"));
    // Application-modal: every other window is disabled while this one shows.
    setWindowModality(Qt::ApplicationModal);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Printing Page "), this));
    FProgress = new QLabel(this);
    line->addWidget(FProgress);
    line->addWidget(new QLabel(QStringLiteral("of"), this));
    FMax = new QLabel(this);
    line->addWidget(FMax);
    line->addStretch(1);
    FCancel = new QPushButton(QStringLiteral("Cancel Printing"), this);
    connect(FCancel, &QPushButton::clicked, this, &TfPrintingQuery::CancelBtnClick);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(FCancel, 0, Qt::AlignHCenter);
}

void TfPrintingQuery::SetMax(int aMax)
{
    FMax->setText(QString::number(aMax));
}

void TfPrintingQuery::SetProgress(int aPage)
{
    FProgress->setText(QString::number(aPage));
    QCoreApplication::processEvents();
}

void TfPrintingQuery::CancelBtnClick()
{
    // With no callback set, the click does nothing.
    if (FOnCancel)
        FOnCancel();
}
