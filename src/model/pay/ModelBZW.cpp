/*
 * Computes the pay values of a logbook leg. BZW and LZW are derived from the block time, the plan
 * span or the BLZ68 table's reference time. The file also supplies the monthly norm, briefing and
 * post-flight times and the long-haul tests these values use. CalcBZW and CalcLZW pick a formula
 * by the leg's duty type, while the airline checks of the current profile supply norms and
 * factors. The BLZ68 path asks FindBlz68 by route, by the fleet class from GetFlottenTyp and by
 * the plan start date, and falls back to flown or estimated time.
 */
#include "ModelBZW.h"

#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelBLZ68.h"
#include "ModelMaxFDZ.h"
#include "ModelProfil.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts minutes to a fraction of a day: 90 gives 0.0625.
constexpr TDateTime Minuten(int m)
{
    return m / 1440.0;
}

// Durations summed from several parts carry noise in the last bits; compared on
// the tenth of a second a duty of exactly 11:50 is not above 11:50.
constexpr double Vergleichsgenauigkeit = 1e-6;

// Truncation to a number of decimals. A value such as 2.48 lies a hair below
// itself in binary; it must not lose its last digit.
double Abschneiden(double v, double faktor)
{
    return std::trunc(v * faktor + 1e-7) / faktor;
}

// Exact, case-sensitive equality with any of the listed texts.
bool IsIn(const QString& s, std::initializer_list<const char*> list)
{
    for (const char* x : list)
        if (s == QLatin1String(x))
            return true;
    return false;
}

bool StartsWithAny(const QString& s, std::initializer_list<const char*> list)
{
    for (const char* x : list)
        if (s.startsWith(QLatin1String(x)))
            return true;
    return false;
}

bool FirmaMitC()
{
    // True when the current company name starts with C. This zeroes dead-head and simulator pay
    // below.
    return AktFirma.startsWith(QLatin1Char('C'));
}

TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// Value of a ground-duty day by date: fixed until mid-2010, then a twentieth of
// the monthly norm.
double BodendienstTageswert(TDateTime aDatum)
{
    if (aDatum < D(2007, 7, 1))
        return 3.75;
    if (aDatum < D(2010, 7, 1))
        return 3.55;
    // From the last threshold on, a monthly norm of 72 gives 3.6.
    return Round2Dec(Monatsnorm(aDatum) / 20);
}

}  // namespace

// ---- Plain routines ----

double Monatsnorm(TDateTime aDate)
{
    const TDateTime d = DateOf(aDate);
    // The airline checks come before the date table. The first check that holds returns, so the
    // thresholds below apply only when none of them does.
    if (IsLHKabine())
        return 70;
    if (IsCondor()) {
        if (d < D(2005, 1, 1))
            return 75;
        if (d <= D(2006, 6, 30))
            return 80;
        if (d <= D(2006, 12, 1))
            return IsCondorAlt() ? 75 : 80;
        if (d < D(2011, 2, 1))
            return IsCondorAlt() ? 74 : 79;
        return 75;
    }
    if (IsGW())
        return 72;
    // Thresholds are tested newest first, so the first one that d reaches decides.
    if (d >= D(2018, 1, 1))
        return 74.5;
    if (d >= D(2015, 4, 1))
        return 71;
    if (d >= D(2014, 11, 1))
        return 71.05;
    if (d >= D(2014, 4, 1))
        return 71.57;
    if (d >= D(2013, 11, 1))
        return 71.68;
    if (d >= D(2013, 4, 1))
        return 72.52;
    if (d >= D(2012, 11, 1))
        return 72.6;
    if (d >= D(2012, 4, 1))
        return 72.93;
    if (d >= D(2011, 4, 1))
        return 72.37;
    if (d >= D(2010, 11, 1))
        return 72.23;
    if (d >= D(2010, 7, 1))
        return 72.13;
    if (d >= D(2007, 4, 1))
        return 71;
    if (d >= D(2006, 11, 1))
        return 72;
    // A date older than every threshold above gets 75 in three ranges and 73 otherwise.
    if (d < D(2000, 2, 1) || (D(2001, 4, 1) < d && d < D(2004, 5, 1)) || (D(2005, 1, 1) <= d && d < D(2006, 7, 1)))
        return 75;
    return 73;
}

