#pragma once
// Oracle dialect in, target dialect out.
//
// translate() tokenizes, parses, rewrites and prints one Oracle-dialect text
// (a query, a DML statement or a PL/SQL anonymous block of calls and DML).
// Parameters `:name` become positional placeholders of the target (`?N` on
// SQLite, `$N` on PostgreSQL); N is the 1-based index of the upper-cased name in
// Translation::parameters, so every occurrence of one name shares one slot.
// A doubled colon outside quotes is one literal colon. Comments are not SQL and
// may be dropped. Results are cached by (text, target); the cache is safe to use
// from several threads. Anything it cannot translate throws DatabaseError with
// category Syntax and a message naming the construct; nothing is passed through
// half-translated.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dialect.h"

namespace tavro::db::sql {

struct Translation {
    // One text per statement to run, in order (a block may need several).
    std::vector<std::string> statements;
    // Upper-cased parameter names; placeholder N refers to parameters[N-1].
    std::vector<std::string> parameters;
    // True when the last statement returns rows.
    bool returnsRows = false;
};

std::shared_ptr<const Translation> translate(const std::string& oracleSql, Dialect target);

} // namespace tavro::db::sql
