#pragma once
// The one table of the built-in functions the translator accepts. Names are
// checked against it once, while names are resolved: an unknown name or a wrong
// number of arguments is refused there, the same for every target, and the
// typing pass takes result types from it. The printers only map names and shapes.
#include <string>
#include <vector>

#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

// How the function's result is typed.
enum class ResultRule {
    Number,
    Text,
    Date,
    FirstKnown,          // the first argument whose type is known (NVL, COALESCE, GREATEST, MAX ...)
    FirstKnownAfterOne,  // as FirstKnown from the second argument on (NVL2)
    DateOrNumber,        // ROUND, TRUNC: a date for a date or a format model, else a number
    Boolean              // a condition (REGEXP_LIKE)
};

// How nulls go through.
enum class NullRule {
    AnyNull,  // null when any argument is null ('' included, being null)
    Own       // a rule of its own: NVL, COALESCE, DECODE, REPLACE, CONCAT, ||, aggregates
};

struct FunctionInfo {
    std::string name;  // upper case
    int minArgs = 0;
    int maxArgs = 0;  // -1: no limit
    // One letter an argument, the last repeating: N number, T text, D date, A any.
    // Targets convert an argument to its letter's type where they must.
    std::string args;
    ResultRule result = ResultRule::Number;
    NullRule nulls = NullRule::AnyNull;
    bool aggregate = false;
    bool analytic = false;  // only with OVER (ROW_NUMBER, LAG, ...)
    // What the SQLite printer calls: SQLite's own function where it keeps
    // Oracle's rule, else one of sqliteRuntimeFunctions(); empty where the
    // printers write the function out (NVL2, SYSDATE, CAST, DECODE,
    // aggregates, analytic functions).
    std::string sqlite;

    // The letter of argument i (0-based).
    char argType(size_t i) const { return args.empty() ? 'A' : args[std::min(i, args.size() - 1)]; }
};

// The entry of a one-part function name, or null when it is not supported.
const FunctionInfo* findFunction(const std::string& upperName);

// Every supported function, in name order.
const std::vector<FunctionInfo>& functionTable();

// A function the translated text calls where an engine lacks Oracle's rule,
// created by the driver on every connection. The drivers register what these
// tables list, and a test compares them with what the running engines hold.
struct RuntimeFunction {
    std::string name;  // as the printer calls it (on PostgreSQL, in pg_temp)
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    int step = 1;     // the arities are minArgs, minArgs + step, ... maxArgs
    // False when it reads the clock or the session, so the engine may not
    // compute it once for a statement or use it in an index.
    bool deterministic = true;
};

// The functions the SQLite driver registers (ora_*), in name order.
const std::vector<RuntimeFunction>& sqliteRuntimeFunctions();

// The functions the PostgreSQL driver creates (pg_temp.tavro_*), in name
// order; the arities are the union of the overloads'.
const std::vector<RuntimeFunction>& postgresRuntimeFunctions();

// The entry of name in one of those tables, or null.
const RuntimeFunction* findRuntimeFunction(const std::vector<RuntimeFunction>& table, const std::string& name);

// Throws DatabaseError(Syntax) naming the function and its offset when e, a
// one-part Function expression, is not in the table or has the wrong number
// of arguments, * or DISTINCT where they do not belong.
void checkFunctionCall(const Expr& e);

// The unit a date format model of ROUND and TRUNC names (day, month, year,
// hour, minute); empty when it is not supported.
std::string dateFormatUnit(const std::string& model);

// The first of args[from..] whose type is known (Null when only nulls are):
// Oracle types NVL, COALESCE, GREATEST, CASE and the like so.
ValueType firstKnownType(const std::vector<ExprPtr>& args, size_t from);

// The type of a one-part function's result, from its entry and its arguments'
// types (set by the typing pass).
ValueType functionResultType(const Expr& e);

// Whether x, compared with a value of type other, is converted to a number as Oracle does:
// text facing a number is; with the catalog given (typed), so is a side of
// unknown type, which changes nothing were it a number.
bool convertedToNumber(const Expr& x, ValueType other, bool typed);

// Whether a branch of q gives a number in its first column, so a value of
// IN (SELECT ...) facing it is converted as one facing a number in a list.
bool firstColumnIsNumber(const Query& q);

// Whether a divisor is a literal other than zero, so the division cannot fail.
bool divisorIsSafe(const Expr& divisor);

}  // namespace tavro::db::sql
