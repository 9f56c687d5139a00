#include "Flugdaten.h"

#include "AstroMath.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelExceptions.h"
#include "SunPosition.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>

namespace {

constexpr double Erdradius = 6371.0;            // km
constexpr double NMproRad = 180.0 * 60 / M_PI;  // nautical miles per radian of arc
constexpr TDateTime EineMinute = 1.0 / 1440;

double Rad(double aDeg)
{
    return M_PI * aDeg / 180;
}

double Deg(double aRad)
{
    return aRad * 180 / M_PI;
}

// Altitude of the sun's centre above the true horizon, in degrees, at a UTC
// instant and a place (longitude positive to the west).
double SonnenHoehe(TDateTime aTime, double aLatDG, double aLonDG)
{
    const TSunCoordinate pos = SunCoordinate(aTime);
    const Extended H = StarTime(aTime) - aLonDG - pos.RightAscension;
    return static_cast<double>(
        ArcSinD(SinD(aLatDG) * SinD(pos.Declination) + CosD(aLatDG) * CosD(pos.Declination) * CosD(H)));
}

// The altitude at which the sun rises or sets for an observer at the flight
// level: refraction and semi-diameter, and the dip of the horizon aloft.
double Horizont(double aFL)
{
    double h0 = -0.8333;
    if (aFL > 0)
        h0 -= static_cast<double>(ArcCosD(212206.0L / (212206.0L + aFL)));
    return h0;
}

}  // namespace

QString TagNachtText(TagNachtTyp aTyp)
{
    switch (aTyp) {
        case TagNachtTyp::TT:
            return QStringLiteral("Tagflug");
        case TagNachtTyp::NN:
            return QStringLiteral("Nachtflug");
        case TagNachtTyp::TN:
        case TagNachtTyp::TNT:
            return QStringLiteral("Tag/Nacht");
        case TagNachtTyp::NT:
        case TagNachtTyp::NTN:
            return QStringLiteral("Nacht/Tag");
    }
    return {};
}

TFlugdaten::TFlugdaten() = default;
TFlugdaten::~TFlugdaten() = default;

void TFlugdaten::Clear()
{
    fFlug.reset();
    lat1 = lon1 = lat2 = lon2 = 0;
    lat1dg = lon1dg = lat2dg = lon2dg = 0;
    sunrise1 = sunset1 = sunrise2 = sunset2 = sunrise3 = sunset3 = 0;
    fl3 = 0;
    dist = distnm = distkm = 0;
    Geschwnm = Geschwkm = 0;
    NightFlight = 0;
    lat3 = lon3 = lat3dg = lon3dg = 0;
    Time3 = 0;
    dist3 = dist3nm = dist3km = 0;
    lat4 = lon4 = lat4dg = lon4dg = 0;
    Time4 = 0;
    dist4 = dist4nm = dist4km = 0;
    Typ = TagNachtTyp::TT;
    TA1 = TA2 = TA3 = 0;
    NachtLand = NachtStart = false;
    fStart = 0;
    FL = 0;
    flugzeit = 0;
}

int TFlugdaten::IsDayAt(TDateTime T, TDateTime R, TDateTime S)
{
    if (R < S)
        return (R < T && T < S) ? 1 : 0;
    if (S < R)
        return (T < S || T > R) ? 1 : 0;
    return 0;
}

namespace {

// The short series is trusted where its few seconds cannot change an answer:
// more than this away from the rise and the set (the search stops within a
// minute of them), and where the sun does not graze the horizon.
constexpr TDateTime Naehe = 1.5 / 1440;

// Rise and set from the full series; 0 and 0 in polar day or night, where the
// sun's altitude tells day from night.
int SonneVoll(TDateTime aTime, double aLatDG, double aLonDG, double aFL, TDateTime& aRise, TDateTime& aSet)
{
    try {
        const TSunRiseSet sun = SunRiseSet(aTime, aLatDG, aLonDG, aFL);
        aRise = sun.Rise;
        aSet = sun.Set;
        return TFlugdaten::IsDayAt(aTime, aRise, aSet);
    } catch (const E_NoRiseSet&) {
        aRise = 0;
        aSet = 0;
        return SonnenHoehe(aTime, aLatDG, aLonDG) > Horizont(aFL) ? 1 : 0;
    }
}

}  // namespace

int TFlugdaten::SonneAm(TDateTime aTime, double aLatDG, double aLonDG, double aFL, TDateTime& aRise, TDateTime& aSet)
{
    // A route's search asks at many points: the short series answers where it
    // is sure, the full one near a rise or set: every decision is the full one's.
    try {
        const TSunRiseSet sun = ShortSunRiseSet(aTime, aLatDG, aLonDG, aFL);
        if (std::abs(sun.CosH0) < 0.95 && std::abs(aTime - sun.Rise) > Naehe && std::abs(aTime - sun.Set) > Naehe) {
            aRise = sun.Rise;
            aSet = sun.Set;
            return IsDayAt(aTime, aRise, aSet);
        }
    } catch (const E_NoRiseSet&) {
        // polar day or night, or at its edge: the full series decides
    }
    return SonneVoll(aTime, aLatDG, aLonDG, aFL, aRise, aSet);
}

