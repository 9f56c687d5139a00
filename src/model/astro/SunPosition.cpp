#include "SunPosition.h"

#include "AstroTables.h"
#include "Vsop.h"

#include <QMutex>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Julian centuries from J2000.0.
Extended Centuries(TDateTime date)
{
    return (JulianDay(date) - 2451545.0L) / 36525.0L;
}

Extended Polynomial(Extended t, Extended c0, Extended c1, Extended c2, Extended c3)
{
    return ((c3 * t + c2) * t + c1) * t + c0;
}

TSunCoordinate SunFrom(const TVSOPPosition& earth, TDateTime date, const TNutation& nut);
Extended StarFrom(TDateTime date, const TNutation& nut);

// The sun's position and the sidereal time at 0h UTC of the days asked last on this
// thread. A rise or set needs them for its day and the days either side, and the
// night time along a route asks for the same few days at every point it tries; each
// day is worked out once. The full series is summed for a block of days at a time
// (the Earth's coordinates of a day change smoothly into the next), the rest per day
// when first asked.
class TDayCache {
public:
    struct TDay {
        bool Ready = false;
        TSunCoordinate Sun;
        Extended Star = 0;
    };

    // day: a whole number
    const TDay& Day(TDateTime day)
    {
        const auto n = static_cast<qint64>(day);
        const qint64 first = n & ~static_cast<qint64>(BlockDays - 1);
        TBlock& b = FBlocks[static_cast<size_t>((first / BlockDays) & (Blocks - 1))];
        if (!b.Used || b.First != first) {
            b.Earth = EarthOfBlock(first);
            for (TDay& d : b.Days)
                d.Ready = false;
            b.First = first;
            b.Used = true;
        }
        const auto i = static_cast<size_t>(n - first);
        TDay& d = b.Days[i];
        if (!d.Ready) {
            const TNutation nut = CalcNutation(day);
            d.Sun = SunFrom(b.Earth[i], day, nut);
            d.Star = StarFrom(day, nut);
            d.Ready = true;
        }
        return d;
    }

private:
    // Blocks start at day numbers that are multiples of BlockDays, whichever day is
    // asked first: a day's figures never depend on the order of the questions.
    static constexpr int BlockDays = 64;
    static constexpr int Blocks = 8;
    struct TBlock {
        qint64 First = 0;
        bool Used = false;
        std::array<TVSOPPosition, BlockDays> Earth;
        std::array<TDay, BlockDays> Days;
    };

    using TEarthBlock = std::array<TVSOPPosition, BlockDays>;

    // The Earth's coordinates of a block, summed once for the program: every
    // thread asks the same days (a calculation of all years runs on a thread of
    // its own each time it is started), and the series is the costly part.
    TEarthBlock EarthOfBlock(qint64 first)
    {
        struct TShared {
            QMutex Lock;
            std::unordered_map<qint64, TEarthBlock> Blocks;
        };
        static TShared* const shared = new TShared;  // never destroyed: threads may ask at exit
        {
            QMutexLocker lock(&shared->Lock);
            const auto it = shared->Blocks.find(first);
            if (it != shared->Blocks.end())
                return it->second;
        }
        TEarthBlock block;
        const std::vector<TVSOPPosition> earth = FEarth.Days(static_cast<TDateTime>(first), BlockDays);
        std::copy(earth.cbegin(), earth.cend(), block.begin());
        QMutexLocker lock(&shared->Lock);
        // Some 350 years of days (3 KiB a block); past that each thread sums its own.
        if (shared->Blocks.size() < SharedBlocks)
            shared->Blocks.emplace(first, block);
        return block;
    }

    static constexpr size_t SharedBlocks = 2000;
    std::array<TBlock, Blocks> FBlocks;
    TVSOPEarth FEarth;  // keeps its terms ready for the next block
};

TDayCache& DayCache()
{
    thread_local const std::unique_ptr<TDayCache> cache = std::make_unique<TDayCache>();
    return *cache;
}

}  // namespace

Extended JulianDay(TDateTime date)
{
    return static_cast<Extended>(date) + (2451544.5L - EncodeDate(2000, 1, 1));
}

