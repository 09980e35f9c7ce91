#pragma once
// Generic walk over the tree, shared by the rewrite passes.
#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

class Visitor {
public:
    virtual ~Visitor() = default;
    // Called after the children of e were visited; returns e or its replacement.
    virtual ExprPtr leave(ExprPtr e) { return e; }
    // Called before and after the parts of a SELECT are visited.
    virtual void enterSelect(Select&) {}
    virtual void leaveSelect(Select&) {}
    // Called before and after the ORDER BY of a query is visited.
    virtual void enterOrderBy(Query&) {}
    virtual void leaveOrderBy(Query&) {}
    // Called before anything of a query (its named queries first) is visited.
    virtual void enterQuery(Query&) {}
    // Called after a whole query (all its selects and ORDER BY) was visited.
    virtual void leaveQuery(Query&) {}
};

// Visits every expression, select and query of st, children first.
void walk(Visitor& v, Statement& st);
void walk(Visitor& v, Query& q);
ExprPtr walk(Visitor& v, ExprPtr e);

}  // namespace tavro::db::sql
