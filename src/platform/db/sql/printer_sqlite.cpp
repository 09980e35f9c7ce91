#include "platform/db/sql/printer_sqlite.h"

#include "platform/db/error.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::string lowerName(const Ident& id)
{
    return id.quoted ? id.text : asciiLower(id.text);
}

}  // namespace

void SqlitePrinter::placeholder(int slot)
{
    emit("?" + std::to_string(slot));
}

void SqlitePrinter::tableName(const TableRef& t)
{
    table(t, true, " ");
}

void SqlitePrinter::dmlTable(const TableRef& t, bool withAlias)
{
    table(t, withAlias, " AS ");
}

void SqlitePrinter::table(const TableRef& t, bool withAlias, const char* aliasWord)
{
    if (t.name.size() == 1) {
        ident(t.name[0]);
    } else {
        // No schemas on SQLite: the host creates SCHEMA.TABLE as schema__table,
        // named by the table's own name unless aliased.
        std::string flat;
        for (size_t i = 0; i < t.name.size(); ++i)
            flat += (i ? "__" : "") + lowerName(t.name[i]);
        emit(flat);
        if (withAlias && !t.alias) {
            emit(aliasWord);
            ident(t.name.back());
        }
    }
    if (withAlias && t.alias) {
        emit(aliasWord);
        ident(*t.alias);
    }
}

void SqlitePrinter::routineName(const std::vector<Ident>& parts)
{
    std::string flat;
    for (size_t i = 0; i < parts.size(); ++i)
        flat += (i ? "__" : "") + lowerName(parts[i]);
    emit(flat);
}

void SqlitePrinter::joinSeparator()
{
    emit(", ");
}

void SqlitePrinter::nullsOrder(const OrderItem& o)
{
    // SQLite sorts nulls first ascending; Oracle last ascending, first descending.
    switch (o.nulls) {
    case OrderItem::Nulls::First:
        emit(" NULLS FIRST");
        break;
    case OrderItem::Nulls::Last:
        emit(" NULLS LAST");
        break;
    case OrderItem::Nulls::Default:
        emit(o.descending ? " NULLS FIRST" : " NULLS LAST");
        break;
    }
}

void SqlitePrinter::rowid(const Expr& column)
{
    for (size_t i = 0; i + 1 < column.name.size(); ++i) {
        ident(column.name[i]);
        emit(".");
    }
    emit("rowid");
}

void SqlitePrinter::nullSafeEquals(const Expr& e, int prec)
{
    expr(*e.args[0], prec);
    emit(" IS ");
    expr(*e.args[1], prec, true);
}

void SqlitePrinter::division(const Expr& e, int prec)
{
    // Oracle divides exactly; SQLite would truncate two integers. Oracle
    // raises an error for a zero divisor; SQLite would answer null.
    emit("CAST(");
    expr(*e.args[0]);
    emit(" AS REAL) / ");
    if (divisorIsSafe(*e.args[1])) {
        expr(*e.args[1], prec, true);
        return;
    }
    emit("ora_divisor(");
    expr(*e.args[1]);
    emit(")");
}

void SqlitePrinter::textAsNumber(const Expr& e)
{
    emit("ora_to_number(");
    expr(e);
    emit(")");
}

void SqlitePrinter::dateArithmetic(const Expr& e)
{
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    if (e.op == BinaryOp::Subtract && e.type == ValueType::Number) {
        // date - date (typing leaves x - date no other meaning)
        emit("ora_date_diff(");
        expr(a);
        emit(", ");
        expr(b);
        emit(")");
        return;
    }
    if (e.type != ValueType::Date) {
        // Untyped: the other side may be a date as well; the values decide.
        emit(e.op == BinaryOp::Add ? "ora_add(" : "ora_subtract(");
        expr(a);
        emit(", ");
        expr(b);
        emit(")");
        return;
    }
    const bool dateFirst = isDateExpr(a);
    emit("ora_add_days(");
    expr(dateFirst ? a : b);
    emit(", ");
    if (e.op == BinaryOp::Subtract)
        emit("-");
    expr(dateFirst ? b : a, e.op == BinaryOp::Subtract ? 7 : 0);
    emit(")");
}

