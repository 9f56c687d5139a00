// The flight analysis: distance, speed, day and night along the great circle,
// checked against a computation of its own here (sampling the route with a
// short solar-position formula), and the night time of logbook flights.

#include "DutyType.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "Flugdaten.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Ort {
    double lat, lon;  // degrees; longitudes positive to the west
};

const Ort FRA{50.0333, -8.5706};
const Ort MUC{48.3538, -11.7861};
const Ort JFK{40.6398, 73.7789};
const Ort DXB{25.2528, -55.3644};
const Ort ANC{61.1744, 149.9964};
const Ort SIN{1.3502, -103.9940};

TDateTime At(int y, int mo, int d, int h, int mi)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0, 0);
}

std::unique_ptr<TFlugbuchitem> Flight(const char* von, const char* nach, TDateTime start, TDateTime ende)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = DutyType::Flug;
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(ende);
    f->Ist()->SetUTCStart(start);
    f->Ist()->SetUTCEnde(ende);
    return f;
}

// ---- The reference computation ----

double D2R(double d)
{
    return d * Pi / 180;
}

// Altitude of the sun in degrees (low-precision almanac formulas, good to about
// a hundredth of a degree), longitude positive to the west.
double SunAltitude(TDateTime t, double lat, double lonWest)
{
    const double n = (t + 2415018.5) - 2451545.0;
    const double L = 280.460 + 0.9856474 * n;
    const double g = D2R(357.528 + 0.9856003 * n);
    const double lambda = D2R(L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g));
    const double eps = D2R(23.439 - 0.0000004 * n);
    const double ra = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda));
    const double dec = std::asin(std::sin(eps) * std::sin(lambda));
    const double gmst = D2R(std::fmod(280.46061837 + 360.98564736629 * n, 360.0));
    const double H = gmst - D2R(lonWest) - ra;
    return std::asin(std::sin(D2R(lat)) * std::sin(dec) + std::cos(D2R(lat)) * std::cos(dec) * std::cos(H)) * 180 / Pi;
}

// The sun is up for an observer at the flight level: above the refracted
// horizon lowered by the geometric dip seen from that height.
bool IsDay(TDateTime t, double lat, double lonWest, double fl)
{
    const double radiusFt = 6371000.0 / 0.3048;
    const double hFt = fl * 100;
    const double dip = fl > 0 ? std::acos(radiusFt / (radiusFt + hFt)) * 180 / Pi : 0;
    return SunAltitude(t, lat, lonWest) > -0.8333 - dip;
}

struct Reference {
    double nm = 0;
    double nightMinutes = 0;
    int changes = 0;
    bool dayAtStart = false, dayAtEnd = false;
};

// Samples the great circle at constant ground speed, climbing over the first
// FL/3 nm and descending over the last.
Reference Sample(Ort a, Ort b, TDateTime start, TDateTime ende, int fl)
{
    auto vec = [](Ort o, double v[3]) {
        const double la = D2R(o.lat), lo = D2R(-o.lon);
        v[0] = std::cos(la) * std::cos(lo);
        v[1] = std::cos(la) * std::sin(lo);
        v[2] = std::sin(la);
    };
    double va[3], vb[3];
    vec(a, va);
    vec(b, vb);
    const double dot = va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2];
    const double w = std::acos(std::min(1.0, std::max(-1.0, dot)));
    Reference r;
    r.nm = w * 180 * 60 / Pi;
    const int n = 4000;
    const double minutes = (ende - start) * 1440;
    bool prev = false;
    for (int i = 0; i < n; ++i) {
        const double f = (i + 0.5) / n;
        const double s1 = std::sin((1 - f) * w) / std::sin(w), s2 = std::sin(f * w) / std::sin(w);
        const double x = s1 * va[0] + s2 * vb[0], y = s1 * va[1] + s2 * vb[1], z = s1 * va[2] + s2 * vb[2];
        const double lat = std::atan2(z, std::sqrt(x * x + y * y)) * 180 / Pi;
        const double lonWest = -std::atan2(y, x) * 180 / Pi;
        const double along = f * r.nm;
        const double ramp = fl / 3.0;
        double level = fl;
        if (along < ramp)
            level = fl * along / ramp;
        else if (r.nm - along < ramp)
            level = fl * (r.nm - along) / ramp;
        const bool day = IsDay(start + f * (ende - start), lat, lonWest, level);
        if (!day)
            r.nightMinutes += minutes / n;
        if (i > 0 && day != prev)
            ++r.changes;
        prev = day;
    }
    r.dayAtStart = IsDay(start, a.lat, a.lon, 0);
    r.dayAtEnd = IsDay(ende, b.lat, b.lon, 0);
    return r;
}

