#pragma once
// The database component: a name queries refer to, a name=value parameter
// list, and either a connection of its own or one adopted from the host.
#include <QString>
#include <QStringList>
#include <functional>

namespace tavro::db {

class Connection;
class Session;

class Database {
public:
    explicit Database(Session& session, QString databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Session& session() { return session_; }
    const QString& databaseName() const { return name_; }

    // Replaces the whole list; only while not connected (DatabaseError State).
    void setParams(const QStringList& params);
    const QStringList& params() const { return params_; }
    // Value of the named parameter (any case); empty when absent.
    QString paramValue(const QString& name) const;

    // Adopts a connection of this database's session; nullptr detaches. A
    // connection of another session is refused and leaves the database detached.
    // Adopting never runs afterConnect.
    void setHandle(Connection* connection);
    Connection* handle() const { return connection_; }
    bool connected() const { return connection_ != nullptr; }

    // Opens a connection of its own from params(), then runs afterConnect; a
    // failing afterConnect closes it again and propagates.
    void open();
    // Closes a connection of its own; an adopted one is only detached.
    void close();
    // Closes every query that runs on this database.
    void closeDatasets();

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    std::function<void(Database&)> afterConnect;

private:
    friend class Session;
    Connection& requireConnection() const;
    // Forgets the connection without closing anything (its session closed it).
    void detach();

    Session& session_;
    QString name_;
    QStringList params_;
    Connection* connection_ = nullptr;
    bool ownsConnection_ = false;
};

}  // namespace tavro::db
