#pragma once
// The iCalendar export of a chosen period: the user picks the first and the
// last day, the export writes the file into the ICAL folder and lists what it
// wrote.

#include <QDialog>

class QDateEdit;
class QPlainTextEdit;

class TICALExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TICALExportForm(QWidget* parent);

    QDateEdit* Von() const { return FVon; }
    QDateEdit* Bis() const { return FBis; }
    QPlainTextEdit* Log() const { return FLog; }
    // Runs the export of the chosen period; failures are shown in the log and
    // told to the user with their cause. True when the file was written.
    bool Exportieren();

private:
    QDateEdit* FVon;
    QDateEdit* FBis;
    QPlainTextEdit* FLog;
};

// Opens the form modally over aParent.
void ShowICALExportForm(QWidget* aParent);
