#pragma once
// The small tree the parser builds and the rewrite passes change in place.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::db::sql {

// How deep statements may nest: parentheses, calls, operators and subqueries
// each count one level. Oracle itself stops at 255 nested subqueries; the
// limit keeps every recursive stage (parser, passes, printers) far from the
// end of a thread's stack.
constexpr int kMaxNesting = 256;

// The type of a value as Oracle's rules need it.
enum class ValueType { Unknown, Number, Text, Date, Boolean, Null };

// A place in the Oracle text where the target may raise an error while the
// statement runs, so the error can say where it stands.
struct RuntimeSite {
    std::string kind;   // a built-in's name, "/" for a division, "CONVERSION" for text to a number
    std::string shown;  // how the message names it
    size_t offset = 0;
};

struct Query;
struct Expr;
struct Window;
using ExprPtr = std::shared_ptr<Expr>;
using QueryPtr = std::shared_ptr<Query>;

// A name part. `upper` is used for comparison; quoted names print quoted.
struct Ident {
    std::string text;
    std::string upper;
    bool quoted = false;
};

// The operator of a Binary expression, set by the parser.
enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Concat,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Like
};

// The operator of a Unary expression.
enum class UnaryOp { Negate, Not };

// The operator as Oracle and both targets write it (AND, ||, <=).
inline const char* operatorText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add:
        return "+";
    case BinaryOp::Subtract:
        return "-";
    case BinaryOp::Multiply:
        return "*";
    case BinaryOp::Divide:
        return "/";
    case BinaryOp::Concat:
        return "||";
    case BinaryOp::Equal:
        return "=";
    case BinaryOp::NotEqual:
        return "<>";
    case BinaryOp::Less:
        return "<";
    case BinaryOp::Greater:
        return ">";
    case BinaryOp::LessEqual:
        return "<=";
    case BinaryOp::GreaterEqual:
        return ">=";
    case BinaryOp::And:
        return "AND";
    case BinaryOp::Or:
        return "OR";
    case BinaryOp::Like:
        return "LIKE";
    }
    return "?";
}

inline bool isComparison(BinaryOp op)
{
    return op == BinaryOp::Equal || op == BinaryOp::NotEqual || op == BinaryOp::Less || op == BinaryOp::Greater ||
           op == BinaryOp::LessEqual || op == BinaryOp::GreaterEqual;
}

// + and -, the operators whose meaning a date operand changes.
inline bool isAdditive(BinaryOp op)
{
    return op == BinaryOp::Add || op == BinaryOp::Subtract;
}

inline bool isArithmetic(BinaryOp op)
{
    return isAdditive(op) || op == BinaryOp::Multiply || op == BinaryOp::Divide;
}

enum class ExprKind {
    Number,  // text: the literal as written
    String,  // text: the literal's value
    Null,
    Param,     // text: the name as written; paramIndex (1-based)
    Column,    // name parts; star for t.*; outerMark for (+)
    Star,      // bare *
    Function,  // name parts, args; distinct; starArg for COUNT(*)
    Binary,    // op; args[0], args[1]; args[2] ESCAPE of LIKE
    Unary,     // unaryOp; args[0]
    Between,   // args: value, low, high; negated
    InList,    // args[0] value, rest the list; negated
    InQuery,   // args[0] value, query; negated
    Exists,    // query; negated
    IsNull,    // args[0]; negated
    Subquery,  // scalar subquery
    Case,      // operand (simple CASE) or null; args: when, then, when, then ...; elseExpr
    Ordinal,   // ORDER BY position, in position
    Sequence   // name: the sequence; text: NEXTVAL or CURRVAL
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    std::string text;
    BinaryOp op = BinaryOp::Equal;
    UnaryOp unaryOp = UnaryOp::Not;
    int position = 0;  // an Ordinal: the 1-based select-list entry
    std::vector<Ident> name;
    std::vector<ExprPtr> args;
    QueryPtr query;
    std::shared_ptr<Window> over;         // a Function called as an analytic function: its OVER (...)
    std::shared_ptr<Window> withinGroup;  // LISTAGG's WITHIN GROUP (ORDER BY ...), as a window's order
    ExprPtr operand;
    ExprPtr elseExpr;
    int paramIndex = 0;
    bool negated = false;
    bool outerMark = false;
    bool distinct = false;
    bool starArg = false;
    bool star = false;
    bool noParentheses = false;           // a routine called without an argument list
    std::string quantifier;               // a comparison with a subquery: "ANY" or "ALL", empty for none
    bool nullSafe = false;                // an equality where null matches null (Binary Equal)
    bool fromDecode = false;              // a Case written as DECODE: its conditions compare args[0] with the searches
    bool decodeSearch = false;            // one of those conditions: compared as the first search's type
    bool asNumber = false;                // the column of an IN (SELECT ...) branch, converted to a number there
    int height = 1;                       // levels of the tree below and including this node, subqueries included
    ValueType type = ValueType::Unknown;  // set by the typing pass
    int charWidth = 0;                    // a Column of a CHAR(n) table column: n (the typing pass)
    std::string nullCast;                 // a Null: the target type it is cast to, if any
    std::vector<Ident> nullLike;          // a Null: the table column whose type it takes, if any
    size_t offset = 0;                    // where the expression starts in the Oracle text
    size_t end = 0;                       // where it ends (0: made by a pass, not written)
};

struct SelectItem {
    ExprPtr expr;
    std::optional<Ident> alias;
};

enum class JoinKind { Comma, Inner, Left, Right, Full };

