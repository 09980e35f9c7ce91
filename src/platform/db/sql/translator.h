#pragma once
// Oracle dialect in, target dialect out.
//
// translate() tokenizes, parses, rewrites and prints one Oracle-dialect text
// (a query, a DML statement or a PL/SQL anonymous block of calls and DML).
// Parameters `:name` become positional placeholders of the target (`?N` on
// SQLite, `$N` on PostgreSQL); N is the 1-based index of the upper-cased name in
// Translation::parameters, so every occurrence of one name shares one slot.
// A doubled colon outside quotes is one literal colon; as no statement can use
// one there it is refused (inside comments, as switched-off clauses hold them,
// it is dropped with the comment). Comments are not SQL and are dropped. Results are cached by (text, target); the
// cache is safe to use from several threads. Anything it cannot translate throws DatabaseError with category Syntax and
// a message naming the construct; nothing is passed through half-translated.
//
// Supported: SELECT [DISTINCT] with aliases (AS optional, quoted with accents),
// t.* and *; FROM with comma joins, [INNER|LEFT|RIGHT|FULL] [OUTER] JOIN ... ON
// (RIGHT and FULL not after a comma join, which binds looser in Oracle), table aliases and
// inline views (alias optional, ORDER BY inside); WHERE, GROUP BY, HAVING,
// GROUP BY with ROLLUP, CUBE, GROUPING SETS, () and composite columns, mixed with
// plain expressions, and GROUPING(x), GROUPING_ID(x, ...) (a UNION ALL of one block a
// grouping set; ORDER BY of such a query names select-list entries only),
// ORDER BY [ASC|DESC] [NULLS FIRST|LAST]; UNION [ALL], MINUS, INTERSECT,
// grouped from the left as Oracle does, of query blocks in parentheses or not
// (in IN, a scalar subquery, an inline view or the statement itself); scalar
// subqueries, IN (list | subquery) of a value or a row value (a, b), comparisons with ANY, SOME or ALL (list |
// subquery), [NOT] EXISTS, BETWEEN, LIKE [ESCAPE],
// IS [NOT] NULL, searched and simple CASE; (+) outer joins; DUAL; ROWID;
// WITH name AS (query), ... before a query; OFFSET n ROWS and FETCH FIRST|NEXT n ROWS ONLY; ROWNUM <= n (< n, = 1) in
// the WHERE of a single block without ORDER BY, grouping, DISTINCT or aggregates (a limit), ROWNUM in the select list
// (the row's number); schema.table of any schema; schema.function(...), schema.package.function(...) and
// schema.package.function without parentheses of the routines declared (TranslationInputs::routines, each with its
// arity and whether an expression may call it; anything else is refused by name); DATE 'YYYY-MM-DD'; || with Oracle's
// null rule and numbers written as TO_CHAR writes them (.5);
// '' as NULL; CAST to NUMBER (and its scale), INTEGER, VARCHAR2, CHAR(n) and
// DATE as Oracle converts (a date to or from text or a number by the session's
// date format is refused). The built-in functions are those of the function table
// (functions.h), each with Oracle's null and '' rules on every target: DECODE,
// NVL, NVL2, COALESCE, NULLIF, GREATEST, LEAST (null when any argument is),
// ABS, SIGN, CEIL, FLOOR, POWER, SQRT, MOD (MOD(m, 0) = m), ROUND and TRUNC of
// numbers and of dates (format models DD, DDD, J, MM, MON, MONTH, YYYY, YEAR,
// YY, HH, HH12, HH24, MI, Q, IW, and D, DY, DAY from Sunday), REMAINDER, ADD_MONTHS (last day stays last day),
// MONTHS_BETWEEN, LAST_DAY (keeps the time), NEXT_DAY (English day names),
// EXTRACT (YEAR, MONTH, DAY), SYSDATE, TO_CHAR (NLS_NUMERIC_CHARACTERS; dates
// in YYYY RRRR YY RR MM MON MONTH DD DAY DY HH24 HH12 HH MI SS AM PM FM with English
// or Portuguese NLS_DATE_LANGUAGE, and Q, DDD, D as Brazil's NLS_TERRITORY
// counts it (Sunday = 1 ... Saturday = 7), WW (week 1 is January 1st to 7th),
// IW (ISO 8601 week); a number wider than its model is all '#'), TO_DATE (with
// a format, YY of the current century, RR and RRRR as Oracle rounds two digits;
// without one Oracle reads the
// text by the session's date format, so it is refused), TO_NUMBER (format of
// 9 0 D G . , $ and NLS_NUMERIC_CHARACTERS), SUBSTR, INSTR (two to four arguments),
// LENGTH, UPPER, LOWER, INITCAP (all letters), LPAD, RPAD, TRIM (every form:
// LEADING, TRAILING, BOTH, FROM), LTRIM, RTRIM, REPLACE, TRANSLATE, CONCAT,
// CHR, ASCII (bytes of UTF-8), MAX, MIN, SUM, COUNT, AVG; analytic functions
// with OVER ([PARTITION BY] [ORDER BY] [ROWS|RANGE frame]): ROW_NUMBER, RANK,
// DENSE_RANK, NTILE, LAG, LEAD, FIRST_VALUE, LAST_VALUE, RATIO_TO_REPORT and the
// aggregates; LISTAGG(x[, separator]) WITHIN GROUP (ORDER BY ...); REGEXP_LIKE,
// REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and REGEXP_COUNT with a literal
// match parameter of i, c, n, m, x. Any other name, or
// a wrong number of arguments, is refused by name on every target.
//
// DECODE is of its first result's type (text for a null one), the others
// converted to it.
//
// Expressions are typed (TranslationInputs): date + or - a number is days,
// date - date a number of days with fractions, text compared with a number or
// in arithmetic is converted to a number. Columns take the catalog's declared
// types. With a catalog, an operand whose type stays unknown is converted to a
// number where it faces one, and where it decides the meaning (+, - and
// one-argument ROUND and TRUNC, unless the other side leaves one choice; a
// comparison, BETWEEN, IN list, IN (SELECT ...) or simple CASE with text,
// which compares as texts or as numbers by it) the expression is refused by
// its text and offset (UntypedExpression). In IN (SELECT ...) the subquery's
// column is converted in each branch of a UNION, and after MINUS or INTERSECT
// has compared the texts, inside a parenthesised block as in the whole; a
// star there facing a number, which cannot be, is refused so. A simple CASE that compares a
// number with text is refused too (Syntax), as Oracle refuses it, and so is a
// date compared with text (a comparison, BETWEEN, IN, IN (SELECT ...), simple
// CASE, DECODE): Oracle reads the text by the session's date format, which the
// targets do not have; TO_DATE or TO_CHAR with a format says it. A date
// compared with a number is refused there too, as Oracle refuses it. Without a
// catalog nothing is refused and SQLite decides + and - by the values.
// Statements nest at most kMaxNesting (256) levels; deeper ones are refused.
// Every refusal names the construct and its byte offset in the Oracle text,
// and so does an error the target raises in a built-in, a division or a
// conversion of text to a number (Translation::sites; a division by zero is an
// error on SQLite too);
// INSERT (VALUES | SELECT), UPDATE, DELETE with or without FROM; SET ROLE r
// IDENTIFIED BY password (a call of tavro.set_role); BEGIN call; call(args);
// DML; NULL; END; and PL/SQL blocks with DECLARE (NUMBER[(p,s)], INTEGER,
// VARCHAR2(n), DATE variables, CONSTANT, NOT NULL, := or DEFAULT), :=, IF ...
// ELSIF ... ELSE ... END IF, FOR i IN [REVERSE] a..b LOOP, SELECT ... INTO,
// DML ... RETURNING ... INTO and nested BEGIN ... END, as a Program the
// connection runs (program.h); cursors, exceptions, WHILE and the rest are
// refused by name. SELECT ... FROM table [WHERE ...] [START WITH ...] CONNECT
// BY [NOCYCLE] ... PRIOR ... with LEVEL, SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT
// and ORDER SIBLINGS BY, as a recursive query walking depth first (a loop is
// ORA-01436). MERGE INTO ... USING ... ON (...) WHEN MATCHED THEN UPDATE
// SET ... [WHERE ...] [DELETE WHERE ...] WHEN NOT MATCHED THEN INSERT ...
// VALUES ... [WHERE ...] as the DELETE, UPDATE and INSERT it stands for (DELETE
// WHERE with WHEN NOT MATCHED refused). CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] and
// [schema.]seq.NEXTVAL / CURRVAL where Oracle takes them (passes.h). Not
// supported, refused by name: CONNECT BY over joins or inline views,
// MODEL, PIVOT, other uses of ROWNUM, FETCH ... WITH TIES or
// PERCENT, NATURAL JOIN, FOR UPDATE, WITH with a column list, KEEP (DENSE_RANK ...),
// other PL/SQL statements (cursors, EXCEPTION, WHILE), functions not in the list above.
//
// SQLite needs the ora_* functions of sqlite/oracle_functions.h on the
// connection; tables SCHEMA.TABLE are schema__table there, routines
// schema__package__routine; on PostgreSQL schema.package__routine.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

