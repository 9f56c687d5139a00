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

// The same rise, set and altitude from a short series for the sun (Meeus, the
// solar coordinates of lower accuracy, with the leading nutation terms): good to
// about 0.01 degree in position and a few seconds in the times, in double
// precision. For searches that ask for the sun at many points, such as the night
// time along a route; the full series above stays for single places and days.
struct TShortSun {
    double RightAscension = 0;  // degrees
    double Declination = 0;     // degrees
};
TShortSun ShortSunCoordinate(TDateTime date);
// Apparent sidereal time at Greenwich, degrees 0..360, with the leading nutation term.
double ShortStarTime(TDateTime date);

struct TSunRiseSet {
    TDateTime Rise = 0;
    TDateTime Set = 0;
    // cosine of the hour angle of rise and set: near 1 or -1 the sun grazes the
    // horizon, and a small error in its position moves the times a lot
    double CosH0 = 0;
};
// Rise and set from the full series, as CalcSunRise and CalcSunSet, both at once;
// raise E_NoRiseSet when the sun does not cross the horizon that day.
TSunRiseSet SunRiseSet(TDateTime date, double latitude, double longitude, double fl);
// Rise and set on the UTC day of date from the short series, as CalcSunRise and
// CalcSunSet; raise E_NoRiseSet when the sun does not cross the horizon that day.
TSunRiseSet ShortSunRiseSet(TDateTime date, double latitude, double longitude, double fl);
// Altitude of the sun's centre above the true horizon (degrees) at a UTC instant.
double ShortSunAltitude(TDateTime date, double latitude, double longitude);
