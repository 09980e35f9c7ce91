/*
 * Prints a rewritten statement tree as SQL text for the target engine, appending piece by piece to
 * the shared buffer out_. print() clears that buffer and calls statement(), and from there
 * query(), select() and expr() call one another down the tree, subqueries included. The passes
 * have to run first: the types they infer decide where text is cast to a number and where + and -
 * mean days, and internal names such as $ROWNUM and $ROW get their SQL form here. What differs
 * between the engines is asked for at the point of printing, through calls such as integerType(),
 * noLimit() and intersectBindsTighter().
 */
#include "platform/db/sql/printer.h"

#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {

// Serves the query's ORDER BY, the one in a window and the one inside string_agg. nullsOrder() has
// to come after DESC, since SQL takes NULLS FIRST or NULLS LAST only there.
void Printer::orderItems(const std::vector<OrderItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            emit(", ");
        expr(*items[i].expr);
        if (items[i].descending)
            emit(" DESC");
        nullsOrder(items[i]);
    }
}

// string_agg needs its separator, which LISTAGG may leave out, so a missing one is printed as ''.
// The same happens to an empty separator, which rewriteEmptyStrings has turned into NULL:
// string_agg(x, NULL) would not be the plain joining that is meant.
void Printer::listaggValueAndSeparator(const Expr& e)
{
    expr(*e.args[0]);
    emit(", ");
    if (e.args.size() > 1 && e.args[1]->kind == ExprKind::String)
        expr(*e.args[1]);
    else
        emit("''");
}

// The WITHIN GROUP order moves inside the call: LISTAGG(x, ',') WITHIN GROUP (ORDER BY n) becomes
// string_agg(x, ',' ORDER BY n). e.withinGroup must be set; builtinFunction() tests it before
// coming here.
void Printer::listagg(const Expr& e)
{
    emit("string_agg(");
    listaggValueAndSeparator(e);
    emit(" ORDER BY ");
    orderItems(e.withinGroup->orderBy);
    emit(")");
}

// Each part may be absent, and with none of them the result is OVER (), the whole result as one
// partition. A space is put before a part only when another part stands before it.
void Printer::window(const Window& w)
{
    emit(" OVER (");
    if (!w.partitionBy.empty()) {
        emit("PARTITION BY ");
        exprList(w.partitionBy);
    }
    if (!w.orderBy.empty()) {
        emit(w.partitionBy.empty() ? "ORDER BY " : " ORDER BY ");
        orderItems(w.orderBy);
    }
    if (!w.frame.empty())
        emit((w.partitionBy.empty() && w.orderBy.empty() ? "" : " ") + w.frame);
    emit(")");
}

// ROW_NUMBER, LAG and the like: the same words on both engines, their counts
// as integers.
void Printer::analyticFunction(const Expr& e, const FunctionInfo& f)
{
    // The cast keeps the division from being one of whole numbers: for a value of 1 in a partition
    // summing to 4 the result has to be 0.25, while integer division would give 0. The argument is
    // printed twice, and the window belongs to the sum alone.
    if (f.name == "RATIO_TO_REPORT") {
        // The share of the partition's sum; none where that sum is zero.
        emit("(CAST(");
        expr(*e.args[0]);
        emit(std::string(" AS ") + (integerType() == std::string("INTEGER") ? "REAL" : "numeric") + ") / NULLIF(sum(");
        expr(*e.args[0]);
        emit(")");
        window(*e.over);
        emit(", 0))");
        return;
    }
    emit(asciiLower(f.name) + "(");
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i)
            emit(", ");
        // Only the offset of LAG and LEAD (their second argument) and the bucket number of NTILE
        // are counts. A literal made of digits stays as it is, so LAG(x, 2) is unchanged, while
        // LAG(x, :n) gets CAST(... AS INTEGER) around the parameter. The value and the default of
        // LAG are not touched.
        const bool count = (i == 1 && (f.name == "LAG" || f.name == "LEAD")) || f.name == "NTILE";
        const Expr& a = *e.args[i];
        if (count && !(a.kind == ExprKind::Number && a.text.find_first_not_of("0123456789") == std::string::npos)) {
            emit("CAST(");
            expr(a);
            emit(" AS INTEGER)");
        } else {
            expr(a);
        }
    }
    emit(")");
    window(*e.over);
}

