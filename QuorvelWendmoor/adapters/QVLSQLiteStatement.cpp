#include "QuorvelWendmoor/adapters/QVLSQLiteStatement.h"

#include <sqlite3.h>

QVLSQLiteStatement::QVLSQLiteStatement(sqlite3_stmt* statement) : statement_(statement) {}

QVLSQLiteStatement::~QVLSQLiteStatement() {
    sqlite3_finalize(statement_);
}

void QVLSQLiteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool QVLSQLiteStatement::bindInt64(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

QVLSQLiteStatement::StepResult QVLSQLiteStatement::step() {
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW:
            return StepResult::Row;
        case SQLITE_DONE:
            return StepResult::Done;
        default:
            return StepResult::Error;
    }
}

std::span<const std::uint8_t> QVLSQLiteStatement::bytesForColumn(int column) const {
    // Asking for the blob first and its size second is the order SQLite documents; it
    // returns a null pointer for NULL and for a zero-length value.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    if (bytes == nullptr || size <= 0) {
        return {};
    }
    return {bytes, static_cast<std::size_t>(size)};
}
