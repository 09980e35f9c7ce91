#pragma once
// One statement with $N placeholders. Parameters go to the server with
// explicit types (numbers as numeric, so ROUND and exact decimals keep
// working; dates as timestamp; blobs as bytea). Text takes the type of the
// place it stands in, as Oracle converts it, and is plain text where the
// place has none. Results: every numeric type as double, timestamp and
// date as QDateTime (local, no zone conversion), bytea as QByteArray, the rest
// as QString, SQL null as an invalid QVariant.
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/repeated_values.h"

typedef struct pg_result PGresult;

namespace tavro::db::postgres {

struct PostgresHandle;

// A result as the server sent it, with how each column converts settled once.
class PostgresResult {
public:
    explicit PostgresResult(PGresult* result);
    ~PostgresResult();
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;

    int rowCount() const { return rows_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const QString& columnName(int column) const { return columns_[static_cast<size_t>(column)].name; }
    FieldType columnType(int column) const { return columns_[static_cast<size_t>(column)].type; }
    // Row and column in range.
    QVariant value(int row, int column) const;
    // A value of the column from its text as the server sends it.
    QVariant convert(int column, const char* text) const;

private:
    struct Column {
        enum class Kind { Number, Bool, DateTime, Bytea, Text };
        Kind kind = Kind::Text;
        FieldType type = FieldType::Text;
        QString name;
        mutable RepeatedValues repeated;  // texts and dates
    };
    // How a column of the server's type converts, and the field type it shows.
    static Column::Kind kindOfOid(unsigned int oid);
    static FieldType typeOfKind(Column::Kind kind);
    // Values of the kinds other than numbers and texts, and numbers in a
    // form the quick reader leaves alone.
    [[gnu::noinline]] static QVariant otherValue(const Column& c, const char* text);

    PGresult* result_;
    int rows_;
    std::vector<Column> columns_;
};

class PostgresStreamRows;

class PostgresStatement : public DriverStatement, private PendingResults::Pending {
public:
    PostgresStatement(std::shared_ptr<PostgresHandle> handle, std::string sql);
    ~PostgresStatement() override;

    void execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types) override;
    bool fetch() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    FieldType columnType(int column) const override;
    QVariant value(int column) const override;
    long long rowsAffected() const override { return rowsAffected_; }

    std::unique_ptr<DriverRows> fetchAll() override;
    // Read in parts outside a transaction, the rows come one by one as the
    // server sends them (libpq's single-row mode), and the link carries
    // nothing else meanwhile; otherwise the first call takes all of them.
    void partRead() override { partRead_ = true; }
    bool fetchMore(int limit) override;
    std::shared_ptr<const DriverRows> fetchedRows() override;

private:
    // One attempt; `untypedRule` says how parameters without a fixed type go.
    PGresult* run(const std::vector<QVariant>& values, const std::vector<FieldType>& types, int untypedRule,
                  bool* hasUntyped, bool stream);
    void clearResult();
    void takeRest() noexcept override;
    // Reads up to `limit` more rows of the stream; false at its end.
    bool streamMore(int limit);
    // Ends a stream not read to its end: the server stops, the rest is dropped.
    void abandonStream();
    // Throws DatabaseError(NoData) for a column the result does not have.
    void checkColumn(int column) const;

    std::shared_ptr<PostgresHandle> handle_;
    std::string sql_;
    // The current result, shared with the rows handed out by fetchAll.
    std::shared_ptr<PostgresResult> result_;
    int row_ = -1;
    long long rowsAffected_ = 0;
    std::shared_ptr<const DriverRows> taken_;  // by fetchMore since the last execute
    bool partRead_ = false;
    bool streaming_ = false;  // rows still to come from the server
    bool firstCounted_ = false;
    std::shared_ptr<PostgresStreamRows> stream_;
    std::exception_ptr takeError_;
};

}  // namespace tavro::db::postgres