TagNachtTyp ExpectedTyp(const Reference& r)
{
    if (r.changes == 0)
        return r.dayAtStart ? TagNachtTyp::TT : TagNachtTyp::NN;
    if (r.changes == 1)
        return r.dayAtStart ? TagNachtTyp::TN : TagNachtTyp::NT;
    return r.dayAtStart ? TagNachtTyp::TNT : TagNachtTyp::NTN;
}

}  // namespace

TEST(Flugdaten, NightAlongRoutesMatchesSampledSunAltitude)
{
    struct Case {
        const char* name;
        Ort von, nach;
        TDateTime start, ende;
        int fl;
        TagNachtTyp typ;
    } cases[] = {
        {"daylight FRA-MUC", FRA, MUC, At(2024, 6, 21, 10, 0), At(2024, 6, 21, 11, 0), 340, TagNachtTyp::TT},
        {"across sunset FRA-DXB", FRA, DXB, At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0), 340, TagNachtTyp::TN},
        {"across sunset at ground level", FRA, DXB, At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0), 0,
         TagNachtTyp::TN},
        {"eastbound night JFK-FRA", JFK, FRA, At(2024, 1, 15, 0, 30), At(2024, 1, 15, 8, 0), 340, TagNachtTyp::NT},
        {"eastbound all night DXB-SIN", DXB, SIN, At(2024, 3, 10, 16, 0), At(2024, 3, 10, 22, 30), 370,
         TagNachtTyp::NN},
        {"polar route in summer FRA-ANC", FRA, ANC, At(2024, 6, 21, 12, 0), At(2024, 6, 21, 21, 30), 340,
         TagNachtTyp::TT},
        {"day, night, day FRA-SIN", FRA, SIN, At(2024, 12, 10, 12, 0), At(2024, 12, 10, 23, 35), 340, TagNachtTyp::TNT},
        {"night, day, night FRA-JFK", FRA, JFK, At(2024, 6, 21, 2, 0), At(2024, 6, 21, 9, 0), 340, TagNachtTyp::NTN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reference ref = Sample(c.von, c.nach, c.start, c.ende, c.fl);
        ASSERT_EQ(ExpectedTyp(ref), c.typ) << "the route does not show what the case is about";

        auto flug = Flight("A", "B", c.start, c.ende);
        TFlugdaten d;
        d.lat1dg = c.von.lat;
        d.lon1dg = c.von.lon;
        d.lat2dg = c.nach.lat;
        d.lon2dg = c.nach.lon;
        d.FL = c.fl;
        ASSERT_NO_THROW(d.CalcTime(*flug));
        EXPECT_NEAR(d.distnm, ref.nm, 0.01);
        EXPECT_NEAR(d.distkm, ref.nm / (180 * 60 / Pi) * 6371, 0.01);
        const double stunden = (c.ende - c.start) * 24;
        EXPECT_NEAR(d.Geschwnm, ref.nm / stunden, 1e-6);
        EXPECT_EQ(d.Typ, c.typ);
        EXPECT_NEAR(d.NightFlight * 1440, ref.nightMinutes, 3.0);
        EXPECT_EQ(d.NachtStart, !ref.dayAtStart);
        EXPECT_EQ(d.NachtLand, !ref.dayAtEnd);
        if (c.typ == TagNachtTyp::TN || c.typ == TagNachtTyp::NT) {
            // The change lies where the night part begins or ends.
            const double nachtNm = c.typ == TagNachtTyp::TN ? d.distnm - d.dist3nm : d.dist3nm;
            EXPECT_NEAR(nachtNm / d.Geschwnm * 60, ref.nightMinutes, 3.0);
            EXPECT_NEAR(d.Time3, c.start + d.dist3nm / d.Geschwnm / 24, 1e-9);
        }
        if (c.typ == TagNachtTyp::TNT || c.typ == TagNachtTyp::NTN) {
            // Two changes, in the order of the route; the night lies between
            // them, or before the first and after the second.
            EXPECT_GT(d.dist3nm, 0);
            EXPECT_LT(d.dist3nm, d.dist4nm);
            EXPECT_LT(d.dist4nm, d.distnm);
            const double nachtNm = c.typ == TagNachtTyp::TNT ? d.dist4nm - d.dist3nm : d.dist3nm + d.distnm - d.dist4nm;
            EXPECT_NEAR(nachtNm / d.Geschwnm * 60, ref.nightMinutes, 3.0);
            EXPECT_NEAR(d.Time4, c.start + d.dist4nm / d.Geschwnm / 24, 1e-9);
            EXPECT_NE(d.lat4dg, 0);
        }
    }
}

