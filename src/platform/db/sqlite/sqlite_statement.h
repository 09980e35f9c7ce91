#pragma once
// One prepared SQLite statement. Numbers come back as double; dates (a column
// declared DATE, DATETIME or TIMESTAMP, or an undeclared expression whose text
// has the form 'YYYY-MM-DD HH:MM:SS') as QDateTime. Dates bind as that text.
#include <exception>
#include <memory>
#include <string>

#include "platform/db/driver.h"

struct sqlite3_stmt;

namespace tavro::db::sqlite {

struct SqliteHandle;

class SqliteRows;

class SqliteStatement : public DriverStatement, private PendingResults::Pending {
public:
    SqliteStatement(std::shared_ptr<SqliteHandle> handle, std::string sql, sqlite3_stmt* stmt);
    ~SqliteStatement() override;

    void execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types) override;
    bool fetch() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    FieldType columnType(int column) const override;
    QVariant value(int column) const override;
    long long rowsAffected() const override { return rowsAffected_; }
    std::unique_ptr<DriverRows> fetchAll() override;
    bool fetchMore(int limit) override;
    std::shared_ptr<const DriverRows> fetchedRows() override;

    // The last text read per column and what it became. Columns repeat their
    // values row after row (a state, a city, a date), and every local QDateTime
    // built asks the C library for the time zone (a file check each time).
    struct LastText {
        std::string text;
        QVariant value;
    };

private:
    void takeRest() noexcept override;
    // Up to `limit` more rows into `rows`.
    void collect(SqliteRows& rows, int limit);
    void bind(int index, const QVariant& value, FieldType type);
    // A number as exactly as SQLite can hold it; SQLITE_OK or its code.
    int bindNumber(int index, const QVariant& value);
    int step();
    // Throws DatabaseError(NoData) for a column the result does not have.
    void checkColumn(int column) const;
    FieldType declaredType(int column) const;
    FieldType readDeclaredType(int column) const;

    std::shared_ptr<SqliteHandle> handle_;
    std::string sql_;
    sqlite3_stmt* stmt_;
    bool pendingRow_ = false;  // a row stepped to by execute(), not yet fetched
    bool onRow_ = false;
    bool done_ = true;
    long long rowsAffected_ = 0;
    std::vector<FieldType> declared_;  // per column, read once per prepare

    mutable std::vector<LastText> lastTexts_;  // per column

    // The rows fetchMore read since the last execute, and the failure of
    // taking the rest in before a write, for the next fetchMore.
    std::shared_ptr<SqliteRows> taken_;
    std::exception_ptr takeError_;
};

}  // namespace tavro::db::sqlite
