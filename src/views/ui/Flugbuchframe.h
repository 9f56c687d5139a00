#pragma once
// The logbook page: the month as a grid of day lines with the entries below
// them, a bar with the month totals, the buttons of the page and a settings
// panel that slides in from the top to switch columns and colour hints.

#include "AlphaCellPainter.h"
#include "DateTime.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TBemerkForm;
class TFlugbuchEditor;
class TFlugbuchframe;
class TFlugbuchGridModel;
class TFlugbuchViewModel;
class TGridPanner;
class TShowinTimer;

// Draws the logbook's cells: the painter's colours, the comment column's
// smaller font and the marks of check-in, booking and hotel.
// It also gives each editable cell its editor and hands the closed editor's
// text to the page, which takes it into the entry after the focus change.
class TFlugbuchCellDelegate : public TAlphaCellPainter {
    Q_OBJECT
public:
    explicit TFlugbuchCellDelegate(TFlugbuchframe* aFrame);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The page is going: no more editors, no texts handed over.
    void Detach() { FFrame = nullptr; }

private:
    TFlugbuchframe* FFrame;
};

class TFlugbuchframe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double AktDay READ AktDay WRITE SetAktDay)
public:
    explicit TFlugbuchframe(QWidget* parent = nullptr);
    ~TFlugbuchframe() override;

    // Made on first call and bound to the page.
    TFlugbuchViewModel* ViewModel();
    TFlugbuchGridModel* GridModel() const { return FGridModel; }
    // The editing rules of the grid (made with the view model).
    TFlugbuchEditor* Editor();

    // Fills the grid anew from the month of the current day.
    void Flugbucheinlesen();
    // The grid has been filled at least once (binding the view model fills it).
    bool Eingelesen() const { return FEingelesen; }
    TDateTime AktDay() const { return FAktday; }
    // A day of the shown month only moves the selection; another month reloads.
    void SetAktDay(TDateTime D);
    void FocusDate(TDateTime D);
    // The focus comes to the page: save button and display boxes from the state.
    void FrameEnter();

    // The settings panel slides in, or out when it is in.
    void EinstellbuttonClick();
    // A box of the settings panel changed: settings, columns, rows and totals.
    void CheckNightstopClick();

    // Grid rows of the selection (0: none).
    int SelectedRow() const;
    // "Einfügen": a new flight on the selected row's date.
    void EinfuegenButtonClick();
    // "Löschen": asks, then deletes the selected row's entry.
    void LoeschenButtonClick();
    // "Bemerkung": the comment dialog for the selected row's entry.
    void BemerkButtonClick();
    // "Crew": the crew editor, stepping to the previous or next flight.
    void CrewButtonClick();
    // "Flug Analyse" of the context menu: the flight analysis of row R's entry,
    // when it is a flown leg (the menu offers it only there).
    void FlugAnalyseClick(int R);
    // The context menu of cell (C, R): layover information, crew list and
    // flight analysis, each where the cell offers it; empty elsewhere.
    void FillGridMenu(QMenu& aMenu, int C, int R);
    // The buttons for the selected cell.
    void FlugbuchGridSelectCell();
    // A closed editor's text; taken into the entry once the focus change is over.
    void QueueCommit(int aCol, int aRow, const QString& aText, int aIndex);
    // Runs the queued commits now (the event loop does so by itself).
    void RunCommits();
    // Takes the text of the open editor into its cell (with the queued commits)
    // while the editor stays open: before the save question of a month change,
    // a rebuild or the program's end, what was typed counts as an edit.
    void CommitOpenEditor();
    // The comment dialog (made on first use, kept).
    TBemerkForm* BemerkForm();
    // The crew editor is shown through this; tests replace it. Returns the
    // dialog's result (1 OK, 6 next flight, 7 previous flight, else cancel).
    std::function<int(QWidget* aCrewForm)> ShowCrewForm;

    // Components (named as on the page).
    QWidget* PanelEinstell = nullptr;
    QPushButton* EinfuegenButton = nullptr;
    QPushButton* LoeschenButton = nullptr;
    QPushButton* SpeicherButton = nullptr;
    QAction* SpeichernAction = nullptr;  // Ctrl+S
    QPushButton* BemerkButton = nullptr;
    QPushButton* CrewButton = nullptr;
    QPushButton* SuchButton = nullptr;
    QPushButton* EinstellButton = nullptr;
    QTableView* FlugbuchGrid = nullptr;
    QWidget* Paneles1 = nullptr;
    QLabel* gesFlugZLabel = nullptr;
    QLabel* gesIstBZWLabel = nullptr;
    QLabel* ges68BZWLabel = nullptr;
    QLabel* gesLSWLabel = nullptr;
    QLabel* GesLandLabel = nullptr;
    QLabel* gesPICLabel = nullptr;
    // At the right of the bottom line: the time base of the grid's times.
    QLabel* ZeitbasisLabel = nullptr;
    QWidget* EinstellPanel = nullptr;
    QCheckBox* CheckDEPDelay = nullptr;
    QCheckBox* CheckARRDelay = nullptr;
    QCheckBox* CheckNightstop = nullptr;
    QCheckBox* CheckBZW = nullptr;
    QCheckBox* CheckBemerk = nullptr;
    QCheckBox* CheckCrew = nullptr;
    QCheckBox* CheckBZW68 = nullptr;
    QCheckBox* CheckPIC = nullptr;
    QCheckBox* CheckLSW = nullptr;
    QCheckBox* CheckMuster = nullptr;
    QCheckBox* CheckBuchung = nullptr;
    QCheckBox* CheckHotel = nullptr;
    QCheckBox* CheckBZWOff = nullptr;
    TShowinTimer* ShowinTimer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class TFlugbuchCellDelegate;
    struct TCommit {
        int Col;
        int Row;
        QString Text;
        int Index;
        int Generation;
    };
    // Keys of the grid and its editors: Insert, Ctrl+Insert, Enter. True when handled.
    bool EditorKey(QKeyEvent* e);
    // A printable key on a day line begins a new flight of that day; true when taken.
    bool TagesZeileGetippt(QKeyEvent* e);
    // Keys and wheel turns that would switch the closed list of column 0; true when taken.
    bool ListKeyOrWheel(QEvent* e);
    void GridMousePress(QMouseEvent* e);
    // The dialog of the crew or remark cell pressed, when the button is lifted
    // where it went down and the rows did not move.
    void GridMouseRelease(QMouseEvent* e);
    void SelectCell(int aCol, int aRow);
    void RefreshOpenEditor();
    void BuildPage();
    void ShowinTimer1Timer();
    void FrameResize();
    int EinstellPanelHeight() const;
    void FitBemerkungCol();
    void ApplyColumns();
    void ApplySpans();
    void ShowTotals();
    void PlaceTotalLabels();
    void SetChecksFromSettings();
    std::array<QCheckBox*, 13> Checks() const;

    TFlugbuchViewModel* FViewModel = nullptr;
    TFlugbuchGridModel* FGridModel = nullptr;
    TFlugbuchCellDelegate* FPainter = nullptr;
    QBoxLayout* FEinstellLayout = nullptr;  // the settings panel's two groups
    int FEinstellBreite = 0;                // the page width that holds them side by side
    std::unique_ptr<TFlugbuchEditor> FEditor;
    TBemerkForm* FBemerkForm = nullptr;
    TGridPanner* FPanner = nullptr;
    // The crew or remark cell the left button went down on (column -1: none).
    int FKlickSpalte = -1;
    int FKlickZeile = -1;
    QPoint FKlickPos;
    QList<TCommit> FCommits;
    bool FCommitting = false;
    bool FCommitQueued = false;
    // Counts the refills of the grid: a commit queued before one belongs to rows
    // that are gone.
    int FGeneration = 0;
    QPointer<QWidget> FOpenEditor;
    TDateTime FAktday = 0;
    bool FChecksQuiet = false;
    bool FEingelesen = false;
};