const TBasetime& TFlugdaten::Referenz(const TFlugbuchitem& aFlug)
{
    // The actual times when the actual start has a date, else the planned ones.
    if (aFlug.Ist()->UTCStartdatum() > 0)
        return *aFlug.Ist();
    return *aFlug.Plan();
}

void TFlugdaten::CalcTime(const TFlugbuchitem& aFlug)
{
    fFlug = std::make_unique<TFlugbuchitem>();
    fFlug->Assign(&aFlug);
    Rechne(*fFlug);
}

void TFlugdaten::CalcTimeOhneKopie(const TFlugbuchitem& aFlug)
{
    fFlug.reset();
    Rechne(aFlug);
}

void TFlugdaten::Rechne(const TFlugbuchitem& aFlug)
{
    NightFlight = 0;
    NachtStart = false;
    NachtLand = false;
    fStart = Referenz(aFlug).UTCStart();

    lat1 = Rad(lat1dg);
    lat2 = Rad(lat2dg);
    lon1 = Rad(lon1dg);
    lon2 = Rad(lon2dg);

    // Rounding may carry the cosine of (nearly) equal places past 1.
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2);
    dist = std::acos(std::clamp(c, -1.0, 1.0));
    distnm = dist * NMproRad;
    distkm = dist * Erdradius;

    flugzeit = aFlug.Flugzeit();
    // Taxi time longer than the block time leaves no time in the air.
    if (flugzeit <= 0)
        return;

    TA1 = SonneAm(fStart, lat1dg, lon1dg, 0, sunrise1, sunset1);
    TA2 = SonneAm(Referenz(aFlug).UTCEnde(), lat2dg, lon2dg, 0, sunrise2, sunset2);

    if (dist == 0)
        return;

    fEnden.SinLat1 = std::sin(lat1);
    fEnden.CosLat1 = std::cos(lat1);
    fEnden.SinLon1 = std::sin(lon1);
    fEnden.CosLon1 = std::cos(lon1);
    fEnden.SinLat2 = std::sin(lat2);
    fEnden.CosLat2 = std::cos(lat2);
    fEnden.SinLon2 = std::sin(lon2);
    fEnden.CosLon2 = std::cos(lon2);
    fEnden.SinDist = std::sin(dist);
    Geschwnm = distnm / flugzeit / 24;
    Geschwkm = distkm / flugzeit / 24;
    if (Geschwnm != 0)
        Classify();
}

void TFlugdaten::Classify()
{
    NachtStart = TA1 == 0;
    NachtLand = TA2 == 0;
    dist3 = 0;
    dist4 = 0;

    if (TA1 != TA2) {
        Typ = TA1 == 1 ? TagNachtTyp::TN : TagNachtTyp::NT;
        FindTransition(TA1, 0, dist);
    } else {
        FindTransition(TA1, 0, dist);
        if (!HasSecondTransition()) {
            Typ = TA1 == 1 ? TagNachtTyp::TT : TagNachtTyp::NN;
        } else {
            const double d3 = dist3, la3 = lat3, lo3 = lon3;
            const TDateTime t3 = Time3;
            // Back from the destination to the first change.
            FindTransition(TA2, dist, d3);
            dist4 = dist3;
            lat4 = lat3;
            lon4 = lon3;
            Time4 = Time3;
            dist3 = d3;
            lat3 = la3;
            lon3 = lo3;
            Time3 = t3;
            lat3dg = Deg(lat3);
            lon3dg = Deg(lon3);
            lat4dg = Deg(lat4);
            lon4dg = Deg(lon4);
            Typ = TA1 == 1 ? TagNachtTyp::TNT : TagNachtTyp::NTN;
        }
    }

    double n = 0;
    switch (Typ) {
        case TagNachtTyp::TT:
            n = 0;
            break;
        case TagNachtTyp::TN:
            n = dist - dist3;
            break;
        case TagNachtTyp::NN:
            n = dist;
            break;
        case TagNachtTyp::NT:
            n = dist3;
            break;
        case TagNachtTyp::TNT:
            n = dist4 - dist3;
            break;
        case TagNachtTyp::NTN:
            n = dist3 + dist - dist4;
            break;
    }
    dist3nm = dist3 * NMproRad;
    dist3km = dist3 * Erdradius;
    dist4nm = dist4 * NMproRad;
    dist4km = dist4 * Erdradius;
    NightFlight = n * NMproRad / Geschwnm / 24;
}

