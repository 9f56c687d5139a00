#include "ModelBaseTime.h"

#include <array>
#include <cmath>

namespace {

// Whole-day part (towards zero) and fraction of a value.
double WholeDay(TDateTime v)
{
    return std::trunc(v);
}
double DayFraction(TDateTime v)
{
    return v - std::trunc(v);
}

// Adding and taking away hours leaves noise in the last bits; the result is put
// back on the millisecond so that a local midnight reads exactly as midnight.
TDateTime OnMillisecond(TDateTime v)
{
    return std::round(v * MSecsPerDay) / MSecsPerDay;
}

// A value on whole milliseconds, so that the instants of the switches compare exactly.
qint64 Ms(TDateTime v)
{
    return std::llround(v * MSecsPerDay);
}
constexpr qint64 HourMs = 3600000;

TDateTime LastSundayBefore(int year, int month, int day)
{
    // DayOfWeek counts from Sunday (1): back by as many days as the day is past it.
    const TDateTime d = EncodeDate(year, month, day);
    return d - (DayOfWeek(d) - 1);
}

// A year's two switches, as instants and on whole milliseconds; the years a
// logbook holds are worked out once, since every entry's times ask for them.
struct TUmstellung {
    TDateTime BeginnZeit;
    TDateTime EndeZeit;
    qint64 Beginn;
    qint64 Ende;
};

TUmstellung BerechneUmstellung(int year)
{
    const TDateTime beginn = LastSundayBefore(year, 3, 31) + 2 * OneHour;
    const TDateTime ende = LastSundayBefore(year, 10, 31) + 3 * OneHour;
    return {beginn, ende, Ms(beginn), Ms(ende)};
}

// From 1899: an empty time (day 0, 30.12.1899) asks for its year too, and every
// cleared span has some.
constexpr int ErstesJahr = 1899;
constexpr int Jahre = 301;

TUmstellung UmstellungOf(int year)
{
    static const std::array<TUmstellung, Jahre> tabelle = [] {
        std::array<TUmstellung, Jahre> t{};
        for (int i = 0; i < Jahre; ++i)
            t[i] = BerechneUmstellung(ErstesJahr + i);
        return t;
    }();
    if (year < ErstesJahr || year >= ErstesJahr + Jahre)
        return BerechneUmstellung(year);
    return tabelle[year - ErstesJahr];
}

// Summer time for a local value: from local 03:00 of the March Sunday (the hour
// before does not exist) to local 03:00 of the October Sunday (the hour before it
// occurs twice and counts as summer time, its first occurrence).
bool IsLocalSommerzeit(TDateTime local)
{
    const TUmstellung u = UmstellungOf(YearOf(local));
    const qint64 ms = Ms(local);
    return u.Beginn + HourMs <= ms && ms < u.Ende;
}

}  // namespace

TDateTime SommerzeitBeginn(int year)
{
    return UmstellungOf(year).BeginnZeit;
}

TDateTime SommerzeitEnde(int year)
{
    return UmstellungOf(year).EndeZeit;
}

bool IsSommerzeit(TDateTime t)
{
    // Local 02:00 of winter time and local 03:00 of summer time are both 01:00 UTC.
    const TUmstellung u = UmstellungOf(YearOf(t));
    const qint64 ms = Ms(t);
    return u.Beginn - HourMs <= ms && ms < u.Ende - 2 * HourMs;
}

TDateTime UTCToLT(TDateTime t)
{
    return OnMillisecond(t + (IsSommerzeit(t) ? 2 : 1) * OneHour);
}

TDateTime LTToUTC(TDateTime t)
{
    return OnMillisecond(t - (IsLocalSommerzeit(t) ? 2 : 1) * OneHour);
}

int StundenDiff(TDateTime a, TDateTime b)
{
    // Counted on whole milliseconds, so that nine hours are never 8.999... hours.
    const qint64 ms = std::llround((b - a) * MSecsPerDay);
    return static_cast<int>(ms / 3600000);
}

int MinutenDesTages(TDateTime t)
{
    int h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    return h * 60 + m;
}

bool GleicheZeit(TDateTime a, TDateTime b)
{
    return std::fabs(a - b) < 0.001;
}

bool IsLTTagesende(TDateTime a, TDateTime b)
{
    const TDateTime la = UTCToLT(a);
    if (TimeOf(RoundToSecond(la)) != 0)
        return false;
    return GleicheZeit(UTCToLT(b), la + GanzerTag);
}

