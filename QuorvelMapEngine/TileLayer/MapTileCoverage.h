#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "QuorvelMapEngine/TileLayer/MapTileCover.h"
#include "QuorvelMapEngine/TileLayer/MapTileIndex.h"

// What the tile clean-up knows of one tile node.
struct MapTileStatus {
    MapTileIndex index;
    bool finishedLoading = false;
    bool hasImage = false;
};

// Whether the tiles of one zoom level cover a tile of another level, so that the tile
// can leave the screen without leaving a hole.
class MapTileCoverage {
  public:
    // `level` holds the tiles of one zoom level (all of one zoom). A finer level covers
    // `tile` when every sub-tile of it inside the visible box (`box`, at tile zoom
    // `boxZoom`) has a finished node and at least one of those nodes has an image; a
    // tile none of whose sub-tiles is inside the box is not covered. A coarser level
    // covers it when the node of its parent tile has finished loading. A level of the
    // tile's own zoom, an empty level, and a finer level without box never cover it.
    static bool isCovered(const MapTileIndex& tile, std::span<const MapTileStatus> level,
                          const std::optional<MapTileCover::BoundingBox>& box,
                          std::int64_t boxZoom);

  private:
    static bool isCoveredByFinerLevel(const MapTileIndex& tile,
                                      std::span<const MapTileStatus> level,
                                      const MapTileCover::BoundingBox& box, std::int64_t boxZoom);
    static bool isCoveredByCoarserLevel(const MapTileIndex& tile,
                                        std::span<const MapTileStatus> level);
};