bool TFlugdaten::HasSecondTransition() const
{
    const auto zweiter = [this](TDateTime r1, TDateTime s1, TDateTime r3, TDateTime s3) {
        return std::abs(r1 - r3) >= EineMinute && std::abs(s1 - s3) >= EineMinute && (dist - dist3) * NMproRad >= 1;
    };
    // Near the minute the times of the short series may not decide: the full ones do.
    const auto knapp = [](TDateTime a, TDateTime b) { return std::abs(std::abs(a - b) - EineMinute) < Naehe; };
    if (!knapp(sunrise1, sunrise3) && !knapp(sunset1, sunset3))
        return zweiter(sunrise1, sunset1, sunrise3, sunset3);
    TDateTime r1 = 0, s1 = 0, r3 = 0, s3 = 0;
    SonneVoll(fStart, lat1dg, lon1dg, 0, r1, s1);
    SonneVoll(Time3, lat3dg, lon3dg, fl3, r3, s3);
    return zweiter(r1, s1, r3, s3);
}

void TFlugdaten::IntermediatePoint(double aDist, double& aLat, double& aLon) const
{
    const TEnden& e = fEnden;
    const double f = aDist / dist;
    const double a = std::sin((1 - f) * dist) / e.SinDist;
    const double b = std::sin(f * dist) / e.SinDist;
    const double x = a * e.CosLat1 * e.CosLon1 + b * e.CosLat2 * e.CosLon2;
    const double y = a * e.CosLat1 * e.SinLon1 + b * e.CosLat2 * e.SinLon2;
    const double z = a * e.SinLat1 + b * e.SinLat2;
    aLat = std::atan2(z, std::sqrt(x * x + y * y));
    aLon = std::atan2(y, x);
}

void TFlugdaten::FindTransition(int aTarget, double P1, double P2)
{
    const TDateTime start = fStart;
    const double h = FL / 3.0;  // nautical miles of climb and of descent
    while (std::abs(P2 - P1) * NMproRad >= 1) {
        const double m = P1 + (P2 - P1) / 2;
        dist3 = m;
        dist3nm = m * NMproRad;
        Time3 = start + dist3nm / Geschwnm / 24;

        double fl = FL;
        const double rest = distnm - dist3nm;
        if (h > dist3nm && dist3nm > 0)
            fl = FL * dist3nm / h;
        else if (h > rest)
            fl = FL * rest / h;

        fl3 = fl;
        IntermediatePoint(m, lat3, lon3);
        lat3dg = Deg(lat3);
        lon3dg = Deg(lon3);
        TA3 = SonneAm(Time3, lat3dg, lon3dg, fl, sunrise3, sunset3);
        if ((sunrise3 != 0 || sunset3 != 0) &&
            (std::abs(Time3 - sunrise3) < EineMinute || std::abs(Time3 - sunset3) < EineMinute))
            return;
        if (TA3 == aTarget)
            P1 = m;
        else
            P2 = m;
    }
}

// ---- Coordinate list ----

namespace {

struct TAPListe {
    QMutex Mutex;
    QHash<QString, TAPObj> Airports;  // by upper-case code
};

TAPListe& AirportCoordinateList()
{
    static TAPListe* liste = new TAPListe();
    return *liste;
}

}  // namespace

void LoadAPListe()
{
    TAPListe& liste = AirportCoordinateList();
    QMutexLocker lock(&liste.Mutex);
    liste.Airports.clear();
}

bool FindAPObj(const QString& aCode, TAPObj& aObj)
{
    const QString code = aCode.trimmed().toUpper();
    if (code.isEmpty())
        return false;
    TAPListe& liste = AirportCoordinateList();
    {
        QMutexLocker lock(&liste.Mutex);
        auto it = liste.Airports.constFind(code);
        if (it != liste.Airports.constEnd()) {
            aObj = *it;
            return true;
        }
    }
    const TAirport* a = TAirport::GetAirport(code);
    if (a == TAirport::EmptyAirport())
        return false;
    TAPObj obj;
    obj.Iata = a->IATA;
    obj.ICAO = a->ICAO;
    obj.lat = a->LatDG();
    obj.lon = a->LonDG();
    obj.Europa = a->Europa;
    QMutexLocker lock(&liste.Mutex);
    liste.Airports.insert(code, obj);
    aObj = obj;
    return true;
}

double CalcNachtzeit(const TFlugbuchitem& aFlug, bool& aNachtLandung)
{
    aNachtLandung = false;
    TAPObj von, nach;
    if (!FindAPObj(aFlug.Von(), von) || !FindAPObj(aFlug.Nach(), nach))
        return 0;
    TFlugdaten d;
    d.FL = 340;
    d.lat1dg = von.lat;
    d.lon1dg = von.lon;
    d.lat2dg = nach.lat;
    d.lon2dg = nach.lon;
    d.CalcTimeOhneKopie(aFlug);
    aNachtLandung = d.NachtLand;
    return d.NightFlight * 24;
}
