/*
 * Turns a camera projection into tile indices. tileZoom rounds a public zoom. boundingBoxTiles
 * projects the four view corners to zoom-22 map points, cuts each side to the reach around the
 * target, and converts the result to clamped tile indices. tilesToDisplay widens that box by one
 * tile and lists every tile in it.
 */
#include "QuorvelMapEngine/TileLayer/MapTileCover.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

std::int64_t clampTileIndexToWorld(double index, std::int64_t zoom) {
    double last = static_cast<double>(MapTileCover::tilesPerSide(zoom) - 1);
    return static_cast<std::int64_t>(std::clamp(index, 0.0, last));
}

}  // namespace

std::optional<std::int64_t> MapTileCover::tileZoom(float publicZoom) {
    float rounded = std::round(publicZoom);
    // The test is negated so that a rounded zoom that is no number also fails it; 14.5 gives 15,
    // and 30.6 rounds to 31 and gives none.
    if (!(rounded >= static_cast<float>(kMinTileZoom) &&
          rounded <= static_cast<float>(kMaxTileZoom))) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<MapTileCover::BoundingBox> MapTileCover::boundingBoxTiles(
    const CameraProjection& projection) {
    // Internal zoom plus one is the public zoom, as in the tile layer's frame step.
    std::optional<std::int64_t> zoom = tileZoom(projection.internalMapZoom() + 1.0f);
    if (!zoom) {
        return std::nullopt;
    }
    return boundingBoxTiles(projection, *zoom);
}

std::optional<MapTileCover::BoundingBox> MapTileCover::boundingBoxTiles(
    const CameraProjection& projection, std::int64_t zoom) {
    if (zoom < kMinTileZoom || zoom > kMaxTileZoom) {
        return std::nullopt;
    }
    // Zoom 20 gives 256 * 4 = 1024 map points a tile.
    double tileSize = MapTileIndex::mapPointsPerTile(zoom);

    ScreenPoint size = projection.mapDimensions();
    WorldMapPoint target = projection.cameraTargetMapPoint();
    double latitude = projection.cameraTarget().lat;
    float internalZoom = projection.internalMapZoom();
    double rotation = projection.mapRotation();
    double viewingAngle = projection.mapViewingAngle();
    const std::array<ScreenPoint, 4> corners{ScreenPoint{0, 0}, ScreenPoint{size.x, 0},
                                             ScreenPoint{0, size.y}, size};

    // The corners' box of the view as it is, and of the same view untilted.
    auto cornerBox = [&](double angle) -> std::optional<std::array<double, 4>> {
        std::array<double, 4> box{INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (const ScreenPoint& corner : corners) {
            WorldMapPoint p =
                projection.worldMapPoint(corner, target, latitude, internalZoom, rotation, angle);
            // A single corner without a finite map point drops the whole box.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return std::nullopt;
            }
            box = {std::min(box[0], p.x), std::max(box[1], p.x), std::min(box[2], p.y),
                   std::max(box[3], p.y)};
        }
        return box;
    };
    const auto seen = cornerBox(viewingAngle);
    // An untilted view is its own untilted box, so its corners are projected only once.
    const auto untilted = viewingAngle == 0 ? seen : cornerBox(0);
    if (!seen || !untilted) {
        return std::nullopt;
    }
    auto [minX, maxX, minY, maxY] = *seen;

    // The reach only cuts what tilting adds towards the horizon: on each side it goes at
    // least as far as the untilted view, so a flat view keeps every tile it shows, however
    // wide or tall it is.
    const double reach = kMaxReachInTiles * tileSize;
    // Example: target x 0 and tile size 1024 give a reach of 8192; a tilted minX of -50000 and an
    // untilted one of -3000 leave max(-50000, min(-8192, -3000)) = -8192.
    minX = std::max(minX, std::min(target.x - reach, (*untilted)[0]));
    maxX = std::min(maxX, std::max(target.x + reach, (*untilted)[1]));
    minY = std::max(minY, std::min(target.y - reach, (*untilted)[2]));
    maxY = std::min(maxY, std::max(target.y + reach, (*untilted)[3]));

    // Minimums round down and maximums round up, so maxX 1500 at tile size 1024 gives column 2
    // even though that x lies in column 1.
    return BoundingBox{clampTileIndexToWorld(std::floor(minX / tileSize), zoom),
                       clampTileIndexToWorld(std::ceil(maxX / tileSize), zoom),
                       clampTileIndexToWorld(std::floor(minY / tileSize), zoom),
                       clampTileIndexToWorld(std::ceil(maxY / tileSize), zoom)};
}

std::vector<MapTileIndex> MapTileCover::tilesToDisplay(float zoom,
                                                       const CameraProjection& projection) {
    std::optional<std::int64_t> tileZoom = MapTileCover::tileZoom(zoom);
    if (!tileZoom) {
        return {};
    }
    std::optional<BoundingBox> box = boundingBoxTiles(projection, *tileZoom);
    if (!box) {
        return {};
    }
    std::int64_t last = tilesPerSide(*tileZoom) - 1;
    // The box is taken at the requested tile zoom, not the projection's own. The extra tile on
    // each side is clamped, so at zoom 3 a box of columns 3 to 7 becomes 2 to 7.
    std::int64_t firstColumn = std::max<std::int64_t>(box->minColumn - 1, 0);
    std::int64_t lastColumn = std::min(box->maxColumn + 1, last);
    std::int64_t firstRow = std::max<std::int64_t>(box->minRow - 1, 0);
    std::int64_t lastRow = std::min(box->maxRow + 1, last);

    std::vector<MapTileIndex> tiles;
    if (firstColumn > lastColumn || firstRow > lastRow) {
        return tiles;
    }
    tiles.reserve(
        static_cast<std::size_t>((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1)));
    // Column-major order: every row of column x comes before column x + 1.
    for (std::int64_t x = firstColumn; x <= lastColumn; ++x) {
        for (std::int64_t y = firstRow; y <= lastRow; ++y) {
            tiles.push_back({x, y, *tileZoom});
        }
    }
    return tiles;
}
