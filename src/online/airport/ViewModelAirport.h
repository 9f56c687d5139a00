#pragma once
// The airport information panel's logic: codes, names and position of one
// airport, its currency against the euro, the UTC offsets in winter and summer
// with the one in force and its period, and sunrise and sunset in UTC and local
// time on the panel's date. Every change ends with Refresh(); the panel then
// reads the texts below.

#include "DateTime.h"
#include "ViewModelBase.h"

#include <QString>
#include <functional>
#include <memory>

class TAirport;
class TWUK;

class TAirportViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TAirportViewModel(QObject* parent = nullptr);
    ~TAirportViewModel() override;

    // The exchange rate of an airport's country; the default reads the common
    // database (tests replace it).
    std::function<std::unique_ptr<TWUK>(const QString& aIATA)> ActualWuk;

    // The airport of an IATA or ICAO code (an unknown code gives the empty
    // airport), the date today; then everything is shown again.
    void SetAirport(const QString& aCode);
    const TAirport* Airport() const { return FAirport; }
    TDateTime Dat() const { return FDat; }
    // Moves to another date: offsets, period and sun times follow. Before any
    // airport only the date changes.
    void SetDat(TDateTime aDat);

    // Codes, names, position and currency.
    void ShowAirportData();
    // Offsets, period and the sun times with the offset in force.
    void ShowTimeZone();
    // Sun times of the date; local times with the offset in hours, none for -100.
    void SetSunRiseSet(double aOffset);

    QString LabelIATA, LabelICAO, LabelName, LabelStadt, LabelLand;
    QString LabelLat, LabelLon;
    QString LabelEuroIn, LabelInEuro;
    bool WukVisible = false;
    // Zone panel: hidden without zone data; the summer offset hidden for a zone
    // without a change; the offset in force in bold.
    bool PanelUTCVisible = true;
    QString LabelWinter = QStringLiteral("-NV-"), LabelSommer = QStringLiteral("-NV-");
    QString LabelZeitraum = QStringLiteral("-NV-");
    bool SommerVisible = true;
    bool WinterBold = false;
    QString LabelSunrise = QStringLiteral("00:00 UTC"), LabelSunset = QStringLiteral("00:00 UTC");
    QString LabelSunriseLT = QStringLiteral("00:00 LT"), LabelSunsetLT = QStringLiteral("00:00 LT");
    bool LTVisible = true;

private:
    const TAirport* FAirport = nullptr;
    TDateTime FDat = 0;
};
