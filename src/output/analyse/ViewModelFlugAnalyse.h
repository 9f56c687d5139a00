#pragma once
// The logic of the flight-analysis window: a route, date, UTC block times, taxi
// time and flight level in; distance, speed, flight and night time, day/night
// type, the points where day and night change, and night take-off and landing
// out as texts. Every calculation ends with Refresh().

#include "DateTime.h"
#include "Flugdaten.h"
#include "ViewModelBase.h"

#include <QString>
#include <memory>

class TFlugbuchitem;

class TFlugAnalyseViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TFlugAnalyseViewModel(QObject* parent = nullptr);
    ~TFlugAnalyseViewModel() override;

    // Inputs: codes (IATA or ICAO), the UTC date, start and end as times of day
    // (an end before the start is the next day), taxi minutes, flight level.
    QString Von, Nach;
    TDateTime Datum = 0;
    TDateTime StartZeit = 0, EndZeit = 0;
    int Rollzeit = 0;
    int FL = 340;

    // Takes route, date and times of a logbook entry (its current times; today
    // when they have no date).
    void SetFlug(const TFlugbuchitem& aFlug);
    // Runs the analysis ("Berechnen"). Without both codes it asks for them, a
    // code the airports table does not know it names; both clear the results.
    // They are cleared too when the flight has no flight time or no distance.
    void BtnStartClick();
    // Every result text empty.
    void ClearResult();

    const TFlugdaten& Daten() const { return *FDaten; }

    QString Labeldistnm, labeldistkm, labelgeschwnm, LabelGeschwkm;
    QString LabelFlugzeit, LabelNighttime;
    QString LabelTTNN, LabelTN, LabelNT;
    // The first and second change between day and night.
    struct TPunkt {
        QString Lat, Lon, Distanz, Zeit;
    };
    TPunkt PunktTN, PunktNT;
    // "Tag" or "Nacht" at take-off and at landing; empty without a result.
    QString LabelStart, LabelLandung;

private:
    void ShowResult();

    std::unique_ptr<TFlugdaten> FDaten;
};
