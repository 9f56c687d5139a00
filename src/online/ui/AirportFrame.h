#pragma once
// The airport information panel: codes, names, position, currency, UTC offsets
// with their period and the sun times of one airport on one date. The logic is
// TAirportViewModel; the panel shows its texts and follows its date picker.

#include "DateTime.h"

#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class TAirportViewModel;

class TAirportFrame : public QWidget {
    Q_OBJECT
public:
    explicit TAirportFrame(QWidget* parent = nullptr);

    // The airport of a code, dated today.
    void SetAirport(const QString& aCode);
    TDateTime Dat() const;
    // Moves the panel to a date (and its picker with it).
    void SetDat(TDateTime aDat);
    // Only the picker's date, without showing the airport again for it.
    void SetPickerDate(TDateTime aDat);
    // The picker's date became the panel's date (the picker's change).
    void DateTimePicker1Change();

    TAirportViewModel* ViewModel() const { return FViewModel; }
    QDateEdit* DateTimePicker1 = nullptr;

private:
    void Show();

    TAirportViewModel* FViewModel;
    bool FSetting = false;
    QLabel *LabelIATA, *LabelICAO, *LabelName, *LabelStadt, *LabelLand;
    QLabel *LabelLat, *LabelLon, *LabelEuroIn, *LabelInEuro;
    QFrame* PanelUTC;
    QLabel *Labelso, *LabelWi, *LabelSommer, *LabelWinter, *LabelZeitraum;
    QLabel *LabelSunrise, *LAbelSunset, *LabelSunriseLT, *LabelSunsetLT;
};
