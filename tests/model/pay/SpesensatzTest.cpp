// Per-diem rates: the statutory rates by absence, the airline's flat rates and
// the per diem of a rotation's day, on the test's own small rate tables.

#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "Spesensatz.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <map>
#include <type_traits>

namespace spesensatztest {

namespace {

constexpr TDateTime H = OneHour;
constexpr TDateTime M = OneMinute;

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

using tarv::test::ProfileScope;

// Small rate tables: airports and two yearly tables for the US.
class Rates : public ISpesenSource {
public:
    Rates()
    {
        Airport("FRA", "DE", true, {14, 14, 28, 0});
        Airport("MUC", "DE", true, {14, 14, 28, 0});
        Airport("HAM", "DE", true, {14, 14, 28, 0});
        Airport("PMI", "ES", true, {23, 23, 34, 0});
        Airport("JFK", "US", false, {45, 45, 66, 0});
        Airport("LUX", "LU", true, {32, 32, 47, 0});
        Airport("NUL", "XX", true, {0, 10, 20, 0});  // no rate for 8 hours: not valid
        Jahr["spesen2010"]["US"] = {40, 40, 60, 0};
        Jahr["spesen2019"]["US"] = {42, 42, 63, 0};
    }
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        auto it = Airports.find(aIATA);
        if (it == Airports.end())
            return false;
        aRow = it->second;
        return true;
    }
    bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) override
    {
        auto t = Jahr.find(aTable);
        if (t == Jahr.end() || !t->second.count(aLandCode))
            return false;
        aRates = t->second.at(aLandCode);
        return true;
    }

private:
    void Airport(const char* iata, const char* code, bool europa, TSpesenRates r)
    {
        TSpesenAirport a;
        a.Landcode = QString::fromLatin1(code);
        a.Europa = europa;
        a.Rates = r;
        Airports[QString::fromLatin1(iata)] = a;
    }
    std::map<QString, TSpesenAirport> Airports;
    std::map<QString, std::map<QString, TSpesenRates>> Jahr;

private:
    tarv::test::ScopedInstall<ISpesenSource*> FInstalled{SetSpesenSource, SpesenSource, this};
};

// A leg given in home-base local times, actual times as planned.
TFlugbuchitem* LegLT(TDateTime ab, TDateTime an, const char* von, const char* nach, bool dh = false)
{
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->DH = dh;
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    f->Plan()->SetLTStart(ab);
    f->Plan()->SetLTEnde(an);
    f->Ist()->SetLTStart(ab);
    f->Ist()->SetLTEnde(an);
    f->SetSchichtDatum(f->Plan()->UTCStartdatum());
    return f;
}

TFlugbuchitem* LayoverDay(TDateTime day, const char* where)
{
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->Layover = true;
    f->SetVon(QString::fromLatin1(where));
    f->SetNach(QString::fromLatin1(where));
    f->SetSchichtDatum(day);
    f->Plan()->SetLTStart(day);
    f->Plan()->SetLTEnde(day + GanzerTag);
    return f;
}

void Rotation(TUmlObj& u, std::initializer_list<TFlugbuchitem*> legs)
{
    for (TFlugbuchitem* f : legs)
        u.AddFlug(f);
    u.Datum()->SetUTCStart(u.FlugList()->FirstFlug()->Plan()->UTCStart());
    u.Datum()->SetUTCEnde(u.FlugList()->LastFlug()->Aktuell()->UTCEnde());
}

// Long-haul rotation over the month end, local times (UTC + 1).
void LongHaul(TUmlObj& u, bool withLayoverDay)
{
    u.AddFlug(LegLT(DT(2024, 1, 30, 11), DT(2024, 1, 30, 19), "FRA", "JFK"));
    if (withLayoverDay)
        u.AddFlug(LayoverDay(EncodeDate(2024, 1, 31), "JFK"));
    u.AddFlug(LegLT(DT(2024, 2, 1, 23), DT(2024, 2, 2, 7), "JFK", "FRA"));
    u.Datum()->SetUTCStart(u.FlugList()->FirstFlug()->Plan()->UTCStart());
    u.Datum()->SetUTCEnde(u.FlugList()->LastFlug()->Aktuell()->UTCEnde());
}

}  // namespace

