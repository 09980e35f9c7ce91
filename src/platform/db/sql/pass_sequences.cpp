#include <algorithm>
#include <map>
#include <set>

#include "platform/db/error.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

std::string sequenceName(const Expr& e)
{
    std::string s;
    for (const auto& p : e.name)
        s += (s.empty() ? "" : ".") + p.upper;
    return s;
}

// The sequence references of an expression, not those of its subqueries.
void collect(const ExprPtr& e, std::vector<Expr*>& out)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Sequence)
        out.push_back(e.get());
    for (const auto& a : e->args)
        collect(a, out);
    collect(e->operand, out);
    collect(e->elseExpr, out);
}

// A query whose select list may use a sequence: one block, no DISTINCT,
// grouping or ordering.
bool takesSequences(const Query& q)
{
    if (q.selects.size() != 1 || !q.orderBy.empty())
        return false;
    const Select& s = *q.selects.front();
    return !s.distinct && s.groupBy.empty() && !s.having;
}

void collectSelectList(const Query& q, std::vector<Expr*>& out)
{
    if (!takesSequences(q))
        return;
    for (const auto& item : q.selects.front()->items)
        collect(item.expr, out);
}

class Misplaced : public Visitor {
public:
    const std::set<const Expr*>* allowed = nullptr;
    ExprPtr leave(ExprPtr e) override
    {
        if (e->kind == ExprKind::Sequence && !allowed->count(e.get()))
            throw DatabaseError(ErrorCategory::Syntax, "sequence " + sequenceName(*e) + "." + e->text +
                                                           " is not allowed here (ORA-02287) at offset " +
                                                           std::to_string(e->offset));
        return e;
    }
};

void placeOne(Context& ctx, Statement& st)
{
    std::vector<Expr*> refs;
    if (st.kind == StatementKind::Query && st.query)
        collectSelectList(*st.query, refs);
    if (st.kind == StatementKind::Insert) {
        for (const auto& v : st.values)
            collect(v, refs);
        if (st.query)
            collectSelectList(*st.query, refs);
    }
    if (st.kind == StatementKind::Update)
        for (const auto& a : st.assignments)
            collect(a.value, refs);
    const std::set<const Expr*> allowed(refs.begin(), refs.end());
    Misplaced check;
    check.allowed = &allowed;
    Statement& whole = st;
    std::vector<Statement> body;
    body.swap(whole.body);  // the statements of a block are placed one by one
    walk(check, whole);
    body.swap(whole.body);

    // Oracle increments a sequence once per row however often the statement
    // names it, NEXTVAL and CURRVAL alike giving the new value. The targets
    // compute a row's values left to right, so the first reference increments
    // and the others read; an INSERT's values are computed in the table's
    // column order, so one that names a sequence twice selects its row instead.
    std::map<std::string, std::vector<Expr*>> bySequence;
    for (Expr* e : refs)
        bySequence[sequenceName(*e)].push_back(e);
    for (auto& [name, list] : bySequence) {
        std::sort(list.begin(), list.end(), [](const Expr* a, const Expr* b) { return a->offset < b->offset; });
        const bool increments =
            std::any_of(list.begin(), list.end(), [](const Expr* e) { return e->text == "NEXTVAL"; });
        if (increments && list.size() > 1) {
            if (st.kind == StatementKind::Update)
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct sequence " + name +
                                                               " named more than once in an UPDATE at offset " +
                                                               std::to_string(list[1]->offset));
            for (size_t i = 0; i < list.size(); ++i)
                list[i]->text = i == 0 ? "NEXTVAL" : "CURRVAL";
            if (st.kind == StatementKind::Insert && !st.query) {
                auto q = std::make_shared<Query>();
                auto s = std::make_shared<Select>();
                for (auto& v : st.values)
                    s->items.push_back(SelectItem{v, std::nullopt});
                TableRef dual;
                dual.name = {Ident{"DUAL", "DUAL", false}};
                s->from.push_back(dual);
                q->selects.push_back(s);
                st.query = q;
                st.values.clear();
            }
        }
    }
    for (Expr* e : refs) {
        e->type = ValueType::Number;
        ctx.sites.push_back({e->text, sequenceName(*e) + "." + e->text, e->offset});
    }
}

}  // namespace

void placeSequences(Context& ctx, Statement& st)
{
    placeOne(ctx, st);
    for (auto& inner : st.body)
        placeSequences(ctx, inner);
}

}  // namespace tavro::db::sql
