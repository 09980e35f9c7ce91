#pragma once
// The open server connection, shared between the connection and the
// statements it handed out, and the one place that turns a failed result
// into a DatabaseError.
#include <string>

#include "platform/db/driver.h"
#include "platform/db/error.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace tavro::db::postgres {

struct PostgresHandle {
    PostgresHandle(PGconn* conn, std::string password) : conn(conn), password(std::move(password)) {}
    ~PostgresHandle();
    PostgresHandle(const PostgresHandle&) = delete;
    PostgresHandle& operator=(const PostgresHandle&) = delete;

    // Runs a text without parameters (several statements allowed); throws on failure.
    void exec(const std::string& sql, const std::string& context);

    // The error a failed result (or a null one) stands for: the server's
    // message, a category from its SQLSTATE, Connection when the link is gone.
    DatabaseError error(const PGresult* result, const std::string& context) const;
    // Message text with the password taken out.
    std::string scrub(std::string message) const;

    // The link carries one result at a time: a result still streaming in is
    // taken in whole before anything else goes to the server.
    PGconn* use()
    {
        pending.takeAll();
        return conn;
    }

    PGconn* conn;
    PendingResults pending;
    // Kept only to take it out of messages; never shown.
    std::string password;
};

// SQLSTATE class to the engine layer's category.
ErrorCategory categoryOfSqlState(const std::string& sqlState);

}  // namespace tavro::db::postgres
