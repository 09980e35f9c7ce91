/*
 * Walks the tree depth first and stores what the visitor returns for an expression back into the
 * slot it came from, which is how a pass replaces nodes. The three overloads call each other, so
 * subqueries inside expressions and statements inside blocks are reached too.
 */
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {

ExprPtr walk(Visitor& v, ExprPtr e)
{
    // Optional parts such as WHERE or LIMIT can be passed unchecked, and leave() is not called for
    // them when they are null.
    if (!e)
        return e;
    for (auto& a : e->args)
        a = walk(v, a);
    if (e->operand)
        e->operand = walk(v, e->operand);
    if (e->elseExpr)
        e->elseExpr = walk(v, e->elseExpr);
    if (e->query)
        walk(v, *e->query);
    if (e->withinGroup)
        for (auto& o : e->withinGroup->orderBy)
            o.expr = walk(v, o.expr);
    if (e->over) {
        for (auto& p : e->over->partitionBy)
            p = walk(v, p);
        for (auto& o : e->over->orderBy)
            o.expr = walk(v, o.expr);
    }
    return v.leave(e);
}

void walk(Visitor& v, Query& q)
{
    v.enterQuery(q);
    for (auto& w : q.with)
        walk(v, *w.query);
    for (auto& s : q.selects) {
        Select& sel = *s;
        v.enterSelect(sel);
        // Inline views are walked after enterSelect of the outer block, so a visitor that tracks
        // the current select needs a stack.
        for (auto& t : sel.from) {
            if (t.subquery)
                walk(v, *t.subquery);
        }
        for (auto& item : sel.items)
            item.expr = walk(v, item.expr);
        for (auto& t : sel.from)
            for (auto& c : t.on)
                c = walk(v, c);
        sel.where = walk(v, sel.where);
        for (auto& g : sel.groupBy)
            g = walk(v, g);
        sel.having = walk(v, sel.having);
        v.leaveSelect(sel);
    }
    v.enterOrderBy(q);
    for (auto& o : q.orderBy)
        o.expr = walk(v, o.expr);
    // LIMIT and OFFSET are visited between enterOrderBy and leaveOrderBy, after every select was
    // left.
    q.limit = walk(v, q.limit);
    q.offset = walk(v, q.offset);
    v.leaveOrderBy(q);
    v.leaveQuery(q);
}

void walk(Visitor& v, Statement& st)
{
    if (st.query)
        walk(v, *st.query);
    for (auto& x : st.values)
        x = walk(v, x);
    for (auto& a : st.assignments)
        a.value = walk(v, a.value);
    for (auto& x : st.returning)
        x = walk(v, x);
    st.where = walk(v, st.where);
    st.call = walk(v, st.call);
    for (auto& inner : st.body)
        walk(v, inner);
}

}  // namespace tavro::db::sql
