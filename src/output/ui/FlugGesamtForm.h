#pragma once
// The statistics window "Flugbuch Gesamtauswertung": the period strip at the
// top; pages for the month grid, the month chart of the duties ("Einsätze",
// with the hidden page "Detailansicht" its bars lead to), the career totals per
// aircraft type (on a worker thread), the hours per year and the flights per
// destination and per registration. Created once and kept; shown modally.

#include "EinsatzChart.h"
#include "FlugCalcThread.h"
#include "GesamtStatistikViewModel.h"

#include <QDialog>

class QTabWidget;
class QTableWidget;
class QCheckBox;
class QLabel;
class TZeitraumframe;
class TStatframe;
class TFlugStdFrame;
class TFrameFluege;
class TEinsatzChartFrame;
class TDetailframe;
class TUmlObj;

class TFlugGesamtForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlugGesamtForm(QWidget* parent = nullptr);
    ~TFlugGesamtForm() override;

    // The evaluation of the chosen period, then the totals run.
    void StartButtonClick();

    TZeitraumframe* Zeitraumframe() const { return FZeitraum; }
    TGesamtStatistikViewModel* ViewModel() const { return FViewModel; }
    TFlugCalcRunner* Runner() const { return FRunner; }
    TStatframe* Statframe() const { return FStat; }
    QTableWidget* StdGrid() const { return FStdGrid; }
    QTabWidget* PageControl() const { return FPages; }
    TFlugStdFrame* FlugStd() const { return FFlugStd; }
    TFrameFluege* Fluege() const { return FFluege; }
    TFrameFluege* Kennzeichen() const { return FKZ; }
    QCheckBox* NachtCheck() const { return FNacht; }
    TEinsatzChartFrame* EGantt() const { return FEGantt; }
    const TEinsatzChart& Einsaetze() const { return FEinsaetze; }
    TDetailframe* Detailframe() const { return FDetail; }
    // The month chart emptied for the view model's period, then filled with
    // its rotations.
    void InitGantt();
    void LoadGantt();
    // The rotation on the page "Detailansicht", which becomes the current one.
    void ShowDetail(TUmlObj* aUml);
    // How the totals get night time (empty: the check box has no effect).
    void SetNachtRechner(TNachtRechner aRechner) { FNachtRechner = std::move(aRechner); }
    // Where the totals run reads from; the program's database files by default.
    void SetQuelle(std::function<TFlugCalcAuftrag()> aQuelle) { FQuelle = std::move(aQuelle); }

private:
    void ShowMonate();
    void PageControl1Change();

    TGesamtStatistikViewModel* FViewModel = nullptr;
    TFlugCalcRunner* FRunner = nullptr;
    TZeitraumframe* FZeitraum = nullptr;
    QTabWidget* FPages = nullptr;
    QTableWidget* FStdGrid = nullptr;
    TStatframe* FStat = nullptr;
    QCheckBox* FNacht = nullptr;
    QLabel* FFortschritt = nullptr;
    TFlugStdFrame* FFlugStd = nullptr;
    TFrameFluege* FFluege = nullptr;
    TFrameFluege* FKZ = nullptr;
    TEinsatzChartFrame* FEGantt = nullptr;
    TDetailframe* FDetail = nullptr;
    QWidget* FDetailPage = nullptr;
    TEinsatzChart FEinsaetze;
    TNachtRechner FNachtRechner;
    std::function<TFlugCalcAuftrag()> FQuelle;
};

// The main window's statistics action: the window made on first use (period
// 1 January of last year to today) and kept; shown modally.
void ShowFlugGesamtForm(QWidget* aParent);
// The kept window; nullptr before the first opening.
TFlugGesamtForm* FlugGesamtForm();
// Frees the kept window (end of the program).
void FreeFlugGesamtForm();
