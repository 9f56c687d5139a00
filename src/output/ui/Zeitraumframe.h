#pragma once
// The period strip: from-date and to-date with their pick buttons, the mode
// buttons "Monat", "Quartal", "Jahr" (none down: free range), "Start" and
// "&Schließen". The period lives in a TZeitraum.

#include "Zeitraum.h"

#include <QFrame>
#include <functional>

class QLineEdit;
class QToolButton;
class QPushButton;
class QMenu;

class TZeitraumframe : public QFrame {
    Q_OBJECT
public:
    explicit TZeitraumframe(QWidget* parent = nullptr);

    TZeitraum& Zeitraum() { return FZeitraum; }
    TDateTime Vondate() const { return FZeitraum.Vondate(); }
    TDateTime Bisdate() const { return FZeitraum.Bisdate(); }
    void SetVondate(TDateTime aValue) { FZeitraum.SetVondate(aValue); }
    void SetBisdate(TDateTime aValue) { FZeitraum.SetBisdate(aValue); }
    QString CreateFilename() const { return FZeitraum.CreateFilename(); }

    // A frame filling the parent, without the Start and Schließen buttons (the
    // export dialog's form, which has its own).
    static TZeitraumframe* CreateZeitraumframe(QWidget* aParent);
    void hideDateSelection();
    void ShowDateselection();

    QLineEdit* Vdate() const { return FVdate; }
    QLineEdit* bdate() const { return FBdate; }
    QToolButton* Monatbutton() const { return FMonat; }
    QToolButton* QuartalButton() const { return FQuartal; }
    QToolButton* Jahrbutton() const { return FJahr; }
    QPushButton* Startbutton() const { return FStart; }
    QPushButton* SchliessButton() const { return FSchliess; }
    // The pick menu of a mode, built anew around the current year.
    QMenu* BuildCalMenu(bool aVonDate);

private:
    void Pick(bool aVonDate);
    // The text typed into the from- or to-field is taken; one that is no date
    // is refused with a message and the field shows the period's date again.
    void TextEingabe(bool aVonDate);
    void ShowTexts();

    TZeitraum FZeitraum;
    QLineEdit* FVdate = nullptr;
    QLineEdit* FBdate = nullptr;
    QToolButton* FVPick = nullptr;
    QToolButton* FBPick = nullptr;
    QToolButton* FMonat = nullptr;
    QToolButton* FQuartal = nullptr;
    QToolButton* FJahr = nullptr;
    QPushButton* FStart = nullptr;
    QPushButton* FSchliess = nullptr;
    QMenu* FCalMenu = nullptr;
    bool FHidden = false;
};
