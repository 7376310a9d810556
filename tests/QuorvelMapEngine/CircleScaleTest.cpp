#include <gtest/gtest.h>

#include <numbers>

#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

using std::numbers::pi;

// A circle's diameter in scene units is twice its radius in metres over the metres per
// zoom-22 map point of its latitude: its rim then lies where the coordinate `radius`
// metres from the centre is drawn.
TEST(CircleScale, DiameterMatchesTheRadiusOnTheMapAtTwoLatitudes) {
    for (double latitude : {0.0, 48.137154, 60.0}) {
        const cl::LocationCoordinate2D centre{latitude, 11.5};
        const double radius = 12.5;
        const double diameter = ElementGeometry::diameterInMapPoints(
            radius, ElementGeometry::metersPerMapPointMax(latitude));

        const WorldMapPoint c = GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(centre));
        const WorldMapPoint east = GeoUtils::convertCoordinateToMaxZoomMap(
            Coordinate::from(GeoUtils::getCoordinate(centre, pi / 2, radius)));
        const WorldMapPoint north = GeoUtils::convertCoordinateToMaxZoomMap(
            Coordinate::from(GeoUtils::getCoordinate(centre, 0, radius)));
        EXPECT_NEAR(east.x - c.x, diameter / 2, 1e-4 * diameter) << latitude;
        EXPECT_NEAR(c.y - north.y, diameter / 2, 1e-4 * diameter) << latitude;
    }
}

TEST(CircleScale, SameRadiusIsTwiceAsLargeInMapPointsAtSixtyDegrees) {
    const double atEquator =
        ElementGeometry::diameterInMapPoints(10, ElementGeometry::metersPerMapPointMax(0));
    const double atSixty =
        ElementGeometry::diameterInMapPoints(10, ElementGeometry::metersPerMapPointMax(60));
    EXPECT_NEAR(atSixty / atEquator, 2.0, 1e-12);
    EXPECT_NEAR(atEquator, 20 * std::exp2(30) / (2 * pi * 6372797.6), 1e-9);
}

TEST(CircleScale, ZeroRadiusGivesNothingToSee) {
    EXPECT_EQ(ElementGeometry::diameterInMapPoints(0, ElementGeometry::metersPerMapPointMax(48)),
              0.0);
}

}  // namespace
