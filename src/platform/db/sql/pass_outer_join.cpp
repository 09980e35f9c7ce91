/*
 * Turns Oracle's (+) marks into LEFT JOINs, one select at a time. The WHERE is split at its
 * top-level ANDs; conditions with a mark move to the ON list of the table they mark, and the
 * others stay behind. FROM is then rebuilt so that each optional table follows the tables its
 * conditions mention. A mark that does not fit this scheme throws, and a second walk over the
 * whole statement refuses marks the first did not consume.
 */
#include <map>

#include "platform/db/error.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// Callers rely on this not returning: rewriteSelect dereferences its map iterator right after the
// check that calls it.
[[noreturn]] void cannotPlace(const std::string& why, size_t offset)
{
    throw DatabaseError(ErrorCategory::Syntax,
                        "outer-join mark (+) cannot be placed: " + why + " at offset " + std::to_string(offset));
}

// An OR is kept whole as one condition, as its sides cannot be moved to ON separately.
void splitAnd(const ExprPtr& e, std::vector<ExprPtr>& out)
{
    if (e->kind == ExprKind::Binary && e->op == BinaryOp::And) {
        splitAnd(e->args[0], out);
        splitAnd(e->args[1], out);
    } else {
        out.push_back(e);
    }
}

// The qualifier a column reference names its table by, or "" when unqualified.
std::string qualifier(const Expr& c)
{
    // The part before the last, so HR.EMP.ID gives EMP, the form in which FROM entries are looked
    // up.
    return c.name.size() >= 2 ? c.name[c.name.size() - 2].upper : std::string();
}

// The pointers are borrowed from the scanned condition and hold only while that tree is alive.
struct MarkScan {
    std::vector<const Expr*> marked;
    std::vector<const Expr*> plain;
    bool markUnderOrNot = false;
    bool markInIn = false;  // a marked column as the left side of IN
};

// Collects the column references of one condition, not entering subqueries (a
// mark inside a subquery belongs to that subquery's own FROM).
void scan(const ExprPtr& e, MarkScan& out, bool underOrNot)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Column) {
        if (e->outerMark) {
            out.marked.push_back(e.get());
            if (underOrNot)
                out.markUnderOrNot = true;
        } else {
            out.plain.push_back(e.get());
        }
        return;
    }
    if ((e->kind == ExprKind::InList || e->kind == ExprKind::InQuery) && !e->args.empty() &&
        e->args[0]->kind == ExprKind::Column && e->args[0]->outerMark)
        out.markInIn = true;
    // Once set, the flag stays set for everything beneath, so a mark deep inside a comparison
    // under OR is still caught.
    bool below = underOrNot || (e->kind == ExprKind::Binary && e->op == BinaryOp::Or) ||
                 (e->kind == ExprKind::Unary && e->unaryOp == UnaryOp::Not);
    for (const auto& a : e->args)
        scan(a, out, below);
    scan(e->operand, out, below);
    scan(e->elseExpr, out, below);
}

// Works on the nodes in place. A mark left on a condition moved to ON would be refused by
// LeftoverMarks.
void clearMarks(const ExprPtr& e)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Column)
        e->outerMark = false;
    for (const auto& a : e->args)
        clearMarks(a);
    clearMarks(e->operand);
    clearMarks(e->elseExpr);
}

// An empty list gives a null pointer, which as a WHERE means there is none.
ExprPtr joinAnd(const std::vector<ExprPtr>& list)
{
    ExprPtr r;
    for (const auto& c : list)
        r = r ? makeBinary(BinaryOp::And, r, c) : c;
    return r;
}

