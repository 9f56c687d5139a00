/*
 * Computes per diems from rate tables reached through an installed ISpesenSource, which
 * TSpesenBatch can wrap in a memoizing keeper for a run. LoadSpesensatz and LoadSpesenJahr fill a
 * TSpesensatz for an airport, GetSpesenByDauer picks a rate by absence length, and the flat-rate
 * helpers give the profile's day rates. CalcSpesenTag walks a rotation's legs for one local day,
 * cuts the day into stretches with GetSpesenBeginn, GetSpesenEnde and GetFlugAnteilAmTag, and
 * prices each stretch with CalcSpesenAbschnitt. CalcAbwesenheitsSpesen prices absence time
 * instead. Every rule reads the current profile and home base, so the caller selects the profile
 * first.
 */
#include "Spesensatz.h"

#include "CommonUtils.h"
#include "DutyType.h"
#include "InstallPoint.h"
#include "ModelBaseUmlauf.h"
#include "ModelProfil.h"
#include "Seams.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Process-wide slot for the rate source. Every look-up goes through Require() on it, and
// TSpesenBatch swaps its keeper in here.
TInstallPoint<ISpesenSource> GSource("ISpesenSource");

// True for the profiles whose day rate is paid as a share of a flat rate; CalcSpesenAbschnitt and
// CalcSpesenTag branch on it.
bool PaysFlatRate()
{
    return IsLHorLCAG() || IsCondor() || IsLHI();
}

// A leg has actual times when its actual UTC start date is set.
bool HasIst(const TFlugbuchitem* f)
{
    return f->Ist()->UTCStartdatum() > 0;
}

// Whole seconds of a duration, so that 8:00 hours never read as 7:59:59.999.
qint64 Sekunden(TDateTime d)
{
    return std::llround(d * SecsPerDay);
}

}  // namespace

// Memoizing wrapper over the source that was installed when the batch began. Misses are stored
// too, as nullopt, so an unknown airport or country reaches the source only once per batch.
class TSpesenBatch::TKeeper : public ISpesenSource {
public:
    explicit TKeeper(ISpesenSource& aSource) : FSource(aSource) {}
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        auto it = FAirports.constFind(aIATA);
        if (it == FAirports.constEnd()) {
            TSpesenAirport row;
            const bool found = FSource.FindAirport(aIATA, row);
            // insert returns an iterator to the new entry, so the code below serves the first call
            // as well as later ones.
            it = FAirports.insert(aIATA, found ? std::optional<TSpesenAirport>(row) : std::nullopt);
        }
        if (!it->has_value())
            return false;
        aRow = **it;
        return true;
    }
    bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) override
    {
        // The unit separator joins table and country, so no two different pairs share a key.
        const QString key = aTable + QLatin1Char('\x1f') + aLandCode;
        auto it = FJahre.constFind(key);
        if (it == FJahre.constEnd()) {
            TSpesenRates rates;
            const bool found = FSource.FindJahr(aTable, aLandCode, rates);
            it = FJahre.insert(key, found ? std::optional<TSpesenRates>(rates) : std::nullopt);
        }
        if (!it->has_value())
            return false;
        aRates = **it;
        return true;
    }

private:
    ISpesenSource& FSource;
    QHash<QString, std::optional<TSpesenAirport>> FAirports;
    QHash<QString, std::optional<TSpesenRates>> FJahre;
};

// Remembers the earlier source and installs the keeper in its place; the keeper forwards misses to
// that earlier source.
TSpesenBatch::TSpesenBatch() : FBefore(GSource.Get())
{
    // Without a source every look-up raises, as outside a batch.
    if (!FBefore)
        return;
    FKeeper = std::make_unique<TKeeper>(*FBefore);
    GSource.Set(FKeeper.get());
}

TSpesenBatch::~TSpesenBatch()
{
    // A source installed meanwhile stays.
    if (FKeeper && GSource.Get() == FKeeper.get())
        GSource.Set(FBefore);
}

void SetSpesenSource(ISpesenSource* aSource)
{
    GSource.Set(aSource);
}
ISpesenSource* SpesenSource()
{
    return GSource.Get();
}

