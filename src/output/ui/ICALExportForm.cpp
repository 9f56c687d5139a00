#include "ICALExportForm.h"

#include "CommonUtils.h"
#include "ICALExport.h"
#include "Seams.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TICALExportForm::TICALExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ICALExportForm"));
    setWindowTitle(QStringLiteral("Export nach ICalendar"));
    const QDate heute = ToQDate(tarv::Now());
    FVon = new QDateEdit(QDate(heute.year(), heute.month(), 1), this);
    FVon->setObjectName(QStringLiteral("expVondate"));
    FBis = new QDateEdit(QDate(heute.year(), heute.month(), heute.daysInMonth()), this);
    FBis->setObjectName(QStringLiteral("expBisdate"));
    for (QDateEdit* e : {FVon, FBis}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    FLog = new QPlainTextEdit(this);
    FLog->setObjectName(QStringLiteral("DetailMemo"));
    FLog->setReadOnly(true);
    FLog->setMinimumSize(560, 240);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Von"), FVon);
    form->addRow(QStringLiteral("Bis"), FBis);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::ActionRole);
    start->setObjectName(QStringLiteral("ExportButton"));
    QPushButton* zu = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(start, &QPushButton::clicked, this, [this, start] {
        start->setEnabled(false);
        Exportieren();
        start->setEnabled(true);
    });
    connect(zu, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(FLog);
    layout->addWidget(buttons);
}

bool TICALExportForm::Exportieren()
{
    FLog->clear();
    TExportParam p;
    p.von = FromQDate(FVon->date());
    p.bis = FromQDate(FBis->date());
    p.fname = ExportDateiname(p.von, p.bis);
    TICALExport target;
    const TInform info = [this](const QString& aText) {
        FLog->appendPlainText(aText);
        QApplication::processEvents();
    };
    try {
        ExportZeitraum(target, p, info);
    } catch (const Exception& e) {
        FLog->appendPlainText(QStringLiteral("Export abgebrochen: ") + e.Message());
        ShowInfo(QStringLiteral("Der Export ist fehlgeschlagen:\n") + e.Message(), QStringLiteral("Export"));
        return false;
    }
    return true;
}

void ShowICALExportForm(QWidget* aParent)
{
    TICALExportForm form(aParent);
    form.exec();
}
