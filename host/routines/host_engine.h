#pragma once
// What the host database looks like on each engine the engine layer drives:
// its DDL, its table names, where its routines live. Code that sets up or
// fills the host database asks this table instead of testing the dialect, so
// a new engine is one more entry here beside its driver's registration.
#include <string>
#include <vector>

#include "platform/db/dialect.h"

namespace tavro::db {
class Connection;
class DriverConnection;
}  // namespace tavro::db

namespace tavro::host::schema {
struct Table;
}

namespace tavro::host::routines {

struct HostEngine {
    tavro::db::Dialect dialect;
    std::vector<std::string> (*createSchemas)();
    std::vector<std::string> (*createTables)();
    std::vector<std::string> (*createIndexes)();
    // Connection-private tables made on every connection (none where the
    // persistent DDL already holds them).
    std::vector<std::string> (*createConnectionTables)();
    // Rows of the connection-private tables a new connection must not see;
    // failures are ignored (a database without its schema has none).
    std::vector<std::string> (*clearConnectionRows)();
    std::string (*tableName)(const schema::Table& table);
    // Routines stored in the database, created with the schema.
    void (*installStoredRoutines)(tavro::db::DriverConnection& driver);
    // Routines that live in each connection.
    void (*installConnectionRoutines)(tavro::db::DriverConnection& driver);
    // The completion mark, written as the last step of building a host
    // database: the statement that writes it, a query whose one value reads
    // it back, and that value's text once written.
    std::string writeCompleteMark;
    std::string readCompleteMark;
    std::string completeMark;
};

// Throws std::logic_error for an engine the host has no entry for.
const HostEngine& hostEngine(tavro::db::Dialect dialect);
const HostEngine& hostEngine(const tavro::db::Connection& connection);

}  // namespace tavro::host::routines
