#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "QuorvelWendmoor/adapters/QVLSQLiteResultSet.h"
#include "QuorvelWendmoor/adapters/QVLSQLiteStatement.h"

struct sqlite3;

// One read-only SQLite connection to an existing file. Queries are prepared once per SQL
// text and reused. Used by one thread at a time: reach it through a QVLDatabaseQueue.
//
// Failures are answered with no result and reported on the log (standard error), each
// distinct message once per connection, so a file without the expected table does not
// flood the log with one line per tile.
class QVLSQLiteDatabase {
  public:
    // The largest string or blob (and row) a query reads: 16 MiB.
    static constexpr int kMaximumValueBytes = 16 * 1024 * 1024;

    // Opens `path` read-only and immutable; it is never created, and nothing is ever
    // written beside it (no journal, "-wal" or "-shm" file, whatever the file's journal
    // mode), so it reads from a read-only folder too. Null (and a log line) when the path
    // is not a readable regular file or SQLite refuses it. A file that is no database
    // opens here and fails at its first query.
    static std::unique_ptr<QVLSQLiteDatabase> openReadOnly(const std::string& path);

    ~QVLSQLiteDatabase();
    QVLSQLiteDatabase(const QVLSQLiteDatabase&) = delete;
    QVLSQLiteDatabase& operator=(const QVLSQLiteDatabase&) = delete;

    const std::string& path() const { return path_; }

    // Runs a query with integer parameters. None when it cannot be prepared or bound
    // (logged), and at once for every query after SQLite found the file damaged. Only one result set of a given SQL text uses the cached statement; a second
    // one open at the same time gets a statement of its own.
    std::optional<QVLSQLiteResultSet> executeQuery(std::string_view sql,
                                                   std::initializer_list<std::int64_t> arguments);

    // Where log lines go; standard error unless replaced (tests keep their output quiet).
    using LogSink = std::function<void(const std::string&)>;
    static void setLogSink(LogSink sink);
    static void log(const std::string& message);

    // For result sets: the last SQLite error goes to the log; a cached statement is free
    // again.
    void logLastError();
    void statementFinished(const QVLSQLiteStatement& statement);

  private:
    QVLSQLiteDatabase(sqlite3* connection, std::string path);

    struct CachedStatement {
        std::unique_ptr<QVLSQLiteStatement> statement;
        bool inUse = false;
    };

    std::unique_ptr<QVLSQLiteStatement> prepare(std::string_view sql);
    void logOnce(const std::string& message);

    sqlite3* connection_;
    std::string path_;
    std::map<std::string, CachedStatement, std::less<>> cachedStatements_;
    std::set<std::string, std::less<>> loggedMessages_;
    // Set once SQLite finds the file damaged or no database: it stays so (the file is
    // immutable to us), so later queries fail at once instead of reading it again.
    bool damaged_ = false;
};
