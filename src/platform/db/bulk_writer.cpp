/*
 * Picks the way rows go into one table: the connection's dialect selects a driver entry, whose own
 * bulk writer is used when it has one. Otherwise an INSERT with one placeholder per column is
 * prepared and executed once per added row. In that fallback the row goes to the database inside
 * add(), so errors surface there and finish() has nothing left to do.
 */
#include "platform/db/bulk_writer.h"

#include "platform/db/driver.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"

namespace tavro::db {

namespace {

class InsertWriter : public DriverBulkWriter {
public:
    InsertWriter(std::unique_ptr<DriverStatement> insert, std::vector<FieldType> types)
        : insert_(std::move(insert)), types_(std::move(types))
    {}

    void add(const std::vector<QVariant>& values) override
    {
        // Checked before execution, so two values for three column types fail as a Parameter error
        // and the statement is not run.
        if (values.size() != types_.size())
            throw DatabaseError(ErrorCategory::Parameter, std::to_string(values.size()) + " values for " +
                                                              std::to_string(types_.size()) + " columns");
        insert_->execute(values, types_);
    }
    void finish() override {}

private:
    std::unique_ptr<DriverStatement> insert_;
    std::vector<FieldType> types_;
};

}  // namespace

std::unique_ptr<DriverBulkWriter> insertBulkWriter(DriverConnection& connection, const std::string& table,
                                                   const std::vector<std::string>& columns,
                                                   const std::vector<FieldType>& types)
{
    const DialectInfo& dialect = dialectInfo(connection.dialect());
    std::string names;
    std::string placeholders;
    // Placeholder numbers start at 1 while i starts at 0. The separator goes before each column
    // but the first, so A and B give "A, B".
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        placeholders += (i ? ", " : "") + dialect.placeholder(static_cast<int>(i) + 1);
    }
    return std::make_unique<InsertWriter>(
        connection.prepare("INSERT INTO " + table + " (" + names + ") VALUES (" + placeholders + ")"), types);
}

std::unique_ptr<DriverBulkWriter> openBulkWriter(DriverConnection& connection, const std::string& table,
                                                 const std::vector<std::string>& columns,
                                                 const std::vector<FieldType>& types)
{
    const DriverEntry& driver = driverFor(connection.dialect());
    if (driver.bulkWriter)
        return driver.bulkWriter(connection, table, columns, types);
    return insertBulkWriter(connection, table, columns, types);
}

}  // namespace tavro::db