void Printer::builtinFunction(const Expr& e)
{
    // The order of the tests matters: analytic functions and WITHIN GROUP leave early, then a
    // literal null argument settles the result, and only what remains is printed as an aggregate,
    // a special form or by targetFunction().
    const FunctionInfo* f = findFunction(e.name[0].upper);
    if (!f)  // names are checked while they are resolved; a pass made something new
        throw DatabaseError(ErrorCategory::Syntax,
                            "untranslatable function " + functionName(e) + " at offset " + std::to_string(e.offset));
    if (f->analytic) {
        analyticFunction(e, *f);
        return;
    }
    if (e.withinGroup) {
        listagg(e);
        return;
    }
    // This looks at literal nulls only; an argument that turns out null at run time is left to the
    // engine. An empty string literal counts too, as rewriteEmptyStrings has made it a NULL before
    // printing.
    if (f->nulls == NullRule::AnyNull) {
        for (const auto& a : e.args)
            if (a->kind == ExprKind::Null) {
                // Null whatever the other arguments; typed, as PostgreSQL could
                // not choose among its overloads for an untyped null.
                nullOf(e.type);
                return;
            }
    }
    if (f->aggregate) {
        emit(asciiLower(f->name) + "(");
        if (e.starArg)
            emit("*");
        else {
            if (e.distinct)
                emit("DISTINCT ");
            exprList(e.args);
        }
        emit(")");
        if (e.over)
            window(*e.over);
    } else if (f->name == "NVL2") {
        // NVL2(a, b, c) becomes CASE WHEN a IS NOT NULL THEN b ELSE c END. Precedence 4 puts
        // parentheses around an operand that is itself a comparison or looser, so that IS NOT NULL
        // applies to all of it.
        emit("CASE WHEN ");
        expr(*e.args[0], 4);
        emit(" IS NOT NULL THEN ");
        expr(*e.args[1]);
        emit(" ELSE ");
        expr(*e.args[2]);
        emit(" END");
    } else if ((f->name == "GREATEST" || f->name == "LEAST") && e.args.size() == 1) {
        // The greatest or least of one value is the value itself, so no call is printed. The
        // parentheses are needed because precedence() rates every function 9 and expr() adds none:
        // GREATEST(a + b) * 2 must come out as (a + b) * 2.
        emit("(");
        expr(*e.args[0]);
        emit(")");
    } else {
        targetFunction(e, *f);
    }
}

// Prints the arguments from index from onwards, for callers that deal with the leading ones
// themselves. argType() still gets the index in the original call, not the one in the printed
// list.
void Printer::call(const std::string& name, const Expr& e, const FunctionInfo& f, size_t from)
{
    emit(name + "(");
    for (size_t i = from; i < e.args.size(); ++i) {
        if (i > from)
            emit(", ");
        argument(*e.args[i], f.argType(i));
    }
    emit(")");
}

// An unquoted name goes out as it stands, leaving the engine to fold its case. In a quoted one
// each inner double quote is doubled: a"b becomes "a""b".
void Printer::ident(const Ident& id)
{
    if (!id.quoted) {
        emit(id.text);
        return;
    }
    std::string q = "\"";
    for (char c : id.text) {
        if (c == '"')
            q += '"';
        q += c;
    }
    emit(q + "\"");
}

// Takes the bare value without its quotes and doubles each single quote in it, so it's becomes
// 'it''s'. Nothing else is escaped.
void Printer::stringLiteral(const std::string& value)
{
    std::string q = "'";
    for (char c : value) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    emit(q + "'");
}

// A higher number binds tighter; expr() compares these numbers to place parentheses. OR is 1, AND
// 2, NOT 3, comparisons and other predicates 4, sums 5, products 6, the minus sign 7, and whatever
// is closed in itself 9. A new operator that gets no case of its own here falls to 4.
int Printer::precedence(const Expr& e) const
{
    switch (e.kind) {
    case ExprKind::Binary:
        switch (e.op) {
        case BinaryOp::Or:
            return 1;
        case BinaryOp::And:
            return 2;
        case BinaryOp::Add:
        case BinaryOp::Subtract:
            // The type asked for is that of the result. A date plus 1 is a date and rates 8, so
            // expr() adds no parentheses around it inside a product or after a minus sign; a date
            // minus a date is a number of days and rates 5 like other sums.
            return isDateExpr(e) ? 8 : 5;
        case BinaryOp::Multiply:
        case BinaryOp::Divide:
            return 6;
        default:
            return 4;
        }
    case ExprKind::Unary:
        return e.unaryOp == UnaryOp::Not ? 3 : 7;
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::IsNull:
        return 4;
    default:
        return 9;
    }
}

