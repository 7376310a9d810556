/*
 * Decides whether one zoom level's tile statuses stand in for a tile of another zoom. isCovered
 * picks the finer or the coarser test from the zoom of the level's first entry. The finer test
 * counts finished sub-tiles inside the visible box; the coarser test looks up the parent tile.
 */
#include "QuorvelMapEngine/TileLayer/MapTileCoverage.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

bool MapTileCoverage::isCovered(const MapTileIndex& tile, std::span<const MapTileStatus> level,
                                const std::optional<MapTileCover::BoundingBox>& box,
                                std::int64_t boxZoom) {
    if (level.empty()) {
        return false;
    }
    // The level's zoom is read from its first entry only, so a level that mixes zooms is judged by
    // that entry.
    std::int64_t levelZoom = level.front().index.zoom;
    if (levelZoom == tile.zoom) {
        return false;
    }
    if (levelZoom > tile.zoom) {
        return box && isCoveredByFinerLevel(tile, level, *box, boxZoom);
    }
    return isCoveredByCoarserLevel(tile, level);
}

bool MapTileCoverage::isCoveredByFinerLevel(const MapTileIndex& tile,
                                            std::span<const MapTileStatus> level,
                                            const MapTileCover::BoundingBox& box,
                                            std::int64_t boxZoom) {
    std::int64_t levelZoom = level.front().index.zoom;
    // Zoom differences stay within the tile zooms (0 to 30), so the shifts are exact.
    std::int64_t k = std::int64_t{1} << (levelZoom - tile.zoom);
    // Scales box indices to the level's zoom: box zoom 14 and level zoom 16 give f = 4, so box
    // column 100 becomes 400. A coarser level gives an f below 1, and the result is truncated.
    double f = std::exp2(static_cast<double>(levelZoom - boxZoom));

    // The needed sub-tiles: those of `tile` that lie inside the box, as a range of
    // columns and rows at the level's zoom.
    std::int64_t firstColumn =
        std::max(k * tile.x, static_cast<std::int64_t>(std::trunc(box.minColumn * f)));
    std::int64_t lastColumn =
        std::min(k * (tile.x + 1) - 1, static_cast<std::int64_t>(std::trunc(box.maxColumn * f)));
    std::int64_t firstRow =
        std::max(k * tile.y, static_cast<std::int64_t>(std::trunc(box.minRow * f)));
    std::int64_t lastRow =
        std::min(k * (tile.y + 1) - 1, static_cast<std::int64_t>(std::trunc(box.maxRow * f)));
    // Example: tile x 10 at zoom 14 against level 16 has k = 4 and sub-columns 40 to 43; a box
    // ending at column 41 there leaves 40 to 41.
    if (firstColumn > lastColumn || firstRow > lastRow) {
        return false;
    }
    std::int64_t needed = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);

    bool anyImage = false;
    // Kept as a set, so duplicate nodes at one place count only once towards `needed`.
    std::set<std::pair<std::int64_t, std::int64_t>> finished;
    for (const MapTileStatus& node : level) {
        const MapTileIndex& i = node.index;
        if (i.x < firstColumn || i.x > lastColumn || i.y < firstRow || i.y > lastRow) {
            continue;
        }
        // An image anywhere in the range is enough, even on a node that is still loading.
        anyImage = anyImage || node.hasImage;
        if (node.finishedLoading) {
            finished.insert({i.x, i.y});
        }
    }
    return anyImage && static_cast<std::int64_t>(finished.size()) == needed;
}

bool MapTileCoverage::isCoveredByCoarserLevel(const MapTileIndex& tile,
                                              std::span<const MapTileStatus> level) {
    std::int64_t levelZoom = level.front().index.zoom;
    std::int64_t shift = tile.zoom - levelZoom;
    std::int64_t parentColumn = tile.x >> shift;  // floor division for any sign
    std::int64_t parentRow = tile.y >> shift;
    // Only the first node at the parent's place is looked at.
    auto parent = std::find_if(level.begin(), level.end(), [&](const MapTileStatus& node) {
        return node.index.x == parentColumn && node.index.y == parentRow;
    });
    return parent != level.end() && parent->finishedLoading;
}
