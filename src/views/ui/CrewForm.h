#pragma once
// "Crew": the crew of one logbook flight with the next flight in the header.
// Viewing at first; "Bearbeiten" switches editing on, "Speichern" stores the
// grid as the flight's crew. Two buttons close it asking for the crew of the
// previous or the next flight instead; a click on a "zuletzt geflog." date
// closes it choosing that day as the program's current day.

#include "DateTime.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TCrewViewModel;
struct TCrewZeile;

class TCrewForm : public QDialog {
    Q_OBJECT
public:
    // Results besides QDialog's: the previous or the next flight's crew.
    enum { ResultOK = 1, ResultNext = 6, ResultPrev = 7 };

    // Takes the view model over (nullptr: an empty one).
    explicit TCrewForm(QWidget* parent = nullptr, TCrewViewModel* aViewModel = nullptr);
    ~TCrewForm() override;

    TCrewViewModel* viewmodel();
    void LoadCrew();
    void BearbeitenbtnClick();
    void EinfuegenbtnClick();
    void LoeschenbtnClick();
    void SpeicherbtnClick();
    // Enter moves down a row in the same column; in the last row, while
    // editing, it appends an empty row and moves into it; while viewing, the
    // last row wraps to the top of the next column.
    void EnterMoves();
    // The grid's rows as the view model saves them.
    QList<TCrewZeile> Rows() const;
    // The "zuletzt geflog." date clicked (0: none). The caller makes it the
    // current day once it is done with the flight: the month loaded for that
    // day replaces the logbook entries the dialog shows.
    TDateTime ChosenDay() const { return FChosenDay; }

    QLabel* FlugNrLabel = nullptr;
    QLabel* ACLabel = nullptr;
    QLabel* StreckeLabel = nullptr;
    QLabel* NextFlugNrLabel = nullptr;
    QLabel* NextACLabel = nullptr;
    QLabel* NextStreckeLabel = nullptr;
    QTableWidget* crewgrid = nullptr;
    QPushButton* Bearbeitenbtn = nullptr;
    QPushButton* Einfuegenbtn = nullptr;
    QPushButton* Loeschenbtn = nullptr;
    QPushButton* Speicherbtn = nullptr;
    QToolButton* Speedvor = nullptr;
    QToolButton* Speedback = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void InitCrewGrid();
    void SetRow(int r, const TCrewZeile& z);
    void SetEditing(bool on);
    void CellChanged(int row, int col);
    void CellClicked(int row, int col);

    TCrewViewModel* FViewModel = nullptr;
    bool FEditing = false;
    bool FFilling = false;
    TDateTime FChosenDay = 0;
};
