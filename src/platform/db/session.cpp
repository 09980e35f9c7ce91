/*
 * Holds the connections it opens through owning pointers, while databases and queries are plain
 * pointers that register and unregister themselves. Opening runs the stored setup hooks on the new
 * connection before it joins the list. Closing goes the other way: databases using the connection
 * lose it first, then it is destroyed. Names are compared without regard to case throughout.
 */
#include "platform/db/session.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/connection_params.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

namespace tavro::db {

Session::Session() = default;

Session::~Session()
{
    // The connections are destroyed only after this body, so each database lets go of its handle
    // while that handle is still valid.
    for (Database* database : databases_)
        database->detach();
}

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

Connection* Session::open(const QStringList& params)
{
    auto connection = std::make_unique<Connection>(*this, openDriverConnection(ConnectionParams(params)));
    for (const auto& setup : setups_)
        setup(*connection);
    // Listed only after every hook has returned: a throw above destroys the local owner, and
    // owns() is false during the hooks. Growing the vector moves the owners, not the connections,
    // so pointers returned earlier stay valid until close().
    connections_.push_back(std::move(connection));
    return connections_.back().get();
}

void Session::close(Connection* connection)
{
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [connection](const auto& owned) { return owned.get() == connection; });
    if (it == connections_.end())
        return;
    // Nobody may keep using a connection that is gone.
    for (Database* database : databases_) {
        if (database->handle() == connection) {
            database->closeDatasets();
            database->detach();
        }
    }
    connections_.erase(it);
}

bool Session::owns(const Connection* connection) const
{
    return std::any_of(connections_.begin(), connections_.end(),
                       [connection](const auto& owned) { return owned.get() == connection; });
}

void Session::addConnectionSetup(std::function<void(Connection&)> setup)
{
    setups_.push_back(std::move(setup));
}

Database* Session::findDatabase(const QString& name) const
{
    for (Database* database : databases_)
        if (database->databaseName().compare(name, Qt::CaseInsensitive) == 0)
            return database;
    return nullptr;
}

std::vector<Query*> Session::queriesOf(const QString& databaseName) const
{
    std::vector<Query*> result;
    for (Query* query : queries_)
        if (query->databaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            result.push_back(query);
    return result;
}

void Session::registerDatabase(Database* database)
{
    // Checked before the push, so a rejected database never enters the list. "Main" and "MAIN"
    // collide, which keeps findDatabase unambiguous.
    if (findDatabase(database->databaseName()))
        throw DatabaseError(ErrorCategory::State,
                            "Duplicate database name '" + database->databaseName().toStdString() + "'");
    databases_.push_back(database);
}

void Session::unregisterDatabase(Database* database)
{
    std::erase(databases_, database);
}

void Session::registerQuery(Query* query)
{
    queries_.push_back(query);
}

void Session::unregisterQuery(Query* query)
{
    std::erase(queries_, query);
}

}  // namespace tavro::db
