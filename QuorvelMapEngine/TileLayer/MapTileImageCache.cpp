/*
 * Keeps tile answers in three nested ordered maps (zoom, column, row). lookup walks them level by
 * level, insert creates missing levels as it writes, and count sums the rows.
 */
#include "QuorvelMapEngine/TileLayer/MapTileImageCache.h"

std::optional<gfx::ImagePtr> MapTileImageCache::lookup(const MapTileIndex& tile) const {
    auto zoom = images_.find(tile.zoom);
    if (zoom == images_.end()) {
        return std::nullopt;
    }
    auto column = zoom->second.find(tile.x);
    if (column == zoom->second.end()) {
        return std::nullopt;
    }
    auto row = column->second.find(tile.y);
    if (row == column->second.end()) {
        return std::nullopt;
    }
    // A held null image comes back as a present optional, unlike a tile that was never answered.
    return row->second;
}

void MapTileImageCache::insert(const MapTileIndex& tile, gfx::ImagePtr image) {
    images_[tile.zoom][tile.x][tile.y] = std::move(image);
}

std::size_t MapTileImageCache::count() const {
    std::size_t total = 0;
    for (const auto& [zoom, columns] : images_) {
        for (const auto& [x, rows] : columns) {
            total += rows.size();
        }
    }
    return total;
}
