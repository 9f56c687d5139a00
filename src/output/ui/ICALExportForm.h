#pragma once
// The iCalendar export of a chosen period: the user picks the period in the
// period strip, the export writes the file named after it into the ICAL folder
// and lists what it wrote.

#include <QDialog>

class QPlainTextEdit;
class TZeitraumframe;

class TICALExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TICALExportForm(QWidget* parent);

    TZeitraumframe* Zeitraum() const { return FZeitraum; }
    QPlainTextEdit* Log() const { return FLog; }
    // Runs the export of the chosen period into the file the period strip names;
    // failures are shown in the log and told to the user with their cause.
    // True when the file was written.
    bool Exportieren();

private:
    TZeitraumframe* FZeitraum;
    QPlainTextEdit* FLog;
};

// Opens the form modally over aParent.
void ShowICALExportForm(QWidget* aParent);