TNutation CalcNutation(TDateTime date)
{
    const Extended t = Centuries(date);
    // fundamental arguments (degrees)
    const Extended D = Polynomial(t, 297.85036L, 445267.111480L, -0.0019142L, 1.0L / 189474.0L);
    const Extended M = Polynomial(t, 357.52772L, 35999.050340L, -0.0001603L, -1.0L / 300000.0L);
    const Extended Mm = Polynomial(t, 134.96298L, 477198.867398L, 0.0086972L, 1.0L / 56250.0L);
    const Extended F = Polynomial(t, 93.27191L, 483202.017538L, -0.0036825L, 1.0L / 327270.0L);
    const Extended Omega = Polynomial(t, 125.04452L, -1934.136261L, 0.0020708L, 1.0L / 450000.0L);

    Extended psi = 0;
    Extended eps = 0;
    for (int i = NutationTermCount - 1; i >= 0; --i) {
        const TNutationTerm& term = NutationTerms[i];
        const Extended arg = term.D * D + term.M * M + term.Mm * Mm + term.F * F + term.Omega * Omega;
        // sine and cosine on double precision: a term is at most 17 arc seconds, so
        // its sixteen digits reach far below what the series itself is good for
        const auto a = static_cast<double>(DegToRad(PutIn360(arg)));
        psi += (term.PsiSin + term.PsiSinT * t) * std::sin(a);
        eps += (term.EpsCos + term.EpsCosT * t) * std::cos(a);
    }
    TNutation result;
    result.Longitude = psi * 0.0001L / 3600.0L;
    result.Obliquity = eps * 0.0001L / 3600.0L;
    return result;
}

Extended MeanObliquity(TDateTime date)
{
    const Extended t = Centuries(date);
    return Polynomial(t, 84381.448L, -46.815L, -0.00059L, 0.001813L) / 3600.0L;
}

Extended TrueObliquity(TDateTime date)
{
    return MeanObliquity(date) + CalcNutation(date).Obliquity;
}

namespace {

Extended StarFrom(TDateTime date, const TNutation& nut)
{
    const Extended jd = JulianDay(date);
    const Extended t = (jd - 2451545.0L) / 36525.0L;
    const Extended eps = MeanObliquity(date) + nut.Obliquity;
    return PutIn360(280.46061837L + 360.98564736629L * (jd - 2451545.0L) + 0.000387933L * t * t -
                    t * t * t / 38710000.0L + nut.Longitude * CosD(eps));
}

TSunCoordinate SunFrom(const TVSOPPosition& earth, TDateTime date, const TNutation& nut)
{
    TSunCoordinate result;
    result.Radius = earth.Radius;
    result.DistanceKm = result.Radius * 149597869.0L;

    // geocentric; the FK5 correction is already part of the VSOP coordinates
    Extended lambda = earth.Longitude + 180.0L;
    const Extended beta = -earth.Latitude;

    lambda -= 20.4898L / 3600.0L / result.Radius;  // aberration
    lambda += nut.Longitude;
    const Extended eps = MeanObliquity(date) + nut.Obliquity;

    result.Longitude = PutIn360(lambda);
    result.Latitude = beta;
    result.RightAscension = ArcTan2D(SinD(lambda) * CosD(eps) - TanD(beta) * SinD(eps), CosD(lambda));
    result.Declination = ArcSinD(SinD(beta) * CosD(eps) + CosD(beta) * SinD(eps) * SinD(lambda));
    return result;
}

}  // namespace

Extended StarTime(TDateTime date)
{
    return StarFrom(date, CalcNutation(date));
}

TSunCoordinate SunCoordinate(TDateTime date)
{
    TVSOPEarth earth;
    earth.SetDate(date);
    TVSOPPosition position;
    position.Longitude = earth.Longitude();
    position.Latitude = earth.Latitude();
    position.Radius = earth.Radius();
    return SunFrom(position, date, CalcNutation(date));
}

// ---- Short series ----

namespace {

constexpr double PiDouble = 3.14159265358979323846;
constexpr double Rad = PiDouble / 180.0;
// 2451544.5 minus the date-time value of 1 January 2000.
constexpr double JulianOffset = 2451544.5 - 36526.0;

double Reduced360(double a)
{
    a -= 360.0 * std::floor(a / 360.0);
    return a >= 360.0 ? 0.0 : a;
}

// Julian centuries from J2000.0.
double ShortCenturies(TDateTime date)
{
    return (date + JulianOffset - 2451545.0) / 36525.0;
}

// Longitude of the moon's ascending node, degrees (not reduced).
double Node(double t)
{
    return 125.04452 - 1934.136261 * t;
}

struct TShortDay {
    TShortSun Sun[3];  // the day before, the day, the day after
    double Star = 0;   // sidereal time at 0h of the day
    // sine and cosine of the day's declination
    double SinDec = 0;
    double CosDec = 0;