// Whether an expression is known to be a date, so + and - mean days.
bool Printer::isDateExpr(const Expr& e)
{
    // The answer rests on inferTypes() having run. A type left Unknown counts as no date, and the
    // expression is then printed as ordinary arithmetic.
    return e.type == ValueType::Date;
}

// For sums in which neither operand is known to be a date; expr() sends the others to
// dateArithmetic(). Marking the right operand as such keeps the parentheses of a - (b - c).
void Printer::additive(const Expr& e, int prec)
{
    expr(*e.args[0], prec, false);
    emit(std::string(" ") + operatorText(e.op) + " ");
    expr(*e.args[1], prec, true);
}

// Whether an expression is sure to be a number (never a date).
bool Printer::isNumericExpr(const Expr& e)
{
    return e.type == ValueType::Number;
}

// Decides about x alone, with other giving only its type, so a comparison calls this twice with
// the sides swapped. For a text column compared with 5 the column becomes CAST(... AS numeric) and
// the 5 stays as it is.
void Printer::compared(const Expr& x, const Expr& other, int prec, bool rightSide)
{
    // Oracle compares text with a number as numbers, converting the text. With
    // the catalog at hand, a side of unknown type is converted too: were it a
    // number, nothing changes; were it text, Oracle would convert it.
    if (convertedToNumber(x, other.type, ctx_.catalog != nullptr))
        textAsNumber(x);
    else
        expr(x, prec, rightSide);
}

// For a comparison with ANY, ALL or the like. The second argument must be a subquery node; its
// query is printed directly, as expr() would add a second pair of parentheses.
void Printer::quantifiedComparison(const Expr& e, int prec)
{
    expr(*e.args[0], prec, false);
    emit(std::string(" ") + operatorText(e.op) + " " + e.quantifier + " (");
    query(*e.args[1]->query);
    emit(")");
}

void Printer::multiplication(const Expr& e, int prec)
{
    // Oracle converts text to a number here; PostgreSQL only when told to,
    // SQLite to 0 where Oracle raises an error.
    for (size_t i = 0; i < 2; ++i) {
        const Expr& x = *e.args[i];
        if (i)
            emit(" * ");
        if (x.type == ValueType::Text)
            textAsNumber(x);
        else
            expr(x, prec, i == 1);
    }
}

// The CAST encloses its operand, so e is printed without regard to the precedence around it, and
// callers need no parentheses either.
void Printer::textAsNumber(const Expr& e)
{
    emit("CAST(");
    expr(e);
    emit(" AS numeric)");
}

void Printer::exprList(const std::vector<ExprPtr>& list, size_t from)
{
    for (size_t i = from; i < list.size(); ++i) {
        if (i > from)
            emit(", ");
        expr(*list[i]);
    }
}

