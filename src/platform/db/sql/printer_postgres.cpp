#include "platform/db/sql/printer_postgres.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/db/error.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::string lowerName(const Ident& id)
{
    return id.quoted ? "\"" + id.text + "\"" : asciiLower(id.text);
}

// Whether an expression is sure to be text already, so || needs no conversion.
bool isTextExpr(const Expr& e)
{
    if (e.kind == ExprKind::String || e.kind == ExprKind::Null)
        return true;
    if (e.kind != ExprKind::Function || e.name.size() != 1)
        return false;
    const FunctionInfo* f = findFunction(e.name[0].upper);
    return f && f->result == ResultRule::Text;
}

// Whether PostgreSQL's to_char writes a date format as Oracle does: digits
// only (no names, no fill mode, which PostgreSQL applies to one element
// where Oracle switches it for the rest), quoted text and punctuation.
bool serverFormatsAlike(const std::string& format)
{
    static const char* const elements[] = {"YYYY", "HH24", "HH12", "YY", "MM", "DD", "HH", "MI", "SS", "AM", "PM"};
    const std::string f = asciiUpper(format);
    for (size_t i = 0; i < f.size();) {
        if (f[i] == '"') {
            const size_t end = f.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            i = end + 1;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(f[i]))) {
            ++i;
            continue;
        }
        bool matched = false;
        for (const char* el : elements) {
            const size_t n = std::strlen(el);
            if (f.compare(i, n, el) == 0) {
                i += n;
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

}  // namespace

void PostgresPrinter::likeOperand(const Expr& e, int)
{
    // Oracle compares any column with LIKE as text; PostgreSQL has no numeric LIKE.
    asText(e);
}

void PostgresPrinter::placeholder(int slot)
{
    emit("$" + std::to_string(slot));
}

void PostgresPrinter::tableName(const TableRef& t)
{
    if (t.name.size() == 1) {
        ident(t.name[0]);
        if (t.alias) {
            emit(" ");
            ident(*t.alias);
        }
        return;
    }
    std::string flat;
    for (size_t i = 0; i < t.name.size(); ++i)
        flat += (i ? "." : "") + lowerName(t.name[i]);
    emit(flat);
    if (t.alias) {
        emit(" ");
        ident(*t.alias);
    }
}

void PostgresPrinter::dmlTable(const TableRef& t, bool withAlias)
{
    std::string flat;
    for (size_t i = 0; i < t.name.size(); ++i)
        flat += (i ? "." : "") + lowerName(t.name[i]);
    emit(flat);
    if (withAlias && t.alias) {
        emit(" AS ");
        ident(*t.alias);
    }
}

void PostgresPrinter::routineName(const std::vector<Ident>& parts)
{
    // PostgreSQL has no packages: schema.package.routine is schema.package__routine.
    std::string s = lowerName(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        s += (i == 1 ? "." : "__") + lowerName(parts[i]);
    emit(s);
}

void PostgresPrinter::joinSeparator()
{
    // A comma would bind looser than the LEFT JOINs that follow and hide the
    // earlier tables from their ON conditions.
    emit(" CROSS JOIN ");
}

void PostgresPrinter::nullsOrder(const OrderItem& o)
{
    // PostgreSQL's default null order is Oracle's; only explicit choices print.
    if (o.nulls == OrderItem::Nulls::First)
        emit(" NULLS FIRST");
    if (o.nulls == OrderItem::Nulls::Last)
        emit(" NULLS LAST");
}

void PostgresPrinter::rowid(const Expr& column)
{
    emit("CAST(");
    for (size_t i = 0; i + 1 < column.name.size(); ++i) {
        ident(column.name[i]);
        emit(".");
    }
    emit("ctid AS text)");
}

void PostgresPrinter::nullSafeEquals(const Expr& e, int prec)
{
    expr(*e.args[0], prec);
    emit(" IS NOT DISTINCT FROM ");
    expr(*e.args[1], prec, true);
}

void PostgresPrinter::division(const Expr& e, int prec)
{
    // Oracle divides exactly; two integers would truncate. numeric, never double.
    emit("CAST(");
    expr(*e.args[0]);
    emit(" AS numeric) / ");
    if (e.args[1]->type == ValueType::Text)
        asNumeric(*e.args[1]);
    else
        expr(*e.args[1], prec, true);
}

void PostgresPrinter::dateArithmetic(const Expr& e)
{
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    if (e.op == BinaryOp::Subtract && (e.type == ValueType::Number || (isDateExpr(a) && isDateExpr(b)))) {
        // date - date; typing leaves x - date no other meaning
        emit("(EXTRACT(EPOCH FROM (");
        expr(a, 5);
        emit(" - ");
        expr(b, 5, true);
        emit(")) / 86400)");
        return;
    }
    const bool dateFirst = isDateExpr(a);
    emit("CAST(");
    expr(dateFirst ? a : b, 5);
    emit(e.op == BinaryOp::Subtract ? " - " : " + ");
    emit("CAST(");
    expr(dateFirst ? b : a);
    emit(" AS numeric) * INTERVAL '1 day' AS timestamp(0))");
}

void PostgresPrinter::additive(const Expr& e, int prec)
{
    // Oracle converts text to a number here; PostgreSQL only when told to.
    for (size_t i = 0; i < 2; ++i) {
        const Expr& x = *e.args[i];
        if (i)
            emit(std::string(" ") + operatorText(e.op) + " ");
        if (x.type == ValueType::Text || (ctx_.catalog && e.type == ValueType::Number && x.type == ValueType::Unknown))
            asNumeric(x);
        else
            expr(x, prec, i == 1);
    }
}

void PostgresPrinter::typedNull(const Expr& e)
{
    if (!e.nullLike.empty()) {
        // A null of exactly that column's type, whatever the host declared.
        emit("(SELECT ");
        ident(e.nullLike.back());
        emit(" FROM ");
        for (size_t i = 0; i + 1 < e.nullLike.size(); ++i)
            emit((i ? "." : "") + lowerName(e.nullLike[i]));
        emit(" WHERE false)");
    } else if (!e.nullCast.empty()) {
        emit("CAST(NULL AS " + e.nullCast + ")");
    } else {
        emit("NULL");
    }
}

void PostgresPrinter::nullOf(ValueType type)
{
    switch (type) {
    case ValueType::Number:
        emit("CAST(NULL AS numeric)");
        break;
    case ValueType::Text:
        emit("CAST(NULL AS text)");
        break;
    case ValueType::Date:
        emit("CAST(NULL AS timestamp(0))");
        break;
    default:
        emit("NULL");
    }
}

void PostgresPrinter::setRole(const Statement& st)
{
    emit("SELECT tavro.set_role(");
    stringLiteral(st.role.upper);
    emit(", ");
    if (st.password->kind == ExprKind::Param) {
        emit("CAST(");
        expr(*st.password);
        emit(" AS text)");
    } else {
        expr(*st.password);
    }
    emit(")");
}

void PostgresPrinter::asText(const Expr& e)
{
    if (e.kind == ExprKind::String) {
        expr(e);
        return;
    }
    emit("CAST(");
    expr(e);
    emit(" AS text)");
}

void PostgresPrinter::asNumeric(const Expr& e)
{
    if (e.kind == ExprKind::Number || (e.kind == ExprKind::Binary && e.op == BinaryOp::Divide)) {
        expr(e);
        return;
    }
    emit("CAST(");
    expr(e);
    emit(" AS numeric)");
}

void PostgresPrinter::argument(const Expr& a, char type)
{
    // PostgreSQL converts text to numbers and back only when told to.
    if (type == 'T')
        asText(a);
    else if (type == 'N')
        asNumeric(a);
    else
        expr(a);
}

namespace {

// Oracle's match parameter as PostgreSQL's flags: Oracle's '.' stops at a
// newline unless n, and ^ $ match at lines only with m; the last of i and c wins.
std::string regexFlags(const std::string& oracle)
{
    bool dotAll = false, lines = false, expanded = false;
    char caseFlag = 0;
    for (char c : oracle) {
        if (c == 'n')
            dotAll = true;
        else if (c == 'm')
            lines = true;
        else if (c == 'x')
            expanded = true;
        else if (c == 'i' || c == 'c')
            caseFlag = c;
    }
    std::string f = dotAll ? (lines ? "w" : "") : (lines ? "n" : "p");
    if (caseFlag)
        f += caseFlag;
    if (expanded)
        f += 'x';
    return f;
}

}  // namespace

void PostgresPrinter::regexpFunction(const Expr& e, const std::string& n)
{
    // Every argument up to the flags, Oracle's defaults where the text has none.
    struct Shape {
        size_t flags;
        std::vector<const char*> defaults;  // of the arguments after the pattern, up to the flags and beyond
    };
    static const std::map<std::string, Shape> shapes = {
        {"REGEXP_LIKE", {2, {}}},
        {"REGEXP_COUNT", {3, {"1"}}},
        {"REGEXP_REPLACE", {5, {"''", "1", "0"}}},
        {"REGEXP_SUBSTR", {4, {"1", "1", "", "0"}}},
        {"REGEXP_INSTR", {5, {"1", "1", "0", "", "0"}}},
    };
    const Shape& shape = shapes.at(n);
    const bool replace = n == "REGEXP_REPLACE";
    emit(replace || n == "REGEXP_SUBSTR" ? "NULLIF(" + asciiLower(n) + "(" : asciiLower(n) + "(");
    asText(*e.args[0]);
    emit(", ");
    asText(*e.args[1]);
    const size_t last = std::max(shape.flags, e.args.size() - 1);
    for (size_t i = 2; i <= last; ++i) {
        emit(", ");
        if (i == shape.flags) {
            stringLiteral(regexFlags(i < e.args.size() ? e.args[i]->text : std::string()));
        } else if (i < e.args.size()) {
            if (replace && i == 2) {
                // A null replacement removes what matches.
                emit("COALESCE(");
                asText(*e.args[i]);
                emit(", '')");
            } else if (e.args[i]->kind == ExprKind::Number) {
                expr(*e.args[i]);
            } else {
                emit("CAST(");
                expr(*e.args[i]);
                emit(" AS integer)");
            }
        } else {
            emit(shape.defaults[i - 2]);
        }
    }
    emit(replace || n == "REGEXP_SUBSTR" ? "), '')" : ")");
}

void PostgresPrinter::targetFunction(const Expr& e, const FunctionInfo& f)
{
    if (f.name.rfind("REGEXP_", 0) == 0) {
        regexpFunction(e, f.name);
        return;
    }
    // PostgreSQL's own where it follows Oracle's rules; else the connection's
    // helpers pg_temp.tavro_<name>, which keep Oracle's (null and '', month ends,
    // MOD(m, 0) = m, positions counted from the end ...).
    static const std::map<std::string, std::string> own = {
        {"ABS", "abs"},         {"SIGN", "sign"},    {"CEIL", "ceil"},         {"FLOOR", "floor"},
        {"POWER", "power"},     {"SQRT", "sqrt"},    {"UPPER", "upper"},       {"LOWER", "lower"},
        {"INITCAP", "initcap"}, {"NVL", "COALESCE"}, {"COALESCE", "COALESCE"}, {"NULLIF", "nullif"}};
    const std::string& n = f.name;
    const size_t argc = e.args.size();
    if (n == "SYSDATE") {
        emit("LOCALTIMESTAMP(0)");
    } else if (n == "$CONCAT" || n == "CONCAT") {
        // concat() prints a number with its column's scale ("7.00"); Oracle
        // writes it as TO_CHAR does ("7"). The connection's text helper picks
        // the form by the operand's type.
        emit("NULLIF(concat(");
        for (size_t i = 0; i < argc; ++i) {
            if (i > 0)
                emit(", ");
            if (isTextExpr(*e.args[i])) {
                expr(*e.args[i]);
            } else {
                emit("pg_temp.tavro_text(");
                expr(*e.args[i]);
                emit(")");
            }
        }
        emit("), '')");
    } else if (n == "TRIM" || n == "LTRIM" || n == "RTRIM") {
        emit("NULLIF(");
        call(n == "TRIM" ? std::string("btrim") : asciiLower(n), e, f);
        emit(", '')");
    } else if (n == "LENGTH") {
        emit("length(NULLIF(");
        asText(*e.args[0]);
        emit(", ''))");
    } else if ((n == "ROUND" || n == "TRUNC") && !isDateExpr(e)) {
        emit(asciiLower(n) + "(");
        asNumeric(*e.args[0]);
        if (argc == 2 && e.args[1]->kind == ExprKind::Number) {
            emit(", ");
            expr(*e.args[1]);
        } else if (argc == 2) {
            emit(", CAST(");
            expr(*e.args[1]);
            emit(" AS integer)");
        }
        emit(")");
    } else if (n == "TRUNC" &&
               (argc == 1 || (e.args[1]->kind == ExprKind::String && dateFormatUnit(e.args[1]->text) != "sunday"))) {
        // The unit is known now: the server's own date_trunc, which an index can use.
        emit("CAST(date_trunc('" + (argc == 1 ? std::string("day") : dateFormatUnit(e.args[1]->text)) + "', ");
        expr(*e.args[0]);
        emit(") AS timestamp(0))");
    } else if (n == "ROUND" || n == "TRUNC") {
        call("pg_temp.tavro_" + asciiLower(n) + "_date", e, f);
    } else if (n == "SUBSTR" && e.args[1]->kind == ExprKind::Number &&
               (argc == 2 || e.args[2]->kind == ExprKind::Number)) {
        // Literal position and length: PostgreSQL's substr, once position 0 is 1.
        emit("NULLIF(substr(");
        asText(*e.args[0]);
        const long long p = static_cast<long long>(std::strtod(e.args[1]->text.c_str(), nullptr));
        emit(", " + std::to_string(p == 0 ? 1 : p));
        if (argc == 3) {
            emit(", ");
            expr(*e.args[2]);
        }
        emit("), '')");
    } else if (n == "EXTRACT") {
        emit("EXTRACT(" + asciiUpper(e.args[0]->text) + " FROM ");
        expr(*e.args[1]);
        emit(")");
    } else if (n == "TO_CHAR") {
        if (argc == 3) {
            emit("pg_temp.tavro_to_char(");
            exprList(e.args);
            emit(")");
        } else if (argc == 2 && isDateExpr(*e.args[0]) &&
                   !(e.args[1]->kind == ExprKind::String && serverFormatsAlike(e.args[1]->text))) {
            // Names, fill mode and anything PostgreSQL's to_char reads otherwise.
            emit("pg_temp.tavro_format_date(");
            exprList(e.args);
            emit(", false)");
        } else if (argc == 2 && e.args[0]->type != ValueType::Number && e.args[0]->type != ValueType::Text) {
            emit("to_char(");
            exprList(e.args);
            emit(")");
        } else if (argc == 2) {
            // A number wider than the model fills it with '#', as Oracle does.
            emit("pg_temp.tavro_to_char(");
            asNumeric(*e.args[0]);
            emit(", ");
            expr(*e.args[1]);
            emit(")");
        } else if (isDateExpr(*e.args[0])) {
            // The form dates are stored in on SQLite, so both targets agree.
            emit("to_char(");
            expr(*e.args[0]);
            emit(", 'YYYY-MM-DD HH24:MI:SS')");
        } else {
            // Oracle prints numbers without trailing zeros, as || does.
            emit("pg_temp.tavro_text(");
            asNumeric(*e.args[0]);
            emit(")");
        }
    } else if (n == "TO_DATE") {
        emit("pg_temp.tavro_to_date(");
        asText(*e.args[0]);
        emit(", ");
        asText(*e.args[1]);
        emit(")");
    } else if (n == "TO_NUMBER" && argc > 1) {
        call("pg_temp.tavro_to_number", e, f);
    } else if (n == "TO_NUMBER") {
        emit("CAST(");
        asText(*e.args[0]);
        emit(" AS numeric)");
    } else if (n == "GREATEST" || n == "LEAST") {
        emit("pg_temp.tavro_" + asciiLower(n) + "(");
        exprList(e.args);
        emit(")");
    } else {
        auto it = own.find(n);
        call(it != own.end() ? it->second : "pg_temp.tavro_" + asciiLower(n), e, f);
    }
}

}  // namespace tavro::db::sql
