#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/TileLayer/MapTileIndex.h"

// A tile layer's memory of tile answers, by zoom, column and row: an image, or a null
// image for a tile known to have no picture. What is not held has not been answered
// (or its answer was not worth keeping, such as a failed download).
class MapTileImageCache {
  public:
    // The answer held for the tile: none when nothing is held; a null image when the
    // tile is known to have no picture.
    std::optional<gfx::ImagePtr> lookup(const MapTileIndex& tile) const;
    // Holds `image` (null: no picture) for the tile, replacing an earlier answer.
    void insert(const MapTileIndex& tile, gfx::ImagePtr image);
    void clear() { images_.clear(); }

    bool empty() const { return images_.empty(); }
    // Number of tiles answered.
    std::size_t count() const;

  private:
    using Rows = std::map<std::int64_t, gfx::ImagePtr>;
    using Columns = std::map<std::int64_t, Rows>;
    std::map<std::int64_t, Columns> images_;
};