void Printer::expr(const Expr& e, int parentPrecedence, bool rightSide)
{
    const int prec = precedence(e);
    // A looser expression inside a tighter one is enclosed, and at equal rank from 4 up also a
    // right operand. So a - (b - c) keeps its parentheses (5 equals 5, right side) and (a - b) - c
    // is printed as a - b - c. Predicates of rank 4 are enclosed on either side, as comparisons do
    // not chain. AND inside AND and OR inside OR need none.
    const bool parens = prec < parentPrecedence || (prec == parentPrecedence && prec >= 4 && (rightSide || prec == 4));
    if (parens)
        emit("(");
    switch (e.kind) {
    case ExprKind::Number:
        emit(e.text);
        break;
    case ExprKind::Ordinal:
        emit(std::to_string(e.position));
        break;
    case ExprKind::Sequence:
        sequenceValue(e);
        break;
    case ExprKind::String:
        stringLiteral(e.text);
        break;
    case ExprKind::Null:
        typedNull(e);
        break;
    case ExprKind::Param:
        placeholder(e.paramIndex);
        break;
    case ExprKind::Star:
        emit("*");
        break;
    case ExprKind::Column: {
        // ROWID is the pseudocolumn only when written without quotes; a quoted "ROWID" is printed
        // as an ordinary column. With star set, the name is the qualifier in front of the star, as
        // in t.*, and must not be taken for a column.
        if (!e.star && e.name.back().upper == "ROWID" && !e.name.back().quoted) {
            rowid(e);
            break;
        }
        for (size_t i = 0; i < e.name.size(); ++i) {
            if (i)
                emit(".");
            ident(e.name[i]);
        }
        if (e.star)
            emit(".*");
        break;
    }
    case ExprKind::Function:
        // The internal names have to be caught before builtinFunction(), which throws for a name
        // it does not find. After them, one name part means a built-in function and several mean a
        // routine with its schema.
        if (e.name.size() == 1 && e.name[0].upper == "$ROWNUM") {
            emit("ROW_NUMBER() OVER ()");
        } else if (e.name.size() == 1 && e.name[0].upper == "$ROW") {
            emit("(");
            exprList(e.args);
            emit(")");
        } else if (e.name.size() == 1) {
            builtinFunction(e);
        } else {
            routineName(e.name);
            emit("(");
            exprList(e.args);
            emit(")");
        }
        break;
    case ExprKind::Binary:
        // The special forms come before the general ones they overlap with: a null-safe comparison
        // before any look at its operator, date arithmetic before plain sums, and a quantified
        // comparison before isComparison(), because its operator is a comparison too but its right
        // side is a set of rows.
        if (e.nullSafe) {
            nullSafeEquals(e, prec);
        } else if (isAdditive(e.op) && (isDateExpr(*e.args[0]) || isDateExpr(*e.args[1]))) {
            dateArithmetic(e);
        } else if (e.op == BinaryOp::Divide) {
            division(e, prec);
        } else if (e.op == BinaryOp::Multiply) {
            multiplication(e, prec);
        } else if (isAdditive(e.op)) {
            additive(e, prec);
        } else if (e.op == BinaryOp::Like) {
            likeOperand(*e.args[0], prec);
            emit(" LIKE ");
            expr(*e.args[1], prec, true);
            if (e.args.size() > 2) {
                emit(" ESCAPE ");
                expr(*e.args[2], prec, true);
            }
        } else if (!e.quantifier.empty()) {
            quantifiedComparison(e, prec);
        } else if (isComparison(e.op)) {
            compared(*e.args[0], *e.args[1], prec, false);
            emit(std::string(" ") + operatorText(e.op) + " ");
            compared(*e.args[1], *e.args[0], prec, true);
        } else {
            expr(*e.args[0], prec, false);
            emit(std::string(" ") + operatorText(e.op) + " ");
            expr(*e.args[1], prec, true);
        }
        break;
    case ExprKind::Unary:
        emit(e.unaryOp == UnaryOp::Not ? "NOT " : "-");
        // Passing the operand as a right side gives -(-a) for a double negation. Printed without
        // parentheses, the two minus signs would start an SQL comment.
        expr(*e.args[0], prec, true);
        break;
    case ExprKind::Between: {
        // One numeric bound is enough to have the tested value converted, as Oracle then compares
        // it as a number.
        const bool numeric = e.args[1]->type == ValueType::Number || e.args[2]->type == ValueType::Number;
        if (convertedToNumber(*e.args[0], numeric ? ValueType::Number : ValueType::Unknown, ctx_.catalog != nullptr))
            textAsNumber(*e.args[0]);
        else
            expr(*e.args[0], prec);
        emit(e.negated ? " NOT BETWEEN " : " BETWEEN ");
        // Precedence 5 leaves a bound such as a + 1 bare but encloses a predicate or an AND, which
        // could otherwise be confused with the AND between the bounds.
        compared(*e.args[1], *e.args[0], 5, false);
        emit(" AND ");
        compared(*e.args[2], *e.args[0], 5, false);
        break;
    }
    case ExprKind::InList: {
        if (e.args[0]->kind == ExprKind::Function && e.args[0]->name.size() == 1 &&
            e.args[0]->name[0].upper == "$ROW") {
            // A list of row values: the engines compare rows with = only.
            emit(e.negated ? "NOT (" : "(");
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    emit(" OR ");
                expr(*e.args[0]);
                emit(" = ");
                expr(*e.args[i]);
            }
            emit(")");
            break;
        }
        // As with BETWEEN, a single numeric element decides for the tested value. The elements are
        // printed at precedence 0, since commas separate them.
        bool numeric = false;
        for (size_t i = 1; i < e.args.size(); ++i)
            numeric = numeric || e.args[i]->type == ValueType::Number;
        if (convertedToNumber(*e.args[0], numeric ? ValueType::Number : ValueType::Unknown, ctx_.catalog != nullptr))
            textAsNumber(*e.args[0]);
        else
            expr(*e.args[0], prec);
        emit(e.negated ? " NOT IN (" : " IN (");
        for (size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1)
                emit(", ");
            compared(*e.args[i], *e.args[0], 0, false);
        }
        emit(")");
        break;
    }
    case ExprKind::InQuery: {
        // The subquery's own column is converted in its branches (asNumber).
        const ValueType facing = firstColumnIsNumber(*e.query) ? ValueType::Number : ValueType::Unknown;
        if (convertedToNumber(*e.args[0], facing, ctx_.catalog != nullptr))
            textAsNumber(*e.args[0]);
        else
            expr(*e.args[0], prec);
        emit(e.negated ? " NOT IN (" : " IN (");
        query(*e.query);
        emit(")");
        break;
    }
    case ExprKind::Exists:
        emit(e.negated ? "NOT EXISTS (" : "EXISTS (");
        query(*e.query);
        emit(")");
        break;
    case ExprKind::IsNull:
        expr(*e.args[0], prec);
        emit(e.negated ? " IS NOT NULL" : " IS NULL");
        break;
    case ExprKind::Subquery:
        emit("(");
        query(*e.query);
        emit(")");
        break;
    case ExprKind::Case:
        emit("CASE");
        if (e.operand) {
            emit(" ");
            expr(*e.operand);
        }
        // The arguments alternate between condition and result, so WHEN and THEN take them in
        // pairs. With an operand the first of each pair is a value to compare with it, not a
        // condition.
        for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
            emit(" WHEN ");
            expr(*e.args[i]);
            emit(" THEN ");
            expr(*e.args[i + 1]);
        }
        if (e.elseExpr) {
            emit(" ELSE ");
            expr(*e.elseExpr);
        }
        emit(" END");
        break;
    }
    if (parens)
        emit(")");
}