bool SqlitePrinter::plainArithmetic(const Expr& e) const
{
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    if (isNumericExpr(a) && isNumericExpr(b))
        return true;
    // Typed by the catalog: a number whatever the operands hold, no date involved.
    return ctx_.catalog && (e.type == ValueType::Number || e.type == ValueType::Null) && a.type != ValueType::Date &&
           b.type != ValueType::Date;
}

int SqlitePrinter::precedence(const Expr& e) const
{
    // + and - printed as ora_add / ora_subtract are calls, which need no parentheses.
    if (e.kind == ExprKind::Binary && isAdditive(e.op) && !e.nullSafe && !plainArithmetic(e))
        return 9;
    return Printer::precedence(e);
}

void SqlitePrinter::additive(const Expr& e, int prec)
{
    if (plainArithmetic(e)) {
        // Text takes part as Oracle converts it: a number, or an error.
        for (size_t i = 0; i < 2; ++i) {
            const Expr& x = *e.args[i];
            if (i)
                emit(std::string(" ") + operatorText(e.op) + " ");
            if (e.type == ValueType::Number && (x.type == ValueType::Text || x.type == ValueType::Unknown))
                textAsNumber(x);
            else
                expr(x, prec, i == 1);
        }
        return;
    }
    // Untyped: a column may hold a date, where Oracle adds days; the types are
    // seen only at run time, so operands not sure to be numbers go through ora_add.
    emit(e.op == BinaryOp::Add ? "ora_add(" : "ora_subtract(");
    expr(*e.args[0]);
    emit(", ");
    expr(*e.args[1]);
    emit(")");
}

void SqlitePrinter::setRole(const Statement& st)
{
    emit("SELECT tavro__set_role(");
    stringLiteral(st.role.upper);
    emit(", ");
    expr(*st.password);
    emit(")");
}

void SqlitePrinter::quantifiedComparison(const Expr& e, int)
{
    // x op ANY (SELECT ...): true when some row compares true, unknown when
    // none does and some compares unknown, else false; ALL false when some
    // row compares false. SQLite has no quantified comparison: the rows are
    // read through a named query whose one column is named.
    const bool all = e.quantifier == "ALL";
    auto rows = [&](bool unknown) {
        emit("EXISTS (WITH q_rows(q_value) AS (");
        query(*e.args[1]->query);
        emit(") SELECT 1 FROM q_rows WHERE ");
        emit(unknown ? "(" : (all ? "NOT (" : "("));
        expr(*e.args[0], 5);
        emit(std::string(" ") + operatorText(e.op) + " q_rows.q_value)");
        if (unknown)
            emit(" IS NULL");
        emit(")");
    };
    emit("CASE WHEN ");
    rows(false);
    emit(all ? " THEN 0 WHEN " : " THEN 1 WHEN ");
    rows(true);
    emit(all ? " THEN NULL ELSE 1 END" : " THEN NULL ELSE 0 END");
}

void SqlitePrinter::listagg(const Expr& e)
{
    // SQLite's group_concat takes no order: ora_listagg sorts the values by
    // the keys that follow each, with a flag of how (1 descending, 2 nulls first).
    emit("ora_listagg(");
    listaggValueAndSeparator(e);
    for (const auto& o : e.withinGroup->orderBy) {
        emit(", ");
        expr(*o.expr);
        const bool nullsFirst =
            o.nulls == OrderItem::Nulls::First || (o.nulls == OrderItem::Nulls::Default && o.descending);
        emit(", " + std::to_string((o.descending ? 1 : 0) + (nullsFirst ? 2 : 0)));
    }
    emit(")");
}

void SqlitePrinter::targetFunction(const Expr& e, const FunctionInfo& f)
{
    if (f.name == "SYSDATE") {
        emit("datetime('now', 'localtime')");
        return;
    }
    // The function table names what SQLite calls; the ora_ ones are registered
    // on every connection from the table of runtime functions.
    call(f.sqlite.empty() ? "ora_" + asciiLower(f.name) : f.sqlite, e, f);
}

}  // namespace tavro::db::sql
