/*
 * Sums a planet's VSOP87 series of heliocentric longitude, latitude and radius as polynomials in
 * Julian millennia, for one date or a run of consecutive days. The base TVSOP yields only the zero
 * term, so a subclass such as TVSOPEarth supplies the tables through the three virtual term
 * methods. SetDate marks the cached coordinates stale, and the getters refill them lazily through
 * Compute. Days leaves that cache alone and instead rotates each term's angle from one day to the
 * next.
 */
#include "Vsop.h"

#include <algorithm>
#include <cmath>

namespace {
// A = 0 is the end marker every loop over terms stops at, so the base class's series are empty and
// sum to zero.
const TVSOPTerm NoTerm{0.0, 0.0, 0.0};

// Julian millennia from 2000-01-01 12:00.
Extended TauOf(TDateTime date)
{
    // Day 1 January 2000 plus 0.5 is noon of that day; 365250 days make a Julian millennium.
    return (static_cast<Extended>(date) - EncodeDate(2000, 1, 1) - 0.5L) / 365250.0L;
}

// The series' longitude and latitude (radians) brought to the FK5 frame, in degrees.
void ToFK5(Extended tau, Extended longitudeRad, Extended latitudeRad, Extended& longitude, Extended& latitude)
{
    const Extended l = RadToDeg(longitudeRad);
    const Extended b = RadToDeg(latitudeRad);
    const Extended t = tau * 10.0L;
    const Extended l1 = l - 1.397L * t - 0.00031L * t * t;
    // a correction of a tenth of an arc second: its sines on double precision
    const auto angle = static_cast<double>(DegToRad(PutIn360(l1)));
    const Extended cosL1 = std::cos(angle);
    const Extended sinL1 = std::sin(angle);
    const Extended tanB = std::tan(static_cast<double>(DegToRad(b)));
    // The -0.09033 and 0.03916 terms are arc seconds, hence the division by 3600 to degrees.
    longitude = PutIn360(l + (-0.09033L + 0.03916L * (cosL1 + sinL1) * tanB) / 3600.0L);
    latitude = b + 0.03916L * (cosL1 - sinL1) / 3600.0L;
}

}  // namespace

void TVSOP::SetDate(TDateTime value)
{
    FDate = value;
    // Clearing FValid makes the next getter sum the series anew for this date.
    FValid = false;
}

Extended TVSOP::Longitude() const
{
    Compute();
    return FLongitude;
}

Extended TVSOP::Latitude() const
{
    Compute();
    return FLatitude;
}

Extended TVSOP::Radius() const
{
    Compute();
    return FRadius;
}

TVSOPTerm TVSOP::LongitudeTerm(int, int) const
{
    return NoTerm;
}

TVSOPTerm TVSOP::LatitudeTerm(int, int) const
{
    return NoTerm;
}

TVSOPTerm TVSOP::RadiusTerm(int, int) const
{
    return NoTerm;
}

// Julian millennia from 2000-01-01 12:00.
Extended TVSOP::Tau() const
{
    return TauOf(FDate);
}

Extended TVSOP::Series(TermFunc term) const
{
    const Extended tau = Tau();
    Extended result = 0;
    // Horner's rule over the powers: with sums S5 to S0 the result is ((S5 tau + S4) tau + ...)
    // tau + S0.
    for (int n = 5; n >= 0; --n) {
        Extended sum = 0;
        for (int i = 0;; ++i) {
            const TVSOPTerm t = (this->*term)(n, i);
            if (t.A == 0.0)
                break;
            // the cosine on double precision: the terms carry 11 or 12 digits, and
            // the extended cosine would make a sunrise several times slower
            sum += t.A * std::cos(static_cast<double>(t.B + t.C * tau));
        }
        result = result * tau + sum;
    }
    // The scaled sums are radians for longitude and latitude, as ToFK5 takes them, and
    // astronomical units for the radius.
    return result * 1e-8L;
}

void TVSOP::Compute() const
{
    if (FValid)
        return;
    const Extended l = Series(&TVSOP::LongitudeTerm);
    const Extended b = Series(&TVSOP::LatitudeTerm);
    FRadius = Series(&TVSOP::RadiusTerm);
    ToFK5(Tau(), l, b, FLongitude, FLatitude);
    FValid = true;
}

