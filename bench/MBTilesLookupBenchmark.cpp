// Tile look-ups in an MBTiles file: the tile-file adapter's look-up side by side with a bare
// SQLite loop over a prepared statement reading the same tiles. Goal: the adapter takes at
// most 1.5 times the bare loop (compare BM_MBTilesBareSqlite with BM_MBTilesAdapterLookup,
// and the decoding pair BM_MBTilesBareSqliteAndDecode with BM_MBTilesAdapterTile).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/generators/MBTilesWriter.h"
#include "Platform/gfx/ImageDecoder.h"
#include "Platform/gfx/PngEncoder.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"
#include "tests/support/ProcessScratchFolder.h"

namespace {

constexpr std::uint64_t kZoom = 10;
constexpr std::uint64_t kSide = 32;  // 32 x 32 tiles at zoom 10

// A 256-pixel tile with some structure, so it encodes to a realistic few kilobytes.
std::vector<std::uint8_t> tileBytes(std::uint64_t x, std::uint64_t y) {
    std::vector<gfx::Rgba8> pixels(256 * 256);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const bool wall = (row % 32 < 2) || (column % 48 < 2);
            pixels[row * 256 + column] =
                wall ? gfx::Rgba8{40, 40, 40, 255}
                     : gfx::Rgba8{static_cast<std::uint8_t>(200 + x % 50),
                                  static_cast<std::uint8_t>(200 + y % 50), 230, 255};
        }
    }
    return *gfx::PngEncoder::encode(gfx::Image(256, 256, std::move(pixels)));
}

// The benchmark's MBTiles file, made once per process in the process's scratch folder (removed
// when the process ends).
const std::string& fixturePath() {
    static const std::string path = [] {
        const auto file = (qv_test::ProcessScratchFolder::path() / "plan.mbtiles").string();
        MBTilesWriter::Options options;
        options.metadataTable = false;
        options.uniqueIndex = true;
        options.durable = false;
        MBTilesWriter writer(file, options);
        for (std::uint64_t x = 0; x < kSide; ++x) {
            for (std::uint64_t y = 0; y < kSide; ++y) {
                writer.addTile(kZoom, static_cast<std::int64_t>(x),
                               QVLMBTilesTileSource::mbTilesRowForY(y, kZoom), tileBytes(x, y));
            }
        }
        if (!writer.finish()) {
            std::fprintf(stderr, "MBTiles %s: %s\n", file.c_str(), writer.error().c_str());
            std::abort();
        }
        return file;
    }();
    return path;
}

// The tiles visited, in the same order by every benchmark.
struct TileWalk {
    std::uint64_t index = 0;
    std::pair<std::uint64_t, std::uint64_t> next() {
        const std::uint64_t i = index++ % (kSide * kSide);
        return {(i * 7) % kSide, (i / kSide * 13 + i) % kSide};
    }
};

// The bare loop: one prepared statement, bound, stepped through its rows, bytes copied.
class BareLookup {
  public:
    BareLookup() {
        sqlite3_open_v2(fixturePath().c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_prepare_v2(db_, QVLMBTilesTileSource::kTileQuery, -1, &statement_, nullptr);
    }
    ~BareLookup() {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    std::vector<std::uint8_t> tile(std::uint64_t x, std::uint64_t y) {
        sqlite3_reset(statement_);
        sqlite3_bind_int64(statement_, 1, kZoom);
        sqlite3_bind_int64(statement_, 2, static_cast<std::int64_t>(x));
        sqlite3_bind_int64(statement_, 3, static_cast<std::int64_t>((1u << kZoom) - 1 - y));
        std::vector<std::uint8_t> bytes;
        while (sqlite3_step(statement_) == SQLITE_ROW) {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, 0));
            bytes.assign(data, data + sqlite3_column_bytes(statement_, 0));
        }
        return bytes;
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

void BM_MBTilesBareSqlite(benchmark::State& state) {
    BareLookup bare;
    TileWalk walk;
    for (auto _ : state) {
        const auto [x, y] = walk.next();
        benchmark::DoNotOptimize(bare.tile(x, y));
    }
}
BENCHMARK(BM_MBTilesBareSqlite);

void BM_MBTilesAdapterLookup(benchmark::State& state) {
    QVLMBTilesTileSource source;
    source.setAbsoluteMbTilesFilePath(fixturePath());
    TileWalk walk;
    for (auto _ : state) {
        const auto [x, y] = walk.next();
        benchmark::DoNotOptimize(source.tileDataForX(x, y, kZoom));
    }
}
BENCHMARK(BM_MBTilesAdapterLookup);

void BM_MBTilesBareSqliteAndDecode(benchmark::State& state) {
    BareLookup bare;
    TileWalk walk;
    for (auto _ : state) {
        const auto [x, y] = walk.next();
        const auto bytes = bare.tile(x, y);
        benchmark::DoNotOptimize(gfx::ImageDecoder::decode(std::span<const std::uint8_t>(bytes)));
    }
}
BENCHMARK(BM_MBTilesBareSqliteAndDecode);

// The engine tile-file adapter's own look-up, decoding included, as the engine map adapter
// runs it for every tile the engine asks for.
void BM_MBTilesAdapterTile(benchmark::State& state) {
    QVLMapEngineTilesFileLayerWrapper adapter(nullptr);
    adapter.setAbsoluteMbTilesFilePath(fixturePath());
    TileWalk walk;
    for (auto _ : state) {
        const auto [x, y] = walk.next();
        benchmark::DoNotOptimize(adapter.tileForX(x, y, kZoom));
    }
}
BENCHMARK(BM_MBTilesAdapterTile);

}  // namespace
