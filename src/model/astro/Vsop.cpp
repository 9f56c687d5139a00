#include "Vsop.h"

#include <cmath>

namespace {
const TVSOPTerm NoTerm{0.0, 0.0, 0.0};
}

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
    return (static_cast<Extended>(FDate) - EncodeDate(2000, 1, 1) - 0.5L) / 365250.0L;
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
    const Extended l = RadToDeg(Series(&TVSOP::LongitudeTerm));
    const Extended b = RadToDeg(Series(&TVSOP::LatitudeTerm));
    FRadius = Series(&TVSOP::RadiusTerm);

    // to the FK5 frame
    const Extended t = Tau() * 10.0L;
    const Extended l1 = l - 1.397L * t - 0.00031L * t * t;
    FLongitude = PutIn360(l + (-0.09033L + 0.03916L * (CosD(l1) + SinD(l1)) * TanD(b)) / 3600.0L);
    FLatitude = b + 0.03916L * (CosD(l1) - SinD(l1)) / 3600.0L;
    FValid = true;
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
