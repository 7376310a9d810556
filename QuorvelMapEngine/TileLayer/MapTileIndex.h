#pragma once

#include <cmath>
#include <cstdint>

// One tile of the Web-Mercator tile grid: at tile zoom `zoom` the world is 2^zoom tiles
// wide and high, column `x` grows east, row `y` grows south. Tile (x, y, zoom) covers
// the zoom-22 map points [x, x + 1) * mapPointsPerTile(zoom) horizontally and likewise
// vertically.
struct MapTileIndex {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t zoom = 0;

    friend bool operator==(const MapTileIndex&, const MapTileIndex&) = default;

    // The edge of a tile of that zoom in zoom-22 map points: 256 * 2^(22 - zoom).
    static double mapPointsPerTile(std::int64_t zoom) {
        return 256.0 * std::exp2(22.0 - static_cast<double>(zoom));
    }
};
