#include "QuorvelWendmoor/adapters/QVLSQLiteDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

std::mutex logSinkMutex;
QVLSQLiteDatabase::LogSink logSink;

// A path we may hand to SQLite: an existing, readable regular file. Anything else (a
// missing file, a folder, a device) would be created, opened as something it is not, or
// fail later in a less clear way.
bool isReadableRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

// The path as a "file:" URI that opens the file read-only and immutable: SQLite then takes
// no locks and never creates a journal, "-wal" or "-shm" file beside it, so a tile file
// reads the same from a read-only folder and leaves a writable one untouched, whatever
// its journal mode. Tile files are written once and only read here; a file still being
// written belongs to its writer, not to this reader.
std::string immutableReadOnlyUri(const std::filesystem::path& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : absolutePath.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

}  // namespace

void QVLSQLiteDatabase::setLogSink(LogSink sink) {
    std::lock_guard lock(logSinkMutex);
    logSink = std::move(sink);
}

void QVLSQLiteDatabase::log(const std::string& message) {
    std::lock_guard lock(logSinkMutex);
    if (logSink) {
        logSink(message);
    } else {
        std::fprintf(stderr, "QuorvelWendmoor database: %s\n", message.c_str());
    }
}

std::unique_ptr<QVLSQLiteDatabase> QVLSQLiteDatabase::openReadOnly(const std::string& path) {
    std::error_code error;
    const auto absolutePath = std::filesystem::absolute(path, error);
    if (path.empty() || error || !isReadableRegularFile(absolutePath)) {
        log("cannot open \"" + path + "\": not a readable file");
        return nullptr;
    }
    sqlite3* connection = nullptr;
    // The connection is used by one thread at a time (the database queue), so SQLite's own
    // connection mutex is not needed.
    const int result =
        sqlite3_open_v2(immutableReadOnlyUri(absolutePath).c_str(), &connection,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        log("cannot open \"" + path +
            "\": " + (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result)));
        sqlite3_close(connection);
        return nullptr;
    }
    // A damaged or hostile file can claim values of up to a gigabyte, which SQLite would
    // allocate and fill for each lookup. No tile comes near this bound; a larger value
    // fails its query (logged) instead.
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, kMaximumValueBytes);
    return std::unique_ptr<QVLSQLiteDatabase>(new QVLSQLiteDatabase(connection, path));
}

QVLSQLiteDatabase::QVLSQLiteDatabase(sqlite3* connection, std::string path)
    : connection_(connection), path_(std::move(path)) {}

QVLSQLiteDatabase::~QVLSQLiteDatabase() {
    // Statements first: a connection with unfinalised statements does not close.
    cachedStatements_.clear();
    sqlite3_close(connection_);
}

std::unique_ptr<QVLSQLiteStatement> QVLSQLiteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()),
                                          &statement, nullptr);
    if (result != SQLITE_OK || statement == nullptr) {
        logLastError();
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<QVLSQLiteStatement>(statement);
}

std::optional<QVLSQLiteResultSet> QVLSQLiteDatabase::executeQuery(
    std::string_view sql, std::initializer_list<std::int64_t> arguments) {
    if (damaged_) {
        return std::nullopt;
    }
    QVLSQLiteStatement* statement = nullptr;
    std::unique_ptr<QVLSQLiteStatement> ownedStatement;
    auto cached = cachedStatements_.find(sql);
    if (cached == cachedStatements_.end()) {
        auto prepared = prepare(sql);
        if (!prepared) {
            return std::nullopt;
        }
        cached =
            cachedStatements_.emplace(std::string(sql), CachedStatement{std::move(prepared)}).first;
    }
    if (!cached->second.inUse) {
        cached->second.inUse = true;
        statement = cached->second.statement.get();
    } else {
        ownedStatement = prepare(sql);
        if (!ownedStatement) {
            return std::nullopt;
        }
        statement = ownedStatement.get();
    }
    QVLSQLiteResultSet resultSet(*this, *statement, std::move(ownedStatement));
    int index = 1;
    for (const std::int64_t argument : arguments) {
        if (!statement->bindInt64(index++, argument)) {
            logLastError();
            return std::nullopt;
        }
    }
    return resultSet;
}

void QVLSQLiteDatabase::logLastError() {
    // Found while preparing (the schema) or stepping (the rows): the file stays as it is.
    const int primary = sqlite3_errcode(connection_) & 0xFF;
    damaged_ = damaged_ || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    logOnce("error " + std::to_string(sqlite3_extended_errcode(connection_)) + " \"" +
            sqlite3_errmsg(connection_) + "\" in \"" + path_ + "\"");
}

void QVLSQLiteDatabase::statementFinished(const QVLSQLiteStatement& statement) {
    for (auto& [sql, cached] : cachedStatements_) {
        if (cached.statement.get() == &statement) {
            cached.inUse = false;
            return;
        }
    }
}

void QVLSQLiteDatabase::logOnce(const std::string& message) {
    if (loggedMessages_.insert(message).second) {
        log(message);
    }
}