void Printer::tableRef(const TableRef& t)
{
    if (t.subquery) {
        emit("(");
        query(*t.subquery);
        emit(")");
        if (t.alias) {
            emit(t.generatedAlias ? " AS " : " ");
            ident(*t.alias);
        }
    } else {
        tableName(t);
    }
}

void Printer::select(const Select& s)
{
    emit("SELECT ");
    if (s.distinct)
        emit("DISTINCT ");
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (i)
            emit(", ");
        // asNumber marks a column that has to come out as a number whatever its branch selects, as
        // when a number faces the subquery of an IN.
        if (s.items[i].expr->asNumber)
            textAsNumber(*s.items[i].expr);
        else
            expr(*s.items[i].expr);
        if (s.items[i].alias) {
            emit(" AS ");
            ident(*s.items[i].alias);
        } else if (s.items[i].expr->kind == ExprKind::Column && !s.items[i].expr->star &&
                   s.items[i].expr->name.back().upper == "ROWID") {
            // The result column keeps the name ROWID whatever rowid() printed for the value.
            emit(" AS ROWID");
        } else if (s.items[i].expr->kind == ExprKind::Function && s.items[i].expr->noParentheses) {
            // Oracle names the column after the call as written (SYSDATE,
            // TAVRO.PKG_TAVRO.GET_EMPRESA); the printed call would name it otherwise.
            const std::string name = functionName(*s.items[i].expr);
            emit(" AS ");
            // The last member makes the alias quoted when the name has a dot, as an unquoted
            // TAVRO.PKG_TAVRO.GET_EMPRESA would be a syntax error after AS. SYSDATE has none and
            // stays unquoted.
            ident(Ident{name, name, name.find('.') != std::string::npos});
        }
    }
    // DUAL is left out, so SELECT 1 FROM DUAL becomes SELECT 1 without any FROM. The join words
    // below go by the tables that remain, the first of which has nothing to its left to join.
    std::vector<const TableRef*> tables;
    for (auto& t : s.from)
        if (!t.isDual())
            tables.push_back(&t);
    if (!tables.empty()) {
        emit(" FROM ");
        for (size_t i = 0; i < tables.size(); ++i) {
            const TableRef& t = *tables[i];
            if (i) {
                if (t.join == JoinKind::Left)
                    emit(" LEFT JOIN ");
                else if (t.join == JoinKind::Right)
                    emit(" RIGHT JOIN ");
                else if (t.join == JoinKind::Full)
                    emit(" FULL JOIN ");
                else if (t.join == JoinKind::Inner)
                    emit(" JOIN ");
                else
                    joinSeparator();
            }
            tableRef(t);
            if (i && t.join != JoinKind::Comma) {
                emit(" ON ");
                for (size_t k = 0; k < t.on.size(); ++k) {
                    if (k)
                        emit(" AND ");
                    // The conditions of an ON are held as a list with AND understood between them.
                    // Precedence 2 therefore encloses one that is an OR (rank 1): a.id = b.id AND
                    // (b.x = 1 OR b.x = 2).
                    expr(*t.on[k], 2);
                }
            }
        }
    }
    if (s.where) {
        emit(" WHERE ");
        expr(*s.where);
    }
    if (!s.groupBy.empty()) {
        emit(" GROUP BY ");
        exprList(s.groupBy);
    }
    if (s.having) {
        emit(" HAVING ");
        expr(*s.having);
    }
}

