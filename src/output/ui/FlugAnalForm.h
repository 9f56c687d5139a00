#pragma once
// The window "Flug-Analyse" around the flight analysis. Made once on first use
// and kept; shown modally over the main window.

#include <QDialog>

class TFlugAnalFrame;
class TFlugbuchitem;

class TFlugAnalForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlugAnalForm(QWidget* parent = nullptr);

    TFlugAnalFrame* Frame() const { return FFrame; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TFlugAnalFrame* FFrame;
};

// The one window of the program, made on first use with the owner given then
// and kept; shown modally, empty or with what it showed last.
void ShowFlugAnalForm(QWidget* aOwner);
// The same for a logbook entry: its route and times, analysed at once.
void ShowFlugAnalFormVon(QWidget* aOwner, const TFlugbuchitem& aFlug);
// Frees the window (end of the program).
void FreeFlugAnalForm();
