#pragma once
// The SQLite driver: one database file, opened read-write.
#include <memory>
#include <string>

#include "platform/db/driver.h"

struct sqlite3;

namespace tavro::db {
class ConnectionParams;
}

namespace tavro::db::sqlite {

struct SqliteHandle;

class SqliteConnection : public DriverConnection {
public:
    // Parameters: "DATABASE NAME" (or "PATH") the file; "CREATE=TRUE" allows
    // creating a new file; "BUSY TIMEOUT" in milliseconds (default 5000).
    // Throws DatabaseError(Connection) naming the file and the problem.
    explicit SqliteConnection(const ConnectionParams& params);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::SQLite; }
    std::unique_ptr<DriverStatement> prepare(const std::string& sql) override;
    void executeNative(const std::string& sql) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;
    bool inTransaction() const override;

    void* nativeHandle() override;

private:
    void exec(const std::string& sql);
    void requireTransaction() const;

    std::shared_ptr<SqliteHandle> handle_;
};

}  // namespace tavro::db::sqlite
