#pragma once
// One open connection to the host database, owned by a Session. A pointer to
// it is the "native database handle" the host hands over for adoption.
//
// run() takes an Oracle-dialect text with named parameters, translates it for
// the driver's dialect, binds every placeholder from the Params by name and
// executes it. A text that translates into several statements runs as one unit:
// inside a savepoint (or a transaction of its own when none is open), so a
// block is all or nothing.
//
// A connection and its statements are used by one thread at a time; the
// SQLite driver counts on it and opens its files without SQLite's own lock.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/dialect.h"
#include "platform/db/driver.h"
#include "platform/db/fault_injection.h"

namespace tavro::db {

namespace sql {
struct Catalog;
class Routines;
}  // namespace sql

class Params;
class Session;

class Connection {
public:
    Connection(Session& session, std::unique_ptr<DriverConnection> driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Session& session() { return session_; }
    Dialect dialect() const { return driver_->dialect(); }
    DriverConnection& driver() { return *driver_; }

    // Runs the text; the returned statement is the last one run, positioned
    // before its first row. Throws DatabaseError: Syntax when the text cannot
    // be translated or prepared, Parameter when a used parameter has no value.
    // `inParts`: the rows will be read with fetchMore, a part at a time.
    std::unique_ptr<DriverStatement> run(const QString& oracleSql, const Params& params, bool inParts = false);
    // Same for a text without parameters; returns rows affected.
    long long execute(const QString& oracleSql);

    // The column types of the database, read on first need and again when a
    // statement names a table they do not hold. Null when they cannot be read.
    std::shared_ptr<const sql::Catalog> catalog();

    // The routines of the database a statement may call by a qualified name
    // (sql/routines.h), as whoever set the database up declares them; until
    // then every such call is refused.
    void declareRoutines(std::shared_ptr<const sql::Routines> routines);
    std::shared_ptr<const sql::Routines> routines() const { return routines_; }

    // Runs `work` as one unit: a savepoint inside an open transaction, else a
    // transaction of its own. An exception undoes the unit and propagates.
    void atomically(const std::function<void()>& work);

    // The test switch of fault_injection.h: from now on, count statements and
    // fetches and fail the planned one (a plan of zeros only counts).
    // clearFaults() ends it.
    void injectFaults(const FaultPlan& plan);
    void clearFaults();
    // Statements and fetches since injectFaults; zeros when the switch is off.
    FaultCounts faultCounts() const;

private:
    Session& session_;
    std::unique_ptr<DriverConnection> driver_;
    FaultInjectingDriver* faults_ = nullptr;  // driver_ itself while the switch is set
    int unitDepth_ = 0;
    std::shared_ptr<const sql::Catalog> catalog_;
    bool catalogRead_ = false;
    std::shared_ptr<const sql::Routines> routines_;
    void readCatalog();
};

}  // namespace tavro::db
