#pragma once
// Angle routines of the astronomical calculations: all angles in degrees, all
// arithmetic on extended precision.

using Extended = long double;

Extended DegToRad(Extended deg);
Extended RadToDeg(Extended rad);

// Sine, cosine and tangent of an angle in degrees (reduced to 0 <= a < 360 first).
Extended SinD(Extended a);
Extended CosD(Extended a);
Extended TanD(Extended a);

// Inverse functions giving degrees.
Extended ArcSinD(Extended x);
Extended ArcCosD(Extended x);
Extended ArcTanD(Extended x);
// arctan(y / x), plus 180 degrees when x is negative: -90 < result < 270.
Extended ArcTan2D(Extended y, Extended x);

// The angle brought to 0 <= a < 360.
Extended PutIn360(Extended a);
