// The globe's geometry: places and points, route widths and arcs, the pick ray,
// the camera's limits, the speeds and the halo's rings.

#include "GlobusGeometrie.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace tarv::globus;

namespace {

TEST(GlobusGeometrie, PlacesRoundTripInEveryQuadrant)
{
    const struct {
        double lat, lon;  // west positive
        float x, y, z;    // on the sphere of radius 0.5
    } cases[] = {
        {0, 0, 0, 0, -0.5F},         // Greenwich on the equator lies on -z
        {0, 90, 0.5F, 0, 0},         // 90 degrees west
        {0, -90, -0.5F, 0, 0},       // 90 degrees east
        {90, 0, 0, 0.5F, 0},         // north pole
        {50.03, -8.57, 0, 0, 0},     // Frankfurt: north-east
        {40.64, 73.78, 0, 0, 0},     // New York: north-west
        {-33.95, -151.18, 0, 0, 0},  // Sydney: south-east
        {-34.82, 58.54, 0, 0, 0},    // Buenos Aires: south-west
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        const QVector3D p = LatLonToVector(c.lat, c.lon, 0);
        EXPECT_NEAR(p.length(), 0.5, 1e-6);
        if (c.x != 0 || c.y != 0 || c.z != 0) {
            EXPECT_NEAR(p.x(), c.x, 1e-6);
            EXPECT_NEAR(p.y(), c.y, 1e-6);
            EXPECT_NEAR(p.z(), c.z, 1e-6);
        }
        double lat = 0;
        double lon = 0;
        VectorToLatLon(p, lat, lon);
        EXPECT_NEAR(lat, c.lat, 1e-4);
        EXPECT_NEAR(lon, c.lon, 1e-4);
    }
    // A point east of Greenwich reads as a negative longitude.
    double lat = 0;
    double lon = 0;
    VectorToLatLon(QVector3D(-0.3F, 0.1F, -0.3F), lat, lon);
    EXPECT_LT(lon, 0);
    EXPECT_NEAR(LatLonToVector(10, 20, 0.1).length(), 0.6, 1e-6);
}

TEST(GlobusGeometrie, RouteWidthGrowsWithTheCount)
{
    const int counts[] = {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 100};
    const int lang[] = {1, 1, 2, 3, 3, 4, 4, 4, 4, 4, 4};
    const int kurz[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4};
    for (size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(RouteLineWidth(true, counts[i]), lang[i]) << counts[i];
        EXPECT_EQ(RouteLineWidth(false, counts[i]), kurz[i]) << counts[i];
    }
}

TEST(GlobusGeometrie, ArcRisesWithItsLengthAndEndsBelowTheSurface)
{
    const QVector3D a = LatLonToVector(0, 0, 0);
    const QVector3D b = LatLonToVector(0, 90, 0);
    const float d = (a - b).length();  // the chord of a quarter of the equator
    ASSERT_NEAR(d, 0.5F * std::sqrt(2.0F), 1e-6);
    const QList<QVector3D> n = RouteArcNodes(a, b);
    ASSERT_EQ(n.size(), 5);
    EXPECT_EQ(n[1], a);
    EXPECT_EQ(n[3], b);
    EXPECT_NEAR((n[0] - a * (1 - d)).length(), 0, 1e-6);
    EXPECT_NEAR((n[4] - b * (1 - d)).length(), 0, 1e-6);
    // The midpoint over 45 degrees west, raised by 1 + 0.2 d.
    const QVector3D mitte = LatLonToVector(0, 45, 0) * (1 + 0.2F * d);
    EXPECT_NEAR((n[2] - mitte).length(), 0, 1e-6);
    // The spline passes through every node.
    const QList<QVector3D> s = SplinePunkte(n, 8);
    ASSERT_EQ(s.size(), 4 * 8 + 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR((s[i * 8] - n[i]).length(), 0, 1e-6) << i;
}

TEST(GlobusGeometrie, PickRayMeetsTheNearSideOrMisses)
{
    const struct {
        const char* name;
        QVector3D start, richtung;
        bool trifft;
        QVector3D treffer;
    } cases[] = {
        {"straight at the centre", {0, 0, 2}, {0, 0, -1}, true, {0, 0, 0.5F}},
        {"beside the globe", {0, 0.6F, 2}, {0, 0, -1}, false, {}},
        {"grazing", {0, 0.5F, 2}, {0, 0, -1}, true, {0, 0.5F, 0}},
        {"looking away", {0, 0, 2}, {0, 0, 1}, false, {}},
    };
    for (const auto& c : cases) {
        QVector3D t;
        ASSERT_EQ(RayTrifftKugel(c.start, c.richtung, 0.5F, t), c.trifft) << c.name;
        if (c.trifft) {
            EXPECT_NEAR((t - c.treffer).length(), 0, 1e-4) << c.name;
        }
    }
}

TEST(GlobusGeometrie, NearestRouteAirportWithinAChordOf001)
{
    const QList<QVector3D> airports{LatLonToVector(50.03, -8.57, 0), LatLonToVector(48.35, -11.78, 0)};
    const double grad = 0.01 / 0.5 * 180 / M_PI;  // the chord of 0.01 as an angle: about 1.15 degrees
    const struct {
        const char* name;
        double lat, lon;
        int index;
    } cases[] = {
        {"on Frankfurt", 50.03, -8.57, 0},
        {"just inside", 50.03 + grad * 0.95, -8.57, 0},
        {"just outside", 50.03 + grad * 1.05, -8.57, -1},
        {"nearer Munich", 48.5, -11.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NaechsterPunkt(airports, LatLonToVector(c.lat, c.lon, 0)), c.index) << c.name;
    EXPECT_EQ(NaechsterPunkt({}, QVector3D()), -1);
}

TEST(GlobusGeometrie, CameraTurnsAtMostFiveDegreesAFrameAndStopsAtTheLimit)
{
    EXPECT_DOUBLE_EQ(KameraSchritt(10), 3);
    EXPECT_DOUBLE_EQ(KameraSchritt(-10), -3);
    EXPECT_DOUBLE_EQ(KameraSchritt(100), 5);
    EXPECT_DOUBLE_EQ(KameraSchritt(-100), -5);

    // Forward turns move away, backward ones closer but not within 0.9.
    EXPECT_DOUBLE_EQ(RadDistanz(2, 120), 2 * 1.05);
    EXPECT_DOUBLE_EQ(RadDistanz(2, -120), 2 / 1.05);
    EXPECT_DOUBLE_EQ(RadDistanz(0.9, -120), 0.9);
    EXPECT_DOUBLE_EQ(RadDistanz(0.85, 240), 0.85 * 1.05 * 1.05);
    double d = 2.3;
    for (int i = 0; i < 200; ++i)
        d = RadDistanz(d, -120);
    EXPECT_GT(d, 0.9 / 1.05);
    EXPECT_LE(d, 0.9);
    EXPECT_DOUBLE_EQ(PinchDistanz(0.8, -15), 0.8);
    EXPECT_DOUBLE_EQ(PinchDistanz(2, 15), 2 * 1.05);

    // Turning keeps the distance and never passes a pole.
    const QVector3D start(2, 0.5F, 1);
    const QVector3D gedreht = UmZielBewegen(start, 0, 90);
    EXPECT_NEAR(gedreht.length(), start.length(), 1e-5);
    EXPECT_NEAR(gedreht.y(), 0.5F, 1e-5);
    EXPECT_NEAR(gedreht.x(), 1, 1e-5);
    EXPECT_NEAR(gedreht.z(), -2, 1e-5);
    QVector3D oben = start;
    for (int i = 0; i < 100; ++i)
        oben = UmZielBewegen(oben, 5, 0);
    EXPECT_NEAR(std::asin(oben.y() / oben.length()) * 180 / M_PI, 89, 1e-3);
}

TEST(GlobusGeometrie, SpeedTable)
{
    const double grad[] = {1, 3, 9, 27, 81, 243};
    for (int i = 0; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(Drehgeschwindigkeit(i), grad[i]) << i;
    EXPECT_DOUBLE_EQ(kMondFaktor, 29.5);
}

TEST(GlobusGeometrie, HaloRingsReachFromTheCentreToTheAtmosphere)
{
    EXPECT_DOUBLE_EQ(HaloBasisRadius(0), 0);
    EXPECT_NEAR(HaloBasisRadius(4), 0.495 * std::sqrt(0.8), 1e-6);
    EXPECT_NEAR(HaloBasisRadius(5), 0.495 - 0.1 * 0.055 / 6.9, 1e-6);
    EXPECT_NEAR(HaloBasisRadius(12), 0.495 + 6.9 * 0.055 / 6.9, 1e-6);
    EXPECT_NEAR(HaloBasisRadius(13), 0.495 + 7.9 * 0.055 / 6.9, 1e-6);
    for (int k = 1; k < kHaloRinge; ++k)
        EXPECT_GT(HaloBasisRadius(k), HaloBasisRadius(k - 1)) << k;
    // The outline of a sphere seen from near is wider than the sphere.
    EXPECT_NEAR(UmrissRadius(0.5, 2.5), 0.5 * 2.5 / std::sqrt(6.25 - 0.25), 1e-12);
    EXPECT_GT(UmrissRadius(0.5, 1), 0.5);

    const QVector3D kamera(0, 0, 3);
    const QVector3D sonne(0, 0, 1);
    // The last ring fades out; beside the atmosphere there is nothing; the lit
    // edge glows.
    EXPECT_EQ(HaloFarbe(13, kamera, QVector3D(0.5F, 0, 0), sonne), QVector4D());
    EXPECT_EQ(HaloFarbe(8, kamera, QVector3D(0.7F, 0, 0), sonne), QVector4D());
    const QVector4D rand = HaloFarbe(10, kamera, QVector3D(UmrissRadius(0.52, 3), 0, 0), sonne);
    EXPECT_GT(rand.w(), 0);
    EXPECT_GT(rand.z(), 0);
    const QVector4D dunkel = HaloFarbe(10, kamera, QVector3D(UmrissRadius(0.52, 3), 0, 0), -sonne);
    EXPECT_LT(dunkel.toVector3D().length(), rand.toVector3D().length());
}

TEST(GlobusGeometrie, SkyDirections)
{
    const QVector3D pol = HimmelsRichtung(5, 90);
    EXPECT_NEAR(pol.y(), 1, 1e-6);
    const QVector3D sechs = HimmelsRichtung(6, 0);
    EXPECT_NEAR(sechs.x(), 1, 1e-6);
    EXPECT_NEAR(HimmelsRichtung(0, 0).z(), 1, 1e-6);
}

}  // namespace