    void SetDeclination()
    {
        const double dec = Sun[1].Declination * Rad;
        SinDec = std::sin(dec);
        CosDec = std::cos(dec);
    }
};

// The sun's position at the three days of a rise and set and the sidereal time of
// the middle one, kept for the day asked last on this thread: a search along a
// route asks for the same day again and again.
const TShortDay& ShortDay(TDateTime d0)
{
    thread_local TShortDay day;
    thread_local TDateTime asked = 0;
    thread_local bool used = false;
    if (!used || asked != d0) {
        for (int i = 0; i < 3; ++i)
            day.Sun[i] = ShortSunCoordinate(d0 - 1 + i);
        day.Star = ShortStarTime(d0);
        day.SetDeclination();
        asked = d0;
        used = true;
    }
    return day;
}

double ShortUnwrapped(double difference)
{
    if (difference > 100.0)
        difference -= 360.0;
    else if (difference < -100.0)
        difference += 360.0;
    return difference;
}

double ShortInterpolate(double y1, double y2, double y3, double n)
{
    const double a = ShortUnwrapped(y2 - y1);
    const double b = ShortUnwrapped(y3 - y2);
    return y2 + n / 2.0 * (a + b + n * (b - a));
}

// Rise and set on the UTC day d0 from the sun's position at 0h of the day before,
// the day and the day after and the sidereal time at 0h of the day (the rising and
// setting with one correction step); raise E_NoRiseSet where the sun does not cross
// the horizon. Only the moments asked for are worked out, the others stay 0.
TSunRiseSet RiseSetOfDay(TDateTime d0, const TShortDay& day, double latitude, double longitude, double fl, bool rise,
                         bool set)
{
    // The altitude of rise and set at the flight level asked last on this thread: a
    // route's search asks at the same cruise level again and again.
    struct THorizon {
        bool Ready = false;
        double Fl = 0;
        double H0 = 0;
        double SinH0 = 0;
    };
    thread_local THorizon horizon;
    if (!horizon.Ready || fl != horizon.Fl) {
        horizon.H0 = -0.8333;
        if (fl > 0)
            horizon.H0 -= std::acos(212206.0 / (212206.0 + fl)) / Rad;  // dip of the horizon
        horizon.SinH0 = std::sin(horizon.H0 * Rad);
        horizon.Fl = fl;
        horizon.Ready = true;
    }
    const double h0 = horizon.H0;
    const double sinH0 = horizon.SinH0;

    const double phi = latitude * Rad;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double cosH0 = (sinH0 - sinPhi * day.SinDec) / (cosPhi * day.CosDec);
    if (!(cosH0 >= -1.0 && cosH0 <= 1.0))
        throw E_NoRiseSet();
    const double H0 = std::acos(cosH0) / Rad;
    const double m0 = (day.Sun[1].RightAscension + longitude - day.Star) / 360.0;

    const auto moment = [&](double m) {
        m -= std::floor(m);
        if (m >= 1.0)
            m = 0.0;
        // one correction step
        const double theta = day.Star + 360.985647 * m;
        const double ra =
            ShortInterpolate(day.Sun[0].RightAscension, day.Sun[1].RightAscension, day.Sun[2].RightAscension, m);
        const double dec =
            ShortInterpolate(day.Sun[0].Declination, day.Sun[1].Declination, day.Sun[2].Declination, m) * Rad;
        double H = Reduced360(theta - longitude - ra);
        if (H > 180.0)
            H -= 360.0;
        H *= Rad;
        const double cosDec = std::cos(dec);
        const double h = std::asin(sinPhi * std::sin(dec) + cosPhi * cosDec * std::cos(H)) / Rad;
        const double dm = (h - h0) / (360.0 * cosDec * cosPhi * std::sin(H));
        // at the very edge of polar day or night the step may divide by zero
        if (!std::isfinite(dm))
            throw E_NoRiseSet();
        return static_cast<TDateTime>(d0 + m + dm);
    };
    TSunRiseSet result;
    result.CosH0 = cosH0;
    if (rise)
        result.Rise = moment(m0 - H0 / 360.0);
    if (set)
        result.Set = moment(m0 + H0 / 360.0);
    return result;
}

// The three days' positions and the sidereal time from the full series, out of the
// day cache of the thread.
TShortDay FullDay(TDateTime d0)
{
    // A day beyond the range of whole numbers (no date a logbook holds) is not kept.
    const bool cached = std::abs(d0) < 1e9 && d0 == std::floor(d0);
    TShortDay day;
    for (int i = 0; i < 3; ++i) {
        const TDateTime d = d0 - 1 + i;
        const TSunCoordinate pos = cached ? DayCache().Day(d).Sun : SunCoordinate(d);
        day.Sun[i].RightAscension = static_cast<double>(pos.RightAscension);
        day.Sun[i].Declination = static_cast<double>(pos.Declination);
    }
    day.Star = static_cast<double>(cached ? DayCache().Day(d0).Star : StarTime(d0));
    day.SetDeclination();
    return day;
}

}  // namespace

