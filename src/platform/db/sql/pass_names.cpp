/*
 * Decides what each name in a statement stands for, in one walk that keeps a stack of the table
 * names visible at each point. Entering a select checks its clauses for misplaced functions and
 * pushes its FROM names; leaving it pops them. In between, leave checks and records function
 * calls, replaces date keywords, and tells a schema-qualified column from a package function by
 * looking at the stack. The statement-level calls must be collected before the walk, since they
 * are recognised by node address.
 */
#include <set>

#include "platform/db/error.h"
#include "platform/db/sql/functions.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/routines.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// Oracle computes analytic functions after WHERE, GROUP BY and HAVING, and
// aggregates after WHERE: used there they are its own errors, named as it
// names them rather than left to the engine. Subqueries are their own level.
void refuseMisplaced(const ExprPtr& e, bool aggregates)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Function && e->name.size() == 1) {
        const std::string at = " at offset " + std::to_string(e->offset);
        // Refused whatever the aggregates flag says, so HAVING, which passes false, still rejects
        // analytic functions while accepting SUM or COUNT.
        if (e->over)
            throw DatabaseError(ErrorCategory::Syntax,
                                "analytic function " + e->name[0].upper + " is not allowed here (ORA-30483)" + at);
        const FunctionInfo* f = findFunction(e->name[0].upper);
        if (aggregates && f && f->aggregate)
            throw DatabaseError(ErrorCategory::Syntax,
                                "group function " + e->name[0].upper + " is not allowed here (ORA-00934)" + at);
    }
    for (const auto& a : e->args)
        refuseMisplaced(a, aggregates);
    refuseMisplaced(e->operand, aggregates);
    refuseMisplaced(e->elseExpr, aggregates);
}

class NameResolver : public Visitor {
public:
    // Innermost select last. A DML target, if there is one, sits at the bottom for the whole walk.
    std::vector<std::set<std::string>> scopes;
    std::set<const Expr*> calls;  // statement-level calls: routines of the host, not built-ins
    Context* ctx = nullptr;

    void enterSelect(Select& s) override
    {
        // Done on entry, while the clauses still hold the nodes as parsed and before leave can
        // replace them.
        refuseMisplaced(s.where, true);
        for (const auto& g : s.groupBy)
            refuseMisplaced(g, true);
        refuseMisplaced(s.having, false);
        // leave will turn this column into a SYSDATE call, which would lose the name of the result
        // column, so the name is pinned as an alias first.
        for (auto& item : s.items)
            if (!item.alias && item.expr && item.expr->kind == ExprKind::Column && item.expr->name.size() == 1 &&
                !item.expr->name[0].quoted && item.expr->name[0].upper == "CURRENT_DATE")
                item.alias = Ident{"CURRENT_DATE", "CURRENT_DATE", true};  // a keyword of both engines
        std::set<std::string> names;
        for (const auto& t : s.from) {
            if (!t.name.empty())
                names.insert(t.name.back().upper);
            if (t.alias)
                names.insert(t.alias->upper);
        }
        scopes.push_back(std::move(names));
    }
    void leaveSelect(Select&) override { scopes.pop_back(); }

    bool inScope(const std::string& name) const
    {
        // Outer scopes count too, so a correlated subquery can name a table of the query around
        // it.
        for (const auto& s : scopes)
            if (s.count(name))
                return true;
        return false;
    }