const TVSOP::TDayTerms& TVSOP::DayTerms(TermFunc term, int n) const
{
    // The member pointer picks the slot: latitude power 3, for example, is 1 * 6 + 3 = 9 of the
    // 18.
    const int series = term == &TVSOP::LongitudeTerm ? 0 : term == &TVSOP::LatitudeTerm ? 1 : 2;
    TDayTerms& terms = FDayTerms[static_cast<size_t>(series * 6 + n)];
    if (!terms.Ready) {
        for (int i = 0;; ++i) {
            const TVSOPTerm t = (this->*term)(n, i);
            if (t.A == 0.0)
                break;
            // C is the angle's rate per millennium, so dividing by 365250 gives its advance in one
            // day.
            const double step = static_cast<double>(t.C / 365250.0L);
            terms.A.push_back(t.A);
            terms.B.push_back(t.B);
            terms.C.push_back(t.C);
            terms.CosStep.push_back(std::cos(step));
            terms.SinStep.push_back(std::sin(step));
        }
        terms.Ready = true;
    }
    return terms;
}

std::vector<Extended> TVSOP::SeriesOfDays(TermFunc term, const std::vector<Extended>& taus) const
{
    const size_t count = taus.size();
    std::vector<Extended> result(count, 0.0L);
    std::vector<double> c;
    std::vector<double> s;
    for (int n = 5; n >= 0; --n) {
        const TDayTerms& d = DayTerms(term, n);
        const size_t terms = d.A.size();
        c.resize(terms);
        s.resize(terms);
        // the first day's angles as Series takes them
        for (size_t i = 0; i < terms; ++i) {
            // Only the first day's angle comes from a cosine and sine; the later days are rotated
            // from it.
            const auto angle = static_cast<double>(d.B[i] + d.C[i] * taus[0]);
            c[i] = std::cos(angle);
            s[i] = std::sin(angle);
        }
        for (size_t k = 0; k < count; ++k) {
            double sum = 0;
            for (size_t i = 0; i < terms; ++i)
                sum += d.A[i] * c[i];
            result[k] = result[k] * taus[k] + sum;
            if (k + 1 == count)
                break;
            // each angle on by a day's motion
            for (size_t i = 0; i < terms; ++i) {
                // Angle addition: cos(a+s) = cos a cos s - sin a sin s; next holds the new cosine
                // so the sine update still uses the old c.
                const double next = c[i] * d.CosStep[i] - s[i] * d.SinStep[i];
                s[i] = s[i] * d.CosStep[i] + c[i] * d.SinStep[i];
                c[i] = next;
            }
        }
    }
    for (Extended& r : result)
        r *= 1e-8L;
    return result;
}

std::vector<TVSOPPosition> TVSOP::Days(TDateTime first, int count) const
{
    std::vector<Extended> taus;
    for (int k = 0; k < count; ++k)
        taus.push_back(TauOf(first + k));
    std::vector<TVSOPPosition> result(taus.size());
    // A count of zero or less leaves taus empty, and SeriesOfDays reads taus[0].
    if (taus.empty())
        return result;
    const std::vector<Extended> l = SeriesOfDays(&TVSOP::LongitudeTerm, taus);
    const std::vector<Extended> b = SeriesOfDays(&TVSOP::LatitudeTerm, taus);
    const std::vector<Extended> r = SeriesOfDays(&TVSOP::RadiusTerm, taus);
    for (size_t k = 0; k < taus.size(); ++k) {
        ToFK5(taus[k], l[k], b[k], result[k].Longitude, result[k].Latitude);
        result[k].Radius = r[k];
    }
    return result;
}

TVSOPTerm TVSOPEarth::LongitudeTerm(int n, int i) const
{
    // Powers outside 0 to 5 give the zero term, which ends the series at once.
    return n >= 0 && n < 6 ? VSOPEarthLongitude[n][i] : TVSOPTerm{0.0, 0.0, 0.0};
}

TVSOPTerm TVSOPEarth::LatitudeTerm(int n, int i) const
{
    return n >= 0 && n < 6 ? VSOPEarthLatitude[n][i] : TVSOPTerm{0.0, 0.0, 0.0};
}

TVSOPTerm TVSOPEarth::RadiusTerm(int n, int i) const
{
    return n >= 0 && n < 6 ? VSOPEarthRadius[n][i] : TVSOPTerm{0.0, 0.0, 0.0};
}