TDateTime CalcSunRise(TDateTime date, double latitude, double longitude, double fl)
{
    const TDateTime d0 = DateOf(date);
    return RiseSetOfDay(d0, FullDay(d0), latitude, longitude, fl, true, false).Rise;
}

TDateTime CalcSunSet(TDateTime date, double latitude, double longitude, double fl)
{
    const TDateTime d0 = DateOf(date);
    return RiseSetOfDay(d0, FullDay(d0), latitude, longitude, fl, false, true).Set;
}

TSunRiseSet SunRiseSet(TDateTime date, double latitude, double longitude, double fl)
{
    const TDateTime d0 = DateOf(date);
    return RiseSetOfDay(d0, FullDay(d0), latitude, longitude, fl, true, true);
}

TShortSun ShortSunCoordinate(TDateTime date)
{
    const double t = ShortCenturies(date);
    const double L0 = 280.46646 + t * (36000.76983 + t * 0.0003032);
    const double M = (357.52911 + t * (35999.05029 - t * 0.0001537)) * Rad;
    const double C = (1.914602 - t * (0.004817 + t * 0.000014)) * std::sin(M) +
                     (0.019993 - t * 0.000101) * std::sin(2 * M) + 0.000289 * std::sin(3 * M);
    const double omega = Node(t) * Rad;
    const double twoL = 2 * L0 * Rad;
    // apparent longitude: aberration and the two leading nutation terms
    const double lambda = (L0 + C - 0.00569 - 0.00478 * std::sin(omega) - 0.000367 * std::sin(twoL)) * Rad;
    const double eps0 = (84381.448 + t * (-46.815 + t * (-0.00059 + t * 0.001813))) / 3600.0;
    const double eps = (eps0 + 0.00256 * std::cos(omega) + 0.000158 * std::cos(twoL)) * Rad;
    TShortSun result;
    result.RightAscension = Reduced360(std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)) / Rad);
    result.Declination = std::asin(std::sin(eps) * std::sin(lambda)) / Rad;
    return result;
}

double ShortStarTime(TDateTime date)
{
    const double d = date + JulianOffset - 2451545.0;
    const double t = d / 36525.0;
    const double omega = Node(t) * Rad;
    const double eps = 23.4393 * Rad;
    // nutation in longitude, its leading term (-17.2 arc seconds)
    const double psi = -0.00478 * std::sin(omega);
    // the whole turns of the days first, so the fraction keeps its precision
    const double turns = 0.98564736629 * d - 360.0 * std::floor(0.98564736629 * d / 360.0);
    return Reduced360(280.46061837 + 360.0 * (d - std::floor(d)) + turns + t * t * (0.000387933 - t / 38710000.0) +
                      psi * std::cos(eps));
}

TSunRiseSet ShortSunRiseSet(TDateTime date, double latitude, double longitude, double fl)
{
    const TDateTime d0 = DateOf(date);
    return RiseSetOfDay(d0, ShortDay(d0), latitude, longitude, fl, true, true);
}

double ShortSunAltitude(TDateTime date, double latitude, double longitude)
{
    const TShortSun pos = ShortSunCoordinate(date);
    const double H = (ShortStarTime(date) - longitude - pos.RightAscension) * Rad;
    const double phi = latitude * Rad;
    const double dec = pos.Declination * Rad;
    return std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(H)) / Rad;
}
