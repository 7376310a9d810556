#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"

#include "Platform/gfx/ImageDecoder.h"

std::int64_t QVLMBTilesTileSource::mapZoomLookup(std::uint64_t zoom) {
    return zoom <= kMaxZoom ? std::int64_t{1} << zoom : 0;
}

std::int64_t QVLMBTilesTileSource::mbTilesRowForY(std::uint64_t y, std::uint64_t zoom) {
    // Unsigned arithmetic wraps where signed would overflow (y beyond 2^63); the result is
    // the same two's complement value.
    const auto tilesAcross = static_cast<std::uint64_t>(mapZoomLookup(zoom));
    return static_cast<std::int64_t>(tilesAcross - 1 - y);
}

void QVLMBTilesTileSource::setAbsoluteMbTilesFilePath(const std::optional<std::string>& path) {
    path_ = path;
    auto queue = path ? QVLDatabaseQueue::databaseQueueWithPath(*path) : nullptr;
    {
        std::lock_guard lock(databaseQueueMutex_);
        databaseQueue_.swap(queue);
    }
    // The previous queue closes its file here, outside the lock, once no lookup holds it.
}

std::shared_ptr<QVLDatabaseQueue> QVLMBTilesTileSource::databaseQueue() const {
    std::lock_guard lock(databaseQueueMutex_);
    return databaseQueue_;
}

std::optional<std::vector<std::uint8_t>> QVLMBTilesTileSource::tileDataForX(
    std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const {
    const auto queue = databaseQueue();
    if (!queue) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> tileData;
    queue->inDatabase(
        [&](QVLSQLiteDatabase& database) {
            auto rows = database.executeQuery(
                kTileQuery, {static_cast<std::int64_t>(zoom), static_cast<std::int64_t>(x),
                             mbTilesRowForY(y, zoom)});
            if (!rows) {
                return;
            }
            while (rows->next()) {
                tileData = rows->dataForColumnIndex(0);
            }
            rows->close();
        },
        kLookupTimeoutSeconds);
    return tileData;
}

gfx::ImagePtr QVLMBTilesTileSource::tileForX(std::uint64_t x, std::uint64_t y,
                                             std::uint64_t zoom) const {
    const auto tileData = tileDataForX(x, y, zoom);
    if (!tileData) {
        return nullptr;
    }
    // The decoder decodes all pixels at once, on this thread, and refuses oversized
    // pictures before allocating them.
    return gfx::ImageDecoder::decode(std::span<const std::uint8_t>(*tileData), 1.0).image;
}
