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
    if (t.name.size() == 1) {
        ident(t.name[0]);
    } else {
        // No schemas on SQLite: the host creates SCHEMA.TABLE as schema__table.
        std::string flat;
        for (size_t i = 0; i < t.name.size(); ++i)
            flat += (i ? "__" : "") + lowerName(t.name[i]);
        emit(flat);
        if (!t.alias) {
            emit(" ");
            ident(t.name.back());
        }
    }
    if (t.alias) {
        emit(" ");
        ident(*t.alias);
    }
}

void SqlitePrinter::dmlTable(const TableRef& t, bool withAlias)
{
    if (t.name.size() == 1) {
        ident(t.name[0]);
    } else {
        std::string flat;
        for (size_t i = 0; i < t.name.size(); ++i)
            flat += (i ? "__" : "") + lowerName(t.name[i]);
        emit(flat);
        if (withAlias && !t.alias) {
            emit(" AS ");
            ident(t.name.back());
        }
    }
    if (withAlias && t.alias) {
        emit(" AS ");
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
    // Oracle divides exactly; SQLite would truncate two integers.
    emit("CAST(");
    expr(*e.args[0]);
    emit(" AS REAL) / ");
    expr(*e.args[1], prec, true);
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
    if (a.type == ValueType::Unknown || b.type == ValueType::Unknown) {
        // The other side may be a date as well; the values decide.
        emit(e.text == "+" ? "ora_add(" : "ora_subtract(");
        expr(a);
        emit(", ");
        expr(b);
        emit(")");
        return;
    }
    if (e.text == "-" && isDateExpr(a) && isDateExpr(b)) {
        emit("ora_date_diff(");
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
    if (e.text == "-")
        emit("-");
    expr(dateFirst ? b : a, e.text == "-" ? 7 : 0);
    emit(")");
}

int SqlitePrinter::precedence(const Expr& e) const
{
    // + and - printed as ora_add / ora_subtract are calls, which need no parentheses.
    if (e.kind == ExprKind::Binary && (e.text == "+" || e.text == "-") && !e.nullSafe &&
        !(isNumericExpr(*e.args[0]) && isNumericExpr(*e.args[1])))
        return 9;
    return Printer::precedence(e);
}

void SqlitePrinter::additive(const Expr& e, int prec)
{
    // A column may hold a date, where Oracle adds days; the types are seen only
    // at run time, so operands not sure to be numbers go through ora_add.
    if (isNumericExpr(*e.args[0]) && isNumericExpr(*e.args[1])) {
        Printer::additive(e, prec);
        return;
    }
    emit(e.text == "+" ? "ora_add(" : "ora_subtract(");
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

void SqlitePrinter::builtinFunction(const Expr& e)
{
    const std::string& n = e.name[0].upper;
    const size_t argc = e.args.size();
    auto call = [&](const std::string& name) {
        emit(name + "(");
        exprList(e.args);
        emit(")");
    };
    auto need = [&](size_t lo, size_t hi) {
        if (argc < lo || argc > hi)
            throw DatabaseError(ErrorCategory::Syntax, n + " with " + std::to_string(argc) + " arguments at offset " +
                                                           std::to_string(e.offset));
    };
    if (n == "SYSDATE") {
        need(0, 0);
        emit("datetime('now', 'localtime')");
    } else if (n == "$CONCAT") {
        call("ora_concat");
    } else if (n == "NVL") {
        need(2, 2);
        call("coalesce");
    } else if (n == "NVL2") {
        need(3, 3);
        emit("CASE WHEN ");
        expr(*e.args[0], 4);
        emit(" IS NOT NULL THEN ");
        expr(*e.args[1]);
        emit(" ELSE ");
        expr(*e.args[2]);
        emit(" END");
    } else if (n == "COALESCE" || n == "NULLIF" || n == "ABS") {
        call(asciiLower(n));
    } else if (n == "UPPER" || n == "LOWER") {
        need(1, 1);
        call("ora_" + asciiLower(n));
    } else if (n == "SUBSTR") {
        need(2, 3);
        call("ora_substr");
    } else if (n == "TRIM" || n == "LTRIM" || n == "RTRIM") {
        need(1, 2);
        call("ora_" + asciiLower(n));
    } else if (n == "LENGTH") {
        need(1, 1);
        call("ora_length");
    } else if (n == "INSTR") {
        need(2, 2);
        call("instr");
    } else if (n == "REPLACE") {
        need(2, 3);
        call("ora_replace");
    } else if (n == "ROUND") {
        need(1, 2);
        call("ora_round");
    } else if (n == "TRUNC") {
        need(1, 2);
        call("ora_trunc");
    } else if (n == "TO_CHAR") {
        need(1, 2);
        call("ora_to_char");
    } else if (n == "TO_DATE") {
        need(1, 2);
        call("ora_to_date");
    } else if (n == "TO_NUMBER") {
        need(1, 1);
        call("ora_to_number");
    } else if (n == "ADD_MONTHS") {
        need(2, 2);
        call("ora_add_months");
    } else if (n == "LAST_DAY") {
        need(1, 1);
        call("ora_last_day");
    } else if (n == "MOD") {
        need(2, 2);
        call("ora_mod");
    } else if (n == "GREATEST" || n == "LEAST") {
        if (argc < 2)
            need(2, 99);
        call(n == "GREATEST" ? "max" : "min");
    } else if (n == "MAX" || n == "MIN" || n == "SUM" || n == "AVG" || n == "COUNT") {
        emit(asciiLower(n) + "(");
        if (e.starArg)
            emit("*");
        else {
            need(1, 1);
            if (e.distinct)
                emit("DISTINCT ");
            exprList(e.args);
        }
        emit(")");
    } else {
        unsupportedFunction(e);
    }
}

}  // namespace tavro::db::sql