double BZWBasis(bool aFlag, TDateTime aZeit)
{
    // Worked example: with aFlag true and 200 minutes, f = 1.3 - 200/933.33 truncates to 1.085713,
    // and with 3.33 hours the result is about 3.6154. At 280 minutes or more, or with aFlag false,
    // f stays 1.
    const int m = MinutenDesTages(aZeit);
    double f = 1;
    if (aFlag && m < 280)
        f = Abschneiden(1.3 - m / 933.33, 1e6);
    return Round2Dec(m / 60.0) * f;
}

int GetFlottenTyp(const TFlugbuchitem* aItem)
{
    const QString& kz = aItem->KZ;
    // With three or more characters the registration decides alone, even when its letters match no
    // class. It reads the third- and second-last letters: "XX-EBC" gives E and B, which is class
    // 3.
    if (kz.size() >= 3) {
        const QChar x = kz.at(kz.size() - 3);
        const QChar y = kz.at(kz.size() - 2);
        if (x == QLatin1Char('B'))
            return QStringLiteral("EIJWX").contains(y) ? 1 : -1;
        if (x == QLatin1Char('I')) {
            if (QStringLiteral("BDLNPQRSUZ").contains(y))
                return 0;
            return y == QLatin1Char('A') ? 2 : -1;
        }
        if (x == QLatin1Char('E'))
            return (y == QLatin1Char('B') || y == QLatin1Char('C')) ? 3 : -1;
        return -1;
    }
    const QString& m = aItem->Muster;
    if (!m.isEmpty()) {
        if (m.startsWith(QLatin1String("E19")))
            return 3;
        // "A310" must hit this test before the "A31" prefix below, which would make it class 0.
        if (m.startsWith(QLatin1String("A30")) || m.startsWith(QLatin1String("A310")))
            return 2;
        if (StartsWithAny(m, {"A32", "32", "A31"}))
            return 0;
        if (m.startsWith(QLatin1String("B73")))
            return 1;
        return -1;
    }
    // Without a registration or an aircraft type, the profile's current type decides.
    if (AktMuster == QLatin1String("B737"))
        return 1;
    if (AktMuster == QLatin1String("A320"))
        return 0;
    if (IsIn(AktMuster, {"A300", "A310"}))
        return 2;
    if (IsIn(AktMuster, {"E190", "E195"}))
        return 3;
    return -1;
}

// ---- Briefing and post-flight times ----

TDateTime TFlugbuchitem::Briefingzeit() const
{
    // Each airline branch returns 0 for layover or standby-at-airport legs; the final 30 minutes
    // are returned without that test.
    const bool ausgenommen = Layover || StandbyAirport;
    const bool abFRA = fVon == QLatin1String("FRA");
    if (IsLCAG()) {
        if (ausgenommen)
            return 0;
        return Minuten(abFRA && !DH ? 90 : 75);
    }
    // Checked after IsLCAG, so a profile that passes both checks uses the branch above.
    if (IsLHorLCAG()) {
        if (ausgenommen)
            return 0;
        if (fVon != AktHomebase) {
            if (IsIn(fVon, {"FRA", "MUC"}))
                return Minuten(isLangstrecke() ? 100 : IsLHKabine() ? 75 : 70);
            return Minuten(60);
        }
        if (DH)
            return Minuten(60);
        // Worked example: a long-haul leg from the homebase at FRA, not dead-head, gets 90 plus
        // 10, which is 100 minutes. A cabin short-haul leg at home gets 65 plus 10, which is 75
        // minutes.
        int m = isLangstrecke() ? 90 : IsLHKabine() ? 65 : 60;
        if (IsLHKabine() || IsIn(fVon, {"FRA", "MUC", "MXP"}))
            m += 10;
        return Minuten(m);
    }
    if (IsCondor()) {
        if (ausgenommen)
            return 0;
        return Minuten(abFRA && !DH ? 85 : 60);
    }
    if (IsCLH()) {
        if (ausgenommen)
            return 0;
        if (DH)
            return Minuten(45);
        if (IsIn(fVon, {"FRA", "MUC"}))
            return Minuten(80);
        if (IsIn(fVon, {"CGN", "DUS", "HAM", "TXL"}))
            return Minuten(70);
        return Minuten(60);
    }
    return Minuten(30);
}