void TBasetime::Assign(const TBasetime* Source)
{
    if (!Source)
        return;
    FUTCStart = Source->FUTCStart;
    FUTCEnde = Source->FUTCEnde;
}

void TBasetime::SetUTCStart(TDateTime v)
{
    FUTCStart = v;
    if (FUTCEnde == 0)
        FUTCEnde = v;
}

void TBasetime::SetUTCEnde(TDateTime x)
{
    FUTCEnde = x;
    if (x == 0)
        return;

    // An end before the start belongs to the next day, unless the span is a whole
    // local day whose start was set to the day after.
    if (FUTCEnde < FUTCStart) {
        if (IsLTTagesende(FUTCStart - 1, FUTCEnde))
            FUTCStart -= 1;
        else
            FUTCEnde += 1;
    }

    // Over the autumn change.
    if (LTEnde() > SommerzeitEnde(YearOf(FUTCEnde)) && SommerzeitEnde(YearOf(FUTCStart)) > LTStart() - 1)
        return;

    // Over the spring change.
    const TDateTime b = SommerzeitBeginn(YearOf(FUTCEnde));
    if (FUTCStart - 1 < b && FUTCEnde > b) {
        if (FUTCEnde >= FUTCStart - OneHour)
            return;
        FUTCEnde += 1;
        if (LTStartzeit() != 0) {
            FUTCStart += 1;
            FUTCEnde += 1;
        }
        return;
    }

    if (FUTCStart > FUTCEnde)
        FUTCEnde += 1;
}

TDateTime TBasetime::UTCStartdatum() const
{
    return WholeDay(FUTCStart);
}
void TBasetime::SetUTCStartdatum(TDateTime v)
{
    SetUTCStart(DayFraction(FUTCStart) + v);
}
TDateTime TBasetime::UTCStartzeit() const
{
    return DayFraction(FUTCStart);
}
void TBasetime::SetUTCStartzeit(TDateTime v)
{
    SetUTCStart(WholeDay(FUTCStart) + DayFraction(v));
}
TDateTime TBasetime::UTCEnddatum() const
{
    return WholeDay(FUTCEnde);
}
void TBasetime::SetUTCEnddatum(TDateTime v)
{
    FUTCEnde = DayFraction(FUTCEnde) + v;
}
TDateTime TBasetime::UTCEndzeit() const
{
    return DayFraction(FUTCEnde);
}
void TBasetime::SetUTCEndzeit(TDateTime v)
{
    SetUTCEnde(WholeDay(FUTCEnde) + DayFraction(v));
}

TDateTime TBasetime::LTStart() const
{
    return UTCToLT(FUTCStart);
}
void TBasetime::SetLTStart(TDateTime v)
{
    SetUTCStart(LTToUTC(v));
}
TDateTime TBasetime::LTStartdatum() const
{
    return WholeDay(LTStart());
}
void TBasetime::SetLTStartdatum(TDateTime v)
{
    SetUTCStart(LTToUTC(WholeDay(v) + LTStartzeit()));
}
TDateTime TBasetime::LTStartzeit() const
{
    return DayFraction(LTStart());
}
void TBasetime::SetLTStartzeit(TDateTime v)
{
    SetUTCStart(LTToUTC(LTStartdatum() + DayFraction(v)));
}

TDateTime TBasetime::LTEnde() const
{
    TDateTime e = UTCToLT(FUTCEnde);
    if (e < LTStart())
        e += 1;
    return e;
}
void TBasetime::SetLTEnde(TDateTime v)
{
    SetUTCEnde(LTToUTC(v));
}
TDateTime TBasetime::LTEnddatum() const
{
    return WholeDay(LTEnde());
}
void TBasetime::SetLTEnddatum(TDateTime v)
{
    FUTCEnde = LTToUTC(WholeDay(v) + LTEndzeit());
}
TDateTime TBasetime::LTEndzeit() const
{
    return DayFraction(LTEnde());
}
void TBasetime::SetLTEndzeit(TDateTime v)
{
    SetUTCEnde(LTToUTC(LTEnddatum() + DayFraction(v)));
}

void TBasetime::Clear()
{
    // Local midnight of day 0 as start and end: whatever the span held before,
    // the setters end in the same two values, worked out once.
    static const TBasetime leer = [] {
        TBasetime t;
        t.SetLTStart(0);
        t.SetLTEnde(0);
        return t;
    }();
    FUTCStart = leer.FUTCStart;
    FUTCEnde = leer.FUTCEnde;
}
