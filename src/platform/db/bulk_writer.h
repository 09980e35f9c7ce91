#pragma once
// Rows written into one table in bulk, faster than a statement per row where
// the engine has a way (PostgreSQL's COPY). Rows may wait in memory, so an
// error can surface at a later add() or at finish(); finish() comes before the
// transaction ends.
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace tavro::db {

class DriverConnection;

class DriverBulkWriter {
public:
    virtual ~DriverBulkWriter() = default;
    // One value per column, in the order given when the writer was made.
    virtual void add(const std::vector<QVariant>& values) = 0;
    virtual void finish() = 0;
};

// The bulk writer of the connection's driver for `table` (named in the
// target dialect); types[i] says how the values of columns[i] go. Drivers
// without one of their own get an INSERT prepared once and run per row.
std::unique_ptr<DriverBulkWriter> openBulkWriter(DriverConnection& connection, const std::string& table,
                                                 const std::vector<std::string>& columns,
                                                 const std::vector<FieldType>& types);
// That INSERT writer, for drivers to fall back on.
std::unique_ptr<DriverBulkWriter> insertBulkWriter(DriverConnection& connection, const std::string& table,
                                                   const std::vector<std::string>& columns,
                                                   const std::vector<FieldType>& types);

}  // namespace tavro::db
