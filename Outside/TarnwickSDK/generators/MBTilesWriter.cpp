/*
 * Writes tiles, and optionally metadata, into a freshly created SQLite file with the MBTiles table
 * layout. The constructor deletes any existing file, creates the tables, opens a single
 * transaction and prepares the insert statements. Once a failure is recorded in error_, every
 * later step is skipped, and only the first message is kept. finish() commits and closes exactly
 * once, while the destructor only closes, so inserts made without finish() are never committed.
 */
#include "MBTilesWriter.h"

#include <sqlite3.h>

#include <system_error>

MBTilesWriter::MBTilesWriter(const std::filesystem::path& file) : MBTilesWriter(file, Options{}) {}

MBTilesWriter::MBTilesWriter(const std::filesystem::path& file, Options options) {
    std::error_code removal;
    // The error_code overload does not throw, and a file that does not exist counts as no error.
    std::filesystem::remove(file, removal);
    if (removal) {
        error_ = "cannot replace " + file.string() + ": " + removal.message();
        return;
    }
    if (!check(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr),
               SQLITE_OK, "open")) {
        return;
    }
    // Without durability, syncing and the on-disk journal are turned off, trading crash safety for
    // speed.
    if (!options.durable && !execute("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY")) {
        return;
    }
    if (options.metadataTable && !execute("CREATE TABLE metadata (name TEXT, value TEXT)")) {
        return;
    }
    if (!execute("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row "
                 "INTEGER, tile_data BLOB)")) {
        return;
    }
    if (options.uniqueIndex &&
        !execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")) {
        return;
    }
    // Every insert runs inside this one transaction until the COMMIT in finish(), so the inserts
    // are not synced one by one.
    if (!execute("BEGIN")) {
        return;
    }
    if (!check(sqlite3_prepare_v2(db_, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insertTile_,
                                  nullptr),
               SQLITE_OK, "prepare the tile insert")) {
        return;
    }
    // Without the table insertMetadata_ stays null, and addMetadata() reports that as an error.
    if (options.metadataTable) {
        check(sqlite3_prepare_v2(db_, "INSERT INTO metadata VALUES (?, ?)", -1, &insertMetadata_,
                                 nullptr),
              SQLITE_OK, "prepare the metadata insert");
    }
}

MBTilesWriter::~MBTilesWriter() {
    close();
}

bool MBTilesWriter::check(int status, int expected, const char* step) {
    if (status == expected) {
        return true;
    }
    // Keeping only the first message stops follow-on failures from hiding their cause.
    if (error_.empty()) {
        error_ = std::string(step) + " failed: " + (db_ ? sqlite3_errmsg(db_) : "no database");
    }
    return false;
}

bool MBTilesWriter::execute(const char* sql) {
    char* message = nullptr;
    const int status = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (status != SQLITE_OK && error_.empty()) {
        error_ = std::string(sql) + " failed: " + (message ? message : "unknown error");
    }
    // The message is freed whether or not the statement succeeded.
    sqlite3_free(message);
    return status == SQLITE_OK;
}

void MBTilesWriter::addMetadata(const std::string& name, const std::string& value) {
    if (!ok()) {
        return;
    }
    if (!insertMetadata_) {
        error_ = "this file has no metadata table";
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the strings need not outlive the step.
    sqlite3_bind_text(insertMetadata_, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insertMetadata_, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(insertMetadata_), SQLITE_DONE, "metadata insert");
    // Resetting readies the statement for the next call, whose binds replace these values.
    sqlite3_reset(insertMetadata_);
}

void MBTilesWriter::addTile(std::int64_t zoom, std::int64_t column, std::int64_t row,
                            std::span<const std::uint8_t> data) {
    // Passing a pointer lets insertTile tell an empty span, which binds a zero-length blob, apart
    // from no data at all, which binds NULL.
    insertTile(zoom, column, row, &data);
}

void MBTilesWriter::addTileWithoutData(std::int64_t zoom, std::int64_t column, std::int64_t row) {
    insertTile(zoom, column, row, nullptr);
}

void MBTilesWriter::insertTile(std::int64_t zoom, std::int64_t column, std::int64_t row,
                               const std::span<const std::uint8_t>* data) {
    if (!ok()) {
        return;
    }
    sqlite3_bind_int64(insertTile_, 1, zoom);
    sqlite3_bind_int64(insertTile_, 2, column);
    sqlite3_bind_int64(insertTile_, 3, row);
    if (data) {
        sqlite3_bind_blob64(insertTile_, 4, data->data(), data->size(), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(insertTile_, 4);
    }
    check(sqlite3_step(insertTile_), SQLITE_DONE, "tile insert");
    sqlite3_reset(insertTile_);
}

bool MBTilesWriter::finish() {
    if (!finished_) {
        // Set before committing, so later calls only report the recorded status.
        finished_ = true;
        if (ok()) {
            execute("COMMIT");
        }
        close();
    }
    return ok();
}

void MBTilesWriter::close() {
    // Finalizing null is harmless, and nulling the handles makes the destructor's close after
    // finish() do nothing.
    sqlite3_finalize(insertTile_);
    sqlite3_finalize(insertMetadata_);
    insertTile_ = insertMetadata_ = nullptr;
    if (db_) {
        check(sqlite3_close(db_), SQLITE_OK, "close");
        db_ = nullptr;
    }
}
