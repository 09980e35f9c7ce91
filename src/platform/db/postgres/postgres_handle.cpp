/*
 * Closes the server connection, runs plain SQL on it and builds the errors reported for it. A
 * failed result passes through error(), which takes its category from categoryOfSqlState() and has
 * its text cleaned by scrub() before anyone sees it. Results stay owned by the caller, who clears
 * them after the error has been built.
 */
#include "platform/db/postgres/postgres_handle.h"

#include <libpq-fe.h>

namespace tavro::db::postgres {

PostgresHandle::~PostgresHandle()
{
    if (conn)
        PQfinish(conn);
}

// Goes through use() so that a streaming result is taken in first. Rows a statement returns are
// discarded, and an empty text counts as success.
void PostgresHandle::exec(const std::string& sql, const std::string& context)
{
    PGresult* result = PQexec(use(), sql.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        PQclear(result);
        return;
    }
    // Built before the clear, because the server's message lives inside the result.
    DatabaseError e = error(result, context);
    PQclear(result);
    throw e;
}

DatabaseError PostgresHandle::error(const PGresult* result, const std::string& context) const
{
    // Tested first, so a lost link is reported as Connection even when the result carries an
    // SQLSTATE of its own.
    if (PQstatus(conn) == CONNECTION_BAD) {
        // The server process ended (shutdown, terminated, network gone): no
        // statement can run on this connection any more.
        std::string reason = PQerrorMessage(conn);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        return DatabaseError(ErrorCategory::Connection,
                             scrub(context + ": the connection to the database server was lost" +
                                   (reason.empty() ? std::string() : " (" + reason + ")")));
    }
    std::string message;
    std::string sqlState;
    if (result) {
        if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
            message = primary;
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
            message += std::string("\n") + detail;
        if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
            sqlState = state;
    }
    // Without a result, or without a message in it, libpq's own text for the connection is used.
    if (message.empty()) {
        message = PQerrorMessage(conn);
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
    }
    const ErrorCategory category = sqlState.empty() ? ErrorCategory::Other : categoryOfSqlState(sqlState);
    return DatabaseError(category, scrub(context + ": " + message)).withSqlState(sqlState);
}

std::string PostgresHandle::scrub(std::string message) const
{
    // An empty search text is found at every position, so the loop below would never end.
    if (password.empty())
        return message;
    for (size_t at = message.find(password); at != std::string::npos; at = message.find(password, at))
        message.replace(at, password.size(), "***");
    return message;
}

ErrorCategory categoryOfSqlState(const std::string& sqlState)
{
    // The first two characters are the class: 23505 gives 23, hence Constraint. 07002 and P0002
    // are matched in full, so other codes of their classes fall through to Other.
    const std::string cls = sqlState.substr(0, 2);
    if (cls == "08" || cls == "28" || cls == "3D" || cls == "57")
        return ErrorCategory::Connection;  // link, credentials, database, shutdown
    if (cls == "42")
        return ErrorCategory::Syntax;  // syntax, unknown table, column or function
    if (cls == "23")
        return ErrorCategory::Constraint;
    if (cls == "22" || sqlState == "07002")
        return ErrorCategory::Parameter;  // a value the column's type refuses
    if (cls == "25" || cls == "0B")
        return ErrorCategory::State;
    if (sqlState == "P0002")
        return ErrorCategory::NoData;  // SELECT INTO found no row
    return ErrorCategory::Other;
}

}  // namespace tavro::db::postgres
