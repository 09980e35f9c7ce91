#pragma once
// The two narrow interfaces a database driver implements. The core speaks only
// through these; no core file includes a client library header.
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/value.h"

namespace tavro::db {

class ConnectionParams;
class ValueRows;

// The rows of a result, kept in memory in the driver's own form and made into
// values only when read: a grid or a report reads each value once or not at
// all, so converting every value up front would be wasted work and memory.
// Independent of the statement that made them (it may run again or go).
class DriverRows {
public:
    virtual ~DriverRows() = default;

    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // As DriverStatement::value on that row; throws DatabaseError(NoData)
    // for a row or column out of range.
    virtual QVariant value(int row, int column) const = 0;
};

// One prepared statement in the target dialect with positional placeholders.
class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    // Binds values[i] to placeholder i+1 (types[i] says how) and runs it.
    // Rows, if any, are then read with fetch().
    virtual void execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types) = 0;
    // Moves to the next row; false when there is none left.
    virtual bool fetch() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The declared type when the engine knows it, otherwise the type of the
    // value in the current row (Unknown for null).
    virtual FieldType columnType(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    virtual long long rowsAffected() const = 0;
    // Takes every row not fetched yet; the statement is then past its last
    // row. This one reads them with fetch() and value(); drivers that hold a
    // result in memory already hand it over as it is.
    virtual std::unique_ptr<DriverRows> fetchAll();
    // Reading a result in parts, as a screen does: a screenful first, more
    // as it is needed. partRead() before execute says the rows will be read
    // this way (a driver may then stream them from the server).
    // fetchMore reads up to `limit` more rows into fetchedRows() and returns
    // false once the result is known to have no more; fetchedRows() grows
    // with each call, is the same object until the next execute, and stays
    // valid when the statement goes. A driver whose connection cannot serve
    // another statement meanwhile takes the rest into memory first (see
    // PendingResults); a failure then is thrown by the next fetchMore.
    virtual void partRead() {}
    virtual bool fetchMore(int limit);
    virtual std::shared_ptr<const DriverRows> fetchedRows();

protected:
    // A new execute: the default fetchMore starts new rows.
    void restartFetched() { taken_.reset(); }

private:
    std::shared_ptr<ValueRows> taken_;  // of the default fetchMore
};

// Results part-read by fetchMore that a connection must finish before it runs
// something that would end or disturb them (a write, a transaction's end, any
// statement on a server link that carries one result at a time). Drivers keep
// their part-read statements here and call takeAll() first.
class PendingResults {
public:
    class Pending {
    public:
        virtual ~Pending() = default;
        // Reads the rest of the result into the rows fetchMore fills.
        // A failure is kept for the result's reader, not thrown: the
        // statement that made room is not the one that failed.
        virtual void takeRest() noexcept = 0;
    };
    void add(Pending* pending);
    void remove(Pending* pending);
    void takeAll() noexcept;
    bool empty() const { return pending_.empty(); }

private:
    std::vector<Pending*> pending_;
};

// Rows [first, first + count) of other rows, sharing them.
class RowsSlice final : public DriverRows {
public:
    RowsSlice(std::shared_ptr<const DriverRows> rows, int first, int count)
        : rows_(std::move(rows)), first_(first), count_(count)
    {}
    int rowCount() const override { return count_; }
    int columnCount() const override { return rows_->columnCount(); }
    QVariant value(int row, int column) const override;

private:
    std::shared_ptr<const DriverRows> rows_;
    int first_;
    int count_;
};

// A statement that passes every call to the one it wraps, but fetchAll: that
// and fetchMore stay the row-by-row ones above, so a wrapper that watches fetch() sees every
// row. Wrappers override what they watch and call the base.
class ForwardingStatement : public DriverStatement {
public:
    explicit ForwardingStatement(std::unique_ptr<DriverStatement> inner) : inner_(std::move(inner)) {}

    void execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types) override
    {
        restartFetched();
        inner_->execute(values, types);
    }
    bool fetch() override { return inner_->fetch(); }
    int columnCount() const override { return inner_->columnCount(); }
    QString columnName(int column) const override { return inner_->columnName(column); }
    FieldType columnType(int column) const override { return inner_->columnType(column); }
    QVariant value(int column) const override { return inner_->value(column); }
    long long rowsAffected() const override { return inner_->rowsAffected(); }
    void partRead() override { inner_->partRead(); }

private:
    std::unique_ptr<DriverStatement> inner_;
};

class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    virtual Dialect dialect() const = 0;
    // `sql` is already in the target dialect.
    virtual std::unique_ptr<DriverStatement> prepare(const std::string& sql) = 0;
    // Host set-up statements in the target dialect (DDL, scripts), run as they are.
    virtual void executeNative(const std::string& sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const std::string& name) = 0;
    virtual void releaseSavepoint(const std::string& name) = 0;
    virtual void rollbackToSavepoint(const std::string& name) = 0;
    virtual bool inTransaction() const = 0;

    // The client library's own handle (sqlite3*, PGconn*).
    virtual void* nativeHandle() = 0;
};

// Opens through the driver the "DATABASE NAME" (or "PATH") parameter selects:
// the one registered for its URI scheme, or the file driver for a path (see
// driver_registry.h).
std::unique_ptr<DriverConnection> openDriverConnection(const ConnectionParams& params);

}  // namespace tavro::db
