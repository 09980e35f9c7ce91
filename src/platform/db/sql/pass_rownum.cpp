/*
 * Turns an Oracle ROWNUM filter into a row limit on the query and throws where ROWNUM stands in a
 * clause that cannot be carried over. During one walk of the statement, a visitor replaces the
 * ROWNUM column with a $ROWNUM call. On leaving a query it splits each WHERE at its ANDs, moves
 * the ROWNUM condition into the query's limit and checks the other clauses. DML clauses are
 * checked after the walk, since the tests recognise only the $ROWNUM form. A $ROWNUM in a select
 * list is left in place.
 */
#include "platform/db/error.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

bool isRownum(const Expr& e)
{
    return e.kind == ExprKind::Function && e.name.size() == 1 && e.name[0].upper == "$ROWNUM";
}

// Whether e holds ROWNUM outside its subqueries (each of which had its own turn).
bool holdsRownum(const ExprPtr& e)
{
    if (!e)
        return false;
    if (isRownum(*e))
        return true;
    for (const auto& a : e->args)
        if (holdsRownum(a))
            return true;
    return holdsRownum(e->operand) || holdsRownum(e->elseExpr);
}

bool isAggregate(const ExprPtr& e)
{
    // A subquery's aggregates group its own rows, not those of the query around it.
    if (!e || e->query)
        return false;
    // With OVER the function keeps one row per input row, so only its arguments are searched
    // further.
    if (e->kind == ExprKind::Function && e->name.size() == 1 && !e->over) {
        const std::string& n = e->name[0].upper;
        if (n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX")
            return true;
    }
    for (const auto& a : e->args)
        if (isAggregate(a))
            return true;
    return isAggregate(e->operand) || isAggregate(e->elseExpr);
}

[[noreturn]] void refuse(const std::string& what, size_t offset)
{
    throw DatabaseError(ErrorCategory::Syntax,
                        "untranslatable construct ROWNUM " + what + " at offset " + std::to_string(offset));
}

// The count of ROWNUM <= n, ROWNUM < n, ROWNUM = 1 and the same reversed;
// null when c is none of them.
ExprPtr rowLimitOf(const Expr& c)
{
    if (c.kind != ExprKind::Binary || !isComparison(c.op))
        return nullptr;
    BinaryOp op = c.op;
    ExprPtr n;
    if (isRownum(*c.args[0])) {
        n = c.args[1];
    } else if (isRownum(*c.args[1])) {
        n = c.args[0];
        // Mirrors the operator so that ROWNUM reads as the left side: 5 >= ROWNUM becomes ROWNUM
        // <= 5, while = stays as it is.
        op = op == BinaryOp::Greater        ? BinaryOp::Less
             : op == BinaryOp::GreaterEqual ? BinaryOp::LessEqual
             : op == BinaryOp::Less         ? BinaryOp::Greater
             : op == BinaryOp::LessEqual    ? BinaryOp::GreaterEqual
                                            : op;
    } else {
        return nullptr;
    }
    if (n->kind != ExprKind::Number && n->kind != ExprKind::Param)
        return nullptr;
    if (op == BinaryOp::LessEqual)
        return n;
    // Compares the literal's text, so a parameter or 1.0 is not accepted here.
    if (op == BinaryOp::Equal && n->kind == ExprKind::Number && n->text == "1")
        return n;
    if (op == BinaryOp::Less) {
        // ROWNUM < n: n - 1 rows, none for n below 2 (the count is whole).
        auto one = makeExpr(ExprKind::Number, "1");
        auto fewer = makeBinary(BinaryOp::Subtract, n, one);
        fewer->type = ValueType::Number;
        fewer->offset = n->offset;
        // CEIL keeps fractional bounds right: ROWNUM < 5 gives 4, and ROWNUM < 2.5 gives CEIL(1.5)
        // = 2, for rows 1 and 2.
        auto ceil = makeFunction("CEIL", {fewer});
        ceil->offset = n->offset;
        return ceil;
    }
    return nullptr;
}

// Flattens nested ANDs from left to right; a null e adds nothing. An OR stays one condition, so a
// ROWNUM inside it is refused later.
void splitAnd(const ExprPtr& e, std::vector<ExprPtr>& out)
{
    if (e && e->kind == ExprKind::Binary && e->op == BinaryOp::And) {
        splitAnd(e->args[0], out);
        splitAnd(e->args[1], out);
    } else if (e) {
        out.push_back(e);
    }
}

class Rownum : public Visitor {
public:
    ExprPtr leave(ExprPtr e) override
    {
        // A quoted "ROWNUM" or a qualified t.ROWNUM remains an ordinary column.
        if (e->kind == ExprKind::Column && e->name.size() == 1 && !e->name[0].quoted && e->name[0].upper == "ROWNUM") {
            auto f = makeFunction("$ROWNUM", {});
            f->offset = e->offset;
            f->end = e->end;
            return f;
        }
        return e;
    }

    void leaveQuery(Query& q) override
    {
        for (auto& s : q.selects) {
            std::vector<ExprPtr> conditions;
            splitAnd(s->where, conditions);
            std::vector<ExprPtr> kept;
            ExprPtr limit;
            for (const auto& c : conditions) {
                ExprPtr n = holdsRownum(c) ? rowLimitOf(*c) : nullptr;
                if (!n) {
                    // A null n means either no ROWNUM at all or a form without a row count; only
                    // the second is refused.
                    if (holdsRownum(c))
                        refuse("in a condition other than ROWNUM <= n, ROWNUM < n or ROWNUM = 1", c->offset);
                    kept.push_back(c);
                    continue;
                }
                if (limit)
                    refuse("twice in one WHERE", c->offset);
                limit = n;
                // Oracle numbers the rows as they are found, before grouping,
                // DISTINCT and sorting; a limit of the engine would come after.
                if (q.selects.size() > 1)
                    refuse("in a branch of a set operator", c->offset);
                if (!q.orderBy.empty())
                    refuse("in the WHERE of a query with ORDER BY (sort in an inline view and limit outside it)",
                           c->offset);
                if (!s->groupBy.empty() || s->having || s->distinct)
                    refuse("in the WHERE of a query with GROUP BY or DISTINCT", c->offset);
                // COUNT(*) with ROWNUM <= 5 counts at most 5 rows, whereas a limit of 5 would act
                // on the single result row.
                for (const auto& item : s->items)
                    if (isAggregate(item.expr))
                        refuse("in the WHERE of a query with an aggregate", c->offset);
                // Set operators were refused above, so a limit found here is the query's own, and
                // the assignment below would overwrite it.
                if (q.limit || q.offset)
                    refuse("with FETCH or OFFSET", c->offset);
            }
            if (!limit)
                continue;
            // Stays null when ROWNUM was the only condition, which drops the WHERE; a AND ROWNUM
            // <= 5 AND b becomes a AND b with limit 5.
            ExprPtr where;
            for (const auto& c : kept)
                where = where ? makeBinary(BinaryOp::And, where, c) : c;
            s->where = where;
            q.limit = limit;
        }
        for (const auto& s : q.selects) {
            for (const auto& g : s->groupBy)
                if (holdsRownum(g))
                    refuse("in GROUP BY", g->offset);
            if (holdsRownum(s->having))
                refuse("in HAVING", s->having->offset);
            for (const auto& t : s->from)
                for (const auto& c : t.on)
                    if (holdsRownum(c))
                        refuse("in a join condition", c->offset);
        }
        for (const auto& o : q.orderBy)
            if (holdsRownum(o.expr))
                refuse("in ORDER BY", o.expr->offset);
    }
};

}  // namespace

void rewriteRownum(Context&, Statement& st)
{
    Rownum r;
    // Must run before the checks below. It also settles ROWNUM inside subqueries, which those
    // checks do not enter.
    walk(r, st);
    // In DML ROWNUM means the rows as they are found: not ours to guess.
    for (const ExprPtr* e : {&st.where})
        if (holdsRownum(*e))
            refuse("in the WHERE of DML", (*e)->offset);
    for (const auto& v : st.values)
        if (holdsRownum(v))
            refuse("in VALUES", v->offset);
    for (const auto& a : st.assignments)
        if (holdsRownum(a.value))
            refuse("in SET", a.value->offset);
}

}  // namespace tavro::db::sql
