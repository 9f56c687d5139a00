#pragma once
// "Umlauf drucken": the rotations around today in a list, the crew-list choice,
// the frame size and the margins, "mit Details", "Vorschau", "Drucken" (the
// preview of the pages the rotation needs, and without "Vorschau" then the
// print dialog and the print) and "Setup". Frame size, margins and the crew
// choice act on the print settings at once and are written to the settings
// file when the dialog closes, however it is closed. Made on first use and
// kept; the rotations it lists are its own copies, read at every showing.

#include "UmlaufDruck.h"

#include <QDialog>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TMyPreview;
class TUmlObj;

class TUmlaufdruckform : public QDialog {
    Q_OBJECT
public:
    explicit TUmlaufdruckform(QWidget* parent = nullptr);
    ~TUmlaufdruckform() override;

    // The rotations offered, aUml (nullptr: none) among them and chosen. An
    // empty list is said in the dialog, and "Drucken" is off then.
    void Fillcombo(TUmlObj* aUml);
    // The edits, the crew choice and "mit Details" from the settings.
    void FormActivate();
    // The crew choice into the settings.
    void RadioCrewClick();
    // One preview or print run of the chosen rotation; nothing without one.
    // A failure is shown with its cause.
    void DruckbuttonClick();
    // The printer's page set-up.
    void BitBtn1Click();

    QComboBox* UmlaufCombo() const { return FCombo; }
    QRadioButton* RadioCrew(int aIndex) const { return FRadio[aIndex]; }
    QDoubleSpinBox* EditBreite() const { return FBreite; }
    QDoubleSpinBox* EditHoehe() const { return FHoehe; }
    QDoubleSpinBox* EditOben() const { return FOben; }
    QDoubleSpinBox* EditLinks() const { return FLinks; }
    QCheckBox* Checkdetails() const { return FDetails; }
    QCheckBox* Previewcheckbox() const { return FVorschau; }
    QPushButton* Druckbutton() const { return FDruckbutton; }
    // "Kein Umlauf im Zeitraum …", shown while the list is empty.
    QLabel* LeerLabel() const { return FLeer; }
    static const QString LeerText;
    TMyPreview& MyPreview() { return *FPreview; }
    TUmlaufDruck& Druck() { return FDruck; }

    // Closing: the sizes shown (also one typed and not yet left) go into the
    // print settings, and the settings are written at once.
    void done(int aErgebnis) override;

private:
    QDoubleSpinBox* Edit(const QString& aCaption, int& aSetting);
    // The centimetres of a size field as the setting's page units.
    static int Einheiten(const QDoubleSpinBox& aEdit);

    QComboBox* FCombo;
    QLabel* FLeer;
    QRadioButton* FRadio[3];
    QDoubleSpinBox* FBreite;
    QDoubleSpinBox* FHoehe;
    QDoubleSpinBox* FOben;
    QDoubleSpinBox* FLinks;
    QCheckBox* FDetails;
    QCheckBox* FVorschau;
    QPushButton* FDruckbutton;
    TMyPreview* FPreview;
    TUmlaufDruck FDruck;
    std::vector<std::pair<QDoubleSpinBox*, int*>> FGroessen;  // each size field and its setting
};

// Shows the dialog modally over aParent with aUml (nullptr: none) chosen, made
// on first use and kept.
int ShowUmlaufdruckform(QWidget* aParent, TUmlObj* aUml);
// The kept dialog, or nullptr before the first showing.
TUmlaufdruckform* Umlaufdruckform();
void FreeUmlaufdruckform();