QString SpesenTabelle(int aYear)
{
    // A table serves the years whose statutory rates it holds; from 2020 the
    // current rates of table spesen apply (14 / 14 / 28 EUR for Germany).
    int y = 0;
    // Example: 2003 maps to spesen2002, 2011 to spesen2010 and 2015 to spesen2015; years before
    // 2000 leave y at 0 and give an empty name.
    if (aYear == 2000 || aYear == 2001 || aYear == 2009 || (aYear >= 2012 && aYear <= 2019))
        y = aYear;
    else if (aYear >= 2002 && aYear <= 2004)
        y = 2002;
    else if (aYear >= 2005 && aYear <= 2008)
        y = 2005;
    else if (aYear == 2010 || aYear == 2011)
        y = 2010;
    return y ? QStringLiteral("spesen%1").arg(y) : QString();
}

// ---- Look-ups ----

void LoadSpesensatz(const QString& aIATA, TSpesensatz& aSatz)
{
    // Names and rates are reset first, so a failed look-up leaves Valid false and no rates left
    // over from an earlier use of aSatz.
    aSatz.Valid = false;
    aSatz.Code.clear();
    aSatz.Country.clear();
    aSatz.Land.clear();
    aSatz.Spesen = 0;
    aSatz.Spesen8 = aSatz.Spesen14 = aSatz.Spesen24 = aSatz.SpesenNacht = 0;
    TSpesenAirport row;
    if (!GSource.Require().FindAirport(aIATA, row))
        return;
    aSatz.Valid = true;
    aSatz.Land = row.Land;
    aSatz.Country = row.Country;
    aSatz.Code = row.Landcode;
    aSatz.Europa = row.Europa;
    aSatz.Spesen8 = row.Rates.SP814;
    aSatz.Spesen14 = row.Rates.SP1424;
    aSatz.Spesen24 = row.Rates.SP24;
    aSatz.SpesenNacht = row.Rates.SPNacht;
    // The profile's day rate is taken at today's date, not at the entry's date; LoadSpesenJahr
    // later replaces it with the company flat rate.
    aSatz.Spesen = GetInlandsPauschale(aSatz.Europa, false, tarv::Now());
    // A row without an 8-hour rate counts as unusable, which makes GetSpesenByDauer fall back to
    // LUX.
    if (aSatz.Spesen8 == 0)
        aSatz.Valid = false;
}

void LoadSpesenJahr(const QString& aTable, TSpesensatz& aSatz)
{
    // Needs the country code from LoadSpesensatz; without one, aSatz is left as it is, Spesen
    // included.
    if (aSatz.Code.isEmpty())
        return;
    TSpesenRates r;
    // When the year table has no row for the country, the airport table's rates stay; Spesen is
    // replaced in either case.
    if (GSource.Require().FindJahr(aTable, aSatz.Code, r)) {
        aSatz.Spesen8 = r.SP814;
        aSatz.Spesen14 = r.SP1424;
        aSatz.Spesen24 = r.SP24;
        aSatz.SpesenNacht = r.SPNacht;
    }
    aSatz.Spesen = GetFirmenPauschale(aSatz.Europa);
}

bool IsAusserEuropa(const QString& aIATA)
{
    TSpesenAirport row;
    // An unknown airport counts as outside Europe.
    if (!GSource.Require().FindAirport(aIATA, row))
        return true;
    return !row.Europa;
}

bool IsAuslandIATA(const QString& aIATA)
{
    TSpesensatz s;
    LoadSpesensatz(aIATA, s);
    // An unknown airport leaves Code empty and so counts as abroad.
    return s.Code != QLatin1String("DE");
}

double GetFirmenPauschale(bool aEuropa)
{
    // Only the flat-rate profiles have a company flat rate, and position CPT gets the higher pair;
    // the second number of each pair is the non-Europe rate.
    if (!PaysFlatRate())
        return 0;
    if (AktPosition == QLatin1String("CPT"))
        return aEuropa ? 73 : 90;
    return aEuropa ? 71 : 86;
}

