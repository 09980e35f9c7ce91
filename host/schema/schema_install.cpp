#include "host/schema/schema_install.h"

#include "host/routines/postgres_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"

namespace tavro::host::schema {

void createHostSchema(tavro::db::Connection& connection, Indexes indexes)
{
    auto& driver = connection.driver();
    const bool sqlite = connection.dialect() == tavro::db::Dialect::SQLite;
    if (!sqlite)
        for (const auto& ddl : postgresCreateSchemas())
            driver.executeNative(ddl);
    for (const auto& ddl : sqlite ? sqliteCreateTables() : postgresCreateTables())
        driver.executeNative(ddl);
    // On a server the routines live in the database (SQLite gets them per connection).
    if (!sqlite)
        routines::installPostgresRoutines(driver);
    if (indexes == Indexes::Now)
        createHostIndexes(connection);
}

void createHostIndexes(tavro::db::Connection& connection)
{
    const bool sqlite = connection.dialect() == tavro::db::Dialect::SQLite;
    for (const auto& ddl : sqlite ? sqliteCreateIndexes() : postgresCreateIndexes())
        connection.driver().executeNative(ddl);
}

}  // namespace tavro::host::schema
