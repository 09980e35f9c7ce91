// The rewrites PostgreSQL needs before printing: a name on every inline view,
// typed nulls in set-operator branches, no DISTINCT where it changes nothing.
#include <algorithm>

#include "platform/db/sql/functions.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/tokenizer.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// Whether a select-list expression is sure to be a number.
bool isNumeric(const Expr& e)
{
    if (e.kind == ExprKind::Number || e.type == ValueType::Number || e.asNumber)
        return true;
    if (e.kind == ExprKind::Binary && (e.op == BinaryOp::Multiply || e.op == BinaryOp::Divide))
        return true;
    if (e.kind == ExprKind::Function && e.name.size() == 1) {
        const FunctionInfo* f = findFunction(e.name[0].upper);
        if (f && (f->result == ResultRule::Number || (f->name == "ROUND" && e.type != ValueType::Date)))
            return true;
        if (f && f->result == ResultRule::FirstKnown) {
            for (const auto& a : e.args)
                if (isNumeric(*a))
                    return true;
        }
    }
    return false;
}

// The select a branch of a set operation takes its columns from, looking
// through SELECT * FROM (inline view) to the view's first select; null when a
// star hides the columns.
Select* branchSelect(Select& s)
{
    if (s.items.size() == 1 && s.items[0].expr->kind == ExprKind::Star && s.from.size() == 1 && s.from[0].subquery &&
        !s.from[0].subquery->selects.empty())
        return branchSelect(*s.from[0].subquery->selects.front());
    for (const auto& it : s.items)
        if (it.expr->kind == ExprKind::Star || (it.expr->kind == ExprKind::Column && it.expr->star))
            return nullptr;
    return &s;
}

// The table a column of s reads, when it is a table and not an inline view.
const TableRef* sourceTable(const Select& s, const Expr& column)
{
    if (column.kind != ExprKind::Column || column.star)
        return nullptr;
    const std::string q = column.name.size() >= 2 ? column.name[column.name.size() - 2].upper : std::string();
    const TableRef* found = nullptr;
    for (const auto& t : s.from) {
        if (t.subquery || t.isDual())
            continue;
        if (q.empty() ? s.from.size() == 1 : t.refName() == q)
            found = &t;
    }
    return found;
}

bool hasAggregate(const Expr& e)
{
    if (e.kind == ExprKind::Function && e.name.size() == 1 && !e.over) {
        const std::string& n = e.name[0].upper;
        if (n == "MAX" || n == "MIN" || n == "SUM" || n == "COUNT" || n == "AVG")
            return true;
    }
    for (const auto& a : e.args)
        if (hasAggregate(*a))
            return true;
    return (e.operand && hasAggregate(*e.operand)) || (e.elseExpr && hasAggregate(*e.elseExpr));
}

bool keepsDistinct(const Select& s)
{
    // Aggregates without GROUP BY give one row, so DISTINCT changes nothing there;
    // dropping it keeps PostgreSQL from typing that branch's bare NULLs as text
    // before the set operation can match them with the other branches.
    if (!s.groupBy.empty())
        return true;
    for (const auto& item : s.items)
        if (hasAggregate(*item.expr))
            return false;
    return true;
}

// A bare NULL is typed text when its branch is resolved on its own (an inline
// view, a DISTINCT); give it the type of the column the other branches have:
// numeric when they compute a number, else the type of a table column they
// read, taken from that column itself.
void typeSetOperationNulls(Query& q)
{
    if (q.selects.size() < 2)
        return;
    std::vector<Select*> branches;
    for (auto& s : q.selects)
        branches.push_back(branchSelect(*s));
    size_t width = 0;
    for (auto* b : branches)
        if (b)
            width = std::max(width, b->items.size());
    for (size_t col = 0; col < width; ++col) {
        bool numeric = false;
        const TableRef* table = nullptr;
        const Expr* column = nullptr;
        for (auto* b : branches) {
            if (!b || col >= b->items.size())
                continue;
            const Expr& e = *b->items[col].expr;
            if (isNumeric(e))
                numeric = true;
            if (!table && (table = sourceTable(*b, e)))
                column = &e;
        }
        for (auto* b : branches) {
            if (!b || col >= b->items.size() || b->items[col].expr->kind != ExprKind::Null)
                continue;
            Expr& n = *b->items[col].expr;
            if (numeric) {
                n.nullCast = "numeric";
            } else if (table) {
                n.nullLike = table->name;
                n.nullLike.push_back(column->name.back());
            }
        }
    }
}

class ForPostgres : public Visitor {
public:
    explicit ForPostgres(Context& ctx) : ctx_(ctx) {}

    void enterSelect(Select& s) override
    {
        // PostgreSQL wants a name on every inline view; Oracle code often has none.
        for (auto& t : s.from)
            if (t.subquery && !t.alias) {
                const std::string name = "inline_view_" + std::to_string(++ctx_.derivedTables);
                t.alias = Ident{name, asciiUpper(name), false};
                t.generatedAlias = true;
            }
        if (s.distinct && !keepsDistinct(s))
            s.distinct = false;
    }
    void leaveQuery(Query& q) override { typeSetOperationNulls(q); }

private:
    Context& ctx_;
};

}  // namespace

void rewriteForPostgres(Context& ctx, Statement& st)
{
    ForPostgres v(ctx);
    walk(v, st);
}

}  // namespace tavro::db::sql
