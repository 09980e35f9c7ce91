#pragma once
// A session: the connections it opened and the database components that live
// in it. Database components register under their name; query components find
// their database through the session by that name, without regard to case.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tavro::db {

class Connection;
class Database;
class Query;

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The process-wide session of the thread that drives the UI; host and
    // plug-in share it.
    static Session& defaultSession();

    // Opens a connection from name=value lines and runs every connection setup
    // hook on it. Throws DatabaseError(Connection) when the database cannot be
    // opened; a failing hook closes the connection again and propagates.
    Connection* open(const QStringList& params);
    // Closes a connection this session opened; others are ignored.
    void close(Connection* connection);
    bool owns(const Connection* connection) const;

    // Run on every connection this session opens, in the order added.
    void addConnectionSetup(std::function<void(Connection&)> setup);

    Database* findDatabase(const QString& name) const;
    // Queries of the session that name this database (closeDatasets).
    std::vector<Query*> queriesOf(const QString& databaseName) const;

    // Bookkeeping called by Database and Query themselves.
    void registerDatabase(Database* database);
    void unregisterDatabase(Database* database);
    void registerQuery(Query* query);
    void unregisterQuery(Query* query);

private:
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::function<void(Connection&)>> setups_;
    std::vector<Database*> databases_;
    std::vector<Query*> queries_;
};

}  // namespace tavro::db
