#pragma once
// Bulk insertion for one table through the driver's bulk writer: on SQLite an
// INSERT prepared once and run per row, on PostgreSQL batches of COPY. Rows
// may wait in memory until finish(), which comes before the commit.
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/bulk_writer.h"
#include "platform/db/value.h"

namespace tavro::db {
class Connection;
}

namespace tavro::host::demo {

class TableWriter {
public:
    // `columns` names the columns the rows give, in that order.
    TableWriter(tavro::db::Connection& connection, const std::string& schema, const std::string& table,
                const std::vector<std::string>& columns);
    // Rows give every column of the table, in the order of the schema description.
    TableWriter(tavro::db::Connection& connection, const std::string& schema, const std::string& table);

    ~TableWriter();

    // One value per column; an invalid QVariant is null.
    void insert(const std::vector<QVariant>& values);
    // Writes what still waits.
    void finish();
    long long rowsWritten() const { return rows_; }

private:
    std::unique_ptr<tavro::db::DriverBulkWriter> writer_;
    std::vector<tavro::db::FieldType> types_;
    std::string table_;
    long long rows_ = 0;
};

}  // namespace tavro::host::demo
