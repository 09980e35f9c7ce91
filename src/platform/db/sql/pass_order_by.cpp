#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// Position (1-based) of the select-list entry a bare name denotes, or 0. An entry
// after a star cannot be numbered, so the name is then left to the engine.
int positionOf(const Select& s, const Ident& name)
{
    int found = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const auto& item = s.items[i];
        if (item.expr->kind == ExprKind::Star || (item.expr->kind == ExprKind::Column && item.expr->star))
            return 0;
        if (item.alias) {
            if (item.alias->upper == name.upper)
                return static_cast<int>(i) + 1;
            continue;
        }
        if (!found && item.expr->kind == ExprKind::Column && item.expr->name.back().upper == name.upper)
            found = static_cast<int>(i) + 1;
    }
    return found;
}

class OrderBy : public Visitor {
public:
    void leaveQuery(Query& q) override
    {
        if (q.selects.empty())
            return;
        for (auto& o : q.orderBy) {
            const auto& e = o.expr;
            if (e->kind != ExprKind::Column || e->name.size() != 1 || e->star)
                continue;
            int pos = positionOf(*q.selects.front(), e->name[0]);
            if (pos > 0) {
                o.expr = makeExpr(ExprKind::Ordinal);
                o.expr->position = pos;
            }
        }
    }
};

}  // namespace

void resolveOrderBy(Context&, Statement& st)
{
    OrderBy v;
    walk(v, st);
}

}  // namespace tavro::db::sql
