#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Outside/TarnwickSDK/generators/MBTilesWriter.h"
#include "Platform/gfx/Image.h"
#include "Platform/gfx/PngEncoder.h"
#include "QuorvelWendmoor/adapters/QVLSQLiteDatabase.h"
#include "support/ProcessScratchFolder.h"

// Makes MBTiles files for a test in a folder of its own inside the process's scratch folder,
// removed afterwards, and collects what the database layer logs meanwhile.
class MBTilesFixture {
  public:
    struct Row {
        std::int64_t zoom;
        std::int64_t column;
        std::int64_t row;  // counted from the south, as the file stores it
        std::vector<std::uint8_t> data;
        bool null = false;  // store NULL instead of the data
    };

    MBTilesFixture() {
        folder_ = qv_test::ProcessScratchFolder::makeFolder("mbtiles");
        QVLSQLiteDatabase::setLogSink([this](const std::string& message) {
            std::lock_guard lock(logMutex_);
            log_.push_back(message);
        });
    }
    ~MBTilesFixture() {
        QVLSQLiteDatabase::setLogSink(nullptr);
        std::error_code error;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(folder_, error);
    }
    MBTilesFixture(const MBTilesFixture&) = delete;
    MBTilesFixture& operator=(const MBTilesFixture&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    std::vector<std::string> log() const {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    // A file with the table `tiles` holding `rows` in this order.
    std::string createMBTiles(const std::string& name, const std::vector<Row>& rows) const {
        const auto path = (folder_ / name).string();
        MBTilesWriter::Options options;
        options.metadataTable = false;
        options.durable = false;  // fixture files need no durability: tests stay fast
        MBTilesWriter writer(path, options);
        for (const auto& row : rows) {
            if (row.null) {
                writer.addTileWithoutData(row.zoom, row.column, row.row);
            } else {
                writer.addTile(row.zoom, row.column, row.row, row.data);
            }
        }
        EXPECT_TRUE(writer.finish()) << writer.error();
        return path;
    }

    // A database file without the table `tiles`.
    std::string createDatabaseWithoutTiles(const std::string& name) const {
        const auto path = (folder_ / name).string();
        execute(path, "CREATE TABLE metadata (name TEXT, value TEXT)");
        return path;
    }

    // A file of the given bytes.
    std::string createFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const auto path = (folder_ / name).string();
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        }
        std::fclose(file);
        return path;
    }

    // A PNG tile of one colour.
    static std::vector<std::uint8_t> pngTile(gfx::Rgba8 colour, int size = 4) {
        return *gfx::PngEncoder::encode(*gfx::Image::filled(size, size, colour));
    }

  private:
    static sqlite3* open(const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Fixture files need no durability; skipping the disk syncs keeps tests fast.
        sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr,
                     nullptr);
        return db;
    }
    static void execute(const std::string& path, const char* sql) {
        sqlite3* db = open(path);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    std::filesystem::path folder_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};
