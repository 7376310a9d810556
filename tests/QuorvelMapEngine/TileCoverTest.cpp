/*
 * Checks how the tiles covering a camera view are chosen. A public zoom is rounded to a tile zoom
 * in 0 to 30. The projection gives a bounding box of tile rows and columns, held within a reach
 * around the target. tilesToDisplay lists that box with a one-tile margin, column by column, at
 * the rounded zoom of the check. Helpers build a CameraProjection from zoom, rotation, tilt, size
 * and target, and find the tile of a world map point. Results are compared with corners and sample
 * points projected back through the same camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "QuorvelMapEngine/TileLayer/MapTileCover.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace tile_cover_test {

using std::numbers::pi;

// The largest tilt used by these tests.
constexpr double kMaxViewingAngle = 0.9599311;
const Coordinate kTarget{48.137154, 11.576124};

std::shared_ptr<CameraProjection> projectionAt(float publicZoom, double rotation = 0,
                                               double viewingAngle = 0,
                                               ScreenPoint size = {1024, 768},
                                               Coordinate target = kTarget) {
    auto projection = CameraProjection::create(target, size);
    projection->setMapZoom(publicZoom);
    projection->setMapRotation(rotation);
    projection->setMapViewingAngle(viewingAngle);
    return projection;
}

// floor puts a point in the tile whose range holds it. At zoom 18, with 4096 map points per tile,
// x = 8191 gives column 1.
MapTileIndex tileAt(WorldMapPoint p, std::int64_t zoom) {
    double size = MapTileIndex::mapPointsPerTile(zoom);
    return {static_cast<std::int64_t>(std::floor(p.x / size)),
            static_cast<std::int64_t>(std::floor(p.y / size)), zoom};
}

// All four bounds are inclusive.
bool contains(const MapTileCover::BoundingBox& box, const MapTileIndex& tile) {
    return tile.x >= box.minColumn && tile.x <= box.maxColumn && tile.y >= box.minRow &&
           tile.y <= box.maxRow;
}

TEST(TileZoom, PublicZoomRoundsToTheNearestTileZoom) {
    struct Case {
        float zoom;
        std::optional<std::int64_t> tileZoom;
    };
    // 18.5 rounds up to 19. 30.4 rounds to 30, the highest tile zoom seen here. Negative values,
    // 31, NaN and infinity give no tile zoom.
    for (Case c : {Case{18.4f, 18}, Case{18.6f, 19}, Case{18.5f, 19}, Case{15.0f, 15},
                   Case{23.0f, 23}, Case{0.2f, 0}, Case{-1.0f, std::nullopt}, Case{30.4f, 30},
                   Case{31.0f, std::nullopt}, Case{std::nanf(""), std::nullopt},
                   Case{std::numeric_limits<float>::infinity(), std::nullopt}}) {
        EXPECT_EQ(MapTileCover::tileZoom(c.zoom), c.tileZoom) << c.zoom;
    }
    // Each tile zoom step halves the tile size: 4096 / 2^5 = 128 from zoom 18 to 23.
    EXPECT_EQ(MapTileIndex::mapPointsPerTile(18), 4096.0);
    EXPECT_EQ(MapTileIndex::mapPointsPerTile(23), 128.0);
}

TEST(TilesToDisplay, ListTheBoxWithAMarginColumnByColumn) {
    auto projection = projectionAt(18.0f);
    auto box = MapTileCover::boundingBoxTiles(*projection);
    ASSERT_TRUE(box);
    auto tiles = MapTileCover::tilesToDisplay(18.0f, *projection);

    std::vector<MapTileIndex> expected;
    // Columns form the outer loop and rows the inner one, with one extra tile on every side. A box
    // of columns 10 to 12 and rows 5 to 6 gives 5 × 4 = 20 tiles, starting at (9,4), (9,5).
    for (std::int64_t x = box->minColumn - 1; x <= box->maxColumn + 1; ++x) {
        for (std::int64_t y = box->minRow - 1; y <= box->maxRow + 1; ++y) {
            expected.push_back({x, y, 18});
        }
    }
    EXPECT_EQ(tiles, expected);
    // The target's own tile is in the box.
    EXPECT_TRUE(contains(*box, tileAt(projection->cameraTargetMapPoint(), 18)));
}

TEST(TilesToDisplay, UseTheRoundedZoomOfTheCheck) {
    // 18.4 rounds down and 18.6 rounds up. Every listed tile, and the box's target tile, use that
    // rounded zoom.
    for (auto [zoom, tileZoom] : {std::pair{18.4f, 18}, std::pair{18.6f, 19}}) {
        auto projection = projectionAt(zoom);
        auto tiles = MapTileCover::tilesToDisplay(zoom, *projection);
        ASSERT_FALSE(tiles.empty());
        for (const auto& tile : tiles) {
            EXPECT_EQ(tile.zoom, tileZoom) << zoom;
        }
        auto box = MapTileCover::boundingBoxTiles(*projection);
        EXPECT_TRUE(contains(*box, tileAt(projection->cameraTargetMapPoint(), tileZoom)));
    }
}

TEST(TilesToDisplay, ACheckForAZoomTheCameraHasLeftListsTilesOfThatZoomAroundTheView) {
    auto projection = projectionAt(19.0f);
    // The camera sits at zoom 19, but the check asks for zoom 17. The test expects tiles of zoom
    // 17 around the target, no more than three tiles from its tile in each direction.
    auto tiles = MapTileCover::tilesToDisplay(17.0f, *projection);
    ASSERT_FALSE(tiles.empty());
    MapTileIndex centre = tileAt(projection->cameraTargetMapPoint(), 17);
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), centre), tiles.end());
    for (const auto& tile : tiles) {
        EXPECT_EQ(tile.zoom, 17);
        EXPECT_LE(std::abs(tile.x - centre.x), 3);
        EXPECT_LE(std::abs(tile.y - centre.y), 3);
    }
}

struct ViewState {
    ScreenPoint size;
    double rotation;
    double viewingAngle;
};

// Runs once for each view size, rotation and tilt listed below.
class TileBoxOfEveryView : public testing::TestWithParam<ViewState> {};

// Every corner of the view lies in the box, unless it is farther from the target than
// the reach; then the box goes as far as the reach in that direction.
TEST_P(TileBoxOfEveryView, FollowsAllFourCornersUpToTheReach) {
    const ViewState& state = GetParam();
    auto projection = projectionAt(18.0f, state.rotation, state.viewingAngle, state.size);
    auto box = MapTileCover::boundingBoxTiles(*projection);
    ASSERT_TRUE(box);
    WorldMapPoint target = projection->cameraTargetMapPoint();
    double reach = MapTileCover::kMaxReachInTiles * MapTileIndex::mapPointsPerTile(18);

    for (ScreenPoint corner : {ScreenPoint{0, 0}, ScreenPoint{state.size.x, 0},
                               ScreenPoint{0, state.size.y}, state.size}) {
        // Projects the screen corner to the map with the same target, zoom, rotation and tilt as
        // the camera.
        WorldMapPoint p =
            projection->worldMapPoint(corner, target, kTarget.lat, projection->internalMapZoom(),
                                      state.rotation, state.viewingAngle);
        // Each axis is clamped to a square of the reach around the target. A far corner of a
        // tilted view is therefore checked at the edge of the reach instead.
        WorldMapPoint limited{std::clamp(p.x, target.x - reach, target.x + reach),
                              std::clamp(p.y, target.y - reach, target.y + reach)};
        EXPECT_TRUE(contains(*box, tileAt(limited, 18)))
            << "corner " << corner.x << "," << corner.y;
    }
    MapTileIndex centre = tileAt(target, 18);
    // The reach may be fractional, and the target can sit anywhere in its tile. So the tile at
    // target plus reach can be one beyond the truncated reach count.
    auto farthest = static_cast<std::int64_t>(MapTileCover::kMaxReachInTiles) + 1;
    EXPECT_GE(box->minColumn, centre.x - farthest);
    EXPECT_LE(box->maxColumn, centre.x + farthest);
    EXPECT_GE(box->minRow, centre.y - farthest);
    EXPECT_LE(box->maxRow, centre.y + farthest);
}

INSTANTIATE_TEST_SUITE_P(Views, TileBoxOfEveryView,
                         testing::Values(ViewState{{1024, 768}, 0, 0}, ViewState{{375, 667}, 0, 0},
                                         ViewState{{2000, 300}, 0, 0},
                                         ViewState{{2000, 300}, pi / 4, 0},
                                         ViewState{{1024, 768}, pi / 4, 0},
                                         ViewState{{1024, 768}, -2.5, 0.5},
                                         ViewState{{375, 667}, 0, kMaxViewingAngle},
                                         ViewState{{1024, 768}, pi / 4, kMaxViewingAngle},
                                         ViewState{{2000, 300}, 1.0, kMaxViewingAngle},
                                         ViewState{{1024, 768}, pi, 0.7}));

TEST(TileBox, AWideViewIsFilledAcrossItsWholeWidth) {
    // Six view heights wide: about fifteen tiles from edge to edge.
    auto projection = projectionAt(18.0f, 0, 0, {2000, 300});
    auto box = MapTileCover::boundingBoxTiles(*projection);
    ASSERT_TRUE(box);
    EXPECT_GE(box->maxColumn - box->minColumn, 15);
}

// A view at tilt 0 lists every tile it shows, whatever its shape: the reach limit is for
// views tilted towards the horizon. Sampled on a grid of view points, edges included.
TEST(TilesToDisplay, AFlatViewListsEveryTileItShows) {
    struct Case {
        float zoom;
        ScreenPoint size;
        double rotation;
    };
    for (const Case& c :
         {Case{18.5f, {1024, 100}, 0}, Case{18.5f, {100, 1024}, 0}, Case{18.0f, {4000, 60}, pi / 4},
          Case{16.0f, {1024, 40}, 2.0}, Case{18.0f, {1024, 768}, 0}}) {
        auto projection = projectionAt(c.zoom, c.rotation, 0, c.size);
        auto tiles = MapTileCover::tilesToDisplay(c.zoom, *projection);
        std::int64_t tileZoom = *MapTileCover::tileZoom(c.zoom);
        WorldMapPoint target = projection->cameraTargetMapPoint();
        int missing = 0;
        constexpr int kSteps = 64;
        // i and j run up to kSteps inclusive, giving 65 × 65 samples that include the view's
        // edges.
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; j <= kSteps; ++j) {
                ScreenPoint point{c.size.x * i / kSteps, c.size.y * j / kSteps};
                WorldMapPoint p = projection->worldMapPoint(
                    point, target, kTarget.lat, projection->internalMapZoom(), c.rotation, 0);
                // A sample counts as missing when its tile at the rounded zoom is not in the list.
                if (std::find(tiles.begin(), tiles.end(), tileAt(p, tileZoom)) == tiles.end()) {
                    ++missing;
                }
            }
        }
        EXPECT_EQ(missing, 0) << c.size.x << "x" << c.size.y << " at zoom " << c.zoom;
    }
}

TEST(TileBox, ATiltedViewReachesFarAhead) {
    auto flat = MapTileCover::boundingBoxTiles(*projectionAt(18.0f, 0, 0, {375, 667}));
    auto tilted =
        MapTileCover::boundingBoxTiles(*projectionAt(18.0f, 0, kMaxViewingAngle, {375, 667}));
    ASSERT_TRUE(flat && tilted);
    // The tilted view looks north, where rows decrease. So its smallest row must be the row of
    // target.y minus the full reach, using 4096 map points per tile at zoom 18.
    MapTileIndex centre = tileAt(projectionAt(18.0f)->cameraTargetMapPoint(), 18);
    // Looking north: the box reaches the full reach northwards (rows decrease).
    EXPECT_EQ(tilted->minRow,
              static_cast<std::int64_t>(std::floor((projectionAt(18.0f)->cameraTargetMapPoint().y -
                                                    MapTileCover::kMaxReachInTiles * 4096.0) /
                                                   4096.0)));
    // Tilting must push the box more than five rows farther north than the flat view.
    EXPECT_LT(tilted->minRow, flat->minRow - 5);
    // Behind the target, to the south, the tilted box may extend at most two rows past the
    // target's tile.
    EXPECT_LE(tilted->maxRow, centre.y + 2);
}

TEST(TileBox, IndicesStayInsideTheWorld) {
    struct Case {
        Coordinate target;
        float zoom;
    };
    // The targets lie near the poles of the projection and at the antimeridian. Each is tried at
    // full tilt, unrotated and rotated by 0.8.
    for (Case c : {Case{{85.0, -179.999}, 15.0f}, Case{{-85.0, 179.999}, 15.0f},
                   Case{{85.05, 179.9999}, 23.0f}, Case{{0.0, -180.0}, 18.0f}}) {
        for (double rotation : {0.0, 0.8}) {
            auto projection =
                projectionAt(c.zoom, rotation, kMaxViewingAngle, {1024, 768}, c.target);
            auto tileZoom = *MapTileCover::tileZoom(c.zoom);
            // The highest valid row or column at this tile zoom.
            std::int64_t last = MapTileCover::tilesPerSide(tileZoom) - 1;
            auto tiles = MapTileCover::tilesToDisplay(c.zoom, *projection);
            ASSERT_FALSE(tiles.empty()) << c.target.lat << "," << c.target.lon;
            for (const auto& tile : tiles) {
                EXPECT_GE(tile.x, 0);
                EXPECT_GE(tile.y, 0);
                EXPECT_LE(tile.x, last);
                EXPECT_LE(tile.y, last);
            }
        }
    }
}

TEST(TileBox, AViewWithoutSizeOrZoomHasNoTiles) {
    // A view of size zero has no box and no tiles. A NaN zoom, whether in the camera or in the
    // check, gives the same.
    EXPECT_FALSE(MapTileCover::boundingBoxTiles(*projectionAt(18.0f, 0, 0, {0, 0})));
    EXPECT_TRUE(MapTileCover::tilesToDisplay(18.0f, *projectionAt(18.0f, 0, 0, {0, 0})).empty());
    EXPECT_FALSE(MapTileCover::boundingBoxTiles(*projectionAt(std::nanf(""))));
    EXPECT_TRUE(MapTileCover::tilesToDisplay(std::nanf(""), *projectionAt(18.0f)).empty());
    // A projection before its first camera has public zoom -1: no tile zoom.
    auto fresh = CameraProjection::create(kTarget, {320, 480});
    EXPECT_TRUE(MapTileCover::tilesToDisplay(fresh->mapZoom(), *fresh).empty());
}

}  // namespace tile_cover_test
