/*
 * Checks the GeoUtils conversions between degrees and map points, the metre scale, spherical
 * bearings and distances, and the strict inside test. It also checks that the object from
 * QuorvelMapEngineGeoUtils::lookup returns exactly what the free functions return. Map points
 * scale with zoom: the world is 256 points wide at zoom 0 and doubles per level, so at zoom 22 it
 * is 256 · 2^22 = 2^30 wide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "QuorvelMapEngine/API/QuorvelMapEngineGeoUtils.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

using std::numbers::pi;
constexpr double kWorld22 = 1073741824.0;  // 2^30

TEST(GeoUtils, LongitudeAndMapXConvertAtTheWorldEdges) {
    EXPECT_DOUBLE_EQ(GeoUtils::convertLongToMapX(-180, 22), 0.0);
    EXPECT_DOUBLE_EQ(GeoUtils::convertLongToMapX(180, 22), kWorld22);
    // At zoom 0 the world is 256 points wide, so longitude 0, halfway across, lands at 128.
    EXPECT_DOUBLE_EQ(GeoUtils::convertLongToMapX(0, 0), 128.0);
    EXPECT_DOUBLE_EQ(GeoUtils::convertMapXToLong(0, 22), -180.0);
    EXPECT_DOUBLE_EQ(GeoUtils::convertMapXToLong(kWorld22, 22), 180.0);
}

TEST(GeoUtils, MapXOutsideTheWorldComesBackByWholeTurns) {
    struct Case {
        double worlds;  // map x in world widths
        double longitude;
    };
    // Whole world widths are dropped. 1.25 and -1.75 both leave a quarter width, which is -180 +
    // 90 = -90. -0.25 leaves three quarters, which is 90. 2.5 leaves a half, which is 0.
    for (Case c : {Case{1.25, -90.0}, Case{-0.25, 90.0}, Case{2.5, 0.0}, Case{-1.75, -90.0}}) {
        EXPECT_NEAR(GeoUtils::convertMapXToLong(c.worlds * kWorld22, 22), c.longitude, 1e-9)
            << c.worlds;
    }
    // Huge values come back at once instead of turn by turn.
    double lon = GeoUtils::convertMapXToLong(1e30, 22);
    // A double near 1e30 keeps no fraction of a 2^30 world width, so only the range is checked.
    EXPECT_GE(lon, -180.0);
    EXPECT_LE(lon, 180.0);
}

TEST(GeoUtils, LatitudeAndMapYConvertBothWays) {
    EXPECT_NEAR(GeoUtils::convertLatToMapY(0, 22), kWorld22 / 2, 1e-6);
    for (double lat : {-85.0, -45.5, 0.0, 12.25, 52.52, 85.0}) {
        for (float zoom : {0.0f, 15.5f, 22.0f}) {
            double y = GeoUtils::convertLatToMapY(lat, zoom);
            EXPECT_NEAR(GeoUtils::convertMapYToLat(y, zoom), lat, 1e-9) << lat << " " << zoom;
        }
    }
    // Map y far outside the world, from -1e12 up to 1e300, must still give a latitude between the
    // poles.
    for (double y : {-1e12, -kWorld22, 0.0, kWorld22 * 3, 1e300}) {
        double lat = GeoUtils::convertMapYToLat(y, 22);
        EXPECT_GE(lat, -90.0) << y;
        EXPECT_LE(lat, 90.0) << y;
    }
}

TEST(GeoUtils, CoordinateToMapMatchesTheSingleConversions) {
    Coordinate c{48.137, 11.575};
    WorldMapPoint p = GeoUtils::convertCoordinateToMap(c, 22);
    EXPECT_DOUBLE_EQ(p.x, GeoUtils::convertLongToMapX(c.lon, 22));
    EXPECT_DOUBLE_EQ(p.y, GeoUtils::convertLatToMapY(c.lat, 22));
    WorldMapPoint q = GeoUtils::convertCoordinateToMaxZoomMap(c);
    EXPECT_NEAR(q.x, p.x, 1e-6);
    EXPECT_NEAR(q.y, p.y, 1e-6);
}

TEST(GeoUtils, MetresPerMapPointAndItsReciprocal) {
    // At the equator one zoom-22 point spans the circumference 2π · 6372797.6 m over 2^30 points,
    // about 0.0373 m.
    EXPECT_NEAR(GeoUtils::metersPerMapPoint(0, 22), 2 * pi * 6372797.6 / kWorld22, 1e-15);
    EXPECT_NEAR(GeoUtils::metersPerMapPoint(0, 22), 0.0372915, 1e-7);
    // At 60° the parallel is cos 60° = 0.5 times the equator, so a point spans half the metres.
    EXPECT_NEAR(GeoUtils::metersPerMapPoint(60, 22), 0.0372915 / 2, 1e-7);
    EXPECT_NEAR(GeoUtils::mapPointsPerMeter(60, 21) * GeoUtils::metersPerMapPoint(60, 21), 1.0,
                1e-12);
}

TEST(GeoUtils, BearingsAreRadiansWithinOneTurn) {
    Coordinate origin{10, 20};
    EXPECT_EQ(GeoUtils::bearing(origin, origin), 0.0);
    EXPECT_NEAR(GeoUtils::bearing(origin, {11, 20}), 0.0, 1e-12);
    EXPECT_NEAR(GeoUtils::bearing({0, 20}, {0, 21}), pi / 2, 1e-12);
    EXPECT_NEAR(GeoUtils::bearing(origin, {9, 20}), pi, 1e-12);
    EXPECT_NEAR(GeoUtils::bearing({0, 20}, {0, 19}), 3 * pi / 2, 1e-12);
    // A target just west of north gives a bearing just under 2π, not a small negative angle.
    double nearlyNorth = GeoUtils::bearing(origin, {11, 19.99999});
    EXPECT_GT(nearlyNorth, 6.0);
    EXPECT_LT(nearlyNorth, 2 * pi);
}

TEST(GeoUtils, DistanceAndDestinationAgree) {
    Coordinate origin{52.52, 13.405};
    EXPECT_EQ(GeoUtils::distanceBetween(origin, origin), 0.0);
    // One degree of latitude on this sphere.
    EXPECT_NEAR(GeoUtils::distanceBetween({0, 0}, {1, 0}), 6372797.6 * pi / 180, 1e-6);
    // Going 1234.5 m out along a bearing and measuring back must give both the distance and the
    // bearing, also past π.
    for (double bearing : {0.0, 1.0, pi, 4.5}) {
        Coordinate there = GeoUtils::coordinate(origin, bearing, 1234.5);
        EXPECT_NEAR(GeoUtils::distanceBetween(origin, there), 1234.5, 1e-6) << bearing;
        EXPECT_NEAR(GeoUtils::bearing(origin, there), bearing, 1e-6) << bearing;
    }
    // The destination longitude is not normalised.
    EXPECT_GT(GeoUtils::coordinate({0, 179.9}, pi / 2, 50000).lon, 180.0);
}

TEST(GeoUtils, InsideTestIsStrict) {
    // The box is two corners, with y growing southward; a point must lie strictly between them.
    std::vector<WorldMapPoint> box{{10, 10}, {20, 30}};
    EXPECT_TRUE(GeoUtils::mapPoint({15, 20}, box));
    EXPECT_FALSE(GeoUtils::mapPoint({10, 20}, box));  // on the west edge
    EXPECT_FALSE(GeoUtils::mapPoint({15, 30}, box));  // on the south edge
    EXPECT_FALSE(GeoUtils::mapPoint({25, 20}, box));
    EXPECT_FALSE(GeoUtils::mapPoint({15, 20}, {}));
}

TEST(GeoUtils, PublishedClassObjectForwardsToTheFunctions) {
    // Each forwarded result is compared with EXPECT_EQ, so it must match the free function bit for
    // bit.
    auto geo = QuorvelMapEngineGeoUtils::lookup();
    ASSERT_NE(geo, nullptr);
    cl::LocationCoordinate2D a{52.52, 13.405};
    cl::LocationCoordinate2D b{52.53, 13.41};
    EXPECT_EQ(geo->getBearing(a, b), GeoUtils::getBearing(a, b));
    EXPECT_EQ(geo->getDistanceBetween(a, b), GeoUtils::getDistanceBetween(a, b));
    auto c = geo->getCoordinate(a, 1.0, 100.0);
    EXPECT_EQ(c, GeoUtils::getCoordinate(a, 1.0, 100.0));
    EXPECT_EQ(geo->mapPointsPerMeter(52.52, 18.5f), GeoUtils::mapPointsPerMeter(52.52, 18.5f));
    EXPECT_EQ(geo->metersPerMapPoint(52.52, 18.5f), GeoUtils::metersPerMapPoint(52.52, 18.5f));
    EXPECT_EQ(geo->convertMapXToLong(5e8, 22), GeoUtils::convertMapXToLong(5e8, 22));
    EXPECT_EQ(geo->convertLatToMapY(52.0, 22), GeoUtils::convertLatToMapY(52.0, 22));
}

}  // namespace
