#pragma once
// The flight analysis: route, date, UTC block times, taxi time and flight level
// in; distance, speed, flight and night time and the points where day and night
// change out, beside the airport panels of departure and destination.

#include "DateTime.h"

#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TAirportFrame;
class TFlugAnalyseViewModel;
class TFlugbuchitem;

class TFlugAnalFrame : public QWidget {
    Q_OBJECT
public:
    explicit TFlugAnalFrame(QWidget* parent = nullptr);

    // Fills route, date and times from a logbook entry and runs the analysis.
    void SetFlug(const TFlugbuchitem& aFlug);
    // Both airport panels move to the flight date.
    void DateTimePicker1Change();
    void BtnStartClick();
    // The flight date of the date picker.
    void SetDatum(TDateTime aDatum);

    TFlugAnalyseViewModel* ViewModel() const { return FViewModel; }
    TAirportFrame* PanelVon() const { return FPanelVon; }
    TAirportFrame* PanelNach() const { return FPanelNach; }

private:
    void EditDepExit();
    void EditDestExit();
    void ShowResult();
    TDateTime Flugdatum() const;

    TFlugAnalyseViewModel* FViewModel;
    TAirportFrame* FPanelVon;
    TAirportFrame* FPanelNach;
    QLineEdit *EditDep, *EditDest;
    QDateEdit* DateTimePicker1;
    QTimeEdit *DateTimePicker2, *DateTimePicker3;
    QSpinBox *RollzeitEdit, *EditFL;
    QPushButton* BtnStart;
    QLabel *Labeldistnm, *labeldistkm, *labelgeschwnm, *LabelGeschwkm, *LabelFlugzeit, *LabelNighttime;
    QLabel *LabelStart, *LabelLandung;
    QLabel *LabelTTNN, *LabelTN, *LabelNT;
    QFrame *PanelTN, *PanelNT;
    QLabel *TNLat, *TNLon, *TNDist, *TNZeit;
    QLabel *NTLat, *NTLon, *NTDist, *NTZeit;
};
