#include "Vsop.h"

#include <algorithm>
#include <cmath>

namespace {
const TVSOPTerm NoTerm{0.0, 0.0, 0.0};

// Julian millennia from 2000-01-01 12:00.
Extended TauOf(TDateTime date)
{
    return (static_cast<Extended>(date) - EncodeDate(2000, 1, 1) - 0.5L) / 365250.0L;
}

// The series' longitude and latitude (radians) brought to the FK5 frame, in degrees.
void ToFK5(Extended tau, Extended longitudeRad, Extended latitudeRad, Extended& longitude, Extended& latitude)
{
    const Extended l = RadToDeg(longitudeRad);
    const Extended b = RadToDeg(latitudeRad);
    const Extended t = tau * 10.0L;
    const Extended l1 = l - 1.397L * t - 0.00031L * t * t;
    longitude = PutIn360(l + (-0.09033L + 0.03916L * (CosD(l1) + SinD(l1)) * TanD(b)) / 3600.0L);
    latitude = b + 0.03916L * (CosD(l1) - SinD(l1)) / 3600.0L;
}

}  // namespace

void TVSOP::SetDate(TDateTime value)
{
    FDate = value;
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

const std::vector<TVSOP::TDayTerm>& TVSOP::DayTerms(TermFunc term, int n) const
{
    const int series = term == &TVSOP::LongitudeTerm ? 0 : term == &TVSOP::LatitudeTerm ? 1 : 2;
    std::vector<TDayTerm>& terms = FDayTerms[static_cast<size_t>(series * 6 + n)];
    if (terms.empty()) {
        for (int i = 0;; ++i) {
            const TVSOPTerm t = (this->*term)(n, i);
            if (t.A == 0.0)
                break;
            const double step = static_cast<double>(t.C / 365250.0L);
            terms.push_back({t, std::cos(step), std::sin(step)});
        }
    }
    return terms;
}

std::vector<Extended> TVSOP::SeriesOfDays(TermFunc term, const std::vector<Extended>& taus) const
{
    const size_t count = taus.size();
    std::vector<Extended> result(count, 0.0L);
    std::vector<double> sum(count);
    for (int n = 5; n >= 0; --n) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const TDayTerm& d : DayTerms(term, n)) {
            // the first day's angle as Series takes it, then a turn by a day's motion
            const double angle = static_cast<double>(d.Term.B + d.Term.C * taus[0]);
            double c = std::cos(angle);
            double s = std::sin(angle);
            const double a = d.Term.A;
            const double cosStep = d.CosStep;
            const double sinStep = d.SinStep;
            double* out = sum.data();
            for (size_t k = 0; k < count; ++k) {
                out[k] += a * c;
                const double next = c * cosStep - s * sinStep;
                s = s * cosStep + c * sinStep;
                c = next;
            }
        }
        for (size_t k = 0; k < count; ++k)
            result[k] = result[k] * taus[k] + sum[k];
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
