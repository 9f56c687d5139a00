/*
 * Converts between degrees and radians and wraps the standard trigonometric functions so callers
 * pass and get degrees, each forward function reducing its angle with PutIn360 first.
 */
#include "AstroMath.h"

#include <cmath>

namespace {
constexpr Extended Pi = 3.141592653589793238462643383279502884L;
}

Extended DegToRad(Extended deg)
{
    return deg * Pi / 180.0L;
}

Extended RadToDeg(Extended rad)
{
    return rad * 180.0L / Pi;
}

Extended SinD(Extended a)
{
    return std::sin(DegToRad(PutIn360(a)));
}

Extended CosD(Extended a)
{
    return std::cos(DegToRad(PutIn360(a)));
}

Extended TanD(Extended a)
{
    return std::tan(DegToRad(PutIn360(a)));
}

Extended ArcSinD(Extended x)
{
    return RadToDeg(std::asin(x));
}

Extended ArcCosD(Extended x)
{
    return RadToDeg(std::acos(x));
}

Extended ArcTanD(Extended x)
{
    return RadToDeg(std::atan(x));
}

Extended ArcTan2D(Extended y, Extended x)
{
    // With x zero the quotient is undefined, so the sign of y alone picks 90 or -90, and 0 when
    // both are zero.
    if (x == 0.0L) {
        if (y > 0.0L)
            return 90.0L;
        if (y < 0.0L)
            return -90.0L;
        return 0.0L;
    }
    Extended result = ArcTanD(y / x);
    // Example: y = 1, x = -1 gives atan(-1) = -45, plus 180 makes 135.
    if (x < 0.0L)
        result += 180.0L;
    return result;
}

Extended PutIn360(Extended a)
{
    // trunc keeps the sign of a, so the remainder lies in (-360, 360): a = -30 gives -30, and the
    // loop adds 360 to reach 330.
    Extended result = a - std::trunc(a / 360.0L) * 360.0L;
    while (result < 0.0L)
        result += 360.0L;
    // a tiny negative angle plus a whole turn may round up to the turn itself
    if (result >= 360.0L)
        result = 0.0L;
    return result;
}
