#include <gtest/gtest.h>

#include <vector>

#include "QuorvelWendmoor/Utils/NSValue+MKMapPoint.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"

namespace {

using Coordinate = cl::LocationCoordinate2D;
using Polygon = std::vector<Coordinate>;

// A square around (48.1, 11.5), about 1.1 km wide.
const Polygon kSquare{{48.10, 11.50}, {48.10, 11.51}, {48.11, 11.51}, {48.11, 11.50}};

bool contains(const Polygon& polygon, Coordinate c) {
    return QVLWendmoorGeometry::polygon(polygon.data(), polygon.size(), c);
}

bool inBox(Coordinate c, const Polygon& polygon) {
    return QVLWendmoorGeometry::coordinate(c, polygon.data(), polygon.size());
}

bool overlap(const Polygon& a, const Polygon& b) {
    return QVLWendmoorGeometry::polygon(a.data(), a.size(), b.data(), b.size());
}

TEST(QVLWendmoorGeometry, EmptyPolygonContainsAndOverlapsNothing) {
    const Polygon empty;
    EXPECT_FALSE(inBox({0, 0}, empty));
    EXPECT_FALSE(contains(empty, {0, 0}));
    EXPECT_FALSE(overlap(empty, kSquare));
    EXPECT_FALSE(overlap(kSquare, empty));
    EXPECT_FALSE(overlap(empty, empty));
    // A null vertex pointer counts as no vertices, whatever count comes with it.
    EXPECT_FALSE(QVLWendmoorGeometry::polygon(nullptr, 4, Coordinate{48.105, 11.505}));
    EXPECT_FALSE(QVLWendmoorGeometry::coordinate({48.105, 11.505}, nullptr, 4));
}

TEST(QVLWendmoorGeometry, BoundingBoxIncludesItsEdges) {
    EXPECT_TRUE(inBox({48.10, 11.505}, kSquare));
    EXPECT_TRUE(inBox({48.11, 11.51}, kSquare));
    EXPECT_FALSE(inBox({48.111, 11.505}, kSquare));
}

TEST(QVLWendmoorGeometry, ContainmentOfConcavePolygon) {
    // An L shape: the notch at the top right lies inside the box but outside the shape.
    const Polygon lShape{{48.10, 11.50}, {48.10, 11.52}, {48.11, 11.52},
                         {48.11, 11.51}, {48.12, 11.51}, {48.12, 11.50}};
    EXPECT_TRUE(contains(lShape, {48.105, 11.515}));
    EXPECT_TRUE(contains(lShape, {48.115, 11.505}));
    EXPECT_FALSE(contains(lShape, {48.115, 11.515}));
    EXPECT_FALSE(contains(lShape, {48.13, 11.505}));
}

TEST(QVLWendmoorGeometry, OverlapIsABoxHeuristic) {
    const Polygon inside{{48.104, 11.504}, {48.104, 11.506}, {48.106, 11.506}};
    EXPECT_TRUE(overlap(kSquare, inside));
    EXPECT_TRUE(overlap(inside, kSquare));
    const Polygon far{{49.0, 12.0}, {49.0, 12.1}, {49.1, 12.1}};
    EXPECT_FALSE(overlap(kSquare, far));
    // Two thin bars forming a cross: their boxes overlap, yet no vertex and no centroid
    // of one lies in the other's box.
    const Polygon horizontal{{48.104, 11.40}, {48.104, 11.60}, {48.106, 11.60}, {48.106, 11.40}};
    const Polygon vertical{{48.00, 11.504}, {48.00, 11.506}, {48.20, 11.506}, {48.20, 11.504}};
    EXPECT_FALSE(overlap(horizontal, vertical));
}

TEST(QVLWendmoorGeometry, RectangleIsAClosedRing) {
    std::vector<Coordinate> ring =
        QVLWendmoorGeometry::createPolygonFromCoordinates({1, 2}, {3, 4});
    const std::vector<Coordinate> expected{{1, 2}, {1, 4}, {3, 4}, {3, 2}, {1, 2}};
    EXPECT_EQ(ring, expected);
}

TEST(QVLWendmoorGeometry, InterpolationFollowsTheGreatCircle) {
    Coordinate start{48.10, 11.50};
    Coordinate end{48.11, 11.52};
    Coordinate atStart = QVLWendmoorGeometry::interpolateBetween(start, end, 0.0);
    EXPECT_NEAR(atStart.latitude, start.latitude, 1e-12);
    EXPECT_NEAR(atStart.longitude, start.longitude, 1e-12);
    // The distance comes from the platform's location distance, the step from the
    // library's sphere (radius 6372797.6 m): the two differ by under 0.03 %.
    double full = QVLWendmoorGeometry::distanceBetween(start, end);
    Coordinate half = QVLWendmoorGeometry::interpolateBetween(start, end, 0.5);
    EXPECT_NEAR(QVLWendmoorGeometry::distanceBetween(start, half), full / 2, full * 3e-4);
    EXPECT_NEAR(QVLWendmoorGeometry::distanceBetween(half, end), full / 2, full * 3e-4);
    Coordinate whole = QVLWendmoorGeometry::interpolateBetween(start, end, 1.0);
    EXPECT_NEAR(QVLWendmoorGeometry::distanceBetween(whole, end), 0.0, full * 3e-4);
}

TEST(NSValueMKMapPoint, BoxedMapPointReadsBackUnchanged) {
    mk::MapPoint point{123456.789, 98765.4321};
    std::any boxed = NSValueMKMapPoint::qvl_valueWithMKMapPoint(point);
    EXPECT_EQ(NSValueMKMapPoint::qvl_MKMapPointValue(boxed), point);
    EXPECT_EQ(NSValueMKMapPoint::qvl_MKMapPointValue(std::any{42}), (mk::MapPoint{0, 0}));
}

}  // namespace