double GetInlandsPauschale(bool aEuropa, bool aFirmenPauschale, TDateTime aDate)
{
    if (aFirmenPauschale)
        return GetFirmenPauschale(aEuropa);
    // Only the calendar day matters: the rate change dates are compared at midnight.
    const TDateTime d = std::trunc(aDate);
    const bool cpt = AktPosition == QLatin1String("CPT");
    // For IsLHorLCAG profiles, the IsLHKabine rule changes on 2011-02-01 and the other rule
    // changes on 2011-04-01.
    if (IsLHKabine() && IsLHorLCAG()) {
        if (d >= EncodeDate(2011, 2, 1))
            return aEuropa ? 42 : 48;
        return aEuropa ? 36.30 : 43.97;
    }
    if (IsLHorLCAG()) {
        if (d >= EncodeDate(2011, 4, 1))
            return cpt ? (aEuropa ? 43 : 50) : (aEuropa ? 42 : 48);
        return cpt ? (aEuropa ? 37.32 : 46.02) : (aEuropa ? 36.30 : 43.97);
    }
    if (IsCondor() || IsLHI())
        return cpt ? (aEuropa ? 37.32 : 46.02) : (aEuropa ? 36.30 : 43.97);
    if (IsGW())
        return 54;
    return 0;
}

double GetSpesenByDauer(const QString& aIATA, TDateTime aDate, TDateTime aDauer, bool aAnAbreisetag, QString& aLandCode)
{
    TSpesensatz s;
    // An empty place means FRA's rates, and a place without a valid row falls back to LUX's rates.
    LoadSpesensatz(aIATA.isEmpty() ? QStringLiteral("FRA") : aIATA, s);
    if (!s.Valid)
        LoadSpesensatz(QStringLiteral("LUX"), s);
    // For a year with its own table, that table's rates replace the airport table's. From 2020
    // SpesenTabelle gives no table, so the airport rates apply.
    const QString table = SpesenTabelle(YearOf(aDate));
    if (!table.isEmpty())
        LoadSpesenJahr(table, s);
    aLandCode = s.Code;
    // Compared in whole seconds: 13:59:59 gives Spesen8, 14:00:00 gives Spesen14 and 24:00:00
    // gives Spesen24.
    const qint64 sec = Sekunden(aDauer);
    // An absence under 8 hours pays only on an arrival or departure day, and then at the 8-hour
    // rate.
    if (sec < 8 * 3600)
        return aAnAbreisetag ? s.Spesen8 : 0;
    if (sec < 14 * 3600)
        return s.Spesen8;
    if (sec < 24 * 3600)
        return s.Spesen14;
    return s.Spesen24;
}

// ---- Parts of legs on a day ----

TDateTime GetSpesenBeginn(const TFlugbuchitem* aFlug, bool aAway, TDateTime aDay)
{
    // D is local midnight. A leg that started before D and ends on D counts from midnight.
    const TDateTime D = std::trunc(aDay);
    const TBasetime* P = aFlug->Plan();
    if (D > P->LTStart() && P->LTEnddatum() == D)
        return D;
    // On its start day the leg counts from midnight when the crew is away from the home base. IsGW
    // profiles start one hour before a leg that is not deadhead; all others start at the planned
    // start.
    if (P->LTStartdatum() == D) {
        if (aAway && aFlug->Von() != AktHomebase)
            return D;
        if (IsGW() && !aFlug->DH)
            return P->LTStart() - OneHour;
        return P->LTStart();
    }
    // -1 marks a leg that neither starts nor ends on D, including a leg that spans the whole day.
    return -1;
}

