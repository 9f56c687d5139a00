#pragma once
// The settings dialog "Einstellungen": pages "CRA", "Programm" and
// "Farben/Layout". Made once and kept; every showing reloads it from the
// settings.

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TEinstellViewModel;

class TEinstellForm : public QDialog {
    Q_OBJECT
public:
    explicit TEinstellForm(QWidget* parent = nullptr);

    // Selects the page (0 CRA, 1 Programm, 2 Farben/Layout) and reloads the controls.
    void ShowPage(int aPage);
    TEinstellViewModel* ViewModel() const { return FViewModel; }
    QTabWidget* Pages() const { return FPages; }

    void accept() override;

private:
    void FillControls();
    void ReadControls();
    void SetPickerColor(int i, int aValue);

    TEinstellViewModel* FViewModel;
    QTabWidget* FPages;
    QLineEdit* FPKEdit;
    QRadioButton* FRadioEbase2Go;
    QRadioButton* FRadioLHIntern;
    QRadioButton* FRadioOpenAPI;
    QCheckBox* FCheckLangCrew;
    QCheckBox* FCheckHinweis;
    QCheckBox* FCheckStartbild;
    QCheckBox* FCheckTermin;
    QCheckBox* FCheckGeburtstag;
    QCheckBox* FCheckRequest;
    QCheckBox* FCheckLandung;
    QCheckBox* FCheckUpdate;
    QLineEdit* FUpdateServerEdit;
    QComboBox* FSkinCombo;
    QCheckBox* FCheckSkin;
    std::array<QPushButton*, 13> FPicker{};
    bool FFilling = false;
};

// Shows the settings dialog on the page, modal; made on the first call.
int ShowEinstellForm(QWidget* parent, int aPage);