// The travel times before and after a rotation cannot change places, and the
// argument order of the per-diem account is the only one that compiles.
static_assert(std::is_invocable_v<decltype(&CalcAbwesenheitsSpesen), TBaseUmlObj*, TDateTime, TAnreiseZeit,
                                  TAbreiseZeit, TDateTime&, QString&, QString&>);
static_assert(!std::is_invocable_v<decltype(&CalcAbwesenheitsSpesen), TBaseUmlObj*, TDateTime, TAbreiseZeit,
                                   TAnreiseZeit, TDateTime&, QString&, QString&>);
static_assert(!std::is_invocable_v<decltype(&CalcAbwesenheitsSpesen), TBaseUmlObj*, TDateTime, TDateTime, TDateTime,
                                   TDateTime&, QString&, QString&>);
static_assert(!std::is_invocable_v<decltype(&CalcAbwesenheitsSpesen), TBaseUmlObj*, TDateTime&, QString&, QString&,
                                   TAbreiseZeit, TAnreiseZeit, TDateTime>);

TEST(Spesen, RateByAbsenceAndYear)
{
    ProfileScope p("LH");
    Rates r;
    struct Case {
        const char* iata;
        TDateTime date;
        TDateTime dauer;
        bool reisetag;
        double want;
        const char* code;
    } cases[] = {
        {"JFK", EncodeDate(2024, 5, 1), 7 * H + 59 * M, false, 0, "US"},
        {"JFK", EncodeDate(2024, 5, 1), 7 * H + 59 * M, true, 45, "US"},
        {"JFK", EncodeDate(2024, 5, 1), 8 * H, false, 45, "US"},
        {"JFK", EncodeDate(2024, 5, 1), 13 * H + 59 * M, false, 45, "US"},
        {"JFK", EncodeDate(2024, 5, 1), 14 * H, false, 45, "US"},
        {"JFK", EncodeDate(2024, 5, 1), 24 * H, false, 66, "US"},
        {"JFK", EncodeDate(1999, 5, 1), 24 * H, false, 66, "US"},  // no yearly table
        {"JFK", EncodeDate(2007, 5, 1), 24 * H, false, 66, "US"},  // spesen2005 has no US row
        {"JFK", EncodeDate(2011, 5, 1), 24 * H, false, 60, "US"},  // spesen2010
        {"JFK", EncodeDate(2019, 5, 1), 24 * H, false, 63, "US"},  // spesen2019
        {"JFK", EncodeDate(2021, 5, 1), 24 * H, false, 66, "US"},  // from 2020 no yearly table
        {"", EncodeDate(2024, 5, 1), 24 * H, false, 28, "DE"},     // empty: FRA
        {"XYZ", EncodeDate(2024, 5, 1), 24 * H, false, 47, "LU"},  // unknown: LUX
        {"NUL", EncodeDate(2024, 5, 1), 24 * H, false, 47, "LU"},  // no 8-hour rate: LUX
    };
    for (const Case& c : cases) {
        QString code;
        EXPECT_DOUBLE_EQ(GetSpesenByDauer(QString::fromLatin1(c.iata), c.date, c.dauer, c.reisetag, code), c.want)
            << c.iata << " " << DateToStr(c.date).toStdString() << " " << c.dauer * 24;
        EXPECT_EQ(code, QString::fromLatin1(c.code));
    }
    EXPECT_TRUE(IsAusserEuropa(QStringLiteral("JFK")));
    EXPECT_TRUE(IsAusserEuropa(QStringLiteral("XYZ")));
    EXPECT_FALSE(IsAusserEuropa(QStringLiteral("PMI")));
    EXPECT_TRUE(IsAuslandIATA(QStringLiteral("XYZ")));
    EXPECT_FALSE(IsAuslandIATA(QStringLiteral("MUC")));
}

