#pragma once
// A geographic place: latitude north positive and longitude west positive (the
// convention of the airports table), in degrees and radians.

#include "DateTime.h"

class TOrt {
public:
    TOrt() = default;
    TOrt(double aLat, double aLon);
    virtual ~TOrt() = default;
    TOrt(const TOrt&) = default;
    TOrt& operator=(const TOrt&) = default;

    double Lat() const { return fLatDG; }
    void SetLat(double v);
    double Lon() const { return fLonDG; }
    void SetLon(double v);
    double LatDG() const { return fLatDG; }
    double LonDG() const { return fLonDG; }
    double LatR() const { return fLatR; }
    double LonR() const { return fLonR; }

    // Great-circle distance in kilometres; NM receives it in nautical miles.
    // 0 for both when it cannot be computed.
    double Distanz(const TOrt& aOrt, double& NM) const;

    // UTC sunrise and sunset on the UTC day of D, with the horizon lowered for the
    // flight level aFL (hundreds of feet); 0 when there is none that day.
    TDateTime Sunrise(TDateTime D, double aFL) const;
    TDateTime SunSet(TDateTime D, double aFL) const;

protected:
    double fLatDG = 0;
    double fLonDG = 0;
    double fLatR = 0;
    double fLonR = 0;
};