TDateTime GetSpesenEnde(const TFlugbuchitem* aFlug, bool aAway, TDateTime aDay)
{
    const TDateTime D = std::trunc(aDay);
    const TBasetime* P = aFlug->Plan();
    // A leg carried over from the day before ends at its actual end when known, else at its
    // planned end.
    if (D > P->LTStart() && P->LTEnddatum() == D)
        return HasIst(aFlug) ? aFlug->Ist()->LTEnde() : P->LTEnde();
    if (P->LTEnddatum() == D) {
        if (aAway && P->LTEnddatum() > P->LTStartdatum())
            return D + 1;
        // IsGW profiles add 30 minutes after a leg that is not deadhead.
        if (HasIst(aFlug))
            return aFlug->Ist()->LTEnde() + ((IsGW() && !aFlug->DH) ? 30 * OneMinute : 0);
        return P->LTEnde();
    }
    // A leg that does not end on D runs past midnight, so the day ends at D+1.
    return D + 1;
}

TDateTime GetFlugAnteilAmTag(const TFlugbuchitem* aFlug, TDateTime aDay)
{
    const TDateTime D = std::trunc(aDay);
    const TBasetime* P = aFlug->Plan();
    const TBasetime* A = aFlug->Aktuell();
    // The start is planned and the end is current. Example: a leg from 22:00 to 02:00 gives 2
    // hours (1/12 day) to each day, and a leg inside one day gives its whole length.
    if (D > P->LTStart() && A->LTEnddatum() == D)
        return A->LTEnde() - D;
    if (P->LTStartdatum() == D && A->LTEnde() > D + 1)
        return D + 1 - P->LTStart();
    return A->LTEnde() - P->LTStart();
}

QString FindSpesenOrt(TBaseSchicht* aSchicht, TDateTime aDay)
{
    // A null or empty shift gives an empty place.
    if (!aSchicht || aSchicht->Count() == 0)
        return QString();
    const TDateTime D = std::trunc(aDay);
    // The first departure airport is the default. Each departure or arrival at a foreign airport
    // within (D, D+1] overrides it, so the last such event in list order wins. A time exactly at
    // midnight D belongs to the day before.
    QString ort = aSchicht->FirstFlug()->Von();
    for (const TFlugbuchitem* L : aSchicht->Items()) {
        const TBasetime* A = L->Aktuell();
        const TDateTime s = A->LTStart();
        if (s > D && s <= D + 1 && IsAuslandIATA(L->Von()))
            ort = L->Von();
        const TDateTime e = A->LTEnde();
        if (e > D && e <= D + 1 && IsAuslandIATA(L->Nach()))
            ort = L->Nach();
    }
    return ort;
}

// ---- Stretches and days ----

double CalcSpesenAbschnitt(const QString& aVon, const QString& aNach, bool aEuropa, bool aFirmenPauschale,
                           int& aStunden, TDateTime aDHEnde, TDateTime aDHBeginn, TDateTime aEnde, TDateTime aBeginn,
                           TDateTime aDay)
{
    const TDateTime D = std::trunc(aDay);
    TDateTime B, E;
    // Equal begin and end count the whole day.
    if (aBeginn == aEnde) {
        B = D;
        E = D + 1;
    } else {
        // A stretch that starts or ends away from home covers the day up to midnight on that side.
        // Deadhead time at the start moves the begin later, and deadhead time at the end moves the
        // end earlier.
        B = std::max(aBeginn, D);
        if (aVon != AktHomebase)
            B = D;
        E = aEnde;
        if (aNach != AktHomebase)
            E = D + 1;
        if (aDHBeginn > 0)
            B += aDHBeginn;
        if (aDHEnde > 0)
            E -= aDHEnde;
    }
    if (E > D + 1)
        E = D + 1;

    double V;
    // IsGW profiles round the length to minutes and keep it in days, so 12:00 gives 0.5 and pays
    // half the rate. Other profiles use hours, with 0.015 h (54 s) added before rounding: exactly
    // 4:30 becomes 4.515 and so 5 hours.
    if (IsGW())
        V = static_cast<double>(RoundHalfEven((E - B) * 24 * 60)) / 60.0 / 24.0;
    else
        V = static_cast<double>(RoundHalfEven((E - B) * 24 + 0.015));
    // A stretch that ends before it begins pays nothing.
    if (V < 0)
        V = 0;

    // Flat-rate profiles pay a share of the day rate by hours, capped at 12 a day across stretches
    // through aStunden. Example: 5 hours and then 9 hours give 5/12 and 7/12, and H ends at 12.
    if (PaysFlatRate()) {
        if (aStunden + V > 12)
            V = 12 - aStunden;
        aStunden = static_cast<int>(RoundHalfEven(aStunden + V));
        V = V >= 12 ? 1 : V / 12;
        // Before 2011-04-01 the share itself is rounded to two decimals before it is multiplied.
        if (D < EncodeDate(2011, 4, 1))
            V = Round2Dec(V);
    }
    return Round2Dec(GetInlandsPauschale(aEuropa, aFirmenPauschale, D) * V);
}

