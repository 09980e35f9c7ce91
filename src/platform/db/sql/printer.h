#pragma once
// Last stage of the translator: the tree, already rewritten, to target text. The
// base class prints what both targets share; one subclass per target supplies
// names, placeholders, functions and the few clauses that differ.
#include <string>
#include <vector>

#include "platform/db/sql/ast.h"
#include "platform/db/sql/context.h"
#include "platform/db/sql/functions.h"

namespace tavro::db::sql {

class Printer {
public:
    explicit Printer(const Context& ctx) : ctx_(ctx) {}
    virtual ~Printer() = default;

    // The texts to run for st, in order: one for a query or DML statement, one
    // per call or DML for a block. Throws DatabaseError(Syntax) for a function
    // the target cannot express.
    std::vector<std::string> print(const Statement& st);

protected:
    const Context& ctx_;
    std::string out_;

    void emit(const std::string& s) { out_ += s; }
    void ident(const Ident& id);
    void expr(const Expr& e, int parentPrecedence = 0, bool rightSide = false);
    void exprList(const std::vector<ExprPtr>& list, size_t from = 0);
    void query(const Query& q);
    void select(const Select& s);
    void tableRef(const TableRef& t);
    void statement(const Statement& st);
    void stringLiteral(const std::string& value);
    virtual int precedence(const Expr& e) const;
    static bool isDateExpr(const Expr& e);
    // A built-in function, its name and arguments checked already: the shapes
    // both targets share here, the rest through targetFunction().
    void builtinFunction(const Expr& e);
    void analyticFunction(const Expr& e, const FunctionInfo& f);
    void window(const Window& w);
    // LISTAGG(x, separator) WITHIN GROUP (ORDER BY ...), x already text.
    virtual void listagg(const Expr& e);
    // LISTAGG's value and its separator ('' when none is given), as both
    // engines' aggregates take them first.
    void listaggValueAndSeparator(const Expr& e);
    void orderItems(const std::vector<OrderItem>& items);
    // name(arguments), each converted to its type in the function table.
    void call(const std::string& name, const Expr& e, const FunctionInfo& f, size_t from = 0);

    // Target hooks.
    virtual void placeholder(int slot) = 0;
    virtual void tableName(const TableRef& t) = 0;
    virtual void routineName(const std::vector<Ident>& parts) = 0;
    virtual void targetFunction(const Expr& e, const FunctionInfo& f) = 0;
    // One argument taken as the type of its letter in the function table.
    virtual void argument(const Expr& a, char type)
    {
        (void)type;
        expr(a);
    }
    virtual void joinSeparator() = 0;  // between comma-joined tables
    virtual void nullsOrder(const OrderItem& o) = 0;
    virtual void rowid(const Expr& column) = 0;
    virtual void nullSafeEquals(const Expr& e, int prec) = 0;
    virtual void division(const Expr& e, int prec) = 0;
    virtual void dateArithmetic(const Expr& e) = 0;                       // date +/- days, date - date
    virtual void additive(const Expr& e, int prec);                       // + and - of operands not known to be dates
    virtual void likeOperand(const Expr& e, int prec) { expr(e, prec); }  // left side of LIKE
    static bool isNumericExpr(const Expr& e);
    // One side of a comparison: text facing a number is converted to a number.
    void compared(const Expr& x, const Expr& other, int prec, bool rightSide);
    virtual void textAsNumber(const Expr& e);
    void multiplication(const Expr& e, int prec);
    // x op ANY|ALL (subquery).
    virtual void quantifiedComparison(const Expr& e, int prec);
    // LIMIT and OFFSET of a query; a count, whole or not, as the target takes it.
    void rowLimits(const Query& q);
    void rowCount(const Expr& n);
    // The integer type of CAST, and what LIMIT says for no limit.
    virtual const char* integerType() const { return "bigint"; }
    virtual const char* noLimit() const { return "ALL"; }
    // The function that drops a fraction before that CAST (empty: the CAST does).
    virtual const char* truncation() const { return "trunc"; }
    virtual void typedNull(const Expr& e)
    {
        (void)e;
        emit("NULL");
    }
    // A null of the given type.
    virtual void nullOf(ValueType type)
    {
        (void)type;
        emit("NULL");
    }
    virtual void setRole(const Statement& st) = 0;
    // seq.NEXTVAL or seq.CURRVAL, already placed (placeSequences).
    virtual void sequenceValue(const Expr& e) = 0;
    // The texts that create a sequence.
    virtual std::vector<std::string> createSequence(const Statement& st) = 0;
    virtual void dmlTable(const TableRef& t, bool withAlias) = 0;
    // Whether INTERSECT binds tighter than UNION and EXCEPT on the target, as
    // the SQL standard has it; Oracle groups all three from the left.
    virtual bool intersectBindsTighter() const { return false; }
};

}  // namespace tavro::db::sql
