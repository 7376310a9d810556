/*
 * Checks the coordinate, location and map-point helpers. It covers the invalid-coordinate sentinel
 * and the closed validity ranges, and great-circle distance on a sphere of radius 6371008.8 m. It
 * also covers the square Mercator map world and the round trip between coordinates and map points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/mk/MapPoint.h"

using cl::LocationCoordinate2D;

TEST(LocationCoordinate2D, InvalidCoordinateAndValidityRange) {
    // The sentinel (-180, -180) is rejected because latitude must lie in [-90, 90]. Longitude is
    // valid on [-180, 180] inclusive, and any non-finite value is rejected.
    EXPECT_EQ(cl::kLocationCoordinate2DInvalid, (LocationCoordinate2D{-180.0, -180.0}));
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(cl::kLocationCoordinate2DInvalid));
    struct Case {
        double latitude, longitude;
        bool valid;
    };
    for (Case c : {Case{0, 0, true}, Case{90, 180, true}, Case{-90, -180, true},
                   Case{90.0001, 0, false}, Case{0, -180.0001, false}, Case{NAN, 0, false},
                   Case{0, INFINITY, false}, Case{48.137, 11.575, true}}) {
        EXPECT_EQ(
            cl::LocationCoordinate2DIsValid(cl::LocationCoordinate2DMake(c.latitude, c.longitude)),
            c.valid)
            << c.latitude << ", " << c.longitude;
    }
}

TEST(Location, DefaultsAndDistance) {
    cl::Location unknown;
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(unknown.coordinate()));
    EXPECT_LT(unknown.horizontalAccuracy(), 0);

    cl::Location a(48.0, 11.0), b(48.0, 11.0);
    EXPECT_DOUBLE_EQ(a.distanceFromLocation(b), 0.0);
    // One degree of latitude is about 111.2 km on the mean earth sphere.
    cl::Location north(49.0, 11.0);
    // Expected value traced: 6371008.8 m × π/180 for one degree ≈ 111195 m. The result is the same
    // in both directions.
    EXPECT_NEAR(a.distanceFromLocation(north), 111195.0, 5.0);
    EXPECT_DOUBLE_EQ(a.distanceFromLocation(north), north.distanceFromLocation(a));
    // Antipodes: half the circumference, without NaN from rounding.
    cl::Location x(0, 0), antipode(0, 180);
    EXPECT_NEAR(x.distanceFromLocation(antipode), M_PI * 6371008.8, 1.0);
    // The altitude carries a level number; it does not enter the distance.
    cl::Location onLevel3({48.0, 11.0}, 3, 5, -1, -1, -1, 0);
    EXPECT_DOUBLE_EQ(onLevel3.altitude(), 3);
    EXPECT_DOUBLE_EQ(onLevel3.distanceFromLocation(a), 0.0);
}

TEST(MapPoint, WorldIsTwoToThe28PointsAndCoordinatesRoundTrip) {
    // 2^28 = 268435456 points per side, so (0, 0) maps to x = 134217728 and, within rounding, the
    // same y.
    EXPECT_DOUBLE_EQ(mk::MapSizeWorld.width, std::pow(2.0, 28));
    EXPECT_DOUBLE_EQ(mk::MapSizeWorld.height, std::pow(2.0, 28));
    mk::MapPoint origin = mk::MapPointForCoordinate({0, 0});
    EXPECT_DOUBLE_EQ(origin.x, mk::MapSizeWorld.width / 2);
    EXPECT_NEAR(origin.y, mk::MapSizeWorld.height / 2, 1e-6);
    // 85.05112877980659° is the latitude where the Mercator square reaches its top edge, so with
    // longitude -180 it maps to the corner (0, 0).
    mk::MapPoint northWest = mk::MapPointForCoordinate({85.05112877980659, -180});
    EXPECT_NEAR(northWest.x, 0, 1e-6);
    EXPECT_NEAR(northWest.y, 0, 1e-3);

    for (LocationCoordinate2D c :
         {LocationCoordinate2D{48.137154, 11.576124}, LocationCoordinate2D{-33.8688, 151.2093},
          LocationCoordinate2D{60.0, -150.0}}) {
        // Converting to a map point and back must restore each coordinate to within 1e-9 degrees,
        // in both hemispheres.
        LocationCoordinate2D back = mk::CoordinateForMapPoint(mk::MapPointForCoordinate(c));
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
    // East is +x, north is -y.
    mk::MapPoint munich = mk::MapPointForCoordinate({48.1, 11.5});
    mk::MapPoint eastNorth = mk::MapPointForCoordinate({48.2, 11.6});
    EXPECT_GT(eastNorth.x, munich.x);
    EXPECT_LT(eastNorth.y, munich.y);
}
