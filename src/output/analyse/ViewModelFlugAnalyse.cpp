/*
 * Turns the window's inputs into a synthetic logbook flight, analyses it with a fresh TFlugdaten
 * and formats the results as texts. SetFlug fills the inputs from a logbook entry. BtnStartClick
 * checks both codes, builds the flight from date, times of day and taxi minutes, runs CalcTime,
 * and lets ShowResult fill the labels. ClearResult runs first, so a refused or partial run never
 * shows values from the previous one, and every path ends with Refresh.
 */
#include "ViewModelFlugAnalyse.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "Seams.h"

#include <cmath>

// FDaten exists from construction on, so Daten() can dereference it before any analysis has run.
TFlugAnalyseViewModel::TFlugAnalyseViewModel(QObject* parent)
    : TViewModelBase(parent), FDaten(std::make_unique<TFlugdaten>())
{
}

TFlugAnalyseViewModel::~TFlugAnalyseViewModel() = default;

void TFlugAnalyseViewModel::SetFlug(const TFlugbuchitem& aFlug)
{
    Von = aFlug.Von();
    Nach = aFlug.Nach();
    const TBasetime* a = aFlug.Aktuell();
    // A start date of 0 or less counts as no date and is replaced by today's date.
    Datum = a->UTCStartdatum() > 0 ? a->UTCStartdatum() : DateOf(tarv::Today());
    StartZeit = a->UTCStartzeit();
    EndZeit = a->UTCEndzeit();
}

void TFlugAnalyseViewModel::ClearResult()
{
    Labeldistnm = labeldistkm = labelgeschwnm = LabelGeschwkm = QString();
    LabelFlugzeit = LabelNighttime = QString();
    LabelTTNN = LabelTN = LabelNT = QString();
    PunktTN = PunktNT = TPunkt();
    LabelStart = LabelLandung = QString();
}

void TFlugAnalyseViewModel::BtnStartClick()
{
    ClearResult();
    const QString von = Von.trimmed().toUpper();
    const QString nach = Nach.trimmed().toUpper();
    if (von.isEmpty() || nach.isEmpty()) {
        Refresh();
        tarv::UserDialogs().Inform(QStringLiteral("Geben Sie bitte Abflug und Ankunft ein."), QStringLiteral("Analyse"),
                                   tarv::DialogIcon::Information);
        return;
    }
    const TAirport* ap1 = TAirport::GetAirport(von);
    const TAirport* ap2 = TAirport::GetAirport(nach);
    // An unknown code would put its end of the route at 0°/0°.
    QStringList unbekannt;
    // nach != von keeps one unknown code typed in both fields from being named twice.
    if (ap1 == TAirport::EmptyAirport())
        unbekannt << von;
    if (ap2 == TAirport::EmptyAirport() && nach != von)
        unbekannt << nach;
    if (!unbekannt.isEmpty()) {
        Refresh();
        tarv::UserDialogs().Inform(
            unbekannt.size() == 1
                ? QStringLiteral("Der Flughafen \"%1\" ist nicht bekannt.").arg(unbekannt[0])
                : QStringLiteral("Die Flughäfen \"%1\" und \"%2\" sind nicht bekannt.").arg(unbekannt[0], unbekannt[1]),
            QStringLiteral("Analyse"), tarv::DialogIcon::Information);
        return;
    }

    TFlugbuchitem flug;
    flug.SetVon(von);
    flug.SetNach(nach);
    flug.Typ = DutyType::Flug;
    const TDateTime tag = DateOf(Datum);
    // Only the time-of-day fraction of StartZeit is kept and put on the chosen day, e.g. StartZeit
    // 1.75 gives tag + 0.75, i.e. 18:00 UTC.
    flug.Plan()->SetUTCStart(tag + StartZeit - std::floor(StartZeit));
    flug.Plan()->SetUTCEnde(tag + EndZeit - std::floor(EndZeit));
    flug.Ist()->Assign(flug.Plan());
    // The actual times copy the plan, and then the actual start moves later by the taxi time, e.g.
    // Rollzeit 15 adds 15/1440 ≈ 0.0104 day.
    flug.Ist()->SetUTCStart(flug.Plan()->UTCStart() + Rollzeit / 1440.0);
    flug.SetSchichtDatum(tag);
    flug.ZeitenKorrigieren(nullptr);

    // A new object per run, so no result field of the last analysis survives into this one.
    FDaten = std::make_unique<TFlugdaten>();
    FDaten->lat1dg = ap1->LatDG();
    FDaten->lon1dg = ap1->LonDG();
    FDaten->lat2dg = ap2->LatDG();
    FDaten->lon2dg = ap2->LonDG();
    FDaten->FL = FL;
    FDaten->CalcTime(flug);
    ShowResult();
    Refresh();
}

void TFlugAnalyseViewModel::ShowResult()
{
    const TFlugdaten& d = *FDaten;
    Labeldistnm = FormatNumber(d.distnm, 0) + QStringLiteral(" nm");
    labeldistkm = FormatNumber(d.distkm, 0) + QStringLiteral(" km");
    // Without flight time or distance there is no speed and no day/night split.
    if (d.flugzeit == 0 || d.Geschwnm == 0)
        return;
    labelgeschwnm = FormatNumber(d.Geschwnm, 0) + QStringLiteral(" kt");
    LabelGeschwkm = FormatNumber(d.Geschwkm, 0) + QStringLiteral(" km/h");
    LabelFlugzeit = DayFractionToHHMM(d.flugzeit);
    LabelNighttime = DayFractionToHHMM(d.NightFlight);
    // For the three-part types the first change always goes to LabelTN and the second to LabelNT,
    // so for NTN LabelTN reads "Nacht/Tag".
    switch (d.Typ) {
        case TagNachtTyp::TT:
        case TagNachtTyp::NN:
            LabelTTNN = TagNachtText(d.Typ);
            break;
        case TagNachtTyp::TN:
        case TagNachtTyp::NT:
            LabelTN = TagNachtText(d.Typ);
            break;
        case TagNachtTyp::TNT:
            LabelTN = QStringLiteral("Tag/Nacht");
            LabelNT = QStringLiteral("Nacht/Tag");
            break;
        case TagNachtTyp::NTN:
            LabelTN = QStringLiteral("Nacht/Tag");
            LabelNT = QStringLiteral("Tag/Nacht");
            break;
    }
    auto punkt = [](double lat, double lon, double nm, TDateTime t) {
        TPunkt p;
        p.Lat = FormatLatitude(lat);
        p.Lon = FormatLongitude(lon);
        p.Distanz = FormatNumber(nm, 0) + QStringLiteral(" nm");
        p.Zeit = FormatDateTime(QStringLiteral("hh:nn"), t) + QStringLiteral(" UTC");
        return p;
    };
    // A point is shown only where its label is set: none for TT/NN, only the first for TN/NT, both
    // for TNT/NTN.
    if (!LabelTN.isEmpty())
        PunktTN = punkt(d.lat3dg, d.lon3dg, d.dist3nm, d.Time3);
    if (!LabelNT.isEmpty())
        PunktNT = punkt(d.lat4dg, d.lon4dg, d.dist4nm, d.Time4);
    LabelStart = d.NachtStart ? QStringLiteral("Nacht") : QStringLiteral("Tag");
    LabelLandung = d.NachtLand ? QStringLiteral("Nacht") : QStringLiteral("Tag");
}
