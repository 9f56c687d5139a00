#pragma once
// "Flugbuch drucken": the logbook of a period as printed pages. The period
// strip at the top, the check boxes of the entry kinds and columns, "Drucken"
// (the preview, and without "Vorschau" then the print dialog and the print)
// and "Setup" (the printer's page set-up). Made on first use and kept.

#include "DateTime.h"
#include "FlugbuchDruck.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class TMyPreview;
class TZeitraumframe;

class TFlugbuchdruckform : public QDialog {
    Q_OBJECT
public:
    explicit TFlugbuchdruckform(QWidget* parent = nullptr);
    ~TFlugbuchdruckform() override;

    TDateTime Vondate() const;
    TDateTime Bisdate() const;
    void SetVondate(TDateTime aValue);
    void SetBisdate(TDateTime aValue);

    // The options as the check boxes stand.
    TFlugbuchDruckOptionen Optionen() const;
    QCheckBox* Box(const QString& aCaption) const;
    // The period strip (without its "Start" button).
    TZeitraumframe* Zeitraum() const { return FZeitraum; }
    TFlugbuchDruck& Druck() { return FDruck; }
    TMyPreview& MyPreview() { return *FPreview; }

    // One print or preview run; a failure is shown with its cause.
    void DruckbuttonClick();
    // The printer's page set-up.
    void BitBtn2Click();

private:
    QCheckBox* AddBox(const QString& aCaption, bool aChecked);

    TZeitraumframe* FZeitraum;
    QList<QCheckBox*> FBoxes;
    QPushButton* FDruckbutton;
    QPushButton* FSetup;
    TMyPreview* FPreview;
    TFlugbuchDruck FDruck;
};

// Shows the dialog modally over aParent, made on first use and kept.
int ShowFlugbuchdruckform(QWidget* aParent);
// The kept dialog, or nullptr before the first showing.
TFlugbuchdruckform* Flugbuchdruckform();
