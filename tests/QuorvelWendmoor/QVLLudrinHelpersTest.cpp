/*
 * Checks the geodesy helpers: degree and radian conversion, the Earth radius constant, folding the
 * difference of two headings, bearings between points, moving a point by bearing and distance,
 * haversine distance, a latitude-weighted distance estimate, and building locations from a
 * coordinate or from another location. Each test stands alone and compares against fixed numbers
 * or against a second helper, so destination and distance are checked against each other. The
 * tests that build locations put the main run loop on a virtual clock first, so the stamped time
 * can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"

// In a namespace of its own: in unity builds the test files share translation units.
namespace ludrin_helpers_test {

namespace {

using Coordinate = cl::LocationCoordinate2D;

TEST(QVLLudrinHelpers, AngleConversionsAndEarthRadius) {
    EXPECT_DOUBLE_EQ(QVLLudrinDegreesToRadians(180.0), M_PI);
    EXPECT_DOUBLE_EQ(QVLLudrinRadiansToDegrees(M_PI / 2), 90.0);
    // The radius is compared exactly because the distance and destination checks below are written
    // in terms of it; changing the constant moves those expectations with it.
    EXPECT_DOUBLE_EQ(kQVL_LUDRIN_EARTH_RADIUS, 6372797.6);
}

TEST(QVLLudrinHelpers, HeadingDifferenceFoldsIntoHalfOpenRange) {
    struct Case {
        double a, b, expected;
    };
    // Each expected value is a minus b folded into (-180, 180]: 10 - 350 = -340 gains 360 to give
    // 20, and 720 - 10 = 710 loses 720 to give -10. A difference of exactly 180 comes out
    // positive, so 0 vs 180 and 180 vs 0 both give 180.
    const Case cases[] = {
        {10, 350, 20},
        {350, 10, -20},
        {0, 180, 180},
        {180, 0, 180},
        {90, 45, 45},
        {45, 90, -45},
        {0, 0, 0},
        {359, 1, -2},
        {1, 359, 2},
        {200, 10, -170},
        {10, 200, 170},
        // Headings outside [0, 360) still answer inside (-180, 180].
        {720, 10, -10},
        {-30, 30, -60},
        {10, -350, 0},
    };
    for (const Case& c : cases) {
        // The streamed pair names the failing case, because every case runs inside this one test.
        EXPECT_DOUBLE_EQ(QVLLudrinHelpers::clockWiseHeadingDifferenceBetween(c.a, c.b), c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST(QVLLudrinHelpers, Bearings) {
    // The first argument is the target and the second the origin; identical points must give 0
    // rather than a value from an undefined direction.
    EXPECT_DOUBLE_EQ(QVLLudrinHelpers::bearingToCoordinate({10, 20}, {10, 20}), 0.0);
    // A point one degree east of the origin reads 90, one degree west reads 270 and one degree
    // south reads 180.
    EXPECT_NEAR(QVLLudrinHelpers::bearingToCoordinate({0, 1}, {0, 0}), 90.0, 1e-9);
    EXPECT_NEAR(QVLLudrinHelpers::bearingToCoordinate({0, -1}, {0, 0}), 270.0, 1e-9);
    EXPECT_NEAR(QVLLudrinHelpers::bearingToCoordinate({-1, 0}, {0, 0}), 180.0, 1e-9);
    cl::Location target(1, 0);
    cl::Location origin(0, 0);
    // The location overload agrees with the coordinate one: a target one degree north of the
    // origin reads 0.
    EXPECT_NEAR(QVLLudrinHelpers::bearingToLocation(target, origin), 0.0, 1e-9);
    // Line A heads north, line B east: B lies 90 degrees clockwise of A.
    EXPECT_NEAR(QVLLudrinHelpers::clockwiseAngleBetweenLines({0, 0}, {1, 0}, {0, 0}, {0, 1}), 90,
                1e-9);
}

TEST(QVLLudrinHelpers, DestinationAndHaversineAgree) {
    Coordinate origin{48.137, 11.575};
    // Moving 1000 m east and then measuring back with the haversine distance must return 1000 m
    // within a micrometre, so both formulas use the same radius and the same sphere.
    Coordinate east = QVLLudrinHelpers::coordinate(origin, 90.0, 1000.0);
    EXPECT_NEAR(QVLLudrinHelpers::distanceBetweenCoordinate(origin, east), 1000.0, 1e-6);
    EXPECT_NEAR(QVLLudrinHelpers::bearingToCoordinate(east, origin), 90.0, 0.01);
    // Longitude is not wrapped into [-180, 180].
    Coordinate past = QVLLudrinHelpers::coordinate({0, 179.9}, 90.0, 50000.0);
    // 50000 m is 50000 / 6372797.6 ≈ 0.00785 rad, about 0.45 degrees, so the longitude comes out
    // near 180.35 instead of jumping to about -179.65.
    EXPECT_GT(past.longitude, 180.0);
    // A quarter of the circumference along the equator.
    EXPECT_NEAR(QVLLudrinHelpers::distanceBetweenCoordinate({0, 0}, {0, 90}),
                M_PI / 2 * kQVL_LUDRIN_EARTH_RADIUS, 1e-6);
    // Antipodal points stay a number.
    EXPECT_NEAR(QVLLudrinHelpers::distanceBetweenCoordinate({0, 0}, {0, 180}),
                M_PI * kQVL_LUDRIN_EARTH_RADIUS, 1e-3);
}

TEST(QVLLudrinHelpers, DistanceEstimateAddsTheTwoLegs) {
    // One degree of longitude on the equator is the longitude leg alone: 111321 m times cos 0.
    EXPECT_NEAR(QVLLudrinHelpers::distanceEstimationForLatLongDifferences({0, 0}, {0, 1}), 111321.0,
                1e-9);
    // One degree of latitude centred on the equator is the latitude leg alone, 110567 m for that
    // degree.
    EXPECT_NEAR(QVLLudrinHelpers::distanceEstimationForLatLongDifferences({-0.5, 0}, {0.5, 0}),
                110567.0, 1e-9);
    // Both legs add up: the latitude metres per degree are interpolated between 110567 and 111699
    // by the mean latitude of 0.5 out of 90, and the longitude leg is 111321 m scaled by the
    // cosine of that mean latitude.
    EXPECT_NEAR(QVLLudrinHelpers::distanceEstimationForLatLongDifferences({0, 0}, {1, 1}),
                (0.5 * 111699 + 89.5 * 110567) / 90 + 111321 * std::cos(0.5 * M_PI / 180), 1e-6);
}

TEST(QVLLudrinHelpers, LocationOnALevel) {
    // A virtual clock at 0 makes the timestamp stamped by the helper equal the clock read
    // afterwards.
    dispatch::RunLoop::main().useVirtualClock(0.0);
    // The second argument becomes the altitude, and both accuracies come out as 0.
    cl::LocationPtr location = QVLLudrinHelpers::location(Coordinate{48.1, 11.5}, -1);
    EXPECT_DOUBLE_EQ(location->altitude(), -1.0);
    EXPECT_DOUBLE_EQ(location->horizontalAccuracy(), 0.0);
    EXPECT_DOUBLE_EQ(location->verticalAccuracy(), 0.0);
    EXPECT_EQ(location->coordinate(), (Coordinate{48.1, 11.5}));
    EXPECT_DOUBLE_EQ(location->timestamp(), dispatch::RunLoop::main().wallClockNow());
}

TEST(QVLLudrinHelpers, LocationFromMetaValues) {
    // The arguments are coordinate, altitude, horizontal and vertical accuracy, course, speed and
    // timestamp, in the order the expectations below read them back.
    cl::Location origin({0, 0}, 5, 1, 1, 10, 1, 100);
    cl::Location meta({9, 9}, 3, 4.5, 6.5, 270, 1.5, 1234);
    // The new coordinate is origin moved 1000 m due north, while every other field is taken from
    // meta, so none of origin's 5, 1, 1, 10, 1, 100 may appear.
    cl::LocationPtr moved = QVLLudrinHelpers::location(origin, 0.0, 1000.0, meta);
    // 1000 m north is 1000 / 6372797.6 ≈ 0.000157 rad of latitude, about 0.00899 degrees, with the
    // longitude left at 0.
    EXPECT_NEAR(moved->coordinate().latitude,
                QVLLudrinRadiansToDegrees(1000.0 / kQVL_LUDRIN_EARTH_RADIUS), 1e-12);
    EXPECT_DOUBLE_EQ(moved->coordinate().longitude, 0.0);
    EXPECT_DOUBLE_EQ(moved->altitude(), 3);
    EXPECT_DOUBLE_EQ(moved->horizontalAccuracy(), 4.5);
    EXPECT_DOUBLE_EQ(moved->verticalAccuracy(), 6.5);
    EXPECT_DOUBLE_EQ(moved->course(), 270);
    EXPECT_DOUBLE_EQ(moved->speed(), 1.5);
    EXPECT_DOUBLE_EQ(moved->timestamp(), 1234);
}

}  // namespace

}  // namespace ludrin_helpers_test
