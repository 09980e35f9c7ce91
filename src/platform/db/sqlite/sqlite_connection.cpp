#include "platform/db/sqlite/sqlite_connection.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "platform/db/connection_params.h"
#include "platform/db/driver_registry.h"
#include "platform/db/sqlite/oracle_functions.h"
#include "platform/db/sqlite/sequence_functions.h"
#include "platform/db/sqlite/sqlite_handle.h"
#include "platform/db/sqlite/sqlite_statement.h"

namespace tavro::db::sqlite {

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

DatabaseError openError(const std::string& file, const std::string& problem, int code = 0)
{
    return DatabaseError(ErrorCategory::Connection, "Cannot open database '" + file + "': " + problem, code);
}

}  // namespace

SqliteConnection::SqliteConnection(const ConnectionParams& params)
{
    const QString path = databaseNameOf(params);
    const std::string file = path.toStdString();
    if (path.isEmpty())
        throw DatabaseError(ErrorCategory::Connection, "Cannot open database: no DATABASE NAME parameter given");

    const bool create = params.isTrue(QStringLiteral("CREATE"));
    // SQLite would happily create an empty file; a database that should exist
    // but does not is an installation fault to report, not to paper over.
    if (!create && !QFileInfo::exists(path))
        throw openError(file, "the file does not exist", SQLITE_CANTOPEN);

    sqlite3* db = nullptr;
    // A connection is never used by two threads at once, so SQLite's lock
    // around every call on it is pure cost (3 % of an invoice search, most
    // of it in reading the values of the rows).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw openError(file, problem, code);
    }
    handle_ = std::make_shared<SqliteHandle>(db);
    handle_->fileName = file;
    sqlite3_extended_result_codes(db, 1);

    bool ok = false;
    const int timeout = params.value(QStringLiteral("BUSY TIMEOUT")).trimmed().toInt(&ok);
    sqlite3_busy_timeout(db, ok && timeout >= 0 ? timeout : kDefaultBusyTimeoutMs);

    // Opening is lazy: reading the schema is what finds a foreign file or a lock.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw openError(file, sqlite3_errmsg(db), sqlite3_extended_errcode(db));

    // LIKE compares case-sensitively as on the original server.
    exec("PRAGMA case_sensitive_like = ON");
    exec("PRAGMA foreign_keys = ON");
    // Translated statements call the Oracle functions SQLite lacks.
    registerOracleFunctions(db);
    registerSequenceFunctions(db);
}

SqliteConnection::~SqliteConnection()
{
    // Leave no transaction open behind a closed connection.
    if (handle_)
        handle_->pending.takeAll();
    if (handle_ && !sqlite3_get_autocommit(handle_->db))
        sqlite3_exec(handle_->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::unique_ptr<DriverStatement> SqliteConnection::prepare(const std::string& sql)
{
    sqlite3_stmt* stmt = handle_->acquire(sql);
    return std::make_unique<SqliteStatement>(handle_, sql, stmt);
}

void SqliteConnection::exec(const std::string& sql)
{
    handle_->pending.takeAll();
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_->db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw handle_->error(ErrorCategory::Syntax, "while running: " + sql);
}

void SqliteConnection::executeNative(const std::string& sql)
{
    exec(sql);
}

void SqliteConnection::begin()
{
    if (inTransaction())
        throw DatabaseError(ErrorCategory::State, "A transaction is already active");
    // Take the write lock now: a deferred transaction that later needs it can
    // fail with a lock the busy timeout cannot wait out.
    exec("BEGIN IMMEDIATE");
}

void SqliteConnection::commit()
{
    requireTransaction();
    exec("COMMIT");
}

void SqliteConnection::rollback()
{
    requireTransaction();
    exec("ROLLBACK");
}

void SqliteConnection::requireTransaction() const
{
    if (!inTransaction())
        throw DatabaseError(ErrorCategory::State, "No transaction is active");
}

void SqliteConnection::savepoint(const std::string& name)
{
    exec("SAVEPOINT " + name);
}

void SqliteConnection::releaseSavepoint(const std::string& name)
{
    exec("RELEASE SAVEPOINT " + name);
}

void SqliteConnection::rollbackToSavepoint(const std::string& name)
{
    exec("ROLLBACK TO SAVEPOINT " + name);
}

bool SqliteConnection::inTransaction() const
{
    return !sqlite3_get_autocommit(handle_->db);
}

void* SqliteConnection::nativeHandle()
{
    return handle_->db;
}

}  // namespace tavro::db::sqlite
