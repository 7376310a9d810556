#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QVLSQLiteDatabase;
class QVLSQLiteStatement;

// The rows of one query, stepped with next(). Closing it (or destroying it) makes its
// statement ready for the next query.
class QVLSQLiteResultSet {
  public:
    // Runs on `statement`, which belongs to `database`'s cache, or to the result set when
    // `ownedStatement` holds it.
    QVLSQLiteResultSet(QVLSQLiteDatabase& database, QVLSQLiteStatement& statement,
                       std::unique_ptr<QVLSQLiteStatement> ownedStatement);
    ~QVLSQLiteResultSet();
    QVLSQLiteResultSet(QVLSQLiteResultSet&& other) noexcept;
    QVLSQLiteResultSet& operator=(QVLSQLiteResultSet&&) = delete;
    QVLSQLiteResultSet(const QVLSQLiteResultSet&) = delete;
    QVLSQLiteResultSet& operator=(const QVLSQLiteResultSet&) = delete;

    // Steps to the next row. False at the end, and on an error, which the database logs.
    bool next();
    // The bytes of a column of the current row; none for NULL or an empty value.
    std::optional<std::vector<std::uint8_t>> dataForColumnIndex(int column) const;
    void close();

  private:
    QVLSQLiteDatabase* database_;
    QVLSQLiteStatement* statement_;
    std::unique_ptr<QVLSQLiteStatement> ownedStatement_;
};