void Printer::query(const Query& q)
{
    // Where the target would take an INTERSECT before the UNION or MINUS to
    // its left, what stands left of it is closed in parentheses.
    std::vector<bool> closes(q.selects.size(), false);
    size_t opened = 0;
    if (intersectBindsTighter()) {
        // Oracle takes set operators from left to right. For a UNION b INTERSECT c the UNION sets
        // looser, and the INTERSECT then closes a parenthesis before itself: (a UNION b) INTERSECT
        // c. After that the left part is one unit and looser starts afresh, so a later UNION
        // followed by INTERSECT opens another level, giving ((a UNION b) INTERSECT c UNION d)
        // INTERSECT e.
        bool looser = false;
        for (size_t i = 1; i < q.selects.size(); ++i) {
            if (q.setOps[i - 1] != "INTERSECT") {
                looser = true;
            } else if (looser) {
                closes[i] = true;
                ++opened;
                looser = false;
            }
        }
    }
    if (!q.with.empty()) {
        emit(q.recursive ? "WITH RECURSIVE " : "WITH ");
        for (size_t i = 0; i < q.with.size(); ++i) {
            if (i)
                emit(", ");
            ident(q.with[i].name);
            emit(" AS (");
            query(*q.with[i].query);
            emit(")");
        }
        emit(" ");
    }
    // All the parentheses open at the first branch, because each closed group starts there. They
    // must follow the WITH clause, which belongs to the whole query.
    emit(std::string(opened, '('));
    for (size_t i = 0; i < q.selects.size(); ++i) {
        if (i) {
            const std::string& op = q.setOps[i - 1];
            emit(std::string(closes[i] ? ")" : "") + " " + (op == "MINUS" ? std::string("EXCEPT") : op) + " ");
        }
        select(*q.selects[i]);
    }
    // Order and limit come after the last branch and so apply to the combined result, not to that
    // branch.
    if (!q.orderBy.empty()) {
        emit(" ORDER BY ");
        orderItems(q.orderBy);
    }
    if (q.limit || q.offset)
        rowLimits(q);
}

void Printer::rowCount(const Expr& n)
{
    // Oracle takes the whole part of a count that is not.
    if (n.kind == ExprKind::Number && n.text.find_first_not_of("0123456789") == std::string::npos) {
        expr(n);
        return;
    }
    // Truncating before the cast matters: PostgreSQL rounds when casting to an integer, so 2.7
    // rows would become 3 instead of 2. A literal such as 2.7 takes this way too, as its point is
    // not a digit.
    emit(std::string("CAST(") + truncation() + "(");
    expr(n);
    emit(") AS " + std::string(integerType()) + ")");
}