void rewriteSelect(Select& s)
{
    if (!s.where)
        return;
    std::vector<ExprPtr> conjuncts;
    splitAnd(s.where, conjuncts);

    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < s.from.size(); ++i) {
        std::string n = s.from[i].refName();
        if (!n.empty())
            byName[n] = i;
    }

    // Both lists are indexed by position in the original FROM: the conditions for a table's ON,
    // and the tables that must be placed before it.
    std::vector<std::vector<ExprPtr>> on(s.from.size());
    std::vector<std::vector<size_t>> dependsOn(s.from.size());
    std::vector<ExprPtr> remaining;
    bool any = false;
    for (const auto& c : conjuncts) {
        MarkScan ms;
        scan(c, ms, false);
        if (ms.marked.empty()) {
            remaining.push_back(c);
            continue;
        }
        any = true;
        if (ms.markUnderOrNot)
            cannotPlace("a mark under OR or NOT", c->offset);
        if (ms.markInIn)
            cannotPlace("a marked column compared with IN (ORA-01719)", c->offset);
        std::string optional;
        for (const Expr* m : ms.marked) {
            std::string q = qualifier(*m);
            if (q.empty())
                cannotPlace("unqualified column " + m->name.back().text + "(+)", m->offset);
            if (!optional.empty() && q != optional)
                cannotPlace("marks on two tables in one condition", c->offset);
            optional = q;
        }
        auto it = byName.find(optional);
        if (it == byName.end())
            cannotPlace("no table " + optional + " in FROM", c->offset);
        size_t target = it->second;
        if (s.from[target].join != JoinKind::Comma)
            cannotPlace("mixed with an explicit JOIN", c->offset);
        // A condition such as b.kind(+) = 'X' has no plain column and so adds no dependency, but
        // still moves to ON. Names not found in this FROM, such as those of an outer query, do not
        // affect the order either.
        for (const Expr* pcol : ms.plain) {
            std::string q = qualifier(*pcol);
            if (q.empty())
                continue;
            auto d = byName.find(q);
            if (d == byName.end() || d->second == target)
                continue;
            dependsOn[target].push_back(d->second);
        }
        clearMarks(c);
        on[target].push_back(c);
    }
    if (!any)
        return;

    // Preserved tables first, in FROM order; then each optional table as soon as
    // every table its ON names is placed, the earliest in FROM first.
    std::vector<TableRef> ordered;
    std::vector<bool> placed(s.from.size(), false);
    for (size_t i = 0; i < s.from.size(); ++i) {
        // No condition marks this table, so its rows are preserved and it keeps its own join kind.
        if (on[i].empty()) {
            ordered.push_back(s.from[i]);
            placed[i] = true;
        }
    }
    if (ordered.empty())
        cannotPlace("every table of FROM is outer-joined", s.where->offset);
    // For FROM a, c, b WHERE b.id(+) = a.id AND c.id(+) = b.id, a is placed already. The first
    // round skips c, which waits for b, and places b; the second places c, giving a, b, c.
    for (;;) {
        bool progress = false, left = false;
        for (size_t i = 0; i < s.from.size(); ++i) {
            if (placed[i])
                continue;
            left = true;
            bool ready = true;
            for (size_t d : dependsOn[i])
                ready = ready && placed[d];
            if (!ready)
                continue;
            TableRef t = s.from[i];
            t.join = JoinKind::Left;
            t.on = on[i];
            ordered.push_back(std::move(t));
            placed[i] = true;
            progress = true;
            // Restart from the front after each placement, since an earlier table may have just
            // become ready.
            break;
        }
        if (!left)
            break;
        // Tables remain but none is ready, as when b waits for c and c for b.
        if (!progress)
            cannotPlace("outer joins that depend on each other in a cycle", s.where->offset);
    }
    s.from = std::move(ordered);
    // Conditions moved to ON must leave WHERE, where they would discard the null-extended rows the
    // LEFT JOIN adds.
    s.where = joinAnd(remaining);
}

class OuterJoins : public Visitor {
public:
    void leaveSelect(Select& s) override { rewriteSelect(s); }
    ExprPtr leave(ExprPtr e) override { return e; }
};

// After the rewrite no mark may be left anywhere (select list, ON of an explicit
// join, a DML statement): those cannot be honoured.
class LeftoverMarks : public Visitor {
public:
    ExprPtr leave(ExprPtr e) override
    {
        if (e->kind == ExprKind::Column && e->outerMark)
            cannotPlace("column " + e->name.back().text + " is not in a WHERE condition of its query", e->offset);
        return e;
    }
};

}  // namespace

// The check has to be a second walk, because before the rewrite valid marks are still in place.
void rewriteOuterJoins(Context&, Statement& st)
{
    OuterJoins oj;
    walk(oj, st);
    LeftoverMarks check;
    walk(check, st);
}

}  // namespace tavro::db::sql
