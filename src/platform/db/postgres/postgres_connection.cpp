/*
 * Opens a PostgreSQL session through libpq and runs its transactions, savepoints and statements.
 * The constructor connects, keeps passwords out of the error text and creates the SQL helper
 * functions; after that, statements and copy writers are handed the same shared handle_. Whether a
 * transaction is open is asked of libpq each time instead of being stored. The one thing
 * remembered here is openingSavepoint_, the savepoint that had to start its own transaction, so
 * that releasing it also commits.
 */
#include "platform/db/postgres/postgres_connection.h"

#include "platform/db/redaction.h"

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

// Makes a quoted identifier, doubling inner quotes: a"b becomes "a""b".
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

PostgresConnection::PostgresConnection(const ConnectionParams& params)
{
    // These strings are named locals because values keeps bare pointers into them until the
    // connect call returns.
    const std::string uriText = databaseNameOf(params).toStdString();
    const std::string user = params.value(QStringLiteral("USER NAME")).toStdString();
    const std::string password = params.value(QStringLiteral("PASSWORD")).toStdString();

    // The URI first, so the separate parameters given after it win.
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name", "connect_timeout", "options"};
    std::vector<const char*> values{uriText.c_str(), "UTF8", "tavro", "10",
                                    "-c DateStyle=ISO,YMD -c IntervalStyle=postgres"};
    // An empty user or password is left out, so one given in the URI stays in force.
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    // libpq reads both arrays up to a null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // A password in the URI must stay out of messages as well.
    std::string uriPassword;
    // The parse returns null for a text it cannot read; uriPassword then stays empty and the
    // connect call reports the problem.
    if (PQconninfoOption* parsed = PQconninfoParse(uriText.c_str(), nullptr)) {
        for (PQconninfoOption* o = parsed; o->keyword; ++o)
            if (std::string(o->keyword) == "password" && o->val)
                uriPassword = o->val;
        PQconninfoFree(parsed);
    }
    const std::string secret = password.empty() ? uriPassword : password;

    // The last argument, 1, lets libpq expand dbname as a whole URI or connection string instead
    // of a plain database name.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    // Set before the checks, because the failure path needs its scrub(). A failed connect still
    // yields a connection object that holds the reason; null means there was no memory for one.
    handle_ = std::make_shared<PostgresHandle>(conn, secret);
    if (!conn)
        throw DatabaseError(ErrorCategory::Connection, "Cannot connect to the database server: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string reason = PQerrorMessage(conn);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        std::string message = "Cannot connect to the database " + redactSecrets(uriText) + ": " + reason;
        message = handle_->scrub(message);
        // The handle scrubs one secret. When a separate password overrides a different one in the
        // URI, the second is removed through a temporary handle without a connection.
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
        // An error in the first batch skips the second as well.
        handle_->exec(kTextHelpersSql, "Cannot prepare the connection");
        handle_->exec(kSequenceHelpersSql, "Cannot prepare the connection");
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
    // commit() and rollback() leave the name in place. Without this, releasing a savepoint of the
    // same name inside an explicit transaction would commit it.
    openingSavepoint_.clear();
}

void PostgresConnection::commit()
{
    requireTransaction();
    // The server answers COMMIT in a failed transaction with a rollback and no error, so the state
    // is tested first and the caller gets an exception.
    if (PQtransactionStatus(handle_->use()) == PQTRANS_INERROR) {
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
    // SAVEPOINT is allowed only inside a transaction. With none open, savepoint("a") sends BEGIN
    // and SAVEPOINT, and releaseSavepoint("a") later sends RELEASE and COMMIT; after begin(), the
    // release alone is sent.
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
        // Cleared before COMMIT, so the name does not linger if that fails.
        openingSavepoint_.clear();
        handle_->exec("COMMIT", "Cannot commit");
    }
}

// The savepoint and its transaction stay open afterwards, and openingSavepoint_ stays set, so a
// later release still commits.
void PostgresConnection::rollbackToSavepoint(const std::string& name)
{
    handle_->exec("ROLLBACK TO SAVEPOINT " + quoteSavepoint(name), "Cannot roll back to a savepoint");
}

bool PostgresConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(handle_->use());
    // A failed transaction counts as open, or rollback() would refuse to end it. A command still
    // in progress counts too; an idle or broken connection does not.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void* PostgresConnection::nativeHandle()
{
    return handle_->use();
}

}  // namespace tavro::db::postgres
