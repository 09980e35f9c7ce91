#include "platform/db/sqlite/sqlite_handle.h"

#include <sqlite3.h>

#include <system_error>

namespace tavro::db::sqlite {

namespace {
// Enough for every statement text of a session; beyond it, finalize instead.
constexpr size_t kMaxIdle = 256;
}  // namespace

SqliteHandle::~SqliteHandle()
{
    for (auto& [sql, stmts] : idle_)
        for (sqlite3_stmt* stmt : stmts)
            sqlite3_finalize(stmt);
    // Statements the connection's SQL functions keep for themselves (the
    // host's routines do): no statement of ours is left, and an unfinalized
    // one would leave the connection open as a zombie.
    while (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

sqlite3_stmt* SqliteHandle::acquire(const std::string& sql)
{
    auto it = idle_.find(sql);
    if (it != idle_.end() && !it->second.empty()) {
        sqlite3_stmt* stmt = it->second.back();
        it->second.pop_back();
        --idleCount_;
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw error(ErrorCategory::Syntax, "while preparing the statement");
    }
    if (!stmt)
        throw DatabaseError(ErrorCategory::Syntax, "Empty statement: " + sql);
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') {
            sqlite3_finalize(stmt);
            throw DatabaseError(ErrorCategory::Syntax, "More than one statement in one text: " + sql);
        }
    }
    return stmt;
}

void SqliteHandle::release(const std::string& sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (idleCount_ >= kMaxIdle) {
        sqlite3_finalize(stmt);
        return;
    }
    idle_[sql].push_back(stmt);
    ++idleCount_;
}

DatabaseError SqliteHandle::error(ErrorCategory fallback, const std::string& context) const
{
    const int code = sqlite3_extended_errcode(db);
    ErrorCategory category = fallback;
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        category = ErrorCategory::Constraint;
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        category = ErrorCategory::Connection;
        break;
    default:
        break;
    }
    std::string message = sqlite3_errmsg(db);
    // SQLite says only "disk I/O error"; the system's reason is the cause the
    // user can act on ("No space left on device", "File too large").
    // The database file keeps the reason of its own failed call when later
    // calls (the rollback) have reset the connection's.
    int systemError = sqlite3_system_errno(db);
    if (systemError == 0)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &systemError);
    if ((code & 0xff) == SQLITE_IOERR && systemError != 0)
        message += ": " + std::generic_category().message(systemError);
    if (!context.empty())
        message += " (" + context + ")";
    return DatabaseError(category, message, code);
}

}  // namespace tavro::db::sqlite
