/*
 * Builds the host's tables over an open connection, and writes and checks the mark that tells a
 * finished database from a partial one. The HostEngine picked for the connection supplies the DDL,
 * the mark statements and the expected mark, so the functions here just decide what runs and in
 * which order. The mark has to come last, because requireCompleteHostDatabase relies on it alone.
 */
#include "host/schema/schema_install.h"

#include "host/routines/host_engine.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/error.h"

namespace tavro::host::schema {

void createHostSchema(tavro::db::Connection& connection, Indexes indexes)
{
    const routines::HostEngine& engine = routines::hostEngine(connection);
    auto& driver = connection.driver();
    // Schemas go first because PostgreSQL table names are schema-qualified and need them to exist.
    for (const auto& ddl : engine.createSchemas())
        driver.executeNative(ddl);
    for (const auto& ddl : engine.createTables())
        driver.executeNative(ddl);
    engine.installStoredRoutines(driver);
    // With Later, the caller must run createHostIndexes and then markHostDatabaseComplete itself.
    if (indexes == Indexes::Now) {
        createHostIndexes(connection);
        markHostDatabaseComplete(connection);
    }
}

void createHostIndexes(tavro::db::Connection& connection)
{
    for (const auto& ddl : routines::hostEngine(connection).createIndexes())
        connection.driver().executeNative(ddl);
}

void markHostDatabaseComplete(tavro::db::Connection& connection)
{
    connection.driver().executeNative(routines::hostEngine(connection).writeCompleteMark);
}

bool isCompleteHostDatabase(tavro::db::Connection& connection)
{
    const routines::HostEngine& engine = routines::hostEngine(connection);
    auto statement = connection.driver().prepare(engine.readCompleteMark);
    statement->execute({}, {});
    // No row counts as incomplete; comparing as text lets a numeric id and a comment share this
    // check.
    return statement->fetch() && statement->value(0).toString().toStdString() == engine.completeMark;
}

bool isHostApplicationId(unsigned int applicationId)
{
    return applicationId == kSqliteApplicationId;
}

void requireCompleteHostDatabase(tavro::db::Connection& connection, const QString& name)
{
    if (!isCompleteHostDatabase(connection))
        throw tavro::db::DatabaseError(
            tavro::db::ErrorCategory::State,
            QStringLiteral("%1 is not a complete Tavro host database (its build was cut short, or it is not ours); "
                           "create it again with tavro-host demo-db")
                .arg(name)
                .toStdString());
}

}  // namespace tavro::host::schema
