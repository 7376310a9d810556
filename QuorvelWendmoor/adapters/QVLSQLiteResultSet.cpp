/*
 * Lets a caller step through a query's rows and copy out column bytes, then hands the statement
 * back when done. next() turns each step result into true or false, and errors are logged through
 * the database. close() rewinds the statement and unbinds its parameters. A statement from the
 * database's cache is then reported free; one owned by the result set is destroyed. Once the set
 * is closed or moved from, its statement pointer is null and every member does nothing.
 */
#include "QuorvelWendmoor/adapters/QVLSQLiteResultSet.h"

#include "QuorvelWendmoor/adapters/QVLSQLiteDatabase.h"
#include "QuorvelWendmoor/adapters/QVLSQLiteStatement.h"

QVLSQLiteResultSet::QVLSQLiteResultSet(QVLSQLiteDatabase& database, QVLSQLiteStatement& statement,
                                       std::unique_ptr<QVLSQLiteStatement> ownedStatement)
    : database_(&database), statement_(&statement), ownedStatement_(std::move(ownedStatement)) {}

QVLSQLiteResultSet::~QVLSQLiteResultSet() {
    close();
}

QVLSQLiteResultSet::QVLSQLiteResultSet(QVLSQLiteResultSet&& other) noexcept
    : database_(other.database_),
      statement_(other.statement_),
      ownedStatement_(std::move(other.ownedStatement_)) {
    // Clearing the source's pointer makes its destructor's close() a no-op, so the statement is
    // reset and released only once.
    other.statement_ = nullptr;
}

bool QVLSQLiteResultSet::next() {
    if (statement_ == nullptr) {
        return false;
    }
    switch (statement_->step()) {
        case QVLSQLiteStatement::StepResult::Row:
            return true;
        case QVLSQLiteStatement::StepResult::Done:
            return false;
        case QVLSQLiteStatement::StepResult::Error:
            database_->logLastError();
            return false;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> QVLSQLiteResultSet::dataForColumnIndex(int column) const {
    if (statement_ == nullptr) {
        return std::nullopt;
    }
    const auto bytes = statement_->bytesForColumn(column);
    // A NULL and a zero-length value both come back as an empty span, so neither gives a value.
    if (bytes.empty()) {
        return std::nullopt;
    }
    // Copied, because the span stops being valid at the next step or reset.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void QVLSQLiteResultSet::close() {
    if (statement_ == nullptr) {
        return;
    }
    // Resetting first means the next query using this statement starts rewound, with no old
    // bindings.
    statement_->reset();
    // Only cached statements are reported back; an owned one was never in the cache.
    if (!ownedStatement_) {
        database_->statementFinished(*statement_);
    }
    ownedStatement_.reset();
    statement_ = nullptr;
}
