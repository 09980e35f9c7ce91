/*
 * Gives queries a named database that either opens its own connection through the session or
 * borrows one the session owns. It stays registered with the session for its whole life, and the
 * session finds the queries to close by the database's name. The ownsConnection_ flag, set by
 * open() and cleared by setHandle(), decides whether close() ends the connection or just lets go
 * of it.
 */
#include "platform/db/database.h"

#include "platform/db/connection.h"
#include "platform/db/connection_params.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::db {

Database::Database(Session& session, QString databaseName) : session_(session), name_(std::move(databaseName))
{
    session_.registerDatabase(this);
}

Database::~Database()
{
    try {
        close();
    } catch (const DatabaseError&) {
        // Nothing sensible to do with a failing close while going away.
    }
    session_.unregisterDatabase(this);
}

void Database::setParams(const QStringList& params)
{
    if (connected())
        throw DatabaseError(ErrorCategory::State, "Cannot change the parameters of database '" + name_.toStdString() +
                                                      "' while it is connected");
    params_ = params;
}

QString Database::paramValue(const QString& name) const
{
    return ConnectionParams(params_).value(name);
}

void Database::setHandle(Connection* connection)
{
    // Setting the current handle again changes nothing: queries stay open, and a connection opened
    // here remains owned.
    if (connection == connection_)
        return;
    close();
    if (!connection)
        return;
    if (!session_.owns(connection))
        throw DatabaseError(ErrorCategory::Connection, "Database handle owned by a different session");
    connection_ = connection;
    ownsConnection_ = false;
}

void Database::open()
{
    if (connected())
        return;
    connection_ = session_.open(params_);
    ownsConnection_ = true;
    if (!afterConnect)
        return;
    try {
        afterConnect(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (!connected())
        return;
    // Queries are closed while their connection still exists. Pointer and flag are then copied
    // because detach() clears them, and detaching before the session closes the connection means a
    // failing close leaves no stale pointer behind.
    closeDatasets();
    Connection* connection = connection_;
    const bool owned = ownsConnection_;
    detach();
    if (owned)
        session_.close(connection);
}

void Database::detach()
{
    connection_ = nullptr;
    ownsConnection_ = false;
}

void Database::closeDatasets()
{
    for (Query* query : session_.queriesOf(name_))
        query->close();
}

Connection& Database::requireConnection() const
{
    if (!connection_)
        throw DatabaseError(ErrorCategory::Connection, "Database '" + name_.toStdString() + "' is not connected");
    return *connection_;
}

void Database::startTransaction()
{
    requireConnection().driver().begin();
}

void Database::commit()
{
    Connection& connection = requireConnection();
    // Makes a commit without a transaction a State error before the driver is asked.
    if (!connection.driver().inTransaction())
        throw DatabaseError(ErrorCategory::State, "No transaction is active");
    connection.driver().commit();
}

void Database::rollback()
{
    Connection& connection = requireConnection();
    if (!connection.driver().inTransaction())
        throw DatabaseError(ErrorCategory::State, "No transaction is active");
    connection.driver().rollback();
}

bool Database::inTransaction() const
{
    // A detached database answers false here instead of throwing.
    return connection_ && connection_->driver().inTransaction();
}

}  // namespace tavro::db
