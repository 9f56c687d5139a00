#pragma once
// The window "Flugbuch suchen": criteria, the list of hits, and "GOTO", which
// makes a hit's day the program's current day and selects the hit's row in
// the logbook. Made once on first use and
// kept; shown modally, with empty criteria each time.

#include "Flugsuche.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFlugsuchform : public QDialog {
    Q_OBJECT
public:
    explicit TFlugsuchform(QWidget* parent = nullptr);
    ~TFlugsuchform() override;

    // The criteria as the edits and boxes hold them.
    TFlugsuchKriterien Kriterien() const;
    // Empties the criteria, unticks the boxes, count 0.
    void ClearInputs();
    // "Suchen": lists the hits; "Keine Übereinstimmung" when there is none, a
    // failure shown with its cause.
    void SuchbuttonClick();
    // "GOTO": the selected hit's planned UTC start date becomes the current
    // day, the hit's row is selected in the logbook and the window closes;
    // nothing without a chosen hit.
    void SuchgridDblClick();
    // Frees the hits and empties the grid.
    void ResetGrid();

    int Gefunden() const { return static_cast<int>(FTreffer.size()); }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Edit1Change();
    void SetGefunden(int aAnzahl);

    QLineEdit* FEdits[7];
    QCheckBox* FCheckDH;
    QCheckBox* FCheckMusterleer;
    QPushButton* FSuchbutton;
    QTableWidget* FGrid;
    QLabel* FGefLabel;
    std::vector<TFlugsuchTreffer> FTreffer;
};

// The one window of the program, made on first use with the owner given then.
void ShowFlugsuchform(QWidget* aOwner);
// Frees the window (end of the program).
void FreeFlugsuchform();
