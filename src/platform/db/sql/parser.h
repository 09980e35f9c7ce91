#pragma once
// Stage two of the translator: tokens to a tree.
#include <vector>

#include "platform/db/sql/ast.h"
#include "platform/db/sql/context.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {

// Parses one Oracle statement: a query (with set operators and ORDER BY), INSERT,
// UPDATE, DELETE (FROM optional), SET ROLE ... IDENTIFIED BY, or a PL/SQL block
// BEGIN ... END; of routine calls, DML and NULL. Parameters get their slots in
// ctx in order of first appearance. A trailing semicolon is allowed after a
// statement. Anything outside that grammar throws DatabaseError(Syntax) with a
// message naming the construct (CONNECT BY, MODEL, ...) or the unexpected token.
Statement parseStatement(Context& ctx, const std::vector<Token>& tokens);

}  // namespace tavro::db::sql
