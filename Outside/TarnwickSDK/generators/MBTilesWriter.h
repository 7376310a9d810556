#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Writes an MBTiles file: a SQLite database with the tables `metadata` (name, value)
// and `tiles` (zoom_level, tile_column, tile_row, tile_data), rows counted from the
// south as the format has them. Every step is checked: after the first failure nothing
// more is written, and finish() answers false with the reason in error(). Used by the
// sample-building generator, the demo, the tests and the benchmarks, so that all of
// them write the one form the tile source reads.
class MBTilesWriter {
  public:
    struct Options {
        // Also a `metadata` table (some test files leave it out on purpose).
        bool metadataTable = true;
        // A unique index on (zoom_level, tile_column, tile_row), as published files have.
        bool uniqueIndex = false;
        // Waits for the disk at commit; files made for tests and benchmarks skip that.
        bool durable = true;
    };

    // Replaces whatever `file` holds.
    explicit MBTilesWriter(const std::filesystem::path& file);
    MBTilesWriter(const std::filesystem::path& file, Options options);
    ~MBTilesWriter();
    MBTilesWriter(const MBTilesWriter&) = delete;
    MBTilesWriter& operator=(const MBTilesWriter&) = delete;

    void addMetadata(const std::string& name, const std::string& value);
    void addTile(std::int64_t zoom, std::int64_t column, std::int64_t row,
                 std::span<const std::uint8_t> data);
    // A row whose tile_data is NULL (a damaged file, for tests).
    void addTileWithoutData(std::int64_t zoom, std::int64_t column, std::int64_t row);

    // Commits and closes the file; true when every step succeeded.
    bool finish();
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    bool execute(const char* sql);
    bool check(int status, int expected, const char* step);
    void insertTile(std::int64_t zoom, std::int64_t column, std::int64_t row,
                    const std::span<const std::uint8_t>* data);
    void close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertTile_ = nullptr;
    sqlite3_stmt* insertMetadata_ = nullptr;
    std::string error_;
    bool finished_ = false;
};
