#pragma once
// The wizard "Steuerberechnung" of the tax evaluation: the year, the trips to
// the place of work, the travel times for the per diem. Made once on first use
// and kept; its inputs stay for the next use while the program runs.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class TSteuernViewModel;

class TSteuerform : public QDialog {
    Q_OBJECT
public:
    explicit TSteuerform(QWidget* parent = nullptr);
    ~TSteuerform() override;

    TSteuernViewModel* ViewModel() const { return FViewModel.get(); }
    // The year list anew (this year and the five before), the previous year
    // chosen, page 1 shown.
    void Aktivieren();
    // The inputs into the view model, the evaluation, and the wizard closed.
    void Fertig();
    int Seite() const;

private:
    void FillJahre();
    void UpdateButtons();
    void Blaettern(int aSchritt);

    std::unique_ptr<TSteuernViewModel> FViewModel;
    QStackedWidget* FSeiten;
    QComboBox* FComboJahr;
    QSpinBox* FKM1Edit;
    QSpinBox* FKM2Edit;
    QLineEdit* FzOrt;
    QCheckBox* FCheckFahrtSim;
    QCheckBox* FCheckFahrtEM;
    QLineEdit* FEditWeiter;
    QTimeEdit* FTime1Hin;
    QTimeEdit* FTime1Rueck;
    QTimeEdit* FTime2Hin;
    QTimeEdit* FTime2Rueck;
    QCheckBox* FCheckBox1;
    QPushButton* FZurueck;
    QPushButton* FWeiter;
    QPushButton* FFertig;
};

// The one wizard, made on first use with the owner given then; shown modally.
void ShowSteuerform(QWidget* aOwner);
void FreeSteuerform();
