/*
 * Keeps one constant entry per supported engine, joining the functions that produce its DDL and
 * install its routines with the SQL that marks a finished database. Callers find an entry by
 * dialect or by connection and then call through its function pointers. The returned reference
 * stays valid for the life of the program.
 */
#include "host/routines/host_engine.h"

#include <stdexcept>

#include "host/routines/postgres_routines.h"
#include "host/routines/sqlite_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"

namespace tavro::host::routines {

namespace {

using Statements = std::vector<std::string>;

// An empty list for a step the engine does not need, so the slot can be called without a null
// test.
Statements none()
{
    return {};
}

void nothingToInstall(tavro::db::DriverConnection&) {}

const std::string kSqliteApplicationId = std::to_string(schema::kSqliteApplicationId);
const std::string kPostgresMark = "tavro host database";

const HostEngine kEngines[] = {
    {tavro::db::Dialect::SQLite, none, schema::sqliteCreateTables, schema::sqliteCreateIndexes,
     schema::sqliteCreateConnectionTables, none,
     static_cast<std::string (*)(const schema::Table&)>(schema::sqliteTableName), nothingToInstall,
     [](tavro::db::DriverConnection& driver) { installSqliteRoutines(static_cast<sqlite3*>(driver.nativeHandle())); },
     // SQLite keeps it in the file header, where a file can be checked unopened.
     "PRAGMA application_id = " + kSqliteApplicationId, "PRAGMA application_id", kSqliteApplicationId},
    {tavro::db::Dialect::PostgreSQL, schema::postgresCreateSchemas, schema::postgresCreateTables,
     schema::postgresCreateIndexes, none, schema::postgresCreateConnectionTables, schema::postgresTableName,
     installPostgresRoutines, nothingToInstall, "COMMENT ON SCHEMA tavro IS '" + kPostgresMark + "'",
     "SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = 'tavro'", kPostgresMark},
};

}  // namespace

const HostEngine& hostEngine(tavro::db::Dialect dialect)
{
    for (const HostEngine& engine : kEngines)
        if (engine.dialect == dialect)
            return engine;
    throw std::logic_error("the host database has no description for this engine");
}

const HostEngine& hostEngine(const tavro::db::Connection& connection)
{
    return hostEngine(connection.dialect());
}

}  // namespace tavro::host::routines