TEST(Flugdaten, DayTestAtSunriseSunsetAndForWesternPlaces)
{
    const TDateTime R = 100.25, S = 100.75;
    EXPECT_EQ(TFlugdaten::IsDayAt(100.5, R, S), 1);
    EXPECT_EQ(TFlugdaten::IsDayAt(S, R, S), 0);  // landing exactly at sunset is at night
    EXPECT_EQ(TFlugdaten::IsDayAt(R, R, S), 0);
    EXPECT_EQ(TFlugdaten::IsDayAt(100.9, R, S), 0);
    // West of Greenwich the UTC day holds the evening before the morning.
    const TDateTime R2 = 100.55, S2 = 100.05;
    EXPECT_EQ(TFlugdaten::IsDayAt(100.02, R2, S2), 1);
    EXPECT_EQ(TFlugdaten::IsDayAt(100.3, R2, S2), 0);
    EXPECT_EQ(TFlugdaten::IsDayAt(100.8, R2, S2), 1);
    EXPECT_EQ(TFlugdaten::IsDayAt(100.3, 0, 0), 0);
}

TEST(Flugdaten, StopsEarlyWithoutFlightTimeOrDistance)
{
    // Identical places: the cosine may round past 1; the distance is 0, not NaN.
    for (double lat : {0.0, 12.3456, 50.0333, 61.1744, 89.99}) {
        TFlugdaten d;
        d.lat1dg = d.lat2dg = lat;
        d.lon1dg = d.lon2dg = -8.5706;
        auto f = Flight("FRA", "FRA", At(2024, 6, 1, 10, 0), At(2024, 6, 1, 11, 0));
        d.CalcTime(*f);
        EXPECT_EQ(d.dist, 0) << lat;
        EXPECT_EQ(d.NightFlight, 0);
        EXPECT_EQ(d.Geschwnm, 0);
    }
    TFlugdaten d;
    d.lat1dg = FRA.lat;
    d.lon1dg = FRA.lon;
    d.lat2dg = JFK.lat;
    d.lon2dg = JFK.lon;
    auto f = Flight("FRA", "JFK", At(2024, 1, 1, 20, 0), At(2024, 1, 1, 20, 0));
    d.CalcTime(*f);
    EXPECT_GT(d.distnm, 3000);
    EXPECT_EQ(d.flugzeit, 0);
    EXPECT_EQ(d.Geschwnm, 0);
}

TEST(Flugdaten, TimesAlongTheRouteFollowTheStartInUse)
{
    // Actual block times without a date: the analysis goes by the planned times,
    // and so do the times of the points along the route.
    auto f = Flight("FRA", "DXB", At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0));
    f->Ist()->SetUTCStart(EncodeTime(13, 0, 0, 0));
    f->Ist()->SetUTCEnde(EncodeTime(19, 0, 0, 0));
    ASSERT_EQ(f->Ist()->UTCStartdatum(), 0);
    TFlugdaten d;
    d.lat1dg = FRA.lat;
    d.lon1dg = FRA.lon;
    d.lat2dg = DXB.lat;
    d.lon2dg = DXB.lon;
    d.FL = 340;
    d.CalcTime(*f);
    ASSERT_EQ(d.Typ, TagNachtTyp::TN);
    EXPECT_GT(d.Time3, At(2024, 12, 10, 13, 0));
    EXPECT_LT(d.Time3, At(2024, 12, 10, 19, 0));
    const Reference ref = Sample(FRA, DXB, At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0), 340);
    EXPECT_NEAR(d.NightFlight * 1440, ref.nightMinutes, 3.0);
}

TEST(Flugdaten, NightHoursOfLogbookFlights)
{
    tarv::test::FakeAirports airports;
    airports.Add("FRA", "EDDF", FRA.lat, FRA.lon, "Europe/Berlin", true);
    airports.Add("DXB", "OMDB", DXB.lat, DXB.lon, "Asia/Dubai", false);
    airports.Add("ANC", "PANC", ANC.lat, ANC.lon, "America/Anchorage", false);
    LoadAPListe();

    auto f = Flight("FRA", "DXB", At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0));
    bool nachtLandung = false;
    const double stunden = CalcNachtzeit(*f, nachtLandung);
    const Reference ref = Sample(FRA, DXB, At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0), 340);
    EXPECT_NEAR(stunden * 60, ref.nightMinutes, 3.0);
    EXPECT_TRUE(nachtLandung);

    // Codes regardless of case, and by ICAO code.
    auto icao = Flight("eddf", "OMDB", At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0));
    EXPECT_NEAR(CalcNachtzeit(*icao, nachtLandung), stunden, 1e-9);

    // Polar day along the route: no error, no night.
    auto polar = Flight("FRA", "ANC", At(2024, 6, 21, 12, 0), At(2024, 6, 21, 21, 30));
    EXPECT_EQ(CalcNachtzeit(*polar, nachtLandung), 0);
    EXPECT_FALSE(nachtLandung);

    auto unbekannt = Flight("FRA", "XXX", At(2024, 12, 10, 13, 0), At(2024, 12, 10, 19, 0));
    nachtLandung = true;
    EXPECT_EQ(CalcNachtzeit(*unbekannt, nachtLandung), 0);
    EXPECT_FALSE(nachtLandung);
    LoadAPListe();
}
