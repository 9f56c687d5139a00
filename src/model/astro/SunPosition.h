#pragma once
// Sunrise and sunset at a place and flight level (J. Meeus, Astronomical
// Algorithms): the sun's apparent position from VSOP87, nutation, apparent
// sidereal time and the rising and setting method.

#include "AstroMath.h"
#include "DateTime.h"
#include "ModelExceptions.h"

// Julian day of a date-time (UT).
Extended JulianDay(TDateTime date);

// Nutation in longitude and in obliquity, in degrees (IAU 1980, leading terms).
struct TNutation {
    Extended Longitude = 0;
    Extended Obliquity = 0;
};
TNutation CalcNutation(TDateTime date);

// Mean obliquity of the ecliptic (degrees) and the true one, nutation included.
Extended MeanObliquity(TDateTime date);
Extended TrueObliquity(TDateTime date);

// Apparent sidereal time at Greenwich, degrees 0..360.
Extended StarTime(TDateTime date);

// Apparent geocentric position of the sun.
struct TSunCoordinate {
    Extended Longitude = 0;       // ecliptic longitude, degrees
    Extended Latitude = 0;        // ecliptic latitude, degrees
    Extended RightAscension = 0;  // degrees
    Extended Declination = 0;     // degrees
    Extended Radius = 0;          // astronomical units
    Extended DistanceKm = 0;
};
TSunCoordinate SunCoordinate(TDateTime date);

// UTC moment of sunrise and sunset on the UTC day of date at a place: latitude
// north positive, longitude west positive (degrees), flight level in hundreds of
// feet (0 or less: the ground). Raise E_NoRiseSet when the sun neither rises nor
// sets that day.
TDateTime CalcSunRise(TDateTime date, double latitude, double longitude, double fl);
TDateTime CalcSunSet(TDateTime date, double latitude, double longitude, double fl);
