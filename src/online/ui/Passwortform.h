#pragma once
// "Passwort": asks the portal password for one log-in. The box "verdeckte Eingabe" shows
// "*" for every character; its state is the setting [Passwort] verdeckt.

#include "PortalPasswort.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TPasswortform : public QDialog {
    Q_OBJECT
public:
    explicit TPasswortform(QWidget* parent = nullptr);
    QLineEdit* PasswortEdit() const { return FPasswortEdit; }
    QCheckBox* CheckBox1() const { return FCheckBox1; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyVerdeckt();

    QLineEdit* FPasswortEdit;
    QCheckBox* FCheckBox1;
};

// The prompt of the running program: a new TPasswortform for every question, shown modally.
class TPasswortformAbfrage : public IPortalPasswort {
public:
    QString Abfragen() override;
};
