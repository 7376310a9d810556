#include <gtest/gtest.h>

#include <vector>

#include "QuorvelMapEngine/TileLayer/MapTileCoverage.h"
#include "QuorvelMapEngine/TileLayer/MapTileImageCache.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace tile_coverage_test {

using Box = MapTileCover::BoundingBox;

// The level-19 sub-tiles of tile (10, 20, 18) are columns 20-21 and rows 40-41.
const MapTileIndex kTile{10, 20, 18};
// A box at zoom 18 around that tile.
const Box kBoxAround{9, 11, 19, 21};

std::vector<MapTileStatus> finishedSubTiles(bool withImages = true) {
    std::vector<MapTileStatus> level;
    for (std::int64_t x = 20; x <= 21; ++x) {
        for (std::int64_t y = 40; y <= 41; ++y) {
            level.push_back({{x, y, 19}, true, withImages});
        }
    }
    return level;
}

TEST(TileCoverage, FinishedSubTilesWithAPictureCoverTheCoarserTile) {
    EXPECT_TRUE(MapTileCoverage::isCovered(kTile, finishedSubTiles(), kBoxAround, 18));

    auto oneUnfinished = finishedSubTiles();
    oneUnfinished[2] = {oneUnfinished[2].index, false, false};
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, oneUnfinished, kBoxAround, 18));

    auto oneMissing = finishedSubTiles();
    oneMissing.pop_back();
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, oneMissing, kBoxAround, 18));

    // Finished without any picture: the coarser tile keeps showing what there is.
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, finishedSubTiles(false), kBoxAround, 18));
    auto onePicture = finishedSubTiles(false);
    onePicture[0].hasImage = true;
    EXPECT_TRUE(MapTileCoverage::isCovered(kTile, onePicture, kBoxAround, 18));
}

TEST(TileCoverage, OnlySubTilesInsideTheVisibleBoxAreNeeded) {
    // The box ends at column 20 at zoom 19 (10 at zoom 18): column 21 is not needed.
    std::vector<MapTileStatus> westHalf{{{20, 40, 19}, true, true}, {{20, 41, 19}, true, true}};
    const Box westOfTheTile{5, 10, 19, 21};
    EXPECT_TRUE(MapTileCoverage::isCovered(kTile, westHalf, westOfTheTile, 18));
    // The same box given at zoom 19.
    const Box westOfTheTileAt19{10, 20, 38, 42};
    EXPECT_TRUE(MapTileCoverage::isCovered(kTile, westHalf, westOfTheTileAt19, 19));

    // A tile whose sub-tiles all lie outside the box is not covered: it stays.
    const Box elsewhere{100, 110, 100, 110};
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, finishedSubTiles(), elsewhere, 18));
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, finishedSubTiles(), std::nullopt, 18));
}

TEST(TileCoverage, AFinishedParentCoversAFinerTile) {
    const MapTileIndex fine{41, 83, 20};  // parent at 18: (10, 20)
    std::vector<MapTileStatus> parents{{{9, 20, 18}, true, true}, {{10, 20, 18}, true, false}};
    EXPECT_TRUE(MapTileCoverage::isCovered(fine, parents, kBoxAround, 18));
    parents[1].finishedLoading = false;
    EXPECT_FALSE(MapTileCoverage::isCovered(fine, parents, kBoxAround, 18));
    parents.pop_back();
    EXPECT_FALSE(MapTileCoverage::isCovered(fine, parents, kBoxAround, 18));
}

TEST(TileCoverage, ALevelOfTheSameZoomOrNoTilesNeverCovers) {
    std::vector<MapTileStatus> same{{kTile, true, true}};
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, same, kBoxAround, 18));
    EXPECT_FALSE(MapTileCoverage::isCovered(kTile, {}, kBoxAround, 18));
}

TEST(TileCoverage, FarFinerLevelsAreCheckedWithoutListingEverySubTile) {
    // Zoom 15 to 30: 2^30 sub-tiles a tile; only the box's part is needed.
    const MapTileIndex coarse{3, 5, 15};
    std::int64_t k = std::int64_t{1} << 15;
    const Box oneTileAt30{3 * k + 7, 3 * k + 7, 5 * k + 9, 5 * k + 9};
    std::vector<MapTileStatus> level{{{3 * k + 7, 5 * k + 9, 30}, true, true}};
    EXPECT_TRUE(MapTileCoverage::isCovered(coarse, level, oneTileAt30, 30));
}

TEST(TileImageCache, RemembersPicturesAndTilesWithoutPicture) {
    MapTileImageCache cache;
    EXPECT_FALSE(cache.lookup({1, 2, 18}));
    auto picture = gfx::Image::filled(2, 2, {1, 2, 3, 255});
    cache.insert({1, 2, 18}, picture);
    cache.insert({1, 3, 18}, nullptr);
    ASSERT_TRUE(cache.lookup({1, 2, 18}));
    EXPECT_EQ(*cache.lookup({1, 2, 18}), picture);
    ASSERT_TRUE(cache.lookup({1, 3, 18}));
    EXPECT_EQ(*cache.lookup({1, 3, 18}), nullptr);
    EXPECT_FALSE(cache.lookup({1, 2, 19}));
    EXPECT_FALSE(cache.lookup({2, 2, 18}));
    EXPECT_EQ(cache.count(), 2u);
    cache.clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_FALSE(cache.lookup({1, 2, 18}));
}

}  // namespace tile_coverage_test
