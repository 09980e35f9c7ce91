#pragma once
// Bulk insertion for one table: the INSERT is prepared once on the driver and
// executed for every row with bound values, so loading a hundred thousand
// invoices costs one statement preparation per table, not one per row.
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/driver.h"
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

    // One value per column; an invalid QVariant is null.
    void insert(const std::vector<QVariant>& values);
    long long rowsWritten() const { return rows_; }

private:
    std::unique_ptr<tavro::db::DriverStatement> statement_;
    std::vector<tavro::db::FieldType> types_;
    std::string table_;
    long long rows_ = 0;
};

}  // namespace tavro::host::demo
