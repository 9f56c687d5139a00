#pragma once
// Heliocentric coordinates of a planet from the VSOP87 theory (ecliptic and
// equinox of the date), converted to the FK5 frame.

#include "AstroMath.h"
#include "AstroTables.h"
#include "DateTime.h"

#include <array>
#include <vector>

// Heliocentric coordinates of one moment.
struct TVSOPPosition {
    Extended Longitude = 0;  // degrees, 0 <= l < 360
    Extended Latitude = 0;   // degrees
    Extended Radius = 0;     // astronomical units
};

class TVSOP {
public:
    TVSOP() = default;
    virtual ~TVSOP() = default;

    void SetDate(TDateTime value);  // the moment (UT, taken as dynamical time)

    Extended Longitude() const;  // degrees, 0 <= l < 360
    Extended Latitude() const;   // degrees
    Extended Radius() const;     // astronomical units

    // The coordinates at count consecutive days from first on (first, first + 1, ...),
    // each as SetDate and the three above give them. The angle of each term is carried
    // from one day to the next by a rotation instead of a cosine of its own: the same
    // coordinates to about 1e-12 degree at a fraction of the work.
    std::vector<TVSOPPosition> Days(TDateTime first, int count) const;

protected:
    // Term i of the series of power n (0 to 5); a term with A = 0 ends the series.
    virtual TVSOPTerm LongitudeTerm(int n, int i) const;
    virtual TVSOPTerm LatitudeTerm(int n, int i) const;
    virtual TVSOPTerm RadiusTerm(int n, int i) const;

    TDateTime FDate = 0;

private:
    using TermFunc = TVSOPTerm (TVSOP::*)(int, int) const;
    Extended Tau() const;
    Extended Series(TermFunc term) const;
    // The terms of one series and power side by side, with the cosine and sine of
    // each term's motion in a day.
    struct TDayTerms {
        bool Ready = false;
        std::vector<double> A, B, C, CosStep, SinStep;
    };
    const TDayTerms& DayTerms(TermFunc term, int n) const;
    std::vector<Extended> SeriesOfDays(TermFunc term, const std::vector<Extended>& taus) const;
    void Compute() const;

    // the coordinates of FDate, computed on first use
    mutable bool FValid = false;
    mutable Extended FLongitude = 0;
    mutable Extended FLatitude = 0;
    mutable Extended FRadius = 0;
    // the terms of the three series and six powers as Days uses them, gathered on first use
    mutable std::array<TDayTerms, 18> FDayTerms;
};

// The Earth.
class TVSOPEarth : public TVSOP {
protected:
    TVSOPTerm LongitudeTerm(int n, int i) const override;
    TVSOPTerm LatitudeTerm(int n, int i) const override;
    TVSOPTerm RadiusTerm(int n, int i) const override;
};
