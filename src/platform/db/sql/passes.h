#pragma once
// Stage three of the translator: rewrites of the tree, each its own pass. They run
// in the order declared here; the printers then only print.
#include "platform/db/sql/ast.h"
#include "platform/db/sql/context.h"

namespace tavro::db::sql {

// ROWNUM: a condition ROWNUM <= n (< n, = 1) in the AND chain of a single
// query block's WHERE becomes the query's row limit, ROWNUM in the select
// list the row's number (ROW_NUMBER() OVER ()); anywhere else, or where
// Oracle's numbering before grouping, DISTINCT or sorting would differ from a
// limit, it is refused by name.
void rewriteRownum(Context& ctx, Statement& st);

// Gives names their meaning: a three-part name whose middle part is no table in
// scope is a packaged routine called without parentheses
// (TAVRO.PKG_TAVRO.GET_EMPRESA), SYSDATE is a call, schema.table.column loses
// its schema, and ROWNUM, which neither target has, is refused.
void resolveNames(Context& ctx, Statement& st);

// Sequences (seq.NEXTVAL, schema.seq.CURRVAL) stand only where Oracle takes
// them: the select list of a query without DISTINCT, grouping, ordering or set
// operators, an INSERT's values or select list, an UPDATE's new values;
// elsewhere they are refused as Oracle refuses them. Within one statement a
// sequence named more than once increments once per row: the first reference
// increments, the others read (an UPDATE that would need this is refused).
void placeSequences(Context& ctx, Statement& st);

// Turns the (+) marks of a comma join into LEFT JOINs. A condition whose marked
// columns all belong to one table becomes part of that table's ON; the optional
// tables follow the preserved ones in the order their ON conditions allow
// (FROM order among equals, so the output never depends on hashing). A condition
// on an optional table without the mark stays in WHERE. A mark that names no
// table of the FROM clause, marks on two tables, a mark under OR or NOT, or a
// cycle throws DatabaseError(Syntax).
void rewriteOuterJoins(Context& ctx, Statement& st);

// DECODE(x, s1, r1, ..., [default]) becomes a CASE where a null search value
// matches a null x; literal search values compare with '=', others null-safely.
void rewriteDecode(Context& ctx, Statement& st);

// '' is null in Oracle: the empty literal becomes NULL.
void rewriteEmptyStrings(Context& ctx, Statement& st);

// a || b || c becomes one call of the internal $CONCAT, which the printers turn
// into a concatenation where null counts as empty and an empty result is null.
void rewriteConcatenation(Context& ctx, Statement& st);

// Gives every expression its type (Expr::type): literals their own, functions
// theirs, parameters the type they are bound with, columns the declared type
// the catalog gives (columns of inline views the type of the view's
// expression), arithmetic Oracle's rules (date + number is a date, date - date
// a number of days, text converts to a number). What nothing tells stays
// Unknown. Notes in ctx.unknownTables a table the catalog does not hold.
void inferTypes(Context& ctx, Statement& st);

// ORDER BY names that are select-list aliases or columns become positions, as
// Oracle resolves them to the select list first.
void resolveOrderBy(Context& ctx, Statement& st);

// For PostgreSQL only, after typing: names every unnamed inline view
// (inline_view_N), types the bare NULLs of set-operator branches by the other
// branches' columns, and drops a DISTINCT over aggregates without GROUP BY.
void rewriteForPostgres(Context& ctx, Statement& st);

}  // namespace tavro::db::sql
