/*
 * Tests CameraTargetBounds::clamp, which takes a target in zoom-22 map points, a north-east and
 * south-west corner and a map-points-per-metre scale, and returns the target moved into that box.
 * The helpers build every point from longitude and latitude through mapX and mapY at zoom 22, so
 * inputs and expected results share one space. Cases cover a target inside, beside each edge,
 * beyond each corner, with an invalid corner, and with a box of zero size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QuorvelMapEngine/Utils/CameraTargetBounds.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

// The box runs from latitude 48.13 to 48.14 and longitude 11.56 to 11.58, so its middle is
// (48.135, 11.57), the point the inside test uses.
const cl::LocationCoordinate2D kNorthEast{48.14, 11.58};
const cl::LocationCoordinate2D kSouthWest{48.13, 11.56};
// The scale is taken at the box's middle latitude, 48.135 = (48.13 + 48.14) / 2, and at zoom 22,
// the same zoom that mapX and mapY use.
const double kPointsPerMetre = GeoUtils::mapPointsPerMeter(48.135, 22);

double mapX(double lon) {
    return GeoUtils::convertLongToMapX(lon, 22);
}
double mapY(double lat) {
    return GeoUtils::convertLatToMapY(lat, 22);
}

// Fixes the box and the scale, so each case passes only its target.
WorldMapPoint clamped(WorldMapPoint target) {
    return CameraTargetBounds::clamp(target, kNorthEast, kSouthWest, kPointsPerMetre);
}

// Compares each axis within 1e-3 map points, since the clamped point comes out of conversions and
// need not match bit for bit.
void expectNear(WorldMapPoint actual, WorldMapPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST(CameraTargetBounds, TargetInsideTheBoxPasses) {
    WorldMapPoint inside{mapX(11.57), mapY(48.135)};
    // Exact equality: a target inside the box is expected back unchanged.
    EXPECT_EQ(clamped(inside), inside);
}

TEST(CameraTargetBounds, TargetBesideAnEdgeLandsOnThatEdgeStraightAcross) {
    struct Case {
        const char* edge;
        WorldMapPoint target;
        WorldMapPoint expected;
    };
    // Each case is out on one axis only, and only that axis moves: the north case keeps longitude
    // 11.575 while latitude 48.2 becomes the edge, 48.14.
    const Case cases[] = {
        {"north", {mapX(11.575), mapY(48.2)}, {mapX(11.575), mapY(48.14)}},
        {"south", {mapX(11.565), mapY(48.0)}, {mapX(11.565), mapY(48.13)}},
        {"east", {mapX(11.7), mapY(48.132)}, {mapX(11.58), mapY(48.132)}},
        {"west", {mapX(11.5), mapY(48.138)}, {mapX(11.56), mapY(48.138)}},
        // Exactly on the edge is not inside, and stays where it is.
        {"on north edge", {mapX(11.57), mapY(48.14)}, {mapX(11.57), mapY(48.14)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        expectNear(clamped(c.target), c.expected);
    }
}

TEST(CameraTargetBounds, TargetBeyondACornerLandsOnTheCorner) {
    struct Case {
        const char* corner;
        WorldMapPoint target;
        WorldMapPoint expected;
    };
    // Both axes are out here, so both snap: the south-east case has longitude 11.59 past 11.58 and
    // latitude 48.129 below 48.13, giving the corner (11.58, 48.13).
    const Case cases[] = {
        {"north-east", {mapX(11.6), mapY(48.15)}, {mapX(11.58), mapY(48.14)}},
        {"north-west", {mapX(11.5), mapY(48.2)}, {mapX(11.56), mapY(48.14)}},
        {"south-west", {mapX(11.55), mapY(48.12)}, {mapX(11.56), mapY(48.13)}},
        {"south-east", {mapX(11.59), mapY(48.129)}, {mapX(11.58), mapY(48.13)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        expectNear(clamped(c.target), c.expected);
    }
}

TEST(CameraTargetBounds, NoBoxWhileEitherCornerIsInvalid) {
    // Latitude and longitude 0 lie far outside the box, so any clamping would show. With either
    // corner invalid or NaN, the target comes back unchanged.
    WorldMapPoint far{mapX(0), mapY(0)};
    EXPECT_EQ(CameraTargetBounds::clamp(far, kNorthEast, cl::kLocationCoordinate2DInvalid,
                                        kPointsPerMetre),
              far);
    EXPECT_EQ(CameraTargetBounds::clamp(far, cl::kLocationCoordinate2DInvalid, kSouthWest,
                                        kPointsPerMetre),
              far);
    EXPECT_EQ(CameraTargetBounds::clamp(far, {std::nan(""), 11.0}, kSouthWest, kPointsPerMetre),
              far);
}

TEST(CameraTargetBounds, DegenerateBoxClampsToItsOnlyPoint) {
    // North-east and south-west are the same point, so the box has zero size and the far target is
    // expected on that point.
    WorldMapPoint far{mapX(11.0), mapY(48.0)};
    expectNear(CameraTargetBounds::clamp(far, kNorthEast, kNorthEast, kPointsPerMetre),
               {mapX(kNorthEast.longitude), mapY(kNorthEast.latitude)});
}

}  // namespace
