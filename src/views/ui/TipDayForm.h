#pragma once
// "Tipps und Tricks": one tip of "Tipps.se" at a time, with steps forward and
// back. Which tip was shown last is kept in [TipOfTheDay] NextTipp, whether the
// window opens at start in [TipOfTheDay] OnStart.
//
// The main window creates it once (at start when OnStart is on, else from the
// menu "Tipps") and shows it modally only when TipList is not empty.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTextBrowser;

class TFormTipDay : public QDialog {
    Q_OBJECT
public:
    // onStart and nextTipp are the settings the window reads and changes; they
    // must outlive it. tipsFile: default "Tipps.se" of the program folder.
    TFormTipDay(bool& onStart, int& nextTipp, QWidget* parent = nullptr, const QString& tipsFile = QString());
    // The shared window goes with its owner (the main window): FormTipDay then
    // no longer points at it.
    ~TFormTipDay() override;

    const QStringList& TipList() const { return FTipList; }
    void EinlesenTipliste();
    void NextTipp();
    void PriorTipp();
    void ResetPanel();

    QTextBrowser* Panel() const { return FPanel; }
    QCheckBox* NoTips() const { return FNoTips; }
    QPushButton* PriorButton() const { return FPrior; }
    QPushButton* NextButton() const { return FNext; }

private:
    void ShowTip();

    bool& FOnStart;
    int& FNextTipp;
    QString FTipsFile;
    QStringList FTipList;
    QTextBrowser* FPanel;
    QCheckBox* FNoTips;
    QPushButton* FPrior;
    QPushButton* FNext;
};

// The one tip window, created on first use and kept; null before.
extern TFormTipDay* FormTipDay;
// Creates it on first use with the settings [TipOfTheDay] OnStart and NextTipp.
TFormTipDay* PrepareFormTipDay(QWidget* parent);
// "Tipps": creates it when needed and shows it modally when it holds a tip;
// false when there is none.
bool ShowFormTipDay(QWidget* parent);
