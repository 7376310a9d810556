#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "QuorvelMapEngine/TileLayer/MapTileIndex.h"

class CameraProjection;

// Which tiles a camera sees: the box of tiles around the four view corners projected
// onto the map, and the list of tiles a tile layer keeps for it.
//
// The box takes the smallest and largest x and y of all four projected corners, so a
// wide view and a rotated or tilted one are filled to their corners. Each side is kept
// within kMaxReachInTiles tiles of the camera target, or within the same view untilted
// when that reaches farther: the far side of a steeply tilted view would otherwise reach
// towards the horizon, where tiles shrink to a few pixels while their number grows
// without bound, but every tile a flat view shows is kept, whatever the view's shape.
// Indices are clamped to the world (0 to 2^zoom - 1), so no tile has a negative or
// out-of-world index.
class MapTileCover {
  public:
    // The tile indices of the box, at the projection's tile zoom.
    struct BoundingBox {
        std::int64_t minColumn = 0;
        std::int64_t maxColumn = 0;
        std::int64_t minRow = 0;
        std::int64_t maxRow = 0;

        friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
    };

    // Tiles from the camera target to the farthest edge of the box, per axis. At the
    // steepest tilt (55 degrees) this leaves out only the last few percent of the view
    // below the horizon.
    static constexpr double kMaxReachInTiles = 8.0;
    // Tile zooms the layer works with: 2^30 tiles a side still fit the grid of zoom-22
    // map points.
    static constexpr std::int64_t kMinTileZoom = 0;
    static constexpr std::int64_t kMaxTileZoom = 30;

    // The public zoom rounded to the nearest whole zoom (halves away from zero), or none
    // for a zoom that is no number or outside the tile zooms.
    static std::optional<std::int64_t> tileZoom(float publicZoom);

    // The box of the view at the projection's tile zoom (its public zoom rounded): the
    // smallest column and row hold the corners' smallest x and y (rounded down), the
    // largest ones the largest x and y (rounded up). None when the projection has no
    // usable zoom or view size (the corners are no numbers).
    static std::optional<BoundingBox> boundingBoxTiles(const CameraProjection& projection);
    // The same box at another tile zoom (a check made for a zoom the camera has left).
    static std::optional<BoundingBox> boundingBoxTiles(const CameraProjection& projection,
                                                       std::int64_t tileZoom);

    // The tiles to show at public zoom `zoom` (rounded): the box of the projection with
    // a margin of one tile on every side, clamped to the world, column by column and
    // within a column row by row (north to south). Empty when there is no box.
    static std::vector<MapTileIndex> tilesToDisplay(float zoom, const CameraProjection& projection);

    // Number of tiles a side of the world at a tile zoom.
    static std::int64_t tilesPerSide(std::int64_t zoom) { return std::int64_t{1} << zoom; }
};