double CalcSpesenTag(TBaseUmlObj* aUml, bool aFirmenPauschale, TDateTime aDay)
{
    // Only flight and simulator duties earn a day rate.
    if (!aUml || (aUml->Typ != DutyType::Flug && aUml->Typ != DutyType::Sim))
        return 0;
    const TDateTime D = std::trunc(aDay);
    // IsCLH profiles take the absence per diem, with no travel time.
    if (IsCLH()) {
        TDateTime dauer = 0;
        QString code, ort;
        return CalcAbwesenheitsSpesen(aUml, D, TAnreiseZeit(0), TAbreiseZeit(0), dauer, code, ort);
    }
    // Profiles with neither a flat rate nor IsGW earn nothing under this rule.
    if (!(PaysFlatRate() || IsGW()))
        return 0;

    const QString home = AktHomebase;
    QString von, nach;
    bool europa = true;
    // B == -1 means no leg has touched D yet. E, DH1 and DH2 are in days, and H counts the hours
    // already paid.
    TDateTime B = -1, E = 0, DH1 = 0, DH2 = 0;
    const TFlugbuchitem* F = nullptr;
    int H = 0;
    double S = 0;

    const QList<TFlugbuchitem*> entries = aUml->FlugList()->Items();
    if (entries.isEmpty())
        return 0;
    // A day outside the rotation earns nothing (the walk below would take it for
    // a free day abroad before the last departure).
    if (D < entries.first()->Plan()->LTStartdatum() || D > entries.last()->Aktuell()->LTEnddatum())
        return 0;
    // stop ends as the first leg starting after D, or as the last leg; it gives the place of a day
    // with no leg on it.
    const TFlugbuchitem* stop = entries.last();
    for (const TFlugbuchitem* L : entries) {
        if (L->Plan()->LTStartdatum() > D) {
            stop = L;
            break;
        }
        // Legs that neither start nor end on D are skipped.
        const TDateTime s = GetSpesenBeginn(L, true, D);
        if (s == -1)
            continue;
        if (!F)
            F = L;
        if (B == -1)
            B = s;
        if (von.isEmpty())
            von = L->Von();
        if (nach.isEmpty())
            nach = L->Nach();
        // Any departure or arrival outside Europe on the day makes the whole day a non-Europe day.
        if (europa && IsAusserEuropa(L->Von()))
            europa = false;
        // Standby-airport legs set the place and the Europe flag, but they neither close nor
        // extend a stretch.
        if (L->StandbyAirport)
            continue;
        // A stay at the home base of two hours or more ends a stretch.
        if (nach == home && L->Von() == home && PaysFlatRate() && E != 0 && L->Plan()->LTStart() >= E + 2 * OneHour) {
            // The finished stretch is priced with the hours paid so far. The new stretch starts at
            // this leg, with the deadhead sums cleared.
            S += CalcSpesenAbschnitt(von, nach, europa, aFirmenPauschale, H, DH2, DH1, E, B, D);
            B = GetSpesenBeginn(L, true, D);
            DH1 = 0;
            DH2 = 0;
            von = L->Von();
            europa = !IsAusserEuropa(von);
            F = L;
        }
        E = GetSpesenEnde(L, true, D);
        nach = L->Nach();
        if (europa && IsAusserEuropa(nach))
            europa = false;
        // Deadhead time of the stretch's first leg shifts its begin; deadhead time of later legs
        // shortens its end.
        if (PaysFlatRate() && L->DH) {
            if (L == F)
                DH1 += GetFlugAnteilAmTag(L, D);
            else
                DH2 += GetFlugAnteilAmTag(L, D);
        }
    }
    // No leg touched D, so the crew waits at the next leg's departure airport. The day is priced
    // there from midnight to midnight when that airport is not the home base.
    if (B == -1 && stop) {
        von = stop->Von();
        nach = stop->Von();
        if (IsAusserEuropa(stop->Von()))
            europa = false;
    }
    double T = 0;
    // For IsLHorLCAG and IsLHI profiles, a simulator duty gets only the stretches closed at the
    // home base, not the last stretch.
    const bool letzte = (IsLHorLCAG() || IsLHI()) ? aUml->Typ == DutyType::Flug : true;
    if (letzte)
        T = CalcSpesenAbschnitt(von, nach, europa, aFirmenPauschale, H, DH2, DH1, E, B, D);
    // The day never pays more than one full day rate.
    return std::min(S + T, GetInlandsPauschale(europa, aFirmenPauschale, D));
}