// Called only when a limit or an offset is set. LIMIT is printed even for an offset alone, with
// noLimit() as its value, because SQLite accepts OFFSET only after LIMIT.
void Printer::rowLimits(const Query& q)
{
    emit(" LIMIT ");
    if (q.limit)
        rowCount(*q.limit);
    else
        emit(noLimit());
    if (q.offset) {
        emit(" OFFSET ");
        rowCount(*q.offset);
    }
}

// Appends one statement to out_ without clearing it first; print() does that. An exception can
// leave a half-printed text there, which the next print() discards.
void Printer::statement(const Statement& st)
{
    switch (st.kind) {
    case StatementKind::Query:
        query(*st.query);
        break;
    case StatementKind::Insert:
        emit("INSERT INTO ");
        dmlTable(st.table, false);
        if (!st.columns.empty()) {
            emit(" (");
            for (size_t i = 0; i < st.columns.size(); ++i) {
                if (i)
                    emit(", ");
                ident(st.columns[i]);
            }
            emit(")");
        }
        if (st.query) {
            emit(" ");
            query(*st.query);
        } else {
            emit(" VALUES (");
            exprList(st.values);
            emit(")");
        }
        break;
    case StatementKind::Update:
        if (st.table.isDual()) {
            // The statement that changes nothing, kept as a statement that reads nothing.
            emit("SELECT 1 WHERE 1 = 0");
            break;
        }
        emit("UPDATE ");
        dmlTable(st.table, true);
        emit(" SET ");
        for (size_t i = 0; i < st.assignments.size(); ++i) {
            if (i)
                emit(", ");
            const Assignment& a = st.assignments[i];
            // An empty columns list means a single target in column. Otherwise the targets are
            // printed as a row, SET (a, b) = (SELECT ...), where the parentheses on the right come
            // from printing the subquery.
            if (a.columns.empty()) {
                ident(a.column);
            } else {
                emit("(");
                for (size_t c = 0; c < a.columns.size(); ++c) {
                    if (c)
                        emit(", ");
                    ident(a.columns[c]);
                }
                emit(")");
            }
            emit(" = ");
            expr(*a.value);
        }
        if (st.where) {
            emit(" WHERE ");
            expr(*st.where);
        }
        break;
    case StatementKind::Delete:
        if (st.table.isDual())
            throw DatabaseError(ErrorCategory::Syntax, "DELETE from DUAL");
        emit("DELETE FROM ");
        dmlTable(st.table, true);
        if (st.where) {
            emit(" WHERE ");
            expr(*st.where);
        }
        break;
    case StatementKind::Call:
        // The host implements procedures as functions, so a call is a SELECT.
        emit("SELECT ");
        // A call needs at least a schema and a routine name; a bare name is refused rather than
        // sent as a call of a built-in function.
        if (st.call->name.size() < 2)
            throw DatabaseError(ErrorCategory::Syntax, "call of a routine without schema: " + functionName(*st.call));
        routineName(st.call->name);
        emit("(");
        exprList(st.call->args);
        emit(")");
        break;
    case StatementKind::SetRole:
        setRole(st);
        break;
    case StatementKind::Block:
    case StatementKind::NoOp:
    case StatementKind::CreateSequence:  // print() gives its texts
    case StatementKind::Program:         // the translator prints its statements one by one
        break;
    }
    if (!st.returning.empty()) {
        emit(" RETURNING ");
        exprList(st.returning);
    }
}

// A block gives one text per inner statement, in their order, and an empty block gives an empty
// list. Any other statement that goes through statement() gives exactly one text, which for a NoOp
// is empty, so callers must expect an empty string. Each text is copied out of out_ before the
// buffer is cleared for the next.
std::vector<std::string> Printer::print(const Statement& st)
{
    std::vector<std::string> texts;
    if (st.kind == StatementKind::CreateSequence)
        return createSequence(st);
    if (st.kind == StatementKind::Block) {
        for (auto& inner : st.body) {
            out_.clear();
            statement(inner);
            texts.push_back(out_);
        }
        return texts;
    }
    out_.clear();
    statement(st);
    texts.push_back(out_);
    return texts;
}

}  // namespace tavro::db::sql
