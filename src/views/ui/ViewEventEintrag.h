#pragma once
// "Flugbuch Eintrag": enters by hand the duties that are no flights (vacation,
// OFF, simulator, medical check, standby, ...) and birthdays, lists every
// stored item of the chosen kind and flags items for deletion. Changes are
// written when another kind is chosen and when the dialog closes.
//
// A new dialog for every opening: select the kind (SelectTyp), show it
// modally, free it.

#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;
class TEventEintragViewModel;

class TEventEintragForm : public QDialog {
    Q_OBJECT
public:
    explicit TEventEintragForm(QWidget* parent = nullptr);
    ~TEventEintragForm() override;

    // Captions of the kinds; the duty type of item i is i + 2.
    static const QStringList TypCaptions;

    TEventEintragViewModel* ViewModel();

    // Selects a kind by its item index and loads it (as a click on it does).
    void SelectTyp(int aIndex);
    int TypIndex() const;

    // The buttons.
    void Eintragen();
    void Loeschen();

    QGroupBox* RadioGroup1() const { return FRadioGroup; }
    QDateEdit* VonDate() const { return FVonDate; }
    QDateEdit* BisDate() const { return FBisDate; }
    QLabel* BisLabel() const { return FBisLabel; }
    QTimeEdit* VonTime() const { return FVonTime; }
    QTimeEdit* BisTime() const { return FBisTime; }
    QLabel* BisZeitLabel() const { return FBisZeitLabel; }
    QLineEdit* EditJahr() const { return FEditJahr; }
    QLabel* LabelJahr() const { return FLabelJahr; }
    QLineEdit* EditName() const { return FEditName; }
    QLabel* LabelName() const { return FLabelName; }
    QPushButton* ButtonEinfuegen() const { return FButtonEinfuegen; }
    QPushButton* ButtonLoeschen() const { return FButtonLoeschen; }
    QListWidget* ListBox1() const { return FListBox1; }

protected:
    void showEvent(QShowEvent* event) override;

public:
    void done(int result) override;

private:
    void RadioGroup1Click(int aIndex);
    void ShowControls(int aTyp);
    // Buffer -> controls, list -> list box.
    void RefreshBindings();
    // Controls -> buffer.
    void PostControls();
    void VonDateChange();
    void BisDateChange();

    TEventEintragViewModel* FViewModel = nullptr;
    bool FUpdating = false;
    QGroupBox* FRadioGroup;
    QButtonGroup* FButtons;
    QDateEdit* FVonDate;
    QDateEdit* FBisDate;
    QLabel* FVonLabel;
    QLabel* FBisLabel;
    QTimeEdit* FVonTime;
    QTimeEdit* FBisTime;
    QLabel* FBisZeitLabel;
    QLineEdit* FEditJahr;
    QLabel* FLabelJahr;
    QLineEdit* FEditName;
    QLabel* FLabelName;
    QPushButton* FButtonEinfuegen;
    QPushButton* FButtonLoeschen;
    QPushButton* FButtonClose;
    QListWidget* FListBox1;
};

// Opens a new dialog with the kind aIndex selected (a negative index: the
// first kind), shows it modally and frees it.
void ShowEventEintragForm(int aIndex, QWidget* parent = nullptr);