TDateTime TFlugbuchitem::Nacharbeitszeit() const
{
    if (Layover || StandbyAirport)
        return 0;
    TDateTime r = 0;
    if (IsLHorLCAG()) {
        // A cabin long-haul leg away from the homebase doubles this to 60 minutes.
        r = Minuten(30);
        if (IsLHKabine() && isLangstrecke() && fVon != AktHomebase)
            r = Minuten(60);
    }
    // Tested last, so it replaces any value set above with 15 minutes.
    if (IsLHI())
        r = Minuten(15);
    return r;
}

// ---- Long and fast legs ----

bool TFlugbuchitem::isLangstrecke() const
{
    // A known aircraft type decides alone by its first three or two characters. The profile flag
    // and the Europe test apply only when Muster is empty.
    if (!Muster.isEmpty()) {
        const QString m3 = Muster.left(3);
        const QString m2 = Muster.left(2);
        return IsIn(m3, {"A33", "A34", "A35", "A38", "B74", "B77", "MD1"}) ||
               IsIn(m2, {"11", "33", "34", "35", "38", "74", "77"});
    }
    if (AktLangstrecke)
        return true;
    return IsLHKabine() && (!TAirport::isEuropa(fVon) || !TAirport::isEuropa(fNach));
}

bool TFlugbuchitem::isSchnellstrecke() const
{
    if (!isLangstrecke())
        return false;
    // Worked example: a 10:00 MTV span plus 90 and 30 minutes gives 12:00. That is above the 11:50
    // limit unless MaxFDZSchnell is larger.
    const TDateTime d = (MTVEnde() - MTVStart()) + Briefingzeit() + Nacharbeitszeit();
    const TDateTime grenze = std::max<TDateTime>(Minuten(11 * 60 + 50), MaxFDZSchnell(1, LTDep()));
    return d > grenze + Vergleichsgenauigkeit;
}

bool TFlugbuchitem::isVorschnellStrecke() const
{
    double nm = 0;
    GetDistanz(nm);
    return nm > 4200;
}

// ---- Pay values ----

double TFlugbuchitem::CalcBZW(TDateTime x) const
{
    // Layover and standby-at-airport legs earn nothing. For the other legs, x is a time in days
    // whose minutes of the day are read.
    if (Layover || StandbyAirport)
        return 0;
    double v = 0;
    switch (Typ) {
        case DutyType::Flug:
            v = BZWBasis(AktLHCockpit, x);
            // Long-haul cabin legs get a factor of 1.2 when they are fast or over the distance
            // limit. Short-haul cabin legs get the profile's cabin factor.
            if (IsLHorLCAG() && IsLHKabine()) {
                if (isLangstrecke())
                    v *= (isSchnellstrecke() || isVorschnellStrecke()) ? 1.2 : 1.0;
                else
                    v *= AktKabinenFaktor;
            }
            // Dead-head pay is halved, or zero for a company name starting with C. This runs after
            // the cabin factor, so both apply.
            if (DH)
                v = FirmaMitC() ? 0 : v * 0.5;
            break;
        case DutyType::Urlaub:
        case DutyType::Teilzeit:
        case DutyType::Sonderurlaub:
            // A day of leave is worth a thirtieth of the monthly norm at the plan start date: a
            // norm of 75 gives 2.5.
            v = Round2Dec(Monatsnorm(fPlan->UTCStartdatum()) / 30);
            break;
        case DutyType::Sim:
            v = FirmaMitC() ? 0 : MinutenDesTages(x) / 60.0;
            break;
        case DutyType::Dienstlich:
            v = BZWBodendienst();
            break;
        case DutyType::Ausbildung:
            v = MinutenDesTages(x) / 60.0 * AktFaktor;
            break;
        default:
            v = 0;
            break;
    }
    // Truncates to five decimals instead of rounding: 3.6154288 becomes 3.61542.
    return Abschneiden(v, 100000);
}

double TFlugbuchitem::CalcLZW(TDateTime x) const
{
    if (Layover || StandbyAirport)
        return 0;
    double v = 0;
    switch (Typ) {
        case DutyType::Flug:
            // Unlike BZW, dead-head earns nothing here and no cabin factor applies. Sick days are
            // paid like leave, and training earns nothing.
            v = DH ? 0 : BZWBasis(AktLHCockpit, x);
            break;
        case DutyType::Urlaub:
        case DutyType::Teilzeit:
        case DutyType::Krank:
        case DutyType::Sonderurlaub:
            v = IsCondor() ? 0 : Round2Dec(Monatsnorm(fPlan->UTCStartdatum()) / 30);
            break;
        case DutyType::Sim:
            v = FirmaMitC() ? 0 : MinutenDesTages(x) / 60.0;
            break;
        case DutyType::Dienstlich:
            v = LZWBodendienst();
            break;
        default:
            v = 0;
            break;
    }
    return Abschneiden(v, 100000);
}