struct Program;

struct Translation {
    // One text per statement to run, in order (a block may need several).
    std::vector<std::string> statements;
    // Upper-cased parameter names; placeholder N refers to parameters[N-1].
    std::vector<std::string> parameters;
    // Values the text itself gives to some of those parameters (a password
    // written in SET ROLE), bound like the others so no statement holds them.
    std::map<std::string, std::string> boundLiterals;
    // True when the last statement returns rows.
    bool returnsRows = false;
    // The built-in functions called, divisions and conversions of text to
    // numbers, in order of their offsets in the Oracle text, so an error the
    // target raises in one of them can name where it stands.
    std::vector<RuntimeSite> sites;
    // True when the text names a table the catalog given did not hold (it may
    // be newer than the catalog).
    bool unknownTables = false;
    // A PL/SQL block with variables or control statements: what to run, step
    // by step (program.h); `statements` then holds one that changes nothing.
    std::shared_ptr<const Program> program;
};

struct Catalog;
class Routines;

// What the translation may know besides the text: the target's column types,
// the types the parameters are bound with (by parameterKey) and the host's
// routines a statement may call (routines.h). Without them columns and
// parameters are of unknown type and every schema-qualified call is refused.
struct TranslationInputs {
    std::shared_ptr<const Catalog> catalog;
    std::map<std::string, ValueType> parameterTypes;
    std::shared_ptr<const Routines> routines;
};

// Thrown, with category Syntax, for an expression whose meaning depends on a
// type that stays unknown although a catalog was given (a column of a table the
// catalog does not hold, a routine of the host, a parameter bound without a
// type): date + n and n + n, TRUNC of a date and of a number, or a comparison
// with text as texts and as numbers, differ.
class UntypedExpression : public DatabaseError {
public:
    UntypedExpression(const std::string& message, bool unknownTables, std::string unknownTable = {})
        : DatabaseError(ErrorCategory::Syntax, message),
          unknownTables_(unknownTables),
          unknownTable_(std::move(unknownTable))
    {}
    // True when the text names a table the catalog did not hold.
    bool unknownTables() const noexcept { return unknownTables_; }
    // The first of them, SCHEMA.TABLE as written.
    const std::string& unknownTable() const noexcept { return unknownTable_; }

private:
    bool unknownTables_;
    std::string unknownTable_;
};

// Translations kept; beyond this the least recently used is dropped.
inline constexpr size_t kTranslationCacheSize = 1024;

std::shared_ptr<const Translation> translate(const std::string& oracleSql, Dialect target,
                                             const TranslationInputs& inputs = {});

}  // namespace tavro::db::sql
