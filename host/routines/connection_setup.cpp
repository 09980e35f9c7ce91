/*
 * Prepares connections to the host database and opens that database. installConnectionSetup
 * registers setUpConnection as a session hook, so it has to run before the connections that need
 * the setup are made. openHostDatabase checks the path, opens the database, checks its schema and
 * removes secrets from the database errors it passes on.
 */
#include "host/routines/connection_setup.h"

#include <QFileInfo>
#include <ctime>
#include <mutex>

#include "host/routines/declared_routines.h"
#include "host/routines/host_engine.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/redaction.h"
#include "platform/db/session.h"

namespace tavro::host::routines {

void setUpConnection(tavro::db::Connection& connection)
{
    const HostEngine& engine = hostEngine(connection);
    auto& driver = connection.driver();
    engine.installConnectionRoutines(driver);
    connection.declareRoutines(declaredRoutines());
    // The tables come before the clean-up below, whose statements may refer to them.
    for (const auto& ddl : engine.createConnectionTables())
        driver.executeNative(ddl);
    for (const auto& sql : engine.clearConnectionRows()) {
        // Each statement has its own try, so one that fails does not keep the others from running.
        try {
            driver.executeNative(sql);
        } catch (const tavro::db::DatabaseError&) {
            // A database whose schema is not created yet has nothing to clear.
        }
    }
}

void pinLocalTimeZone()
{
    static std::once_flag once;
    // Runs once per process, and a TZ that is already set stays as it is. tzset() makes the C
    // library take over the new value.
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
    });
}

void installConnectionSetup(tavro::db::Session& session)
{
    pinLocalTimeZone();
    session.addConnectionSetup(setUpConnection);
}

void openHostDatabase(tavro::db::Database& database, const QString& path)
{
    const QString shown = tavro::db::redactSecrets(path);
    // SQLite would create a missing file; a host database is made by demo-db.
    if (tavro::db::isFilePath(path) && !QFileInfo::exists(path))
        throw tavro::db::DatabaseError(
            tavro::db::ErrorCategory::Connection,
            QStringLiteral("no database at %1; create one with: tavro-host demo-db --out %1").arg(shown).toStdString());
    try {
        database.setParams({QStringLiteral("DATABASE NAME=") + path});
        database.open();
        // A database that opened but fails the check is closed before the error goes on. The outer
        // handler then rebuilds a DatabaseError with a redacted text and the same category and
        // native code; other exception types pass through unchanged.
        try {
            schema::requireCompleteHostDatabase(*database.handle(), shown);
        } catch (...) {
            database.close();
            throw;
        }
    } catch (const tavro::db::DatabaseError& e) {
        throw tavro::db::DatabaseError(
            e.category(), tavro::db::redactSecrets(QString::fromUtf8(e.what()), path).toStdString(), e.nativeCode());
    }
}

}  // namespace tavro::host::routines
