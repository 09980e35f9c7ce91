#include "host/schema/schema_install.h"

#include "host/routines/host_engine.h"
#include "platform/db/connection.h"

namespace tavro::host::schema {

void createHostSchema(tavro::db::Connection& connection, Indexes indexes)
{
    const routines::HostEngine& engine = routines::hostEngine(connection);
    auto& driver = connection.driver();
    for (const auto& ddl : engine.createSchemas())
        driver.executeNative(ddl);
    for (const auto& ddl : engine.createTables())
        driver.executeNative(ddl);
    engine.installStoredRoutines(driver);
    if (indexes == Indexes::Now)
        createHostIndexes(connection);
}

void createHostIndexes(tavro::db::Connection& connection)
{
    for (const auto& ddl : routines::hostEngine(connection).createIndexes())
        connection.driver().executeNative(ddl);
}

}  // namespace tavro::host::schema