double CalcAbwesenheitsSpesen(TBaseUmlObj* aUml, TDateTime aDay, TAnreiseZeit aAnreise, TAbreiseZeit aAbreise,
                              TDateTime& aDauer, QString& aLandCode, QString& aOrt)
{
    // The outputs are cleared first, so an early return leaves them empty.
    aDauer = 0;
    aLandCode.clear();
    aOrt.clear();
    if (!aUml)
        return 0;
    const TDateTime D = std::trunc(aDay);
    TBaseSchicht* first = aUml->FirstSchicht();
    TBaseSchicht* last = aUml->LastSchicht();
    if (!first || !last || first->Count() == 0 || last->Count() == 0)
        return 0;
    const TFlugbuchitem* f0 = first->FirstFlug();
    const TFlugbuchitem* f1 = last->LastFlug();

    // The absence runs from the planned first departure minus travel time. IsCLH profiles end it
    // at the planned end, take the actual end only when it is over 30 minutes later, and add no
    // travel time after it.
    TDateTime start = f0->Plan()->LTStart() - aAnreise.Wert;
    TDateTime ende;
    if (IsCLH()) {
        ende = f1->Plan()->LTEnde();
        if (HasIst(f1) && f1->Ist()->LTEnde() > ende + 30 * OneMinute)
            ende = f1->Ist()->LTEnde();
    } else {
        ende = f1->Aktuell()->LTEnde() + aAbreise.Wert;
    }
    const TDateTime startTag = std::trunc(start);
    const TDateTime endTag = std::trunc(ende);
    // Absences of 8 hours or less, and days outside the absence, pay nothing.
    if (D < startTag || D > endTag || Sekunden(ende - start) <= 8 * 3600)
        return 0;
    const bool reisetag = D == startTag || D == endTag;

    // A rotation of one shift is paid once, for its full duration.
    if (aUml->SchichtList()->Count() == 1) {
        aOrt = FindSpesenOrt(first, D);
        aDauer = ende - start;
        // The whole absence is paid on the day that holds the larger part of it.
        const TDateTime zahltag = (endTag - start) > (ende - endTag) ? startTag : endTag;
        // Example: 20:00 to 10:00 the next day is 4 hours on the first day and 10 on the second,
        // so the second day gets the 14-hour rate for 14 hours.
        if (D != zahltag)
            return 0;
        return GetSpesenByDauer(aOrt, zahltag, aDauer, false, aLandCode);
    }

    // With several shifts each day is clipped at its own midnights, and travel days pay the 8-hour
    // rate even under 8 hours.
    if (D > startTag)
        start = D;
    if (D < endTag)
        ende = D + 1;
    // Falls back to the shift found for the day before, for a day that only ends an overnight.
    TBaseSchicht* s = aUml->FindSchicht(D);
    if (!s)
        s = aUml->FindSchicht(D - 1);
    if (!s)
        return 0;
    aOrt = FindSpesenOrt(s, D);
    aDauer = ende - start;
    return GetSpesenByDauer(aOrt, D, aDauer, reisetag, aLandCode);
}
