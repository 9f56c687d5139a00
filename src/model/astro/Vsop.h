#pragma once
// Heliocentric coordinates of a planet from the VSOP87 theory (ecliptic and
// equinox of the date), converted to the FK5 frame.

#include "AstroMath.h"
#include "AstroTables.h"
#include "DateTime.h"

class TVSOP {
public:
    TVSOP() = default;
    virtual ~TVSOP() = default;

    void SetDate(TDateTime value);  // the moment (UT, taken as dynamical time)

    Extended Longitude() const;  // degrees, 0 <= l < 360
    Extended Latitude() const;   // degrees
    Extended Radius() const;     // astronomical units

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
    void Compute() const;

    // the coordinates of FDate, computed on first use
    mutable bool FValid = false;
    mutable Extended FLongitude = 0;
    mutable Extended FLatitude = 0;
    mutable Extended FRadius = 0;
};

// The Earth.
class TVSOPEarth : public TVSOP {
protected:
    TVSOPTerm LongitudeTerm(int n, int i) const override;
    TVSOPTerm LatitudeTerm(int n, int i) const override;
    TVSOPTerm RadiusTerm(int n, int i) const override;
};
