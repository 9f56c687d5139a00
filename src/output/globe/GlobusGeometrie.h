#pragma once
// The geometry of the globe of flown routes. The earth is a sphere of radius 0.5
// around the origin; y points to the north pole, the zero meridian lies on -z and
// longitudes count positive to the west, as the airport table stores them.

#include <QList>
#include <QVector3D>
#include <QVector4D>

namespace tarv::globus {

constexpr float kErdRadius = 0.5F;

// A place at latitude aLat and longitude aLon (degrees, west positive) and aHoehe
// above the sphere.
QVector3D LatLonToVector(double aLat, double aLon, double aHoehe);
// The inverse for a point on the sphere: latitude and longitude (west positive).
void VectorToLatLon(const QVector3D& aPunkt, double& aLat, double& aLon);

// The chord between two route airports below which a route counts as short.
constexpr double kKurzstrecke = 0.2;
// The line width of a route in pixels by its kind and how often it was flown.
int RouteLineWidth(bool aLang, int aAnzahl);
// The five spline nodes of the arc between two airports: below the surface at
// either end, the airports, and the midpoint raised the more the longer the route.
QList<QVector3D> RouteArcNodes(const QVector3D& aVon, const QVector3D& aNach);
// Points of a Catmull-Rom spline through aNodes, aTeile per segment, the last node included.
QList<QVector3D> SplinePunkte(const QList<QVector3D>& aNodes, int aTeile);

// The nearer point where the ray meets the sphere of aRadius around the origin;
// false when it misses.
bool RayTrifftKugel(const QVector3D& aStart, const QVector3D& aRichtung, float aRadius, QVector3D& aTreffer);
// Index of the point nearest aPunkt with a chord below aGrenze; -1 when there is none.
int NaechsterPunkt(const QList<QVector3D>& aPunkte, const QVector3D& aPunkt, double aGrenze = 0.01);

// Degrees the view turns for a drag of aPixel pixels in one frame.
double KameraSchritt(double aPixel);
// The camera's distance to the centre after a wheel turn of aDelta (120 a notch):
// moving away always, closer only while farther than 0.9.
double RadDistanz(double aDistanz, double aDelta);
// The same for a pinch step aSchritt (positive: apart).
double PinchDistanz(double aDistanz, int aSchritt);
// The camera position after turning around the centre by aNicken (up) and aDrehen
// (around the axis) degrees; it never passes over a pole.
QVector3D UmZielBewegen(const QVector3D& aPosition, double aNicken, double aDrehen);

// Degrees per second the earth turns at the speed bar's position (0 to 5).
double Drehgeschwindigkeit(int aPosition);
// The moon's orbit turns this many times slower than the earth.
constexpr double kMondFaktor = 29.5;

// The direction of a place in the sky: right ascension in hours, declination in degrees.
QVector3D HimmelsRichtung(double aRAStunden, double aDecGrad);

// The halo round the earth: 14 rings of 61 points.
constexpr int kHaloRinge = 14;
constexpr int kHaloPunkte = 61;
constexpr float kPlanetRadius = 0.495F;
constexpr float kAtmosphaereRadius = 0.55F;
// The radius of ring aRing before it is fitted to the view.
double HaloBasisRadius(int aRing);
// The outline radius a sphere of aRadius shows from a camera at distance aDistanz.
double UmrissRadius(double aRadius, double aDistanz);
// The colour (with alpha) of the halo where the view ray from aKamera through
// aPunkt passes, for ring aRing and the sun's direction aSonne (unit vector).
QVector4D HaloFarbe(int aRing, const QVector3D& aKamera, const QVector3D& aPunkt, const QVector3D& aSonne);

}  // namespace tarv::globus
