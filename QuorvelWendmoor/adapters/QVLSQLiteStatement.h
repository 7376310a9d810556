#pragma once

#include <cstdint>
#include <span>

struct sqlite3_stmt;

// One prepared SQLite statement, finalised when destroyed. Used by one thread at a time
// (the database queue sees to that).
class QVLSQLiteStatement {
  public:
    enum class StepResult { Row, Done, Error };

    // Takes ownership of a prepared statement.
    explicit QVLSQLiteStatement(sqlite3_stmt* statement);
    ~QVLSQLiteStatement();
    QVLSQLiteStatement(const QVLSQLiteStatement&) = delete;
    QVLSQLiteStatement& operator=(const QVLSQLiteStatement&) = delete;

    // Makes the statement ready for another run: rewound, all parameters unbound.
    void reset();
    // Parameters count from 1. Answers false when SQLite refuses the value.
    bool bindInt64(int index, std::int64_t value);
    StepResult step();
    // The bytes of a column of the current row (a blob's bytes, a text's characters);
    // empty for NULL. Valid until the next step or reset.
    std::span<const std::uint8_t> bytesForColumn(int column) const;

  private:
    sqlite3_stmt* statement_;
};
