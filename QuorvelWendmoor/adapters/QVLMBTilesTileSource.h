#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/adapters/QVLDatabaseQueue.h"

// Tiles of an MBTiles file, as both backends' tile-file adapters read them. Requests use the
// XYZ scheme (y counted from the north); the file counts rows from the south, so the row
// read is 2^zoom - 1 - y. Zooms above 22 have no tiles.
//
// Lookups may run on any thread and block it: the engine asks from a background queue.
// The database is read through its own serial queue. The reference to the queue is read
// and replaced under a lock of its own, so a new path set on the main thread never pulls
// the database away under a running lookup. (A mutex rather than
// std::atomic<std::shared_ptr>: libstdc++ 12's load gives its lock back with relaxed
// order, which leaves a lookup's read unordered against the next replacement on weakly
// ordered processors.)
class QVLMBTilesTileSource {
  public:
    // How long a lookup waits for its turn on the file's queue before answering no tile.
    static constexpr double kLookupTimeoutSeconds = 2.0;
    // The deepest zoom an MBTiles file holds for us.
    static constexpr std::uint64_t kMaxZoom = 22;

    static constexpr char kTileQuery[] =
        "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?";

    // The number of tiles across the world at `zoom` (2^zoom), or 0 above kMaxZoom.
    static std::int64_t mapZoomLookup(std::uint64_t zoom);
    // The file's row of an XYZ tile row, in 64-bit two's complement arithmetic: -1 - y
    // above kMaxZoom, which no file holds.
    static std::int64_t mbTilesRowForY(std::uint64_t y, std::uint64_t zoom);

    const std::optional<std::string>& absoluteMbTilesFilePath() const { return path_; }
    // Keeps the path and opens a new database queue on it, replacing the previous one;
    // none when the file cannot be opened or for no path. Main thread.
    void setAbsoluteMbTilesFilePath(const std::optional<std::string>& path);
    std::shared_ptr<QVLDatabaseQueue> databaseQueue() const;

    // The bytes of the tile; when several rows match, the last one stepped. None without a
    // database (at once), without a matching row, for a file that is no MBTiles file or
    // when the file's queue stays busy for kLookupTimeoutSeconds.
    std::optional<std::vector<std::uint8_t>> tileDataForX(std::uint64_t x, std::uint64_t y,
                                                          std::uint64_t zoom) const;
    // The tile decoded at scale 1 with the platform's size-capped decoder; null where
    // tileDataForX() has no bytes or the bytes are no image.
    gfx::ImagePtr tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const;

  private:
    std::optional<std::string> path_;
    mutable std::mutex databaseQueueMutex_;
    std::shared_ptr<QVLDatabaseQueue> databaseQueue_;
};
