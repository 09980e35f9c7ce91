#pragma once
// Runs the program of a PL/SQL block (sql/program.h) on a driver connection:
// its statements in order, IF and FOR as their conditions and bounds come
// out, variables kept in the parameter values the statements are bound with.
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/sql/program.h"

namespace tavro::db {

// `values` and `types` are the block's parameters, its variables null at
// first; the caller runs this inside one transaction or savepoint, so a
// failure leaves nothing of the block behind. Returns the last statement run
// (null when none ran). Throws DatabaseError with Oracle's error for a SELECT
// INTO without exactly one row (ORA-01403, ORA-01422), a RETURNING INTO of
// several rows, and a value a variable cannot hold (ORA-06502).
std::unique_ptr<DriverStatement> runProgram(DriverConnection& driver, const sql::Program& program,
                                            std::vector<QVariant>& values, const std::vector<FieldType>& types);

}  // namespace tavro::db
