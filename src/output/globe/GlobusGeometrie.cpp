/*
 * Converts between geographic coordinates and points on the globe and builds raised route arcs as
 * Catmull-Rom splines. It also hits the sphere with picking rays, turns and zooms the camera, and
 * shades the atmospheric halo by stepping along the view ray. Every function is free and keeps no
 * state; they share only the header's radii and constants.
 */
#include "GlobusGeometrie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarv::globus {

namespace {

// Multiplying by kGrad turns degrees into radians; dividing by it turns radians back into degrees.
constexpr double kGrad = std::numbers::pi / 180.0;

}  // namespace

QVector3D LatLonToVector(double aLat, double aLon, double aHoehe)
{
    const double r = kErdRadius + aHoehe;
    const double phi = aLat * kGrad;
    const double lambda = aLon * kGrad;
    // Latitude 0, longitude 0 gives (0, 0, −r), the zero meridian on −z. Longitude 90 (west) gives
    // (r, 0, 0).
    return {static_cast<float>(r * std::cos(phi) * std::sin(lambda)), static_cast<float>(r * std::sin(phi)),
            static_cast<float>(-r * std::cos(phi) * std::cos(lambda))};
}

void VectorToLatLon(const QVector3D& aPunkt, double& aLat, double& aLon)
{
    const double r = aPunkt.length();
    // The clamp keeps asin defined when rounding puts y/r just above 1. The origin gets latitude
    // 0.
    aLat = r > 0 ? std::asin(std::clamp(aPunkt.y() / r, -1.0, 1.0)) / kGrad : 0;
    // atan2(x, −z) inverts LatLonToVector's longitude: (0, 0, −0.5) gives atan2(0, 0.5) = 0.
    aLon = std::atan2(static_cast<double>(aPunkt.x()), -static_cast<double>(aPunkt.z())) / kGrad;
}

int RouteLineWidth(bool aLang, int aAnzahl)
{
    if (aAnzahl <= 1)
        return 1;
    // For long routes, 2 flights give 2 px, 3 to 4 give 3 px and more give 4 px. Short routes stay
    // at 1 px up to 3 flights, then take 2 px up to 8, 3 px up to 12 and 4 px beyond.
    if (aLang) {
        if (aAnzahl == 2)
            return 2;
        return aAnzahl <= 4 ? 3 : 4;
    }
    if (aAnzahl <= 3)
        return 1;
    if (aAnzahl <= 8)
        return 2;
    return aAnzahl <= 12 ? 3 : 4;
}

QList<QVector3D> RouteArcNodes(const QVector3D& aVon, const QVector3D& aNach)
{
    // d is the chord, from 0 to the diameter 1. The midpoint is pushed onto the surface and lifted
    // by 1 + 0.2·d, so a chord of 0.5 puts it at 0.55. The end nodes aVon·(1 − d) lie below the
    // surface, so the spline leaves and meets it steeply.
    const float d = (aVon - aNach).length();
    QVector3D mitte = (aVon + aNach) / 2;
    if (mitte.lengthSquared() > 0)
        mitte = mitte.normalized() * kErdRadius;
    mitte *= 1 + 0.2F * d;
    return {aVon * (1 - d), aVon, mitte, aNach, aNach * (1 - d)};
}

QList<QVector3D> SplinePunkte(const QList<QVector3D>& aNodes, int aTeile)
{
    QList<QVector3D> out;
    const qsizetype n = aNodes.size();
    // With fewer than two nodes or no subdivision, the nodes come back unchanged.
    if (n < 2 || aTeile < 1)
        return aNodes;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // At either end, the missing neighbour is the end node itself, because the indices are
        // clamped to 0 and n − 1.
        const QVector3D& p0 = aNodes.at(std::max<qsizetype>(i - 1, 0));
        const QVector3D& p1 = aNodes.at(i);
        const QVector3D& p2 = aNodes.at(i + 1);
        const QVector3D& p3 = aNodes.at(std::min(i + 2, n - 1));
        for (int s = 0; s < aTeile; ++s) {
            // t takes aTeile steps from 0 to just below 1, so each segment starts at p1 and the
            // last node is appended after the loop. Five nodes with aTeile 10 give 4·10 + 1 = 41
            // points.
            const float t = static_cast<float>(s) / static_cast<float>(aTeile);
            const float t2 = t * t;
            const float t3 = t2 * t;
            out << 0.5F * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                           (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
        }
    }
    out << aNodes.last();
    return out;
}

