#pragma once
// The logbook page: the month as a grid of day lines with the entries below
// them, a bar with the month totals, the buttons of the page and a settings
// panel that slides in from the top to switch columns and colour hints.

#include "AlphaCellPainter.h"
#include "DateTime.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TFlugbuchGridModel;
class TFlugbuchViewModel;
class TShowinTimer;

// Draws the logbook's cells: the painter's colours, the comment column's
// smaller font and the marks of check-in, booking and hotel.
class TFlugbuchCellDelegate : public TAlphaCellPainter {
    Q_OBJECT
public:
    using TAlphaCellPainter::TAlphaCellPainter;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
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

    // Fills the grid anew from the month of the current day.
    void Flugbucheinlesen();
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

    // Components (named as on the page).
    QWidget* PanelEinstell = nullptr;
    QPushButton* EinfuegenButton = nullptr;
    QPushButton* LoeschenButton = nullptr;
    QPushButton* SpeicherButton = nullptr;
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
    void BuildPage();
    void ShowinTimer1Timer();
    void FrameResize();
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
    TDateTime FAktday = 0;
    bool FChecksQuiet = false;
};
