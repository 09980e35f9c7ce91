#include "platform/db/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <vector>

#include "platform/db/connection_params.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/postgres/postgres_copy.h"
#include "platform/db/postgres/postgres_handle.h"
#include "platform/db/postgres/postgres_statement.h"

namespace tavro::db::postgres {

namespace {

// Notices (e.g. "schema already exists, skipping") are not errors; keep them
// off the terminal.
void ignoreNotice(void*, const char*) {}

std::string quoteSavepoint(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// The text form of a value as Oracle's || and TO_CHAR write it: numbers without
// trailing zeros whatever their scale, fixed character values with their
// padding. The translator emits pg_temp.tavro_text(x); the server picks the
// overload by x's type (text for untyped literals and parameters).
const char* const kTextHelpersSql =
    "CREATE FUNCTION pg_temp.tavro_text(numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT regexp_replace(CAST(trim_scale($1) AS text), ''^(-?)0\\.'', ''\\1.'')';"
    "CREATE FUNCTION pg_temp.tavro_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT pg_temp.tavro_text(CAST($1 AS numeric))';"
    "CREATE FUNCTION pg_temp.tavro_text(bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT CAST($1 AS text)';"
    "CREATE FUNCTION pg_temp.tavro_text(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT $1';"
    "CREATE FUNCTION pg_temp.tavro_text(character) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT concat($1)';"
    "CREATE FUNCTION pg_temp.tavro_text(anynonarray) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE"
    " AS 'SELECT concat($1)';"
    // Oracle's rules where PostgreSQL's built-ins differ: MOD(m, 0) is m;
    // ADD_MONTHS maps a last day to the last day; LAST_DAY keeps the time;
    // GREATEST and LEAST are null when any argument is; REPLACE leaves the
    // text alone for a null search and gives null for ''.
    "CREATE FUNCTION pg_temp.tavro_mod(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT CASE WHEN $2 = 0 THEN $1 ELSE mod($1, $2) END';"
    "CREATE FUNCTION pg_temp.tavro_last_day(timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT CAST(date_trunc(''month'', $1) + interval ''1 month'' - interval ''1 day''"
    " + ($1 - date_trunc(''day'', $1)) AS timestamp(0))';"
    "CREATE FUNCTION pg_temp.tavro_add_months(timestamp, numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE"
    " PARALLEL SAFE AS 'SELECT CASE WHEN date_trunc(''day'', $1) = date_trunc(''day'', pg_temp.tavro_last_day($1))"
    " THEN pg_temp.tavro_last_day($1 + CAST(trunc($2) AS integer) * interval ''1 month'')"
    " ELSE CAST($1 + CAST(trunc($2) AS integer) * interval ''1 month'' AS timestamp(0)) END';"
    "CREATE FUNCTION pg_temp.tavro_greatest(VARIADIC anycompatiblearray) RETURNS anycompatible LANGUAGE sql"
    " IMMUTABLE PARALLEL SAFE AS 'SELECT CASE WHEN array_position($1, NULL) IS NULL"
    " THEN (SELECT max(x) FROM unnest($1) x) END';"
    "CREATE FUNCTION pg_temp.tavro_least(VARIADIC anycompatiblearray) RETURNS anycompatible LANGUAGE sql"
    " IMMUTABLE PARALLEL SAFE AS 'SELECT CASE WHEN array_position($1, NULL) IS NULL"
    " THEN (SELECT min(x) FROM unnest($1) x) END';"
    "CREATE FUNCTION pg_temp.tavro_replace(text, text, text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE"
    " AS 'SELECT NULLIF(CASE WHEN $2 IS NULL OR $2 = '''' THEN $1 ELSE replace($1, $2, COALESCE($3, '''')) END,"
    " '''')';";

PostgresConnection::PostgresConnection(const ConnectionParams& params)
{
    const std::string uriText = databaseNameOf(params).toStdString();
    const std::string user = params.value(QStringLiteral("USER NAME")).toStdString();
    const std::string password = params.value(QStringLiteral("PASSWORD")).toStdString();

    // The URI first, so the separate parameters given after it win.
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name", "connect_timeout", "options"};
    std::vector<const char*> values{uriText.c_str(), "UTF8", "tavro", "10",
                                    "-c DateStyle=ISO,YMD -c IntervalStyle=postgres"};
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // A password in the URI must stay out of messages as well.
    std::string uriPassword;
    if (PQconninfoOption* parsed = PQconninfoParse(uriText.c_str(), nullptr)) {
        for (PQconninfoOption* o = parsed; o->keyword; ++o)
            if (std::string(o->keyword) == "password" && o->val)
                uriPassword = o->val;
        PQconninfoFree(parsed);
    }
    const std::string secret = password.empty() ? uriPassword : password;

    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    handle_ = std::make_shared<PostgresHandle>(conn, secret);
    if (!conn)
        throw DatabaseError(ErrorCategory::Connection, "Cannot connect to the database server: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string reason = PQerrorMessage(conn);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        std::string message = "Cannot connect to the database " + redactUri(uriText) + ": " + reason;
        message = handle_->scrub(message);
        if (!uriPassword.empty() && uriPassword != secret)
            message = PostgresHandle(nullptr, uriPassword).scrub(message);
        throw DatabaseError(ErrorCategory::Connection, message);
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    createTextHelpers();
}

void PostgresConnection::createTextHelpers()
{
    try {
        handle_->exec(kTextHelpersSql, "Cannot prepare the connection");
    } catch (const DatabaseError&) {
        // A login without the right to make temporary objects still connects;
        // only statements joining texts with || or using TO_CHAR then fail.
    }
}

PostgresConnection::~PostgresConnection() = default;

std::unique_ptr<DriverStatement> PostgresConnection::prepare(const std::string& sql)
{
    // Parameter types are known only at execute time; the statement goes to
    // the server then, typed.
    return std::make_unique<PostgresStatement>(handle_, sql);
}

void PostgresConnection::executeNative(const std::string& sql)
{
    handle_->exec(sql, "Cannot run the statement");
}

std::unique_ptr<DriverBulkWriter> PostgresConnection::copyWriter(const std::string& table,
                                                                 const std::vector<std::string>& columns,
                                                                 const std::vector<FieldType>& types)
{
    return std::make_unique<PostgresCopyWriter>(handle_, table, columns, types);
}

void PostgresConnection::begin()
{
    if (inTransaction())
        throw DatabaseError(ErrorCategory::State, "A transaction is already active");
    handle_->exec("BEGIN", "Cannot start a transaction");
    openingSavepoint_.clear();
}

void PostgresConnection::commit()
{
    requireTransaction();
    if (PQtransactionStatus(handle_->conn) == PQTRANS_INERROR) {
        handle_->exec("ROLLBACK", "Cannot commit");
        throw DatabaseError(ErrorCategory::State, "Cannot commit: the transaction failed and was rolled back");
    }
    handle_->exec("COMMIT", "Cannot commit");
}

void PostgresConnection::requireTransaction() const
{
    // The server only warns about these; the engine layer says it.
    if (!inTransaction())
        throw DatabaseError(ErrorCategory::State, "No transaction is active");
}

void PostgresConnection::rollback()
{
    requireTransaction();
    handle_->exec("ROLLBACK", "Cannot roll back");
}

void PostgresConnection::savepoint(const std::string& name)
{
    if (!inTransaction()) {
        handle_->exec("BEGIN", "Cannot start a transaction");
        openingSavepoint_ = name;
    }
    handle_->exec("SAVEPOINT " + quoteSavepoint(name), "Cannot set a savepoint");
}

void PostgresConnection::releaseSavepoint(const std::string& name)
{
    handle_->exec("RELEASE SAVEPOINT " + quoteSavepoint(name), "Cannot release a savepoint");
    if (name == openingSavepoint_) {
        openingSavepoint_.clear();
        handle_->exec("COMMIT", "Cannot commit");
    }
}

void PostgresConnection::rollbackToSavepoint(const std::string& name)
{
    handle_->exec("ROLLBACK TO SAVEPOINT " + quoteSavepoint(name), "Cannot roll back to a savepoint");
}

bool PostgresConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(handle_->conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void* PostgresConnection::nativeHandle()
{
    return handle_->conn;
}

}  // namespace tavro::db::postgres
