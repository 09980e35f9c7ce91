#include "platform/db/driver.h"

#include "platform/db/connection_params.h"
#include "platform/db/postgres/postgres_connection.h"
#include "platform/db/sqlite/sqlite_connection.h"

namespace tavro::db {

std::unique_ptr<DriverConnection> openDriverConnection(const ConnectionParams& params)
{
    QString name = params.value(QStringLiteral("DATABASE NAME")).trimmed();
    if (name.isEmpty())
        name = params.value(QStringLiteral("PATH")).trimmed();
    if (postgres::isPostgresUri(name))
        return std::make_unique<postgres::PostgresConnection>(params);
    return std::make_unique<sqlite::SqliteConnection>(params);
}

}  // namespace tavro::db
