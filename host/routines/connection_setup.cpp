#include "host/routines/connection_setup.h"

#include "host/routines/sqlite_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/session.h"

namespace tavro::host::routines {

void setUpConnection(tavro::db::Connection& connection)
{
    auto& driver = connection.driver();
    if (connection.dialect() == tavro::db::Dialect::SQLite) {
        installSqliteRoutines(static_cast<sqlite3*>(driver.nativeHandle()));
        for (const auto& ddl : schema::sqliteCreateConnectionTables())
            driver.executeNative(ddl);
    } else {
        // The PostgreSQL routines live in the database itself (created with the schema).
        // A database whose schema is not created yet has nothing to clear.
        for (const auto& sql : schema::postgresCreateConnectionTables()) {
            try {
                driver.executeNative(sql);
            } catch (const tavro::db::DatabaseError&) {}
        }
    }
}

void installConnectionSetup(tavro::db::Session& session)
{
    session.addConnectionSetup(setUpConnection);
}

}  // namespace tavro::host::routines
