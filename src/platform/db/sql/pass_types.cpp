// The typing pass: every expression gets the type Oracle gives it, from
// literals, functions, bound parameters and the catalog's column types.
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/functions.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

bool known(ValueType t)
{
    return t != ValueType::Unknown && t != ValueType::Null;
}

ValueType functionType(const Expr& e)
{
    if (e.name.size() != 1)
        return ValueType::Unknown;  // a routine of the host: its type is not declared to us
    return functionResultType(e);
}

ValueType arithmeticType(const std::string& op, ValueType a, ValueType b)
{
    if (op == "*" || op == "/")
        return ValueType::Number;
    if (a == ValueType::Null || b == ValueType::Null)
        return (a == ValueType::Date || b == ValueType::Date) && op == "+" ? ValueType::Date : ValueType::Null;
    if (op == "+") {
        if (a == ValueType::Date || b == ValueType::Date)
            return ValueType::Date;
    } else if (a == ValueType::Date) {
        if (b == ValueType::Date)
            return ValueType::Number;
        return b == ValueType::Unknown ? ValueType::Unknown : ValueType::Date;
    }
    if (a == ValueType::Unknown || b == ValueType::Unknown)
        return ValueType::Unknown;
    return ValueType::Number;  // text converts to a number in arithmetic
}

class Typing : public Visitor {
public:
    explicit Typing(Context& ctx) : ctx_(ctx) {}

    std::vector<Select*> scopes;
    const TableRef* dmlTable = nullptr;

    void enterSelect(Select& s) override { scopes.push_back(&s); }
    void leaveSelect(Select& s) override
    {
        for (const auto& t : s.from)
            if (!t.subquery && !t.isDual() && ctx_.catalog && !ctx_.catalog->find(t.name, ctx_.target))
                ctx_.unknownTables = true;
        scopes.pop_back();
    }

    ExprPtr leave(ExprPtr e) override
    {
        e->type = typeOf(*e);
        return e;
    }

private:
    Context& ctx_;

    ValueType typeOf(const Expr& e)
    {
        switch (e.kind) {
        case ExprKind::Number:
            return ValueType::Number;
        case ExprKind::String:
            return ValueType::Text;
        case ExprKind::Null:
            return ValueType::Null;
        case ExprKind::Param: {
            auto it = ctx_.parameterTypes.find(e.text);
            return it == ctx_.parameterTypes.end() ? ValueType::Unknown : it->second;
        }
        case ExprKind::Column:
            return e.star ? ValueType::Unknown : columnType(e);
        case ExprKind::Function:
            return functionType(e);
        case ExprKind::Binary:
            if (e.text == "+" || e.text == "-" || e.text == "*" || e.text == "/")
                return arithmeticType(e.text, e.args[0]->type, e.args[1]->type);
            if (e.text == "||")
                return ValueType::Text;
            return ValueType::Boolean;
        case ExprKind::Unary:
            return e.text == "NOT" ? ValueType::Boolean : ValueType::Number;
        case ExprKind::Subquery:
            return queryType(*e.query, 0);
        case ExprKind::Case: {
            std::vector<ExprPtr> results;
            for (size_t i = 1; i < e.args.size(); i += 2)
                results.push_back(e.args[i]);
            if (e.elseExpr)
                results.push_back(e.elseExpr);
            return firstKnownType(results, 0);
        }
        case ExprKind::Between:
        case ExprKind::InList:
        case ExprKind::InQuery:
        case ExprKind::Exists:
        case ExprKind::IsNull:
            return ValueType::Boolean;
        case ExprKind::Star:
        case ExprKind::Ordinal:
            return ValueType::Unknown;
        }
        return ValueType::Unknown;
    }

    static ValueType queryType(const Query& q, size_t column)
    {
        for (const auto& s : q.selects)
            if (column < s->items.size() && known(s->items[column].expr->type))
                return s->items[column].expr->type;
        return ValueType::Unknown;
    }

    // The type of a column of one table in scope; false when it has no such column.
    bool typeIn(const TableRef& t, const std::string& column, ValueType* type, int depth = 0) const
    {
        if (t.isDual())
            return false;
        if (t.subquery) {
            if (t.subquery->selects.empty() || depth > kMaxNesting)
                return false;
            const Select& s = *t.subquery->selects.front();
            for (size_t i = 0; i < s.items.size(); ++i) {
                const SelectItem& item = s.items[i];
                const Expr& x = *item.expr;
                if (x.kind == ExprKind::Star || (x.kind == ExprKind::Column && x.star)) {
                    for (const auto& inner : s.from)
                        if (typeIn(inner, column, type, depth + 1))
                            return true;
                    continue;
                }
                const std::string name = item.alias                   ? item.alias->upper
                                         : x.kind == ExprKind::Column ? x.name.back().upper
                                                                      : std::string();
                if (name == column) {
                    *type = queryType(*t.subquery, i);
                    return true;
                }
            }
            return false;
        }
        if (!ctx_.catalog)
            return false;
        const auto* columns = ctx_.catalog->find(t.name, ctx_.target);
        if (!columns)
            return false;
        auto it = columns->find(column);
        if (it == columns->end())
            return false;
        *type = it->second;
        return true;
    }

    ValueType columnType(const Expr& c) const
    {
        const std::string& column = c.name.back().upper;
        if (c.name.back().upper == "ROWID" && !c.name.back().quoted)
            return ValueType::Text;
        ValueType type = ValueType::Unknown;
        if (c.name.size() >= 2) {
            const std::string& qualifier = c.name[c.name.size() - 2].upper;
            for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
                for (const auto& t : (*s)->from)
                    if (t.refName() == qualifier)
                        return typeIn(t, column, &type) ? type : ValueType::Unknown;
            if (dmlTable && dmlTable->refName() == qualifier)
                return typeIn(*dmlTable, column, &type) ? type : ValueType::Unknown;
            return ValueType::Unknown;
        }
        for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
            for (const auto& t : (*s)->from)
                if (typeIn(t, column, &type))
                    return type;
        if (dmlTable && typeIn(*dmlTable, column, &type))
            return type;
        return ValueType::Unknown;
    }
};

}  // namespace

void inferTypes(Context& ctx, Statement& st)
{
    Typing typing(ctx);
    if (!st.table.name.empty()) {
        typing.dmlTable = &st.table;
        if (ctx.catalog && !st.table.isDual() && !ctx.catalog->find(st.table.name, ctx.target))
            ctx.unknownTables = true;
    }
    walk(typing, st);
}

}  // namespace tavro::db::sql
