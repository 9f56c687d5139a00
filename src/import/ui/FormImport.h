#pragma once
// The window "Import externe Datenbanken": a foreign logbook's database is
// chosen ("1. Datei auswählen") and read at once; its flights and the crew of
// the current flight are shown; "start" takes them over into the logbook.
// The database is only read. Made once on first use and kept.

#include "FremdFlug.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFormImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormImport(QWidget* parent = nullptr);

    // The file filter of the choice: 0 Access databases (.mdb), 1 the older
    // program's files (.db).
    void SetFilterIndex(int aIndex);
    int FilterIndex() const { return FFilter; }
    // Reads the chosen database: its flights fill the grid and "start" is
    // enabled; a file that cannot be read is told with its cause, the grids
    // stay empty and "start" disabled.
    void DateiGewaehlt(const QString& aFile);
    // "start": when the logbook holds entries on the days already, asks first;
    // then takes the flights over and ends with "Import beendet". A failure is
    // told with its row; the logbook stays as it was.
    void StartClick();

    const std::vector<TFremdFlug>& Fluege() const { return FFluege; }
    QPushButton* StartButton() const { return FStart; }
    QTableWidget* FlugGrid() const { return FGrid; }
    QTableWidget* CrewGrid() const { return FCrewGrid; }

private:
    void Waehlen();
    void ZeigeCrew(int aZeile);
    void Leeren();

    int FFilter = 0;
    QLineEdit* FDatei;
    QPushButton* FStart;
    QTableWidget* FGrid;
    QTableWidget* FCrewGrid;
    QLabel* FInfo;
    std::vector<TFremdFlug> FFluege;
};

// The one window, made on first use with the owner given then, shown modally
// with the filter of one format.
void ShowFormImport(QWidget* aOwner, int aFilter);
void FreeFormImport();

// Takes flights of another program into the logbook: asks first when the
// logbook already holds entries on their days (aQuelle names where they come
// from, "dieser Datenbank"), shows a failure with its cause and the end with
// "Import beendet".
void UebernimmFremdFluege(const std::vector<TFremdFlug>& aFluege, const QString& aQuelle, const QString& aTitel);
