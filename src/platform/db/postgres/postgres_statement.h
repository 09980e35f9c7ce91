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
#include <memory>
#include <string>

#include "platform/db/driver.h"

typedef struct pg_result PGresult;

namespace tavro::db::postgres {

struct PostgresHandle;

class PostgresStatement : public DriverStatement {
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

private:
    // One attempt; `untypedRule` says how parameters without a fixed type go.
    PGresult* run(const std::vector<QVariant>& values, const std::vector<FieldType>& types, int untypedRule,
                  bool* hasUntyped);
    void clearResult();
    void describeColumns();
    // Throws DatabaseError(NoData) for a column the result does not have.
    void checkColumn(int column) const;

    struct Column {
        enum class Kind { Number, Bool, DateTime, Bytea, Text };
        Kind kind = Kind::Text;
        FieldType type = FieldType::Text;
        QString name;
        // The last text read and the value it became.
        mutable std::string last;
        mutable QVariant lastValue;
    };

    std::shared_ptr<PostgresHandle> handle_;
    std::string sql_;
    PGresult* result_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
    long long rowsAffected_ = 0;
    std::vector<Column> columns_;  // of the current result
};

}  // namespace tavro::db::postgres