    ExprPtr leave(ExprPtr e) override
    {
        // With a null, LNNVL(a > 5) takes the ELSE branch and 0 = 0 holds; with a = 9 it gives 1 =
        // 0, which is false. Returning here also keeps LNNVL out of the built-in check and the
        // recorded sites.
        if (e->kind == ExprKind::Function && e->name.size() == 1 && !e->name[0].quoted && e->name[0].upper == "LNNVL" &&
            e->args.size() == 1 && !e->over && !calls.count(e.get())) {
            // LNNVL(c) holds where c is false or unknown: CASE WHEN c THEN 1 ELSE 0 END = 0.
            auto c = makeExpr(ExprKind::Case);
            c->args = {e->args[0], makeExpr(ExprKind::Number, "1")};
            c->elseExpr = makeExpr(ExprKind::Number, "0");
            c->offset = e->offset;
            auto r = makeBinary(BinaryOp::Equal, c, makeExpr(ExprKind::Number, "0"));
            r->offset = e->offset;
            return r;
        }
        if (e->kind == ExprKind::Function && e->name.size() == 1 && !calls.count(e.get())) {
            checkFunctionCall(*e);
            if (ctx)
                ctx->sites.push_back({e->name[0].upper, e->name[0].upper, e->offset});
        }
        // A dotted name is a routine, not a built-in; the last argument tells the check whether
        // the call is a statement of its own or part of an expression.
        if (e->kind == ExprKind::Function && e->name.size() > 1)
            checkRoutineCall(*e, ctx ? ctx->routines : nullptr, calls.count(e.get()) > 0);
        if (e->kind != ExprKind::Column)
            return e;
        auto& parts = e->name;
        if (parts.size() == 1 && !parts[0].quoted) {
            // CURRENT_DATE is the date and time in the session's zone, the
            // client's as for SYSDATE; the engines' own is a date alone, in UTC on SQLite.
            if (parts[0].upper == "SYSDATE" || parts[0].upper == "CURRENT_DATE") {
                auto f = makeFunction("SYSDATE", {});
                f->noParentheses = true;
                f->offset = e->offset;
                return f;
            }
            // Oracle's session values without a stand-in on the targets: named
            // here rather than left to the engine as unknown columns.
            static const std::set<std::string> sessionValues = {
                "USER", "UID", "SYSTIMESTAMP", "LOCALTIMESTAMP", "SESSIONTIMEZONE", "DBTIMEZONE", "CURRENT_TIMESTAMP"};
            // A name that is also a table or alias in scope is let through to be handled as a
            // column.
            if (sessionValues.count(parts[0].upper) && !inScope(parts[0].upper))
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + parts[0].upper +
                                                               " at offset " + std::to_string(e->offset));
            if (parts[0].upper == "LEVEL")
                throw DatabaseError(ErrorCategory::Syntax,
                                    "untranslatable construct LEVEL at offset " + std::to_string(e->offset));
        }
        // With EMP in scope, HR.EMP.ID is a column and shrinks to EMP.ID. Otherwise HR.PKG.F is
        // taken as a routine called without parentheses.
        if (parts.size() == 3) {
            if (inScope(parts[1].upper)) {
                parts.erase(parts.begin());
                return e;
            }
            // A star or an outer-join mark can only belong to a table, so reading the name as a
            // routine is ruled out.
            if (e->outerMark || e->star)
                throw DatabaseError(ErrorCategory::Syntax, "unknown table " + parts[0].text + "." + parts[1].text);
            auto f = makeExpr(ExprKind::Function);
            f->name = parts;
            f->noParentheses = true;
            f->offset = e->offset;
            f->end = e->end;
            checkRoutineCall(*f, ctx ? ctx->routines : nullptr, false);
            return f;
        }
        if (parts.size() > 3)
            throw DatabaseError(ErrorCategory::Syntax, "name with more than three parts: " + parts[0].text + "...");
        return e;
    }
};

// Blocks hold their statements in body, so the search recurses to reach calls at any depth.
void collectCalls(const Statement& st, std::set<const Expr*>& calls)
{
    if (st.call)
        calls.insert(st.call.get());
    for (const auto& inner : st.body)
        collectCalls(inner, calls);
}

}  // namespace

void resolveNames(Context& ctx, Statement& st)
{
    NameResolver r;
    r.ctx = &ctx;
    collectCalls(st, r.calls);
    // INSERT, UPDATE and DELETE name their table outside any select, so enterSelect would not add
    // it.
    if (!st.table.name.empty()) {
        std::set<std::string> names{st.table.name.back().upper};
        if (st.table.alias)
            names.insert(st.table.alias->upper);
        r.scopes.push_back(names);
    }
    // The WHERE of a DML statement belongs to no select and needs its own check; an absent one is
    // ignored.
    refuseMisplaced(st.where, true);
    walk(r, st);
}

}  // namespace tavro::db::sql
