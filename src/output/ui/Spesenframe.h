#pragma once
// The page "Spesen": the per-diem account as a grid of two lines per entry with
// running totals and the bank reconciliation, or, while the account is not
// open, the controls that open it from a start date.

#include <QDialog>
#include <QFrame>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TAktuellViewModel;
class TAusgabenViewModel;
class TKontoItem;
class TSpesenViewModel;

class TSpesenFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSpesenFrame(QWidget* parent = nullptr);
    ~TSpesenFrame() override;

    // Shows the account when it is open, else the opening controls.
    void CheckAktiv();
    void ResetSpesen();
    void LadeSpesen();

    TSpesenViewModel* ViewModel();
    QTableWidget* Grid() const { return FKontoGrid; }
    // The grid row of a view-model row and back (the header is not a grid row).
    static int GridRow(int aRow);
    static int ModelRow(int aGridRow);

    // The entry dialog for an expense or income; true on OK.
    bool OnEditKontoItem(TAusgabenViewModel& aEntry);
    // An edit committed in the grid.
    void CommitEdit(int aGridRow, int aSpalte, const QString& aText);

private:
    void ShowKontoItem(int aRow, const TKontoItem& aItem);
    void RefreshFrom(int aRow);
    void SetZahlCell(int aGridRow, int aSpalte, const QString& aText, bool aRot = false, bool aFett = false);
    void ColumnWidths();
    // Runs aWork; a failure is shown and the account reloaded.
    void Guarded(const std::function<void()>& aWork);

    void AktivButtonClick();
    void LoeschbuttonClick();
    void CellClicked(int aGridRow, int aSpalte);

    void resizeEvent(QResizeEvent* e) override;

    std::unique_ptr<TSpesenViewModel> FViewModel;
    TAktuellViewModel* FFolge = nullptr;  // month changes and rebuilds reload the shown account
    QWidget* FPanel1 = nullptr;
    QLabel* FLabel1 = nullptr;
    QLabel* FLabel2 = nullptr;
    QDateEdit* FKontoDateEdit = nullptr;
    QPushButton* FAktivButton = nullptr;
    QCheckBox* FCheckAbgleich = nullptr;
    QTableWidget* FKontoGrid = nullptr;
    QWidget* FLeer = nullptr;  // keeps the opening controls at the top
    bool FFilling = false;
};

// The small calculator of the page.
class TCalculator : public QDialog {
    Q_OBJECT
public:
    explicit TCalculator(QWidget* parent = nullptr);
    // Presses a key: digits, ",", "+", "-", "*", "/", "=", "C".
    void Taste(const QString& aTaste);
    QString Anzeige() const;

private:
    void Rechnen();
    QLineEdit* FAnzeige;
    double FWert = 0;
    QString FOp;
    bool FNeu = true;
};

// The page's frame, made on aPage when there is none; checks whether the
// account is open. Returns the frame.
QWidget* ShowSpesenFrame(QWidget* aPage);
