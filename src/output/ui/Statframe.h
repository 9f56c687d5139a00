#pragma once
// The page "Gesamtauswertung": the career totals per aircraft type in a grid
// (column "Anfang" edits the start values of the settings) and a bar of this
// year's block hours against the yearly maximum of 900 hours.

#include "FlugCalc.h"

#include <QFrame>

class QTableWidget;
class QProgressBar;
class QLabel;

class TStatframe : public QFrame {
    Q_OBJECT
public:
    explicit TStatframe(QWidget* parent = nullptr);

    // The grid afresh: captions, the start values, header "Gesamt".
    void reset();
    void SetCols(int aCount);
    // Writes a scan's result: one column per row with block time, from column 2.
    void ShowErgebnis(const TFlugCalcErgebnis& aErgebnis);

    QTableWidget* Statgrid() const { return FGrid; }
    QProgressBar* FlugstdKapa() const { return FKapa; }
    // The note of entries left out ("unvollständig"); hidden when none.
    QLabel* Hinweis() const { return FHinweis; }

private:
    void StartwertGeaendert(int aRow);
    void SetCell(int aRow, int aCol, const QString& aText);

    QTableWidget* FGrid = nullptr;
    QProgressBar* FKapa = nullptr;
    QLabel* FHinweis = nullptr;
    bool FFilling = false;
};
