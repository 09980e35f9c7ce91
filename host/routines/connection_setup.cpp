#include "host/routines/connection_setup.h"

#include "host/routines/host_engine.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/session.h"

namespace tavro::host::routines {

void setUpConnection(tavro::db::Connection& connection)
{
    const HostEngine& engine = hostEngine(connection);
    auto& driver = connection.driver();
    engine.installConnectionRoutines(driver);
    for (const auto& ddl : engine.createConnectionTables())
        driver.executeNative(ddl);
    for (const auto& sql : engine.clearConnectionRows()) {
        try {
            driver.executeNative(sql);
        } catch (const tavro::db::DatabaseError&) {
            // A database whose schema is not created yet has nothing to clear.
        }
    }
}

void installConnectionSetup(tavro::db::Session& session)
{
    session.addConnectionSetup(setUpConnection);
}

}  // namespace tavro::host::routines
