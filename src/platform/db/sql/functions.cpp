/*
 * Holds the list of Oracle functions the translator accepts, checks calls against it and derives
 * their result types, and lists the helper functions the translated text may call on SQLite and
 * PostgreSQL. The tables are built on first use, sorted by name and then only read, so lookups are
 * binary searches and the pointers they return stay good for the program's run. checkFunctionCall
 * judges the shape of a call and throws on the first rule it breaks; functionResultType reads the
 * types of the arguments, so those must be set before it is asked. The small predicates near the
 * end work on kinds and types alone.
 */
#include "platform/db/sql/functions.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/db/error.h"

namespace tavro::db::sql {
namespace {

using R = ResultRule;
using Nl = NullRule;

// Builds the table in three steps: the literal rows, then the SQLite name of each row, then the
// sort by name. Rows may be added at any place in the list, but a scalar function outside both
// lists below also needs its ora_ entry in makeSqliteRuntime.
std::vector<FunctionInfo> makeTable()
{
    // A row gives name, fewest and most arguments, argument letters, result rule, null rule and
    // the aggregate flag; the analytic flag follows only where it is true. The last letter
    // repeats: INSTR takes up to four arguments with "TTN", so argument 3 (0-based) reads letter
    // min(3, 2) = 2, a number.
    std::vector<FunctionInfo> t = {
        // Internal: a || b || c, joined by the concatenation pass.
        {"$CONCAT", 1, -1, "A", R::Text, Nl::Own, false},
        // Internal: a row value (a, b), compared as a whole.
        {"$ROW", 2, -1, "A", R::Boolean, Nl::Own, false},
        // Internal: ROWNUM in a select list, the row's number.
        {"$ROWNUM", 0, 0, "", R::Number, Nl::Own, false},
        {"ABS", 1, 1, "N", R::Number, Nl::AnyNull, false},
        {"ADD_MONTHS", 2, 2, "DN", R::Date, Nl::AnyNull, false},
        {"ASCII", 1, 1, "T", R::Number, Nl::AnyNull, false},
        {"AVG", 1, 1, "N", R::Number, Nl::Own, true},
        // CAST(x AS type[(n[, m])]): the parser passes the type's name and sizes;
        // the typing pass writes it as the conversion Oracle makes.
        {"CAST", 2, 4, "ATNN", R::Number, Nl::Own, false},
        {"CEIL", 1, 1, "N", R::Number, Nl::AnyNull, false},
        {"CHR", 1, 1, "N", R::Text, Nl::AnyNull, false},
        {"COALESCE", 2, -1, "A", R::FirstKnown, Nl::Own, false},
        {"CONCAT", 2, 2, "T", R::Text, Nl::Own, false},
        {"COUNT", 1, 1, "A", R::Number, Nl::Own, true},
        {"DECODE", 3, -1, "A", R::FirstKnownAfterOne, Nl::Own, false},
        // EXTRACT(field FROM date): the parser passes the field as a text first.
        {"EXTRACT", 2, 2, "TD", R::Number, Nl::AnyNull, false},
        {"FLOOR", 1, 1, "N", R::Number, Nl::AnyNull, false},
        {"GREATEST", 1, -1, "A", R::FirstKnown, Nl::AnyNull, false},
        {"INITCAP", 1, 1, "T", R::Text, Nl::AnyNull, false},
        {"INSTR", 2, 4, "TTN", R::Number, Nl::AnyNull, false},
        {"LAST_DAY", 1, 1, "D", R::Date, Nl::AnyNull, false},
        {"LEAST", 1, -1, "A", R::FirstKnown, Nl::AnyNull, false},
        {"LENGTH", 1, 1, "T", R::Number, Nl::AnyNull, false},
        // LISTAGG(x[, separator]) WITHIN GROUP (ORDER BY ...).
        {"LISTAGG", 1, 2, "TT", R::Text, Nl::Own, true},
        {"LOWER", 1, 1, "T", R::Text, Nl::AnyNull, false},
        {"LPAD", 2, 3, "TNT", R::Text, Nl::AnyNull, false},
        {"LTRIM", 1, 2, "T", R::Text, Nl::AnyNull, false},
        {"MAX", 1, 1, "A", R::FirstKnown, Nl::Own, true},
        {"MIN", 1, 1, "A", R::FirstKnown, Nl::Own, true},
        {"MOD", 2, 2, "N", R::Number, Nl::AnyNull, false},
        {"MONTHS_BETWEEN", 2, 2, "D", R::Number, Nl::AnyNull, false},
        {"NEXT_DAY", 2, 2, "DT", R::Date, Nl::AnyNull, false},
        {"NULLIF", 2, 2, "A", R::FirstKnown, Nl::Own, false},
        {"NVL", 2, 2, "A", R::FirstKnown, Nl::Own, false},
        {"NVL2", 3, 3, "A", R::FirstKnownAfterOne, Nl::Own, false},
        {"POWER", 2, 2, "N", R::Number, Nl::AnyNull, false},
        // Oracle's regular expressions (POSIX extended, with match parameters).
        {"REGEXP_COUNT", 2, 4, "TTNT", R::Number, Nl::Own, false},
        {"REGEXP_INSTR", 2, 7, "TTNNNTN", R::Number, Nl::Own, false},
        {"REGEXP_LIKE", 2, 3, "TTT", R::Boolean, Nl::Own, false},
        {"REGEXP_REPLACE", 2, 6, "TTTNNT", R::Text, Nl::Own, false},
        {"REGEXP_SUBSTR", 2, 6, "TTNNTN", R::Text, Nl::Own, false},
        {"REMAINDER", 2, 2, "N", R::Number, Nl::AnyNull, false},
        {"REPLACE", 2, 3, "T", R::Text, Nl::Own, false},
        {"ROUND", 1, 2, "AT", R::DateOrNumber, Nl::AnyNull, false},
        {"RPAD", 2, 3, "TNT", R::Text, Nl::AnyNull, false},
        {"RTRIM", 1, 2, "T", R::Text, Nl::AnyNull, false},
        {"SIGN", 1, 1, "N", R::Number, Nl::AnyNull, false},
        {"SQRT", 1, 1, "N", R::Number, Nl::AnyNull, false},
        {"SUBSTR", 2, 3, "TN", R::Text, Nl::AnyNull, false},
        {"SUM", 1, 1, "N", R::Number, Nl::Own, true},
        {"SYSDATE", 0, 0, "", R::Date, Nl::Own, false},
        {"TO_CHAR", 1, 3, "AT", R::Text, Nl::AnyNull, false},
        {"TO_DATE", 2, 2, "T", R::Date, Nl::AnyNull, false},
        {"TO_NUMBER", 1, 3, "T", R::Number, Nl::AnyNull, false},
        {"TRANSLATE", 3, 3, "T", R::Text, Nl::AnyNull, false},
        {"TRIM", 1, 2, "T", R::Text, Nl::AnyNull, false},
        {"TRUNC", 1, 2, "AT", R::DateOrNumber, Nl::AnyNull, false},
        {"UPPER", 1, 1, "T", R::Text, Nl::AnyNull, false},
        // Analytic functions, only with OVER.
        {"ROW_NUMBER", 0, 0, "", R::Number, Nl::Own, false, true},
        {"RANK", 0, 0, "", R::Number, Nl::Own, false, true},
        {"DENSE_RANK", 0, 0, "", R::Number, Nl::Own, false, true},
        {"NTILE", 1, 1, "N", R::Number, Nl::Own, false, true},
        {"LAG", 1, 3, "ANA", R::FirstKnown, Nl::Own, false, true},
        {"LEAD", 1, 3, "ANA", R::FirstKnown, Nl::Own, false, true},
        {"FIRST_VALUE", 1, 1, "A", R::FirstKnown, Nl::Own, false, true},
        {"LAST_VALUE", 1, 1, "A", R::FirstKnown, Nl::Own, false, true},
        {"RATIO_TO_REPORT", 1, 1, "N", R::Number, Nl::Own, false, true},
    };
    // SQLite's own where it follows Oracle's rules; else ora_ and the lower-case name.
    static const std::map<std::string, std::string> sqliteOwn = {
        {"$CONCAT", "ora_concat"}, {"CONCAT", "ora_concat"}, {"NVL", "coalesce"}, {"COALESCE", "coalesce"},
        {"NULLIF", "nullif"},      {"ABS", "abs"},           {"GREATEST", "max"}, {"LEAST", "min"}};
    // These keep an empty SQLite name, as aggregates and analytic functions do, because no single
    // function is called for them. Without this list NVL2 would get the name ora_nvl2, which the
    // runtime table does not hold.
    static const char* const written[] = {"$ROW", "$ROWNUM", "CAST", "DECODE", "NVL2", "SYSDATE"};
    // The map is consulted first, so its names win over the ora_ rule: GREATEST becomes SQLite's
    // max with several arguments, while the aggregate MAX is in neither place and stays empty.
    for (auto& f : t) {
        if (auto it = sqliteOwn.find(f.name); it != sqliteOwn.end())
            f.sqlite = it->second;
        else if (!f.aggregate && !f.analytic &&
                 std::find(std::begin(written), std::end(written), f.name) == std::end(written)) {
            // ADD_MONTHS becomes ora_add_months. Only A to Z are changed, independent of the
            // locale, so underscores pass through.
            f.sqlite = "ora_";
            for (char c : f.name)
                f.sqlite += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    // findFunction searches by halves with this same comparison, so the order must be plain byte
    // order. The internal names come first, since $ sorts before the letters.
    std::sort(t.begin(), t.end(), [](const FunctionInfo& a, const FunctionInfo& b) { return a.name < b.name; });
    return t;
}

// Puts a runtime table in the order findRuntimeFunction relies on, so the lists below need not be
// kept sorted by hand.
std::vector<RuntimeFunction> sorted(std::vector<RuntimeFunction> t)
{
    std::sort(t.begin(), t.end(), [](const RuntimeFunction& a, const RuntimeFunction& b) { return a.name < b.name; });
    return t;
}

// Stands in the deterministic field, the fifth of a row, so a row that uses it has to spell out
// the step before it, even when that is 1.
constexpr bool kVaries = false;  // reads the clock or the session

// Rows give name, fewest and most arguments, then step and determinism where they differ from the
// defaults. The step describes gaps in the arities: ora_listagg with 4, 18, 2 takes 4, 6, 8 and so
// on to 18, that is two fixed arguments and one to eight pairs of key and flags.
std::vector<RuntimeFunction> makeSqliteRuntime()
{
    return sorted({
        {"ora_add", 2, 2},  // + on operands that may be dates
        {"ora_add_days", 2, 2},
        {"ora_add_months", 2, 2},
        {"ora_ascii", 1, 1},
        {"ora_ceil", 1, 1},
        {"ora_chr", 1, 1},
        {"ora_concat", 0, -1},
        {"ora_currval", 2, 2, 1, kVaries},
        {"ora_date_diff", 2, 2},
        {"ora_divisor", 1, 1},  // a divisor of zero is Oracle's error
        {"ora_extract", 2, 2},
        {"ora_floor", 1, 1},
        {"ora_initcap", 1, 1},
        {"ora_instr", 2, 4},
        {"ora_last_day", 1, 1},
        {"ora_length", 1, 1},
        {"ora_listagg", 4, 18, 2},  // value, separator, then a key and its flags each, up to eight
        {"ora_lower", 1, 1},
        {"ora_lpad", 2, 3},
        {"ora_ltrim", 1, 2},
        {"ora_mod", 2, 2},
        {"ora_months_between", 2, 2},
        {"ora_next_day", 2, 2},
        {"ora_nextval", 2, 2, 1, kVaries},
        {"ora_power", 2, 2},
        {"ora_regexp_count", 2, 4},
        {"ora_regexp_instr", 2, 7},
        {"ora_regexp_like", 2, 3},
        {"ora_regexp_replace", 2, 6},
        {"ora_regexp_substr", 2, 6},
        {"ora_remainder", 2, 2},
        {"ora_replace", 2, 3},
        {"ora_round", 1, 2},
        {"ora_rpad", 2, 3},
        {"ora_rtrim", 1, 2},
        {"ora_sequence_exists", 1, 1, 1, kVaries},
        {"ora_sign", 1, 1},
        {"ora_sqrt", 1, 1},
        {"ora_substr", 2, 3},
        {"ora_subtract", 2, 2},  // - on operands that may be dates
        {"ora_to_char", 1, 3},
        {"ora_to_date", 2, 2, 1, kVaries},  // without a year it takes the current one
        {"ora_to_number", 1, 3},
        {"ora_translate", 3, 3},
        {"ora_trim", 1, 2},
        {"ora_trunc", 1, 2},
        {"ora_upper", 1, 1},
    });
}

// Same row layout as the SQLite list, but the names do not follow from the function table: nothing
// here derives them, so a printer has to name these helpers itself.
std::vector<RuntimeFunction> makePostgresRuntime()
{
    return sorted({
        {"tavro_add_months", 2, 2},    {"tavro_ascii", 1, 1},
        {"tavro_chr", 1, 1},           {"tavro_currval", 2, 2, 1, kVaries},
        {"tavro_date_language", 1, 1}, {"tavro_date_unit", 1, 1},
        {"tavro_format_date", 3, 3},   {"tavro_greatest", 0, -1},
        {"tavro_instr", 2, 4},         {"tavro_last_day", 1, 1},
        {"tavro_least", 0, -1},        {"tavro_lpad", 2, 3},
        {"tavro_mod", 2, 2},           {"tavro_months_between", 2, 2},
        {"tavro_next_day", 2, 2},      {"tavro_nextval", 2, 2, 1, kVaries},
        {"tavro_nls_chars", 1, 1},     {"tavro_remainder", 2, 2},
        {"tavro_replace", 2, 3},       {"tavro_round_date", 1, 2},
        {"tavro_rpad", 2, 3},          {"tavro_substr", 2, 3},
        {"tavro_substr_start", 2, 2},  {"tavro_text", 1, 1},
        {"tavro_to_char", 2, 3},       {"tavro_to_date", 2, 2, 1, kVaries},
        {"tavro_to_number", 2, 3},     {"tavro_translate", 3, 3},
        {"tavro_trunc_date", 1, 2},
    });
}

// Ends an error message with the place of the expression; the leading space lets callers append it
// directly.
std::string at(const Expr& e)
{
    return " at offset " + std::to_string(e.offset);
}

}  // namespace

// Goes through the arguments twice, so that a known type found late wins over a null found early:
// for NVL(NULL, 5) the types are Null and Number, and the result is Number. With from at or past
// the end neither loop runs and the type is Unknown.
ValueType firstKnownType(const std::vector<ExprPtr>& args, size_t from)
{
    auto known = [](ValueType t) { return t != ValueType::Unknown && t != ValueType::Null; };
    for (size_t i = from; i < args.size(); ++i)
        if (known(args[i]->type))
            return args[i]->type;
    for (size_t i = from; i < args.size(); ++i)
        if (args[i]->type == ValueType::Null)
            return ValueType::Null;
    return ValueType::Unknown;
}

// The local static is built by the first caller, once even with several threads, and not changed
// afterwards, which is why pointers into it can be handed out.
const std::vector<FunctionInfo>& functionTable()
{
    static const std::vector<FunctionInfo> table = makeTable();
    return table;
}

const std::vector<RuntimeFunction>& sqliteRuntimeFunctions()
{
    static const std::vector<RuntimeFunction> table = makeSqliteRuntime();
    return table;
}

const std::vector<RuntimeFunction>& postgresRuntimeFunctions()
{
    static const std::vector<RuntimeFunction> table = makePostgresRuntime();
    return table;
}

// The table must be sorted by name. The result points into it, so it lasts no longer than the
// table and is lost if the table is changed.
const RuntimeFunction* findRuntimeFunction(const std::vector<RuntimeFunction>& table, const std::string& name)
{
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const RuntimeFunction& f, const std::string& n) { return f.name < n; });
    // The search stops at the first name not below the one sought, which may be a different, later
    // name or the end, hence both tests.
    return it != table.end() && it->name == name ? &*it : nullptr;
}

// The comparison is exact, so a name in lower or mixed case is not found; callers fold it first.
const FunctionInfo* findFunction(const std::string& upperName)
{
    const auto& t = functionTable();
    auto it = std::lower_bound(t.begin(), t.end(), upperName,
                               [](const FunctionInfo& f, const std::string& n) { return f.name < n; });
    return it != t.end() && it->name == upperName ? &*it : nullptr;
}

// Matches the whole model after raising ASCII letters to upper case, so "mm" gives "month" but a
// model with blanks or several parts gives nothing. Three results go beyond plain units:
// "quarter", "week" for ISO weeks and "sunday" for weeks begun on a Sunday. A caller has to tell
// the last two apart, as they truncate the same date to different days.
std::string dateFormatUnit(const std::string& model)
{
    std::string m;
    for (char c : model)
        m += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (m == "DD" || m == "DDD" || m == "J")
        return "day";
    if (m == "MM" || m == "MON" || m == "MONTH")
        return "month";
    if (m == "YYYY" || m == "YEAR" || m == "YY")
        return "year";
    if (m == "HH" || m == "HH12" || m == "HH24")
        return "hour";
    if (m == "MI")
        return "minute";
    if (m == "Q")
        return "quarter";
    if (m == "IW")
        return "week";  // ISO: from Monday
    if (m == "D" || m == "DY" || m == "DAY")
        return "sunday";  // the territory's first day of the week: Sunday in Brazil
    // An empty result means refusal to checkFunctionCall when the model is a literal.
    return {};
}

// The tests run from general to particular and the first failure throws, so their order decides
// which message is seen, and some later tests lean on earlier ones. A return without an exception
// means the call has an entry in the table.
void checkFunctionCall(const Expr& e)
{
    const std::string name = functionName(e);
    const FunctionInfo* f = findFunction(name);
    if (!f)
        throw DatabaseError(ErrorCategory::Syntax, "untranslatable function " + name + at(e));
    if (e.starArg) {
        if (name != "COUNT")
            throw DatabaseError(ErrorCategory::Syntax, name + "(*)" + at(e));
        // COUNT(*) leaves here, so the tests below, the argument count among them, do not see it.
        return;
    }
    // Kept signed because maxArgs may be -1, which would turn into a huge number in an unsigned
    // comparison.
    const int argc = static_cast<int>(e.args.size());
    // Oracle reads the text by the session's date format, which the targets
    // do not have: each would read it its own way.
    if (name == "TO_DATE" && argc == 1)
        throw DatabaseError(ErrorCategory::Syntax, "TO_DATE without a format" + at(e) +
                                                       ": Oracle reads the text by the session's date format");
    // TO_DATE with one argument would fail here too, its range being 2 to 2, but the test above
    // has already given the reason. A maxArgs of -1 skips the upper bound, so DECODE needs three
    // arguments and may have many more.
    if (argc < f->minArgs || (f->maxArgs >= 0 && argc > f->maxArgs))
        throw DatabaseError(ErrorCategory::Syntax, name + " with " + std::to_string(argc) + " arguments" + at(e));
    if (e.distinct && !f->aggregate)
        throw DatabaseError(ErrorCategory::Syntax, "DISTINCT in " + name + at(e));
    // The two sides differ in both wrong cases: LISTAGG without the clause, and the clause after
    // another function.
    if ((name == "LISTAGG") != (e.withinGroup != nullptr))
        throw DatabaseError(ErrorCategory::Syntax,
                            (e.withinGroup ? "WITHIN GROUP after " + name : name + " without WITHIN GROUP") + at(e));
    // Both may be present at once; the message then names DISTINCT.
    if (name == "LISTAGG" && (e.distinct || e.over))
        throw DatabaseError(ErrorCategory::Syntax,
                            "LISTAGG with " + std::string(e.distinct ? "DISTINCT" : "OVER") + at(e));
    // The separator may be left out or be NULL, but a column or parameter is refused.
    if (name == "LISTAGG" && e.args.size() == 2 && e.args[1]->kind != ExprKind::String &&
        e.args[1]->kind != ExprKind::Null)
        throw DatabaseError(ErrorCategory::Syntax, "LISTAGG with a separator other than a literal" + at(e));
    // The match parameter decides how the pattern reads: known when translated.
    static const std::map<std::string, size_t> matchParameter = {
        {"REGEXP_COUNT", 3}, {"REGEXP_INSTR", 5}, {"REGEXP_LIKE", 2}, {"REGEXP_REPLACE", 5}, {"REGEXP_SUBSTR", 4}};
    // The map holds 0-based positions. REGEXP_SUBSTR(s, p, 1, 1, 'i') has five arguments, 5 > 4,
    // so argument 4 is examined; with four arguments there is no match parameter and nothing to
    // test.
    if (auto mp = matchParameter.find(name); mp != matchParameter.end() && e.args.size() > mp->second) {
        const Expr& p = *e.args[mp->second];
        if ((p.kind != ExprKind::String && p.kind != ExprKind::Null) ||
            p.text.find_first_not_of("icnmx") != std::string::npos)
            throw DatabaseError(ErrorCategory::Syntax,
                                name + " with a match parameter other than a literal of i, c, n, m, x" + at(p));
    }
    // Must stay ahead of the RATIO_TO_REPORT test, which follows e.over without asking whether it
    // is null.
    if (f->analytic && !e.over)
        throw DatabaseError(ErrorCategory::Syntax, name + " without OVER" + at(e));
    // Aggregates are let through, since SUM(x) OVER (...) is as valid as an analytic function
    // there.
    if (e.over && !f->analytic && !f->aggregate)
        throw DatabaseError(ErrorCategory::Syntax, "OVER after " + name + ", which is no analytic function" + at(e));
    // DISTINCT with only a partition passes; it is the ordering inside the window that is refused.
    if (e.over && e.distinct && !e.over->orderBy.empty())
        throw DatabaseError(ErrorCategory::Syntax, "DISTINCT in " + name + " OVER (... ORDER BY ...)" + at(e));
    if (name == "RATIO_TO_REPORT" && (!e.over->orderBy.empty() || !e.over->frame.empty()))
        throw DatabaseError(ErrorCategory::Syntax, "RATIO_TO_REPORT OVER with ORDER BY" + at(e));
    // A literal format model of a date is checked now rather than when it runs.
    if (f->result == ResultRule::DateOrNumber && argc == 2 && e.args[1]->kind == ExprKind::String &&
        dateFormatUnit(e.args[1]->text).empty())
        throw DatabaseError(ErrorCategory::Syntax,
                            name + " with date format '" + e.args[1]->text + "'" + at(*e.args[1]));
}

// Answers for x alone; whether the other side is converted is a separate question with the roles
// exchanged.
bool convertedToNumber(const Expr& x, ValueType other, bool typed)
{
    if (other != ValueType::Number)
        return false;
    // Text is converted whether or not a catalog was given. An Unknown side is converted only when
    // typed is true, and a literal NULL is left as it is, having no digits to read.
    return x.type == ValueType::Text || (typed && x.type == ValueType::Unknown && x.kind != ExprKind::Null);
}

// One numeric branch of a set operation is enough, wherever it stands. The types of the select
// items must already be set, and a branch without items is passed over.
bool firstColumnIsNumber(const Query& q)
{
    for (const auto& s : q.selects)
        if (!s->items.empty() && s->items.front().expr->type == ValueType::Number)
            return true;
    return false;
}

// Looks at the literal's text and computes nothing: 2 passes, 0 and 0.00 do not, and neither does
// a column, a parameter or an expression such as 1 + 1, whatever its value would be.
bool divisorIsSafe(const Expr& divisor)
{
    return divisor.kind == ExprKind::Number && std::strtod(divisor.text.c_str(), nullptr) != 0;
}

// Rules that depend on the arguments read their types as they are now, so inner calls have to be
// typed before outer ones.
ValueType functionResultType(const Expr& e)
{
    const FunctionInfo* f = findFunction(functionName(e));
    if (!f)
        return ValueType::Unknown;
    switch (f->result) {
    case ResultRule::Number:
        return ValueType::Number;
    case ResultRule::Text:
        return ValueType::Text;
    case ResultRule::Date:
        return ValueType::Date;
    case ResultRule::Boolean:
        return ValueType::Boolean;
    case ResultRule::FirstKnown:
        return firstKnownType(e.args, 0);
    case ResultRule::FirstKnownAfterOne:
        // The first argument only selects, so its type must not count: NVL2(d, 1, 2) is a number
        // even when d is a date.
        return firstKnownType(e.args, 1);
    case ResultRule::DateOrNumber: {
        // Guards the reads of args[0] below, for a call that has not passed the argument count
        // test.
        if (e.args.empty())
            return ValueType::Unknown;
        const ValueType a = e.args[0]->type;
        if (a == ValueType::Date)
            return ValueType::Date;
        // A format model names date parts; a number takes a count of places.
        if (e.args.size() > 1 && e.args[1]->type == ValueType::Text)
            return ValueType::Date;
        // With x of unknown type, TRUNC(x, 'MM') has already been taken as a date by its text
        // model, while ROUND(x, 2) ends here as a number.
        if (a == ValueType::Number || a == ValueType::Text || e.args.size() > 1)
            return ValueType::Number;
        // A single argument of unknown type could be a date or a number, so its own type is passed
        // on rather than guessed.
        return a;
    }
    }
    // Each rule returns within the switch; a new ResultRule without a case would end here as
    // Unknown.
    return ValueType::Unknown;
}

}  // namespace tavro::db::sql
