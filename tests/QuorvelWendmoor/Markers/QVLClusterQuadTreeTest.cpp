/*
 * Tests of the cluster quad tree, driven through items built from marker wrappers whose coordinate
 * is turned into a map point when the item is created. They check which items the tree accepts and
 * refuses, how a full leaf splits into four depth-one quadrants, and where splitting stops for
 * items at one point. They also cover inclusive search edges, removal of equal items one at a
 * time, and clearing the tree. kWorld is the map-point extent of the world square; the first test
 * asserts that longitude -180 maps to x 0 and longitude 180 to kWorld.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/rt/Exception.h"
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadTree.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

// An item of a new marker at a map point.
QVLClusterQuadItemPtr itemAt(double x, double y) {
    // The marker stores a coordinate, so the map point is first turned into one; the item's point
    // comes from that coordinate.
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition(mk::CoordinateForMapPoint({x, y}));
    return QVLClusterQuadItem::initWithMarker(marker);
}

constexpr double kWorld = 268435456.0;

// An item of a new marker at a coordinate.
QVLClusterQuadItemPtr itemAtCoordinate(double latitude, double longitude) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition({latitude, longitude});
    return QVLClusterQuadItem::initWithMarker(marker);
}

TEST(QVLClusterQuadTreeTest, AcceptsPointsOnTheWorldEdgesAndRefusesOthers) {
    QVLClusterQuadTree tree;
    auto westEdge = itemAtCoordinate(10, -180);
    auto eastEdge = itemAtCoordinate(10, 180);
    // These asserts pin both items exactly on the world's west and east edges, so the adds below
    // test that those edges are accepted.
    ASSERT_EQ(westEdge->point().x, 0.0);
    ASSERT_EQ(eastEdge->point().x, kWorld);
    EXPECT_TRUE(tree.add(westEdge));
    EXPECT_TRUE(tree.add(eastEdge));
    EXPECT_TRUE(tree.add(itemAtCoordinate(90, 0)));  // latitudes beyond the square are clamped
    EXPECT_FALSE(tree.add(nullptr));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A longitude beyond ±180, or NaN in either coordinate, gives a point outside the world: add
    // and remove both refuse it, and the count stays at the two edge items plus the clamped pole.
    for (auto outside : {itemAtCoordinate(10, 180.5), itemAtCoordinate(10, -181),
                         itemAtCoordinate(10, nan), itemAtCoordinate(nan, 10)}) {
        EXPECT_FALSE(tree.add(outside));
        EXPECT_FALSE(tree.remove(outside));
    }
    EXPECT_EQ(tree.count(), 3u);
    EXPECT_TRUE(tree.searchWithBounds({-10, -10, -1, -1}).empty());
    EXPECT_EQ(tree.searchWithBounds(QVLClusterQuadBounds::world()).size(), 3u);
}

TEST(QVLClusterQuadTreeTest, SixtyFourItemsStayInALeafTheSixtyFifthSplitsIt) {
    QVLClusterQuadTree tree;
    // The points run from 1000 to 64000 along the diagonal, all in the bottom-left quadrant of the
    // world; 64 items still fit in one leaf.
    for (int i = 0; i < 64; ++i) {
        tree.add(itemAt(1000 + i * 1000.0, 1000 + i * 1000.0));
    }
    ASSERT_TRUE(tree.root()->isLeaf());
    EXPECT_EQ(tree.root()->items()->size(), 64u);

    // The 65th item, near the top-right corner, makes the root split: the 64 earlier items go to
    // the bottom-left child and the new one to the top-right child.
    tree.add(itemAt(kWorld - 10, kWorld - 10));
    EXPECT_FALSE(tree.root()->isLeaf());
    // Once split, the root keeps no item list of its own; only the children hold items.
    EXPECT_EQ(tree.root()->items(), nullptr);
    const QVLClusterQuadTreeChild* quadrants[] = {tree.root()->topRight(), tree.root()->topLeft(),
                                                  tree.root()->bottomRight(),
                                                  tree.root()->bottomLeft()};
    std::size_t held = 0;
    for (const auto* quadrant : quadrants) {
        ASSERT_NE(quadrant, nullptr);
        EXPECT_EQ(quadrant->depth(), 1u);
        held += quadrant->items() ? quadrant->items()->size() : 0;
    }
    EXPECT_EQ(held, 65u);
    EXPECT_EQ(tree.count(), 65u);
    // The top children hold the half with the larger y.
    EXPECT_EQ(tree.root()->topRight()->bounds(),
              (QVLClusterQuadBounds{kWorld / 2, kWorld / 2, kWorld, kWorld}));
    EXPECT_EQ(tree.root()->bottomLeft()->bounds(),
              (QVLClusterQuadBounds{0, 0, kWorld / 2, kWorld / 2}));
    EXPECT_EQ(tree.root()->topRight()->items()->size(), 1u);
    EXPECT_EQ(tree.root()->bottomLeft()->items()->size(), 64u);
}

TEST(QVLClusterQuadTreeTest, ManyItemsAtOnePointStopSplittingAtTheDepthLimit) {
    QVLClusterQuadTree tree;
    // A hundred items at one point can never be told apart, so splitting goes on only to
    // kQVLClusterQuadTreeMaxDepth, and that deepest leaf keeps all 100.
    const auto first = itemAt(12345678.0, 23456789.0);
    tree.add(first);
    for (int i = 1; i < 100; ++i) {
        tree.add(itemAt(first->point().x, first->point().y));
    }
    const QVLClusterQuadTreeChild* node = tree.root();
    // At each level this walk follows a child that is split or holds items; since every item
    // shares one point, that path ends at the deepest leaf.
    while (!node->isLeaf()) {
        const QVLClusterQuadTreeChild* next = nullptr;
        for (const auto* child :
             {node->topRight(), node->topLeft(), node->bottomRight(), node->bottomLeft()}) {
            if (!child->isLeaf() || !child->items()->empty()) {
                next = child;
            }
        }
        ASSERT_NE(next, nullptr);
        node = next;
    }
    EXPECT_EQ(node->depth(), kQVLClusterQuadTreeMaxDepth);
    EXPECT_EQ(node->items()->size(), 100u);
    EXPECT_EQ(tree.searchWithBounds(QVLClusterQuadBounds::world()).size(), 100u);
}

TEST(QVLClusterQuadTreeTest, SearchEdgesAreInclusiveAndAPointOnAMiddleLineIsFoundOnce) {
    QVLClusterQuadTree tree;
    const double mid = kWorld / 2;
    auto onMiddle = itemAtCoordinate(0, 0);
    // Latitude 0, longitude 0 lies on both middle lines of the world square, at (kWorld/2,
    // kWorld/2).
    ASSERT_EQ(onMiddle->point(), (mk::MapPoint{mid, mid}));
    tree.add(onMiddle);
    std::vector<QVLClusterQuadItemPtr> southEast;
    // Seventy items are more than one leaf's 64, so the root has to split.
    for (int i = 0; i < 70; ++i) {  // enough to split the root
        southEast.push_back(itemAtCoordinate(-40 - i * 0.01, 40 + i * 0.01));
        tree.add(southEast.back());
    }
    ASSERT_FALSE(tree.root()->isLeaf());
    // On both middle lines the point went to the bottom left child.
    ASSERT_TRUE(tree.root()->bottomLeft()->isLeaf());
    ASSERT_EQ(tree.root()->bottomLeft()->items()->size(), 1u);
    EXPECT_EQ(tree.root()->bottomLeft()->items()->front(), onMiddle);

    const mk::MapPoint first = southEast.front()->point();
    const mk::MapPoint last = southEast.back()->point();
    struct Case {
        QVLClusterQuadBounds box;
        std::size_t found;
    };
    // Box corners are placed exactly on the middle lines and on item points to show that search
    // edges are inclusive; the nextafter case moves the left edge one representable step past the
    // middle, and then the middle point is not found.
    const Case cases[] = {
        {{mid, mid, mid, mid}, 1},              // a box of one point on both middle lines
        {{mid, mid - 5, mid + 5, mid + 5}, 1},  // left edge exactly on the middle line
        {{mid - 5, mid, mid + 5, mid + 5}, 1},  // bottom edge exactly on the middle line
        {{std::nextafter(mid, kWorld), mid, mid + 5, mid + 5}, 0},
        {{first.x, first.y, first.x, first.y}, 1},
        {{first.x, first.y, last.x, last.y}, 70},  // both corners on items
        {{kWorld + 1, 0, kWorld + 5, 5}, 0},       // outside the world
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.searchWithBounds(c.box).size(), c.found)
            << c.box.minX << "," << c.box.minY << " " << c.box.maxX << "," << c.box.maxY;
    }
}

TEST(QVLClusterQuadTreeTest, TwoItemsOfOneMarkerAreStoredAndRemovedOneAtATime) {
    QVLClusterQuadTree tree;
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition({48.1, 11.5});
    // Two items of one marker compare equal and hash like the marker, so the tree can store both
    // while remove takes out only one equal item per call.
    auto first = QVLClusterQuadItem::initWithMarker(marker);
    auto second = QVLClusterQuadItem::initWithMarker(marker);
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->hash(), marker->hash());
    EXPECT_FALSE(first->isEqual(itemAt(1, 1).get()));

    tree.add(first);
    tree.add(second);
    EXPECT_EQ(tree.count(), 2u);
    EXPECT_TRUE(tree.remove(second));  // removes the first stored, which is equal
    EXPECT_EQ(tree.count(), 1u);
    ASSERT_EQ(tree.root()->items()->size(), 1u);
    // After removing with `second`, the item left is `second` itself, so removal matched the first
    // stored equal item rather than the same object.
    EXPECT_EQ(tree.root()->items()->front(), second);
    EXPECT_TRUE(tree.remove(first));
    EXPECT_FALSE(tree.remove(first));
    EXPECT_EQ(tree.count(), 0u);
}

TEST(QVLClusterQuadTreeTest, ItemKeepsThePointOfItsCreation) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition({48.1, 11.5});
    auto item = QVLClusterQuadItem::initWithMarker(marker);
    // The item keeps the point it had when created, so moving the marker afterwards leaves the
    // item where the tree filed it.
    const mk::MapPoint point = item->point();
    marker->setMarkerPosition({48.2, 11.6});
    EXPECT_EQ(item->point(), point);
    // A null marker gives no item.
    EXPECT_EQ(QVLClusterQuadItem::initWithMarker(nullptr), nullptr);
}

TEST(QVLClusterQuadTreeTest, ClearTakesEveryStoredMarkerOffTheMap) {
    QVLClusterQuadTree tree;
    const auto map = QVLMapEngineMapWrapper::create();
    std::vector<std::shared_ptr<fake::MarkerAdapter>> adapters;
    for (int i = 0; i < 100; ++i) {
        auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
        marker->setMarkerPosition({48.0 + i * 1e-4, 11.0});
        auto adapter = std::make_shared<fake::MarkerAdapter>();
        marker->setMapImplementationMarker(adapter);
        adapters.push_back(adapter);
        tree.add(QVLClusterQuadItem::initWithMarker(marker));
    }
    // A marker with no map implementation marker is added too, so clear must also handle markers
    // without an adapter.
    auto withoutAdapter = QVLIndoorMapDefaultMarkerWrapper::create();
    tree.add(QVLClusterQuadItem::initWithMarker(withoutAdapter));
    for (const auto& adapter : adapters) {
        adapter->setMapView(map);
        ASSERT_TRUE(adapter->mapView());
    }

    // Clear leaves the root as one empty leaf and takes every stored marker's adapter off its map
    // view.
    tree.clear();
    EXPECT_EQ(tree.count(), 0u);
    EXPECT_TRUE(tree.root()->isLeaf());
    EXPECT_TRUE(tree.root()->items()->empty());
    for (const auto& adapter : adapters) {
        EXPECT_FALSE(adapter->mapView());
    }
}

TEST(QVLClusterQuadTreeTest, SplittingASplitNodeIsReported) {
    // A lone depth-zero node over the whole world; splitting it once succeeds, and a second split
    // throws rt::Exception.
    QVLClusterQuadTreeChild node(QVLClusterQuadBounds::world(), 0);
    node.splitIntoChildQuads();
    EXPECT_THROW(node.splitIntoChildQuads(), rt::Exception);
}

}  // namespace
