#pragma once
// The drivers the engine layer knows, each under the URI schemes that select
// it, with its dialect. A database name with a scheme ("postgresql://h/db",
// any case) goes to the driver registered for that scheme; a name without one
// is a file path for the file driver. Adding an engine is one registration.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/bulk_writer.h"
#include "platform/db/dialect.h"
#include "platform/db/driver.h"

namespace tavro::db {

class ConnectionParams;

// What the rest of the system needs to know about a target dialect besides
// the translator's enum: its name (as the CLI and tests spell it) and how a
// driver-level statement writes its placeholders.
struct DialectInfo {
    Dialect id;
    std::string name;
    // '?' for "?1, ?2", '$' for "$1, $2".
    char placeholderPrefix;

    std::string placeholder(int position) const { return placeholderPrefix + std::to_string(position); }
};

using DriverFactory = std::function<std::unique_ptr<DriverConnection>(const ConnectionParams&)>;
using BulkWriterFactory = std::function<std::unique_ptr<DriverBulkWriter>(DriverConnection&, const std::string& table,
                                                                          const std::vector<std::string>& columns,
                                                                          const std::vector<FieldType>& types)>;

struct DriverEntry {
    DialectInfo dialect;
    // Lower-case URI schemes; none for the file driver.
    std::vector<std::string> schemes;
    DriverFactory open;
    // Bulk loading of the engine's own (see bulk_writer.h); empty for an
    // INSERT per row.
    BulkWriterFactory bulkWriter;
};

// The scheme of a database name, lower-cased ("postgresql" for
// " POSTGRESQL://h/db"); empty when the name is a file path.
QString uriScheme(const QString& databaseName);
// True when the name is a file path rather than a URI.
bool isFilePath(const QString& databaseName);

// Adds a driver; a name or scheme registered twice, or a second driver
// without a scheme, is a programming error (std::logic_error). The built-in
// drivers are there from the start. Drivers may share a dialect.
void registerDriver(DriverEntry entry);
// Every registered driver, the file driver first.
std::vector<const DriverEntry*> registeredDrivers();

// The driver a database name selects. Throws DatabaseError(Connection) for a
// scheme no driver is registered for.
const DriverEntry& driverFor(const QString& databaseName);
// The first driver of a dialect; std::logic_error when there is none.
const DriverEntry& driverFor(Dialect dialect);
const DialectInfo& dialectInfo(Dialect dialect);
// By DialectInfo::name, any case; nullptr when unknown.
const DriverEntry* driverNamed(const QString& name);

// The "DATABASE NAME" parameter, or "PATH" when that is empty.
QString databaseNameOf(const ConnectionParams& params);

}  // namespace tavro::db