TEST(Spesen, FlatRatesByAirlinePositionAndDate)
{
    struct Case {
        const char* firma;
        const char* position;
        TDateTime date;
        double europa;
        double ausser;
        double firma_europa;
    } cases[] = {
        {"LH", "CPT", EncodeDate(2011, 3, 31), 37.32, 46.02, 73}, {"LH", "CPT", EncodeDate(2011, 4, 1), 43, 50, 73},
        {"LH", "FO", EncodeDate(2011, 3, 31), 36.30, 43.97, 71},  {"LH", "FO", EncodeDate(2011, 4, 1), 42, 48, 71},
        {"CFG", "CPT", EncodeDate(2024, 1, 1), 37.32, 46.02, 73}, {"GW", "CPT", EncodeDate(2024, 1, 1), 54, 54, 0},
        {"CLH", "CPT", EncodeDate(2024, 1, 1), 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProfileScope p(c.firma, c.position);
        EXPECT_DOUBLE_EQ(GetInlandsPauschale(true, false, c.date), c.europa) << c.firma << c.position;
        EXPECT_DOUBLE_EQ(GetInlandsPauschale(false, false, c.date), c.ausser) << c.firma << c.position;
        EXPECT_DOUBLE_EQ(GetInlandsPauschale(true, true, c.date), c.firma_europa) << c.firma << c.position;
    }
    ProfileScope p("LH", "CPT");
    EXPECT_DOUBLE_EQ(GetFirmenPauschale(false), 90);
}

// The hours paid on one day are shared by its stretches and capped at 12.
TEST(Spesen, SharedHoursCappedAtTwelve)
{
    ProfileScope p("LH");
    const TDateTime d = EncodeDate(2024, 3, 12);
    struct Case {
        int paid;
        TDateTime dauer;
        double want;
        int paidAfter;
    } cases[] = {
        {6, 6 * H, 21, 12},            // exactly 12: as it is
        {6, 7 * H, 21, 12},            // 13: cut to 12
        {5, 7 * H, 24.5, 12},          // 12 again
        {0, 6 * H + 29 * M, 21, 6},    // hours to the nearest hour
        {0, 6 * H + 30 * M, 24.5, 7},  // half hours round up
        {0, 13 * H, 42, 12},           // one full rate at most
    };
    for (const Case& c : cases) {
        int h = c.paid;
        EXPECT_DOUBLE_EQ(CalcSpesenAbschnitt(QStringLiteral("FRA"), QStringLiteral("FRA"), true, false, h, 0, 0,
                                             d + 8 * H + c.dauer, d + 8 * H, d),
                         c.want)
            << c.paid << " " << c.dauer * 24;
        EXPECT_EQ(h, c.paidAfter);
    }

    // Through a day of two stretches with a stay at home between: 6 hours,
    // then 8 hours, paid as 6/12 and 6/12 of the rate.
    Rates r;
    TUmlObj u;
    Rotation(u, {LegLT(d + 6 * H, d + 7 * H, "FRA", "MUC"), LegLT(d + 11 * H, d + 12 * H, "MUC", "FRA"),
                 LegLT(d + 14 * H, d + 15 * H, "FRA", "HAM"), LegLT(d + 21 * H, d + 22 * H, "HAM", "FRA")});
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d), 42);
}

// Germanwings counts the stretch to the minute (halves to the even minute).
TEST(Spesen, GermanwingsRoundsToTheMinute)
{
    ProfileScope p("GW");
    const TDateTime d = EncodeDate(2024, 3, 12);
    const TDateTime B = d + 5 * H;
    struct Case {
        TDateTime dauer;
        double want;
    } cases[] = {
        {10 * H + 30 * M + 29 * OneSecond, 23.63},  // 630 minutes
        {10 * H + 30 * M + 31 * OneSecond, 23.66},  // 631 minutes
    };
    for (const Case& c : cases) {
        int h = 0;
        EXPECT_DOUBLE_EQ(
            CalcSpesenAbschnitt(QStringLiteral("FRA"), QStringLiteral("FRA"), true, false, h, 0, 0, B + c.dauer, B, d),
            c.want);
    }

    // Day from an hour before the first departure to 30 minutes after the last landing.
    Rates r;
    TUmlObj u;
    Rotation(
        u, {LegLT(d + 6 * H, d + 8 * H + 30 * M, "FRA", "PMI"), LegLT(d + 12 * H + 30 * M, d + 15 * H, "PMI", "FRA")});
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d), 23.63);
}