struct TableRef {
    std::vector<Ident> name;  // schema-qualified table name, or empty for a subquery
    QueryPtr subquery;
    std::optional<Ident> alias;
    bool generatedAlias = false;  // alias given by a pass, printed with AS
    JoinKind join = JoinKind::Comma;
    std::vector<ExprPtr> on;  // AND-ed conditions of an explicit or rewritten join
    bool isDual() const { return !subquery && name.size() == 1 && name[0].upper == "DUAL"; }
    // The name a column reference uses for this table: alias, else table name.
    std::string refName() const
    {
        if (alias)
            return alias->upper;
        return name.empty() ? std::string() : name.back().upper;
    }
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

// OVER ([PARTITION BY ...] [ORDER BY ...] [ROWS|RANGE frame]) of an analytic
// function; the frame as written (its bounds are words and whole numbers).
struct Window {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    std::string frame;
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Query;

// A named query of WITH.
struct NamedQuery {
    Ident name;
    std::shared_ptr<Query> query;
};

// A SELECT or a chain of them joined by UNION [ALL] / MINUS / INTERSECT.
struct Query {
    std::vector<NamedQuery> with;  // WITH name AS (query), ... before the chain
    bool recursive = false;        // a named query reads itself (a CONNECT BY walk)
    std::vector<std::shared_ptr<Select>> selects;
    std::vector<std::string> setOps;  // between selects: UNION, UNION ALL, MINUS, INTERSECT
    std::vector<OrderItem> orderBy;
    ExprPtr limit;   // rows at most: FETCH FIRST n ROWS ONLY, or ROWNUM <= n of a single block
    ExprPtr offset;  // rows skipped first: OFFSET n ROWS
    int height = 1;  // as Expr::height
};

struct Assignment {
    Ident column;
    ExprPtr value;
    std::vector<Ident> columns;  // SET (a, b) = (SELECT ...); empty for SET a = value
};

enum class StatementKind { Query, Insert, Update, Delete, Call, SetRole, Block, NoOp, CreateSequence, Program };

struct PlsqlBlock;

struct Statement {
    StatementKind kind = StatementKind::NoOp;
    QueryPtr query;                       // Query; Insert ... SELECT
    TableRef table;                       // Insert, Update, Delete
    std::vector<Ident> columns;           // Insert
    std::vector<ExprPtr> values;          // Insert ... VALUES
    std::vector<Assignment> assignments;  // Update
    ExprPtr where;                        // Update, Delete
    ExprPtr call;                         // Call: a Function expression
    Ident role;                           // SetRole
    ExprPtr password;                     // SetRole: Param or String
    std::vector<Statement> body;          // Block
    // CreateSequence: the name is table.name.
    long long sequenceStart = 1;
    long long sequenceIncrement = 1;
    // Inside a PL/SQL block: SELECT ... INTO and DML ... RETURNING ... INTO
    // give their row to these variables (Param expressions).
    std::vector<ExprPtr> returning;  // Insert, Update, Delete
    std::vector<ExprPtr> into;
    std::shared_ptr<PlsqlBlock> program;  // Program
};

// A variable of a PL/SQL block; its value travels as the parameter `slotName`.
struct PlsqlVariable {
    std::string name;      // upper case, as written
    std::string slotName;  // the parameter it is bound as
    ValueType type = ValueType::Unknown;
    int length = 0;     // VARCHAR2(n): at most n characters; 0 no limit
    int precision = 0;  // NUMBER(p, s); 0 none
    int scale = -1;     // NUMBER(p, s) or INTEGER (0); -1 none
    bool notNull = false;
    bool constant = false;
    size_t offset = 0;
};

// One statement of a PL/SQL block the interpreter runs.
struct PlsqlStep {
    enum class Kind { Sql, Assign, If, For } kind = Kind::Sql;
    Statement sql;                                 // Sql
    std::string target;                            // Assign: the variable's slotName; For: the loop's
    ExprPtr value;                                 // Assign
    std::vector<ExprPtr> conditions;               // If: IF and each ELSIF
    std::vector<std::vector<PlsqlStep>> branches;  // If: one per condition, then ELSE if written
    ExprPtr low, high;                             // For
    bool reverse = false;                          // For
    std::vector<PlsqlStep> body;                   // For
    size_t offset = 0;
};

struct PlsqlBlock {
    std::vector<PlsqlVariable> variables;  // those of nested blocks and FOR loops too
    std::vector<PlsqlStep> steps;
};

inline ExprPtr makeExpr(ExprKind kind, std::string text = {})
{
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->text = std::move(text);
    return e;
}

inline ExprPtr makeBinary(BinaryOp op, ExprPtr a, ExprPtr b)
{
    auto e = makeExpr(ExprKind::Binary);
    e->op = op;
    e->args = {std::move(a), std::move(b)};
    return e;
}

inline ExprPtr makeUnary(UnaryOp op, ExprPtr operand)
{
    auto e = makeExpr(ExprKind::Unary);
    e->unaryOp = op;
    e->args = {std::move(operand)};
    return e;
}

inline ExprPtr makeFunction(const std::string& upperName, std::vector<ExprPtr> args)
{
    auto e = makeExpr(ExprKind::Function);
    e->name = {Ident{upperName, upperName, false}};
    e->args = std::move(args);
    return e;
}

// The upper-cased, dot-joined function name of a Function expression.
inline std::string functionName(const Expr& e)
{
    std::string s;
    for (const auto& p : e.name) {
        if (!s.empty())
            s += '.';
        s += p.upper;
    }
    return s;
}

}  // namespace tavro::db::sql
