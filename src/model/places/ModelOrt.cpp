/*
 * Stores a place's coordinates in degrees and radians and derives great-circle distance and sun
 * times from them; each setter keeps both forms in step.
 */
#include "ModelOrt.h"

#include "ModelExceptions.h"
#include "SunPosition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TOrt::TOrt(double aLat, double aLon)
{
    SetLat(aLat);
    SetLon(aLon);
}

void TOrt::SetLat(double v)
{
    fLatDG = v;
    fLatR = v * std::numbers::pi / 180.0;
}

void TOrt::SetLon(double v)
{
    fLonDG = v;
    fLonR = v * std::numbers::pi / 180.0;
}

double TOrt::Distanz(const TOrt& aOrt, double& NM) const
{
    NM = 0;
    // Spherical law of cosines: c is the cosine of the central angle between the two places.
    double c =
        std::sin(fLatR) * std::sin(aOrt.fLatR) + std::cos(fLatR) * std::cos(aOrt.fLatR) * std::cos(fLonR - aOrt.fLonR);
    if (!std::isfinite(c))
        return 0;
    // Rounding may carry the cosine just past +-1 for identical or opposite places.
    c = std::clamp(c, -1.0, 1.0);
    const double angle = std::acos(c);
    // One nautical mile is one arc minute, so degrees times 60 give NM; kilometres use a mean
    // earth radius of 6371 km.
    NM = angle * 180.0 * 60.0 / std::numbers::pi;
    return angle * 6371.0;
}

TDateTime TOrt::Sunrise(TDateTime D, double aFL) const
{
    try {
        return CalcSunRise(D, fLatDG, fLonDG, aFL);
    } catch (const E_NoRiseSet&) {
        return 0;  // polar day or night
    }
}

TDateTime TOrt::SunSet(TDateTime D, double aFL) const
{
    try {
        return CalcSunSet(D, fLatDG, fLonDG, aFL);
    } catch (const E_NoRiseSet&) {
        return 0;  // polar day or night
    }
}
