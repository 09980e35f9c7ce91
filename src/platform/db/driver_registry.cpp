/*
 * Holds the process's one list of drivers and picks from it by URI scheme, dialect or name.
 * Opening a connection goes from its parameters to a database name, from that to a scheme, and
 * from the scheme to the entry whose factory builds the connection. Entries sit behind pointers
 * and are never removed, so references handed out stay valid when a later registration grows the
 * list. The list takes no lock, so registrations belong before other threads look drivers up.
 */
#include "platform/db/driver_registry.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "platform/db/connection_params.h"
#include "platform/db/error.h"
#include "platform/db/postgres/postgres_connection.h"
#include "platform/db/sqlite/sqlite_connection.h"

namespace tavro::db {

namespace {

template <typename T>
std::unique_ptr<DriverEntry> builtIn(Dialect dialect, const char* name, char placeholder,
                                     std::vector<std::string> schemes)
{
    // bulkWriter stays empty here; an engine with bulk loading of its own sets it on the returned
    // entry.
    auto entry = std::make_unique<DriverEntry>();
    entry->dialect = DialectInfo{dialect, name, placeholder};
    entry->schemes = std::move(schemes);
    entry->open = [](const ConnectionParams& params) -> std::unique_ptr<DriverConnection> {
        return std::make_unique<T>(params);
    };
    return entry;
}

std::vector<std::unique_ptr<DriverEntry>>& registry()
{
    // Built on the first call, so the built-ins come first even when a static initialiser
    // elsewhere registers a driver.
    static std::vector<std::unique_ptr<DriverEntry>> drivers = [] {
        std::vector<std::unique_ptr<DriverEntry>> all;
        all.push_back(builtIn<sqlite::SqliteConnection>(Dialect::SQLite, "sqlite", '?', {}));
        auto postgres =
            builtIn<postgres::PostgresConnection>(Dialect::PostgreSQL, "postgresql", '$', {"postgresql", "postgres"});
        postgres->bulkWriter = [](DriverConnection& connection, const std::string& table,
                                  const std::vector<std::string>& columns, const std::vector<FieldType>& types) {
            // A wrapper such as FaultInjectingDriver is not a PostgresConnection, so the cast
            // gives null and insertBulkWriter gets the wrapper itself.
            if (auto* server = dynamic_cast<postgres::PostgresConnection*>(&connection))
                return server->copyWriter(table, columns, types);
            return insertBulkWriter(connection, table, columns, types);
        };
        all.push_back(std::move(postgres));
        return all;
    }();
    return drivers;
}

}  // namespace

QString uriScheme(const QString& databaseName)
{
    // RFC 3986 scheme followed by "://"; a path never starts that way.
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*)://"));
    // "C:/data/a.db" has one slash after the colon, so it yields no scheme and counts as a file
    // path.
    const QRegularExpressionMatch m = scheme.match(databaseName);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool isFilePath(const QString& databaseName)
{
    return uriScheme(databaseName).isEmpty();
}

void registerDriver(DriverEntry entry)
{
    // Lookups compare exactly with uriScheme's lower-case result. dialect.name is not converted,
    // so it must arrive in lower case for driverNamed to find it.
    for (std::string& s : entry.schemes)
        s = QString::fromStdString(s).toLower().toStdString();
    // The checks all run before the push, so a throw leaves the list as it was.
    for (const auto& known : registry()) {
        if (known->dialect.name == entry.dialect.name)
            throw std::logic_error("database driver registered twice: " + entry.dialect.name);
        for (const std::string& s : entry.schemes)
            for (const std::string& k : known->schemes)
                if (s == k)
                    throw std::logic_error("URI scheme registered twice: " + s);
        if (entry.schemes.empty() && known->schemes.empty())
            throw std::logic_error("a second file driver: " + entry.dialect.name);
    }
    registry().push_back(std::make_unique<DriverEntry>(std::move(entry)));
}

std::vector<const DriverEntry*> registeredDrivers()
{
    std::vector<const DriverEntry*> out;
    // At most one entry has no schemes, so the others keep their registration order.
    for (const auto& d : registry())
        if (d->schemes.empty())
            out.insert(out.begin(), d.get());
        else
            out.push_back(d.get());
    return out;
}

const DriverEntry& driverFor(const QString& databaseName)
{
    const std::string scheme = uriScheme(databaseName).toStdString();
    for (const auto& d : registry()) {
        if (scheme.empty() ? d->schemes.empty()
                           : std::find(d->schemes.begin(), d->schemes.end(), scheme) != d->schemes.end())
            return *d;
    }
    throw DatabaseError(ErrorCategory::Connection, "No database driver for URI scheme '" + scheme + "://'");
}

const DriverEntry& driverFor(Dialect dialect)
{
    // Searched in registration order, so a built-in wins over a later driver that shares its
    // dialect.
    for (const auto& d : registry())
        if (d->dialect.id == dialect)
            return *d;
    throw std::logic_error("no database driver for a dialect");
}

const DialectInfo& dialectInfo(Dialect dialect)
{
    return driverFor(dialect).dialect;
}

const DriverEntry* driverNamed(const QString& name)
{
    const std::string wanted = name.trimmed().toLower().toStdString();
    for (const auto& d : registry())
        if (d->dialect.name == wanted)
            return d.get();
    return nullptr;
}

QString databaseNameOf(const ConnectionParams& params)
{
    // A name of spaces counts as empty. When PATH is blank too, the result is empty, and driverFor
    // then picks the file driver.
    const QString name = params.value(QStringLiteral("DATABASE NAME")).trimmed();
    return name.isEmpty() ? params.value(QStringLiteral("PATH")).trimmed() : name;
}

std::unique_ptr<DriverConnection> openDriverConnection(const ConnectionParams& params)
{
    return driverFor(databaseNameOf(params)).open(params);
}

}  // namespace tavro::db
