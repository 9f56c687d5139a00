#include "FlugStat.h"

#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelBaseTime.h"

#include <cmath>

namespace {

// The first day of month m as the month shares of an entry place it: in the
// year of the reference date, January after a December reference in the next.
int JahrDesMonats(TDateTime aBezug, int aMonat)
{
    int y = YearOf(aBezug);
    if (MonthOf(aBezug) == 12 && aMonat == 1)
        ++y;
    return y;
}

}  // namespace

void TFlugStat::SetDate(TDateTime aDate)
{
    FDate = aDate;
    Monat = MonthOf(aDate);
    Jahr = YearOf(aDate);
    FDatumJahr = Jahr;
    FDatumMonat = Monat;
}

void TFlugStat::Clear()
{
    *this = TFlugStat();
}

void TFlugStat::AddMonatsAnteil(const TFlugbuchitem& aItem, int aMonat, const TWerte& aWerte)
{
    // Each value times the share (ZeitOfMonth), the share worked out once.
    const double anteil = aWerte.Monate.Anteil[static_cast<size_t>(aMonat)];
    // A share of 0 adds a zero to every figure, which leaves it as it is.
    if (anteil == 0 && aWerte.Endlich)
        return;
    BZW += aWerte.BZW * anteil;
    BZW68 += aWerte.BZW68 * anteil;
    // Minutes of the day of the share: a share of 24 hours or more wraps.
    if (!aItem.DH)
        Flugzeit += MinutenDesTages(aWerte.Flugzeit * anteil);
    Pic += double(aItem.PIC) * anteil;
    if (aItem.Typ == DutyType::Sim)
        Simtime += MinutenDesTages(aWerte.Flugzeit * anteil);
    if (!aItem.DH)
        LZW += aWerte.LZW * anteil;
}

TFlugStat::TWerte TFlugStat::Werte(TFlugbuchitem& aItem)
{
    TWerte w;
    w.BZW = aItem.BZW();
    // BZW68 counts from the estimated block time; the entry's own flag is
    // restored afterwards.
    const bool schaetzen = aItem.Schaetzen;
    aItem.Schaetzen = true;
    w.BZW68 = aItem.BZW68();
    aItem.Schaetzen = schaetzen;
    w.LZW = aItem.DH ? 0 : aItem.LZW();
    w.Flugzeit = aItem.Flugzeit();
    w.Endlich = std::isfinite(w.BZW) && std::isfinite(w.BZW68) && std::isfinite(w.LZW) && std::isfinite(w.Flugzeit);
    w.Monate = aItem.MonatsAnteile();
    return w;
}

void TFlugStat::AddFlugData(TFlugbuchitem& aItem)
{
    AddFlugData(aItem, Werte(aItem));
}

void TFlugStat::AddFlugData(TFlugbuchitem& aItem, const TWerte& aWerte)
{
    const TDateTime schicht = aItem.SchichtDatum();

    int landungen = 0;
    bool schichtHier = false;
    if (Monat != 0) {
        landungen = aWerte.Monate.Landungen[static_cast<size_t>(Monat)];
        AddMonatsAnteil(aItem, Monat, aWerte);
        schichtHier = Monat == MonthOf(schicht);
    } else {
        // A year takes the shares of all its months, so a flight across a month
        // or year end keeps every share in the year it was flown in.
        const TDateTime bezug = aItem.Aktuell()->UTCStart();
        const TDateTime bezugLandung = aItem.Plan()->UTCStartdatum();
        const int jahrLandung = JahrDesMonats(bezugLandung, 2), jahr = JahrDesMonats(bezug, 2);
        const int jahrLandungJan = JahrDesMonats(bezugLandung, 1), jahrJan = JahrDesMonats(bezug, 1);
        for (int m = 1; m <= 12; ++m) {
            if ((m == 1 ? jahrLandungJan : jahrLandung) == Jahr)
                landungen += aWerte.Monate.Landungen[static_cast<size_t>(m)];
            if ((m == 1 ? jahrJan : jahr) == Jahr)
                AddMonatsAnteil(aItem, m, aWerte);
        }
        schichtHier = Jahr == YearOf(schicht);
    }

    if (landungen > 0) {
        Landung += landungen;
        if (aItem.LVO)
            ++LVO;
    }
    if (aItem.Typ == DutyType::Flug && !aItem.Layover && !aItem.StandbyAirport && schichtHier) {
        ++AnzFluege;
        if (DurchdieNacht(aItem))
            ++AnzNaechte;
    }
    if (aItem.DH)
        ++DH;
}

void TFlugStat::AddValues(const TFlugStat& aOther)
{
    Landung += aOther.Landung;
    AnzFluege += aOther.AnzFluege;
    Flugzeit += aOther.Flugzeit;
    Pic += aOther.Pic;
    BZW += aOther.BZW;
    BZW68 += aOther.BZW68;
    LZW += aOther.LZW;
    Simtime += aOther.Simtime;
    DH += aOther.DH;
    LVO += aOther.LVO;
    AnzNaechte += aOther.AnzNaechte;
}

double TFlugStat::Durchschnitt() const
{
    return (Flugzeit - Simtime) / AnzFluege;
}

bool TFlugStat::isSameJahr(TDateTime aDate) const
{
    return YearOf(aDate) == FDatumJahr;
}

bool TFlugStat::isSameDate(TDateTime aDate) const
{
    int y, m, d;
    DecodeDate(aDate, y, m, d);
    return y == FDatumJahr && m == FDatumMonat;
}

bool TFlugStat::DurchdieNacht(const TFlugbuchitem& aItem)
{
    if (aItem.Layover)
        return false;
    const TBasetime* a = aItem.Aktuell();
    const TDateTime S = a->LTStart();
    const TDateTime E = a->LTEnde();
    const TDateTime D = DateOf(E);
    const TDateTime A = D + 1.0 / 24;
    const TDateTime B = D + 4.0 / 24;
    return (A < S && S < B) || (S < A && E > B) || (A < E && E < B);
}

TNsSt::TNsSt(int aAnzMonat) : FNs(static_cast<size_t>(aAnzMonat + 1), 0) {}
