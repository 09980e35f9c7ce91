#pragma once
// The open database and its idle prepared statements, shared between the
// connection and the statements it handed out, so a statement that outlives
// its connection object still finalizes safely.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavro::db::sqlite {

struct SqliteHandle {
    explicit SqliteHandle(sqlite3* db) : db(db) {}
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    // A prepared statement for `sql`, from the cache when one is idle.
    sqlite3_stmt* acquire(const std::string& sql);
    // Gives a statement back for reuse (reset and unbound).
    void release(const std::string& sql, sqlite3_stmt* stmt);

    // DatabaseError with SQLite's message and extended code; the category
    // follows the code (`fallback` when the code says nothing more specific).
    DatabaseError error(ErrorCategory fallback, const std::string& context) const;

    sqlite3* db;
    std::string fileName;
    PendingResults pending;

private:
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle_;
    size_t idleCount_ = 0;
};

}  // namespace tavro::db::sqlite