double TFlugbuchitem::BZW() const
{
    // BLZ() is divided by 24 before it is read as a time.
    return CalcBZW(BLZ() / 24);
}

double TFlugbuchitem::LZW() const
{
    // Uses the plan's span, not the block time.
    return CalcLZW(fPlan->Diff());
}

namespace {

// The table's reference block time of a leg; 0 when it has none or the leg has
// none by its kind.
double TableBLZ68(const TFlugbuchitem& f)
{
    if (f.Typ != DutyType::Flug && f.Typ != DutyType::Sim && f.Typ != DutyType::Ausbildung)
        return 0;
    // A standby-at-airport leg is still looked up when it is flagged as layover.
    if (f.Layover && !f.StandbyAirport)
        return 0;
    int k = GetFlottenTyp(&f);
    // Dead-head without a registration forces k to -1, which FindBlz68 answers with 0.
    if (f.DH && f.KZ.isEmpty())
        k = -1;
    return FindBlz68(f.Von(), f.Nach(), k, f.Plan()->UTCStartdatum());
}

}  // namespace

bool TFlugbuchitem::HasBLZ68Value() const
{
    return TableBLZ68(*this) != 0;
}

TDateTime TFlugbuchitem::BLZ68() const
{
    if (Typ != DutyType::Flug && Typ != DutyType::Sim && Typ != DutyType::Ausbildung)
        return 0;
    if (Layover && !StandbyAirport)
        return 0;
    const double v = TableBLZ68(*this);
    // When the table has no value, the estimated or the flown block time is used instead, chosen
    // by Schaetzen.
    if (v == 0)
        return Schaetzen ? FlugzeitGeschaetzt() : Flugzeit();
    return v;
}

namespace {

// The BLZ68 time a leg is paid by: never more than 10 minutes below the block
// time actually flown.
TDateTime BLZ68Basis(const TFlugbuchitem& f)
{
    TDateTime b = f.BLZ68();
    if (f.Typ == DutyType::Flug)
        b = std::max<TDateTime>(b, f.Flugzeit() - 0.0069444);
    return b;
}

}  // namespace

double TFlugbuchitem::BZW68() const
{
    return CalcBZW(BLZ68Basis(*this));
}

double TFlugbuchitem::LZW68() const
{
    return CalcLZW(BLZ68Basis(*this));
}

// ---- Ground duties ----

double TFlugbuchitem::BZWBodendienst() const
{
    const QString& code = FFlugNr;
    // Tested before the MO prefix, which would otherwise give MOD2 the day value.
    if (code == QLatin1String("MOD2"))
        return 0;
    // Tested ahead of "L8/TK", so when this airline check holds, L8/TK gets 3.75; otherwise it
    // gets the day value.
    if (code.startsWith(QLatin1String("L8")) && IsCondor())
        return 3.75;
    if (code.startsWith(QLatin1String("MO")) || code == QLatin1String("L8/TK"))
        return BodendienstTageswert(fPlan->UTCStartdatum());
    if (code == QLatin1String("TV"))
        return 2.5;
    if (code.startsWith(QLatin1String("L4")))
        return 4;
    if (code.startsWith(QLatin1String("D2")))
        return 2;
    if (code.startsWith(QLatin1String("D4")))
        return 4;
    if (IsIn(code, {"CA", "DS"}))
        return 3.5;
    if (IsIn(code, {"PX_2C", "PX"}))
        return 5;
    return 0;
}

double TFlugbuchitem::LZWBodendienst() const
{
    // Fewer codes pay here than in BZWBodendienst: L4, D2, D4, TV and the L8 rule earn no LZW.
    const QString& code = FFlugNr;
    if (code == QLatin1String("MOD2"))
        return 0;
    if (IsIn(code, {"PX_2C", "PX"}))
        return 5;
    if (IsIn(code, {"CA", "DS"}))
        return 3.5;
    if (code.startsWith(QLatin1String("MO")) || code == QLatin1String("L8/TK"))
        return BodendienstTageswert(fPlan->UTCStartdatum());
    return 0;
}
