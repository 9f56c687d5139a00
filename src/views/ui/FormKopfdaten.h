#pragma once
// The dialog "Stammdaten" that asks for the data heading a new logbook: airline,
// staff number and name. It can be left only with valid input; OK takes it,
// Cancel leaves the settings as they are.

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QRadioButton;

// What the dialog reads and writes: the airline code (settings [Pilot] Firma) and
// the staff number and names of the user (settings [User] PKNr, Vorname, Name).
struct TKopfdaten {
    QString Firma;
    QString PKNr;
    QString Vorname;
    QString Name;
};

// One airline of the choice: code and display name, in table order.
struct TFirmaEintrag {
    QString Code;
    QString Name;
};

class TFormKopfdaten : public QDialog {
    Q_OBJECT
public:
    explicit TFormKopfdaten(const QList<TFirmaEintrag>& firmen, QWidget* parent = nullptr);

    void ShowValues(const TKopfdaten& values);
    // The values of the controls; Firma is the code of the selected airline.
    TKopfdaten Values() const;
    bool CheckInput();

    QComboBox* ComboFirma() const { return FComboFirma; }
    QLineEdit* PkNrEdit() const { return FPkNrEdit; }
    QLineEdit* VornameEdit() const { return FVornameEdit; }
    QLineEdit* NachnameEdit() const { return FNachnameEdit; }

    // Closes only when the input passes the check, whichever way the user leaves:
    // OK accepts; Cancel, the close box and Escape cancel.
    void done(int result) override;

private:
    void FormCreate();
    // The staff number's hint follows the airline: required or "oder leer".
    void UpdatePkNrHint();

    QList<TFirmaEintrag> FFirmen;
    QComboBox* FComboFirma;
    QLineEdit* FPkNrEdit;
    QLineEdit* FVornameEdit;
    QLineEdit* FNachnameEdit;
    QRadioButton* FCockpit;
    QRadioButton* FKabine;
};

// Shows the dialog (created once) with the given values; on OK writes the input
// back into them and returns true, otherwise leaves them unchanged.
bool EditStammdaten(TKopfdaten& values, const QList<TFirmaEintrag>& firmen);
