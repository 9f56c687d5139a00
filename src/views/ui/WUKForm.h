#pragma once
// "Wechselumrechnungskurse": the monthly rates of one country as a line chart,
// the newest rate both ways and a converter between euro and the currency.
// Made once and kept; every showing builds the country list again.

#include <QDialog>

class QCategoryAxis;
class QChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QValueAxis;
class TWUKViewModel;

class TWUKForm : public QDialog {
    Q_OBJECT
public:
    explicit TWUKForm(QWidget* parent = nullptr);
    TWUKViewModel* ViewModel() const { return FViewModel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowKurse();
    void EditEuroExit();
    void EditCurrExit();

    TWUKViewModel* FViewModel;
    QComboBox* FComboLand;
    QLineEdit* FEditEuro;
    QLineEdit* FEditCurr;
    QLabel* FLabelWaehrung;
    QLabel* FLabelStand;
    QLabel* FLabelEuroIn;
    QLabel* FLabelInEuro;
    QChart* FChart;
    QLineSeries* FSeries = nullptr;
    QCategoryAxis* FAxisX = nullptr;
    QValueAxis* FAxisY = nullptr;
    bool FFilling = false;
};

int ShowWUKForm(QWidget* parent);
