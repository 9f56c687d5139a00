/*
 * Fills the airport panel's texts and visibility flags from one airport and one date. SetAirport
 * looks the code up and goes through SetDat, so the zone offsets and sun times are worked out
 * before the names and currency are. Each setter ends with Refresh.
 */
#include "ViewModelAirport.h"

#include "CommonUtils.h"
#include "ModelAirport.h"
#include "ModelTimezone.h"
#include "ModelWechselkurse.h"
#include "Seams.h"

#include <algorithm>

namespace {

QString HHMM(TDateTime t)
{
    // Delphi format: "nn" is minutes, so 05:07 reads "05:07".
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

}  // namespace

TAirportViewModel::TAirportViewModel(QObject* parent) : TViewModelBase(parent)
{
    // The default asks the common rate table again on every ShowAirportData call.
    ActualWuk = [](const QString& aIATA) { return TWUK::GetActualWuk(aIATA); };
}

TAirportViewModel::~TAirportViewModel() = default;

void TAirportViewModel::SetAirport(const QString& aCode)
{
    FAirport = TAirport::GetAirport(aCode.trimmed().toUpper());
    // This resets the date to today and redraws the zone panel for the new airport before its
    // names are filled in.
    SetDat(tarv::Today());
    if (!FAirport->IATA.isEmpty()) {
        ShowAirportData();
    } else {
        // A code the airports table does not know: nothing of the airport shown before stays.
        LabelIATA = LabelICAO = LabelName = LabelStadt = LabelLand = QString();
        LabelLat = LabelLon = QString();
        WukVisible = false;
    }
    Refresh();
}

void TAirportViewModel::SetDat(TDateTime aDat)
{
    FDat = aDat;
    ShowTimeZone();
    Refresh();
}

void TAirportViewModel::ShowAirportData()
{
    if (!FAirport)
        return;
    LabelIATA = FAirport->IATA;
    LabelICAO = FAirport->ICAO;
    LabelName = FAirport->Name;
    LabelStadt = FAirport->Stadt;
    LabelLand = FAirport->Land;
    const std::unique_ptr<TWUK> wuk = ActualWuk(FAirport->IATA);
    // The currency lines are shown only when a rate exists and the currency is not the euro.
    WukVisible = wuk && wuk->Coalpha != QLatin1String("EUR");
    if (WukVisible) {
        LabelEuroIn = wuk->EuroWaehrText();
        LabelInEuro = wuk->WaehrEuroText();
    }
    LabelLat = FormatLatitude(FAirport->LatDG());
    LabelLon = FormatLongitude(FAirport->LonDG());
}

void TAirportViewModel::ShowTimeZone()
{
    if (!FAirport)
        return;
    const QString zone = FAirport->Timezone();
    // Standard and daylight offsets of the date's year: the smaller of the
    // January and June offsets is the standard one, on either hemisphere.
    const int jahr = YearOf(FDat);
    const double jan = TimezoneList().GetUTCWinter(zone, jahr);
    const double jun = TimezoneList().GetUTCSommer(zone, jahr);
    // A missing offset hides the whole zone panel. The value -100 tells SetSunRiseSet to leave out
    // local times.
    if (zone.isEmpty() || jan == KeinUTCOffset || jun == KeinUTCOffset) {
        PanelUTCVisible = false;
        SetSunRiseSet(-100);
        return;
    }
    PanelUTCVisible = true;
    // Example: January +11 and June +10 give a winter offset of +10 and a summer offset of +11.
    // For a zone north of the equator, the same two values come out the other way round.
    const double winter = std::min(jan, jun);
    const double sommer = std::max(jan, jun);
    LabelWinter = FormatUTCOffset(winter, TNoUnit::No);
    LabelSommer = FormatUTCOffset(sommer, TNoUnit::No);
    SommerVisible = sommer != winter;
    // With equal offsets there is no period to show, so GetPeriode is not asked.
    LabelZeitraum = SommerVisible ? TimezoneList().GetPeriode(zone, FDat) : QStringLiteral("keine Umstellung");
    WinterBold = TimezoneList().isWinter(zone, FDat);
    // The local sun times use the offset that isWinter says is in force on FDat.
    SetSunRiseSet(WinterBold ? winter : sommer);
}

void TAirportViewModel::SetSunRiseSet(double aOffset)
{
    const TDateTime rise = FAirport ? FAirport->Sunrise(FDat, 0) : 0;
    const TDateTime set = FAirport ? FAirport->SunSet(FDat, 0) : 0;
    LTVisible = aOffset != -100;
    // A zero rise or set, or no airport, shows "Nie" in all four sun labels.
    if (rise == 0 || set == 0) {
        const QString nie = QStringLiteral("Nie");
        LabelSunrise = LabelSunset = LabelSunriseLT = LabelSunsetLT = nie;
        return;
    }
    LabelSunrise = HHMM(rise) + QStringLiteral(" UTC");
    LabelSunset = HHMM(set) + QStringLiteral(" UTC");
    if (LTVisible) {
        // Hours over 24 give a day fraction. For example, a rise at 05:30 UTC with +2 becomes
        // 05:30 + 0.0833 day, which reads 07:30 LT.
        LabelSunriseLT = HHMM(rise + aOffset / 24) + QStringLiteral(" LT");
        LabelSunsetLT = HHMM(set + aOffset / 24) + QStringLiteral(" LT");
    }
}