bool RayTrifftKugel(const QVector3D& aStart, const QVector3D& aRichtung, float aRadius, QVector3D& aTreffer)
{
    const QVector3D d = aRichtung.normalized();
    // With a unit direction, the hit distances are t = −b ± √(b² − c).
    const float b = QVector3D::dotProduct(aStart, d);
    const float c = aStart.lengthSquared() - aRadius * aRadius;
    const float disc = b * b - c;
    if (disc < 0 || d.isNull())
        return false;
    const float w = std::sqrt(disc);
    float t = -b - w;
    if (t < 0)
        t = -b + w;  // the start lies inside the sphere
    if (t < 0)
        return false;  // the sphere lies behind the start
    aTreffer = aStart + t * d;
    return true;
}

int NaechsterPunkt(const QList<QVector3D>& aPunkte, const QVector3D& aPunkt, double aGrenze)
{
    int best = -1;
    double bestD = 100;
    for (qsizetype i = 0; i < aPunkte.size(); ++i) {
        const double d = (aPunkte.at(i) - aPunkt).length();
        // Only a strictly smaller distance replaces the best, so on a tie the earlier index wins.
        if (d < aGrenze && d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

double KameraSchritt(double aPixel)
{
    // The view turns 0.3 degrees per pixel, capped at 5 degrees per frame: 10 pixels turn 3
    // degrees, 40 pixels only 5.
    return std::clamp(0.3 * aPixel, -5.0, 5.0);
}

double RadDistanz(double aDistanz, double aDelta)
{
    // One notch (120) scales the distance by 1.05. Inward steps apply only from above 0.9, so one
    // step can end a little below it: 0.92 / 1.05 ≈ 0.876.
    if (aDelta > 0 || aDistanz > 0.9)
        return aDistanz * std::pow(1.05, aDelta / 120.0);
    return aDistanz;
}

double PinchDistanz(double aDistanz, int aSchritt)
{
    // Fifteen pinch steps equal one wheel notch.
    if (aSchritt > 0 || aDistanz > 0.9)
        return aDistanz * std::pow(1.05, aSchritt / 15.0);
    return aDistanz;
}

QVector3D UmZielBewegen(const QVector3D& aPosition, double aNicken, double aDrehen)
{
    const double r = aPosition.length();
    if (r <= 0)
        return aPosition;
    double hoehe = std::asin(std::clamp(aPosition.y() / r, -1.0, 1.0)) / kGrad;
    // The heading is measured with atan2(x, z) and rebuilt with +cos on z, so it is consistent
    // within this function.
    double richtung = std::atan2(static_cast<double>(aPosition.x()), static_cast<double>(aPosition.z())) / kGrad;
    // Keeping the elevation within ±89 degrees keeps the camera off the poles, where the heading
    // would be undefined.
    hoehe = std::clamp(hoehe + aNicken, -89.0, 89.0);
    richtung += aDrehen;
    return {static_cast<float>(r * std::cos(hoehe * kGrad) * std::sin(richtung * kGrad)),
            static_cast<float>(r * std::sin(hoehe * kGrad)),
            static_cast<float>(r * std::cos(hoehe * kGrad) * std::cos(richtung * kGrad))};
}

double Drehgeschwindigkeit(int aPosition)
{
    // The speeds are 1, 3, 9, 27, 81 or 243 degrees per second.
    return std::pow(3.0, std::clamp(aPosition, 0, 5));
}

QVector3D HimmelsRichtung(double aRAStunden, double aDecGrad)
{
    // Right ascension in hours times 15 gives degrees, so 6 h is 90°.
    const double a = 15 * aRAStunden * kGrad;
    const double d = aDecGrad * kGrad;
    return {static_cast<float>(std::cos(d) * std::sin(a)), static_cast<float>(std::sin(d)),
            static_cast<float>(std::cos(d) * std::cos(a))};
}

double HaloBasisRadius(int aRing)
{
    // Rings 0 to 4 grow with the square root, so ring 4 reaches √0.8 ≈ 0.894 of the planet's
    // radius. From ring 5 the rings step through the atmosphere by a seventh of its thickness;
    // ring 5 lies just inside the planet and ring 12 lands exactly on kAtmosphaereRadius.
    if (aRing <= 4)
        return kPlanetRadius * std::sqrt(0.2 * aRing);
    return kPlanetRadius + (aRing - 5.1) * (kAtmosphaereRadius - kPlanetRadius) / 6.9;
}

double UmrissRadius(double aRadius, double aDistanz)
{
    const double q = aDistanz * aDistanz - aRadius * aRadius;
    // A camera on or inside the sphere sees its own radius. Otherwise radius 0.5 seen from
    // distance 1 gives 0.5/√0.75 ≈ 0.577.
    if (q <= 0)
        return aRadius;
    return aRadius * aDistanz / std::sqrt(q);
}

QVector4D HaloFarbe(int aRing, const QVector3D& aKamera, const QVector3D& aPunkt, const QVector3D& aSonne)
{
    if (aRing >= kHaloRinge - 1)
        return {};
    const QVector3D dir = (aPunkt - aKamera).normalized();
    // Where the ray enters and leaves the atmosphere's sphere.
    const float b = QVector3D::dotProduct(aKamera, dir);
    const float cA = aKamera.lengthSquared() - kAtmosphaereRadius * kAtmosphaereRadius;
    const float discA = b * b - cA;
    if (discA <= 0)
        return {};
    const float wA = std::sqrt(discA);
    const float ein = -b - wA;
    float aus = -b + wA;
    // Rings up to 7 lie over the planet, so the ray ends where it meets the planet rather than
    // where it leaves the atmosphere.
    if (aRing <= 7) {
        const float cP = aKamera.lengthSquared() - kPlanetRadius * kPlanetRadius;
        const float discP = b * b - cP;
        if (discP > 0)
            aus = -b - std::sqrt(discP);
    }
    const float laenge = aus - ein;
    if (laenge <= 0)
        return {};
    // The sample count is three per shell thickness of path plus two, at most 10.
    const int n = std::min(10, static_cast<int>(std::lround(3 * laenge / (kAtmosphaereRadius - kPlanetRadius))) + 2);
    const float schritt = laenge / static_cast<float>(n);
    // The density is proportional to the step length, so n·dichte is always 5 times the path
    // length. Alpha is therefore 1.75 times the path length, clamped to 1.
    const float dichte = 5 * schritt;
    QVector3D farbe;
    const QVector3D weiss(1, 1, 1);
    const QVector3D blau(0.25F, 0.45F, 1.0F);
    for (int i = 0; i < n; ++i) {
        // The loop steps from the far end toward the camera. At each sample it first dims what
        // lies behind, then adds this sample's light, white low in the shell and blue at its top.
        const QVector3D p = aKamera + dir * (aus - schritt * static_cast<float>(i));
        const float h = p.length();
        // The +0.1 lets light reach slightly past the terminator.
        const float licht = QVector3D::dotProduct(p / h, aSonne) + 0.1F;
        farbe *= 1 - dichte / 2;
        if (licht > 0) {
            const float oben = std::clamp((h - kPlanetRadius) / (kAtmosphaereRadius - kPlanetRadius), 0.0F, 1.0F);
            farbe += (weiss * (1 - oben) + blau * oben) * licht * dichte / 1.1F;
        }
    }
    const float alpha = std::clamp(static_cast<float>(n) * dichte * 0.35F, 0.0F, 1.0F);
    return {std::min(farbe.x(), 1.0F), std::min(farbe.y(), 1.0F), std::min(farbe.z(), 1.0F), alpha};
}

}  // namespace tarv::globus
