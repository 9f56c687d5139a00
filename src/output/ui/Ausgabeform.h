#pragma once
// The entry dialog of the per-diem account: date, text, country and currency,
// the amount in that currency and its value in euro.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TAusgabenViewModel;
class TKontoItem;

class TAusgabeForm : public QDialog {
    Q_OBJECT
public:
    // aViewModel is not owned; aTexte fill the text list.
    TAusgabeForm(QWidget* parent, TAusgabenViewModel* aViewModel, const QStringList& aTexte);

    // The dialog's values into the entry (the working copy after OK).
    void GetData(TKontoItem& aEntry) const;

    QComboBox* LandCombo() const { return FLandCombo; }
    QComboBox* TextCombo() const { return FTextCombo; }
    QLineEdit* EditBetrag() const { return FEditBetrag; }
    QLineEdit* EditEuro() const { return FEditEuro; }
    QLabel* Kurslabel() const { return FKurslabel; }
    // The line under the country list: where further currencies come from.
    QLabel* LandHinweis() const { return FLandHinweis; }

protected:
    // Return in an amount field converts (the field's own answer) and leaves the
    // dialog open; elsewhere it saves as usual.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LandComboChange();
    void BetragChanged();
    void EuroEntered();
    static double Zahl(const QLineEdit* aEdit);
    static QString Text(double aWert);

    TAusgabenViewModel* FViewModel;
    QDateEdit* FDatum;
    QComboBox* FTextCombo;
    QComboBox* FLandCombo;
    QLineEdit* FEditBetrag;
    QLineEdit* FEditEuro;
    QLabel* FWaehrunglabel;
    QLabel* FKurslabel;
    QLabel* FLandHinweis;
};
