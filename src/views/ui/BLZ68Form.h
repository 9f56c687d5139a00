#pragma once
// "BLZ 68 Sommer / Winter": the BLZ68 block time and pay value of a route for
// a fleet, in summer and winter, there and back. Made for each opening.

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class TBLZ68ViewModel;

class TBLZ68Form : public QDialog {
    Q_OBJECT
public:
    explicit TBLZ68Form(QWidget* parent = nullptr);
    TBLZ68ViewModel* ViewModel() const { return FViewModel; }
    QLineEdit* EditVon() const { return FEdit1; }
    QLineEdit* EditNach() const { return FEdit2; }
    // The result label of row (0, 1) and column (0 Von, 1 Nach, 2 Sommer, 3 Winter).
    QLabel* Result(int aRow, int aCol) const { return FResult[aRow][aCol]; }
    void Suchen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RadioClick();
    void ShowResults();

    TBLZ68ViewModel* FViewModel;
    QRadioButton* FRadioA320;
    QRadioButton* FRadioB737;
    QRadioButton* FRadioEMJ;
    QLineEdit* FEdit1;
    QLineEdit* FEdit2;
    QLabel* FResult[2][4]{};
};

// Makes the window, shows it modally and frees it.
void ShowBLZ68Form(QWidget* parent);
