/*
 * A dialog for choosing a period, by default the current month, and exporting it through
 * ExportZeitraum into a TICALExport target. When Exportieren runs, the period strip supplies the
 * start, the end and the file name. The export reports each line through a TInform callback, which
 * buffers the lines and flushes them into the read-only log while pumping window events. An
 * Exception from the export ends the run with a log line and a message box, and Exportieren then
 * returns false.
 */
#include "ICALExportForm.h"

#include "CommonUtils.h"
#include "ICALExport.h"
#include "Seams.h"
#include "Zeitraumframe.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TICALExportForm::TICALExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ICALExportForm"));
    setWindowTitle(QStringLiteral("Export nach ICalendar"));
    // The period strip without its start button, from the first to the last
    // day of the current month.
    auto* zeitraum = new QWidget(this);
    zeitraum->setObjectName(QStringLiteral("sPanelZeitraum"));
    FZeitraum = TZeitraumframe::CreateZeitraumframe(zeitraum);
    // Both bounds come from the same moment, so they fall in one month even if the clock passes
    // midnight between the two calls.
    const TDateTime heute = DateOf(tarv::Now());
    FZeitraum->SetBisdate(EndOfTheMonth(heute));
    FZeitraum->SetVondate(StartOfTheMonth(heute));
    FLog = new QPlainTextEdit(this);
    FLog->setObjectName(QStringLiteral("DetailMemo"));
    FLog->setReadOnly(true);
    FLog->setMinimumSize(560, 240);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::ActionRole);
    start->setObjectName(QStringLiteral("ExportButton"));
    QPushButton* zu = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    // The button must be disabled because the progress callback processes window events; otherwise
    // a second click could start Exportieren again inside the running one.
    connect(start, &QPushButton::clicked, this, [this, start] {
        start->setEnabled(false);
        Exportieren();
        start->setEnabled(true);
    });
    connect(zu, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(zeitraum);
    layout->addWidget(FLog);
    layout->addWidget(buttons);
}

bool TICALExportForm::Exportieren()
{
    FLog->clear();
    TExportParam p;
    p.von = FZeitraum->Vondate();
    p.bis = FZeitraum->Bisdate();
    p.fname = FZeitraum->CreateFilename();
    TICALExport target;
    // The lines reach the log in batches, at most ten times a second: appending
    // and repainting after every one of thousands of entries took longer than
    // the export itself.
    QStringList offen;
    QElapsedTimer gezeigt;
    gezeigt.start();
    const auto zeigen = [this, &offen] {
        if (offen.isEmpty())
            return;
        FLog->appendPlainText(offen.join(QLatin1Char('\n')));
        offen.clear();
    };
    // Queues the line and flushes once at least 100 ms have passed since the last flush, so 3000
    // lines over one second give about ten appends.
    const TInform info = [&](const QString& aText) {
        offen << aText;
        if (gezeigt.elapsed() >= 100) {
            zeigen();
            QApplication::processEvents();
            gezeigt.restart();
        }
    };
    try {
        ExportZeitraum(target, p, info);
        // The final flush shows the lines queued since the last 100 ms mark.
        zeigen();
    } catch (const Exception& e) {
        zeigen();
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