TEST(Spesen, ShortHaulDayAndDeadhead)
{
    ProfileScope p("LH");
    Rates r;
    const TDateTime d = EncodeDate(2024, 3, 12);
    // Four legs from 06:00 to 12:15 local: 6 hours of 12.
    TUmlObj u;
    Rotation(u, {LegLT(d + 6 * H, d + 7 * H, "FRA", "MUC"), LegLT(d + 7 * H + 45 * M, d + 8 * H + 45 * M, "MUC", "FRA"),
                 LegLT(d + 9 * H + 30 * M, d + 10 * H + 30 * M, "FRA", "HAM"),
                 LegLT(d + 11 * H + 15 * M, d + 12 * H + 15 * M, "HAM", "FRA")});
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d), 21);
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d + 1), 0);

    // The same day positioned out as a passenger: the deadhead hour is not paid.
    TUmlObj dh;
    Rotation(dh, {LegLT(d + 6 * H, d + 7 * H, "FRA", "MUC", true),
                  LegLT(d + 7 * H + 45 * M, d + 8 * H + 45 * M, "MUC", "FRA"),
                  LegLT(d + 9 * H + 30 * M, d + 10 * H + 30 * M, "FRA", "HAM"),
                  LegLT(d + 11 * H + 15 * M, d + 12 * H + 15 * M, "HAM", "FRA")});
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&dh, false, d), 17.5);  // 5 of 12 hours

    // Other duty types earn nothing here.
    TUmlObj sb;
    Rotation(sb, {LegLT(d + 6 * H, d + 18 * H, "FRA", "FRA")});
    sb.Typ = 13;
    EXPECT_DOUBLE_EQ(CalcSpesenTag(&sb, false, d), 0);
}

TEST(Spesen, DayAbroadPaysTheFullDay)
{
    ProfileScope p("LH");
    Rates r;
    for (bool layoverDay : {true, false}) {
        TUmlObj u;
        LongHaul(u, layoverDay);
        EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, EncodeDate(2024, 1, 31)), 48) << layoverDay;
        EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, true, EncodeDate(2024, 1, 31)), 86) << layoverDay;
    }
}

TEST(Spesen, AbsenceRatesOfARotation)
{
    ProfileScope p("LH");
    Rates r;
    TUmlObj u;
    LongHaul(u, true);
    struct Case {
        TDateTime day;
        TDateTime anreise;
        TDateTime abreise;
        double want;
        TDateTime dauer;
        const char* ort;
    } cases[] = {
        {EncodeDate(2024, 1, 29), 0, 0, 0, 0, ""},
        {EncodeDate(2024, 1, 30), 0, 0, 45, 13 * H, "JFK"},      // 11:00 to midnight
        {EncodeDate(2024, 1, 30), 2 * H, 0, 45, 15 * H, "JFK"},  // two hours of travel before
        {EncodeDate(2024, 1, 31), 0, 0, 66, 24 * H, "JFK"},
        {EncodeDate(2024, 2, 2), 0, 2 * H, 45, 9 * H, "JFK"},  // to 07:00 and two hours after
    };
    for (const Case& c : cases) {
        TDateTime dauer = -1;
        QString code, ort;
        EXPECT_DOUBLE_EQ(
            CalcAbwesenheitsSpesen(&u, c.day, TAnreiseZeit(c.anreise), TAbreiseZeit(c.abreise), dauer, code, ort),
            c.want)
            << DateToStr(c.day).toStdString();
        EXPECT_NEAR(dauer, c.dauer, 1e-9) << DateToStr(c.day).toStdString();
        EXPECT_EQ(ort, QString::fromLatin1(c.ort));
    }
}

// CityLine pays a one-shift absence on the day that holds its larger part.
TEST(Spesen, CityLineOneShiftAbsence)
{
    ProfileScope p("CLH");
    Rates r;
    const TDateTime d = EncodeDate(2024, 3, 12);
    struct Case {
        int startHour;
        double firstDay;
        double secondDay;
    } cases[] = {
        {20, 0, 45},  // 4 hours before midnight, 5 after: JFK's rate on the second day
        {18, 14, 0},  // 6 before, 3 after: FRA's rate on the first day
    };
    for (const Case& c : cases) {
        TUmlObj u;
        Rotation(u, {LegLT(d + c.startHour * H, d + (c.startHour + 9) * H, "FRA", "JFK")});
        EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d), c.firstDay) << c.startHour;
        EXPECT_DOUBLE_EQ(CalcSpesenTag(&u, false, d + 1), c.secondDay) << c.startHour;
    }
}

}  // namespace spesensatztest
