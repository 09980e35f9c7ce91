#pragma once
// The PostgreSQL driver (libpq). The server is named by a postgresql:// or
// postgres:// URI in "DATABASE NAME" (or "PATH"); "USER NAME" and "PASSWORD",
// when given, override what the URI says.
#include <memory>
#include <string>

#include "platform/db/bulk_writer.h"
#include "platform/db/driver.h"

typedef struct pg_conn PGconn;

namespace tavro::db {
class ConnectionParams;
}

namespace tavro::db::postgres {

struct PostgresHandle;

// Creates the session's pg_temp.tavro_* functions that translated statements
// call where PostgreSQL's built-ins differ from Oracle's rules; run on every
// new connection (oracle_functions.cpp).
extern const char* const kTextHelpersSql;
extern const char* const kSequenceHelpersSql;

class PostgresConnection : public DriverConnection {
public:
    // Throws DatabaseError(Connection) with the server's or the client
    // library's reason; the password never appears in it.
    explicit PostgresConnection(const ConnectionParams& params);
    ~PostgresConnection() override;

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    std::unique_ptr<DriverStatement> prepare(const std::string& sql) override;
    void executeNative(const std::string& sql) override;
    // Bulk loading with COPY ... FROM STDIN.
    std::unique_ptr<DriverBulkWriter> copyWriter(const std::string& table, const std::vector<std::string>& columns,
                                                 const std::vector<FieldType>& types);

    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;
    bool inTransaction() const override;

    void* nativeHandle() override;

private:
    void createTextHelpers();
    void requireTransaction() const;

    std::shared_ptr<PostgresHandle> handle_;
    // A savepoint set outside any transaction opens one; releasing it commits.
    std::string openingSavepoint_;
};

}  // namespace tavro::db::postgres
