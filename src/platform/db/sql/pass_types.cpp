// The typing pass: every expression gets the type Oracle gives it, from
// literals, functions, bound parameters and the catalog's column types.
#include <algorithm>
#include <set>

#include "platform/db/sql/catalog.h"
#include "platform/db/sql/functions.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/tokenizer.h"
#include "platform/db/sql/translator.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

bool known(ValueType t)
{
    return t != ValueType::Unknown && t != ValueType::Null;
}

// A column's name as the catalog keys it.
std::string catalogName(const Ident& id)
{
    return id.quoted ? asciiUpper(id.text) : id.upper;
}

// SELECT * FROM (q) and nothing more: a parenthesised query block as a
// set-operator term reads so, and gives q's columns as they are.
const Query* wrappedBlock(const Select& s)
{
    if (s.items.size() != 1 || s.items[0].expr->kind != ExprKind::Star || s.from.size() != 1 || !s.from[0].subquery ||
        s.where || !s.groupBy.empty() || s.having)
        return nullptr;
    return s.from[0].subquery.get();
}

ValueType functionType(const Expr& e)
{
    if (e.name.size() != 1)
        return ValueType::Unknown;  // a routine of the host: its type is not declared to us
    return functionResultType(e);
}

// Whether + or - means one thing whatever its unknown operands turn out to be:
// date + days, number + number and date - date differ, so an unknown operand
// decides unless the other side leaves it one choice (date + x: x is days;
// x - date: x is a date; number - x: x is a number).
bool arithmeticDecided(BinaryOp op, ValueType a, ValueType b)
{
    const bool unknownA = a == ValueType::Unknown, unknownB = b == ValueType::Unknown;
    if (!unknownA && !unknownB)
        return true;
    if (a == ValueType::Null || b == ValueType::Null)
        return true;  // null whatever it means
    if (op == BinaryOp::Add)
        return a == ValueType::Date || b == ValueType::Date;
    if (b == ValueType::Date)
        return true;
    return !unknownA && a != ValueType::Date;
}

ValueType arithmeticType(BinaryOp op, ValueType a, ValueType b)
{
    if (op == BinaryOp::Multiply || op == BinaryOp::Divide)
        return ValueType::Number;
    if (a == ValueType::Null || b == ValueType::Null)
        return (a == ValueType::Date || b == ValueType::Date) && op == BinaryOp::Add ? ValueType::Date
                                                                                     : ValueType::Null;
    if (op == BinaryOp::Add) {
        if (a == ValueType::Date || b == ValueType::Date)
            return ValueType::Date;
    } else if (b == ValueType::Date) {
        return ValueType::Number;  // only a date less a date is allowed, and is days
    } else if (a == ValueType::Date) {
        return b == ValueType::Unknown ? ValueType::Unknown : ValueType::Date;
    } else if (a != ValueType::Unknown) {
        return ValueType::Number;  // a number less anything is a number
    }
    if (a == ValueType::Unknown || b == ValueType::Unknown)
        return ValueType::Unknown;
    return ValueType::Number;  // text converts to a number in arithmetic
}

void noteUnknown(Context& ctx, const TableRef& table)
{
    ctx.unknownTables = true;
    if (!ctx.unknownTable.empty())
        return;
    for (const Ident& part : table.name)
        ctx.unknownTable += (ctx.unknownTable.empty() ? "" : ".") + part.upper;
}

class Typing : public Visitor {
public:
    explicit Typing(Context& ctx) : ctx_(ctx) {}

    std::vector<Select*> scopes;
    const TableRef* dmlTable = nullptr;

    void enterSelect(Select& s) override
    {
        // Noted before the expressions are typed, so a refusal can say whether
        // a newer catalog might know the table.
        for (const auto& t : s.from)
            if (!t.subquery && !t.isDual() && !namedQuery(t) && ctx_.catalog &&
                !ctx_.catalog->find(t.name, ctx_.target))
                noteUnknown(ctx_, t);
        scopes.push_back(&s);
    }
    // The named queries of WITH read as inline views where they are named.
    void enterQuery(Query& q) override
    {
        for (const auto& w : q.with)
            named_.emplace_back(w.name.upper, w.query.get());
        namedCounts_.push_back(q.with.size());
    }
    void leaveQuery(Query&) override
    {
        named_.resize(named_.size() - namedCounts_.back());
        namedCounts_.pop_back();
    }
    const Query* namedQuery(const TableRef& t) const
    {
        if (t.subquery || t.name.size() != 1)
            return nullptr;
        for (auto it = named_.rbegin(); it != named_.rend(); ++it)
            if (it->first == t.name[0].upper)
                return it->second;
        return nullptr;
    }
    void leaveSelect(Select&) override { scopes.pop_back(); }
    // The ORDER BY of a single query block names its tables as the block does.
    void enterOrderBy(Query& q) override
    {
        orderScopes_.push_back(q.selects.size() == 1);
        if (orderScopes_.back())
            scopes.push_back(q.selects.front().get());
    }
    void leaveOrderBy(Query&) override
    {
        if (orderScopes_.back())
            scopes.pop_back();
        orderScopes_.pop_back();
    }

    ExprPtr leave(ExprPtr e) override
    {
        lastCharWidth_ = 0;
        if (e->kind == ExprKind::Function && e->name.size() == 1 && e->name[0].upper == "CAST")
            e = castAsOracle(e);
        e->type = typeOf(*e);
        if (e->kind == ExprKind::Column)
            e->charWidth = lastCharWidth_;
        padFixedWidthText(*e);
        if (ctx_.catalog)
            refuseUndecided(*e);
        if (e->kind == ExprKind::InQuery)
            convertQueryColumn(*e);
        noteSites(*e);
        // LISTAGG joins texts: a number goes in as TO_CHAR writes it.
        if (e->withinGroup && !e->args.empty() && e->args[0]->type == ValueType::Number) {
            auto text = makeFunction("TO_CHAR", {e->args[0]});
            text->offset = e->args[0]->offset;
            text->end = e->args[0]->end;
            text->type = ValueType::Text;
            e->args[0] = text;
        }
        if (e->fromDecode) {
            decodeAsText(*e);
            decodeResults(*e);
        }
        return e;
    }

private:
    Context& ctx_;
    std::vector<std::pair<std::string, const Query*>> named_;  // WITH queries in scope, innermost last
    std::vector<size_t> namedCounts_;                          // per query being visited: how many it added
    std::vector<bool> orderScopes_;  // per ORDER BY being visited: whether it pushed its block's scope
    mutable int lastCharWidth_ = 0;  // the CHAR width of the column typeIn last found, 0 for none

    // A CHAR(n) column's value is blank-padded to n in Oracle; the engines
    // keep or give it without the blanks. Where the blanks show, in LENGTH and
    // in concatenation, the value is padded.
    static void padFixedWidthText(Expr& e)
    {
        if (e.kind != ExprKind::Function || e.name.size() != 1)
            return;
        const std::string& n = e.name[0].upper;
        if (n != "LENGTH" && n != "$CONCAT" && n != "CONCAT")
            return;
        for (auto& a : e.args) {
            if (a->kind != ExprKind::Column || a->charWidth <= 0)
                continue;
            auto width = makeExpr(ExprKind::Number, std::to_string(a->charWidth));
            width->type = ValueType::Number;
            auto padded = makeFunction("RPAD", {a, width});
            padded->offset = a->offset;
            padded->end = a->end;
            padded->type = ValueType::Text;
            a = padded;
        }
    }

    // With the catalog at hand every column has its type; where one still
    // stays unknown and decides what the expression means, the expression is
    // refused rather than given a meaning by guess.
    void refuseUndecided(const Expr& e) const
    {
        refuseDateAgainstOther(e);
        refuseDateBesideOther(e);
        if (e.kind == ExprKind::Binary && isAdditive(e.op) && !e.nullSafe) {
            const Expr& a = *e.args[0];
            const Expr& b = *e.args[1];
            if (!arithmeticDecided(e.op, a.type, b.type))
                refuse(e, a.type == ValueType::Unknown ? a : b,
                       std::string("whether ") + operatorText(e.op) + " counts days of a date");
        } else if (e.kind == ExprKind::Function && e.name.size() == 1 && e.args.size() == 1 &&
                   e.args[0]->type == ValueType::Unknown) {
            const std::string& n = e.name[0].upper;
            if (n == "ROUND" || n == "TRUNC")
                refuse(e, *e.args[0], "whether " + n + " works on a date or a number");
        } else if (e.kind == ExprKind::Binary && isComparison(e.op) && !e.nullSafe && !e.decodeSearch) {
            refuseTextAgainstUnknown(e, *e.args[0], *e.args[1]);
        } else if (e.kind == ExprKind::Between || e.kind == ExprKind::InList) {
            for (size_t i = 1; i < e.args.size(); ++i)
                refuseTextAgainstUnknown(e, *e.args[0], *e.args[i]);
        } else if (e.kind == ExprKind::Case && e.operand) {
            for (size_t i = 0; i + 1 < e.args.size(); i += 2)
                refuseUnconverted(e, *e.operand, *e.args[i]);
        } else if (e.kind == ExprKind::InQuery) {
            if (const Expr* column = queryColumn(*e.query))
                refuseTextAgainstUnknown(e, *e.args[0], *column);
        }
    }

    // Oracle converts text facing a date by the session's date format, which
    // the targets do not have (SQLite would compare the texts, PostgreSQL read
    // its own format or refuse), and refuses a date facing a number (SQLite
    // would answer false): both are refused here, by name.
    void refuseDateAgainstOther(const Expr& e) const
    {
        auto facing = [&](const Expr& a, const Expr& b) {
            const ValueType other = a.type == ValueType::Date   ? b.type
                                    : b.type == ValueType::Date ? a.type
                                                                : ValueType::Unknown;
            const std::string both = untranslatable(e) + "'" + ctx_.textOf(a) + "' and '" + ctx_.textOf(b) + "'";
            if (other == ValueType::Text)
                throw DatabaseError(ErrorCategory::Syntax,
                                    both + " compare a date with text, which Oracle converts by the session's date "
                                           "format");
            if (other == ValueType::Number)
                throw DatabaseError(ErrorCategory::Syntax,
                                    both + " compare a date with a number, which Oracle refuses");
        };
        if (e.kind == ExprKind::Binary && isComparison(e.op) && !e.decodeSearch) {
            facing(*e.args[0], *e.args[1]);
        } else if (e.fromDecode) {
            // Named by the whole DECODE: its conditions were made from it.
            for (size_t i = 0; i + 1 < e.args.size(); i += 2)
                if (e.args[i]->kind == ExprKind::Binary)
                    facing(*e.args[i]->args[0], *e.args[i]->args[1]);
        } else if (e.kind == ExprKind::Between || e.kind == ExprKind::InList) {
            for (size_t i = 1; i < e.args.size(); ++i)
                facing(*e.args[0], *e.args[i]);
        } else if (e.kind == ExprKind::Case && e.operand) {
            for (size_t i = 0; i + 1 < e.args.size(); i += 2)
                facing(*e.operand, *e.args[i]);
        } else if (e.kind == ExprKind::InQuery) {
            for (const auto& s : e.query->selects)
                if (!s->items.empty())
                    facing(*e.args[0], *s->items.front().expr);
        }
    }

    // The values one expression gives in turn (NVL, COALESCE, NVL2's last two,
    // the results of CASE and DECODE) are of one type in Oracle: text beside a
    // date is converted by the session's date format, which the targets do not
    // have, and a number beside a date is refused. SQLite would give either as
    // it stands, PostgreSQL its own error: both are refused here, by name.
    void refuseDateBesideOther(const Expr& e) const
    {
        std::vector<const Expr*> values;
        if (e.kind == ExprKind::Case) {
            for (size_t i = 1; i < e.args.size(); i += 2)
                values.push_back(e.args[i].get());
            if (e.elseExpr)
                values.push_back(e.elseExpr.get());
        } else if (e.kind == ExprKind::Function && e.name.size() == 1) {
            const std::string& n = e.name[0].upper;
            const size_t first = n == "NVL2" ? 1 : 0;
            if (n == "NVL" || n == "COALESCE" || n == "NVL2")
                for (size_t i = first; i < e.args.size(); ++i)
                    values.push_back(e.args[i].get());
        }
        const auto date =
            std::find_if(values.begin(), values.end(), [](const Expr* v) { return v->type == ValueType::Date; });
        if (date == values.end())
            return;
        for (const Expr* v : values) {
            if (v->type != ValueType::Text && v->type != ValueType::Number)
                continue;
            const std::string both =
                untranslatable(e) + "'" + ctx_.textOf(**date) + "' and '" + ctx_.textOf(*v) + "' give ";
            if (v->type == ValueType::Text)
                throw DatabaseError(ErrorCategory::Syntax,
                                    both + "a date and text as one value, which Oracle converts by the session's "
                                           "date format");
            throw DatabaseError(ErrorCategory::Syntax, both + "a date and a number as one value, which Oracle refuses");
        }
    }

    // The subquery's column as the branch that types it writes it: the first
    // known, else the first of unknown type; none when every branch gives null.
    static const Expr* queryColumn(const Query& q)
    {
        const Expr* unknown = nullptr;
        for (const auto& s : q.selects) {
            if (s->items.empty())
                continue;
            const Expr& x = *s->items.front().expr;
            if (known(x.type))
                return &x;
            if (x.type == ValueType::Unknown && !unknown)
                unknown = &x;
        }
        return unknown;
    }

    // Oracle converts text facing a number in IN (SELECT ...) as in an IN
    // list. The subquery's column is converted where each branch gives it, as
    // PostgreSQL compares no text with a number; a star cannot be. MINUS and
    // INTERSECT compare the texts first, so there the converted column is read
    // from the whole query as an inline view.
    void convertQueryColumn(Expr& e) const { e.query = convertedQuery(e, e.query); }

    // q with its column converted where e needs it: in each branch, inside a
    // parenthesised block's own branches, or over the whole of q.
    QueryPtr convertedQuery(const Expr& e, const QueryPtr& q) const
    {
        std::vector<Expr*> columns;
        std::vector<TableRef*> blocks;
        for (const auto& s : q->selects) {
            if (s->items.empty())
                continue;
            Expr& column = *s->items.front().expr;
            if (!convertedToNumber(column, e.args[0]->type, ctx_.catalog != nullptr))
                continue;
            if (wrappedBlock(*s))
                blocks.push_back(&s->from.front());
            else if (column.kind == ExprKind::Star || column.star)
                refuseStar(e, column);
            else
                columns.push_back(&column);
        }
        const auto& ops = q->setOps;
        const bool comparesTexts = std::any_of(
            ops.begin(), ops.end(), [](const std::string& op) { return op == "MINUS" || op == "INTERSECT"; });
        if ((columns.empty() && blocks.empty()) || !comparesTexts) {
            for (Expr* column : columns)
                column->asNumber = true;
            for (TableRef* block : blocks)
                block->subquery = convertedQuery(e, block->subquery);
            return q;
        }
        const Expr& first = *q->selects.front()->items.front().expr;
        if (first.kind == ExprKind::Star || first.star)
            refuseStar(e, first);
        return convertedView(q);
    }

    // A star has no one column to convert, nor a name to read it by.
    [[noreturn]] void refuseStar(const Expr& e, const Expr& star) const
    {
        if (star.type == ValueType::Unknown)
            refuse(e, star, "whether it is converted to a number");
        throw DatabaseError(ErrorCategory::Syntax, untranslatable(e) + "'" + ctx_.textOf(star) +
                                                       "' is to be converted to a number, which a star cannot be");
    }

    // SELECT in_values.c FROM (q) AS in_values, with c converted to a number.
    static QueryPtr convertedView(const QueryPtr& q)
    {
        const Ident view{"in_values", "IN_VALUES", false};
        SelectItem& first = q->selects.front()->items.front();
        if (!first.alias)
            first.alias = Ident{"in_value", "IN_VALUE", false};
        auto column = makeExpr(ExprKind::Column);
        column->name = {view, *first.alias};
        column->type = first.expr->type;
        column->asNumber = true;
        column->offset = first.expr->offset;
        column->end = first.expr->end;
        auto outer = std::make_shared<Select>();
        outer->items.push_back(SelectItem{column, std::nullopt});
        TableRef table;
        table.subquery = q;
        table.alias = view;
        table.generatedAlias = true;
        outer->from.push_back(std::move(table));
        auto converted = std::make_shared<Query>();
        converted->selects.push_back(outer);
        converted->height = q->height + 1;
        return converted;
    }

    // A simple CASE reaches the target as written, with no conversion
    // printed: text facing a number compares as the target likes (Oracle
    // refuses it), text facing an unknown type as that type decides.
    void refuseUnconverted(const Expr& e, const Expr& a, const Expr& b) const
    {
        refuseTextAgainstUnknown(e, a, b);
        const bool mixed = (a.type == ValueType::Text && b.type == ValueType::Number) ||
                           (a.type == ValueType::Number && b.type == ValueType::Text);
        if (mixed)
            throw DatabaseError(ErrorCategory::Syntax, untranslatable(e) + "'" + ctx_.textOf(a) + "' and '" +
                                                           ctx_.textOf(b) + "' compare a number with text");
    }

    // Oracle compares text with a number as numbers and with text as text
    // ('01' = 1 holds, '01' = '1' does not; '10' < '9' only as texts): facing
    // text, an operand of unknown type decides which. DECODE compares as its
    // first search and LIKE always as text, so neither is asked.
    void refuseTextAgainstUnknown(const Expr& e, const Expr& a, const Expr& b) const
    {
        const Expr* unknown = a.type == ValueType::Unknown ? &a : b.type == ValueType::Unknown ? &b : nullptr;
        const Expr* text = a.type == ValueType::Text ? &a : b.type == ValueType::Text ? &b : nullptr;
        if (unknown && text)
            refuse(e, *unknown, "whether it compares with " + ctx_.textOf(*text) + " as text or as a number");
    }

    // Divisions and the conversions the printers add (the same rule decides)
    // may fail on the target; the translation lists where they stand.
    void noteSites(const Expr& e) const
    {
        const bool typed = ctx_.catalog != nullptr;
        auto conversion = [&](const Expr& x, ValueType other) {
            if (convertedToNumber(x, other, typed))
                ctx_.sites.push_back({"CONVERSION", ctx_.textOf(x) + " converted to a number", x.offset});
        };
        switch (e.kind) {
        case ExprKind::Binary:
            if (e.op == BinaryOp::Divide && !divisorIsSafe(*e.args[1])) {
                ctx_.sites.push_back({"/", ctx_.textOf(e), e.offset});
            } else if (isComparison(e.op)) {
                if (!e.nullSafe) {
                    conversion(*e.args[0], e.args[1]->type);
                    conversion(*e.args[1], e.args[0]->type);
                }
            } else if ((isAdditive(e.op) || e.op == BinaryOp::Multiply) && e.type == ValueType::Number) {
                for (const auto& x : e.args)
                    if (x->type == ValueType::Text || (typed && x->type == ValueType::Unknown))
                        ctx_.sites.push_back({"CONVERSION", ctx_.textOf(*x) + " converted to a number", x->offset});
            }
            break;
        case ExprKind::InQuery:
            conversion(*e.args[0], firstColumnIsNumber(*e.query) ? ValueType::Number : ValueType::Unknown);
            noteConvertedColumns(*e.query, 0);
            break;
        case ExprKind::Between:
        case ExprKind::InList: {
            ValueType numeric = ValueType::Unknown;
            for (size_t i = 1; i < e.args.size(); ++i)
                if (e.args[i]->type == ValueType::Number)
                    numeric = ValueType::Number;
            conversion(*e.args[0], numeric);
            for (size_t i = 1; i < e.args.size(); ++i)
                conversion(*e.args[i], e.args[0]->type);
            break;
        }
        default:
            break;
        }
    }

    void noteConvertedColumns(const Query& q, int depth) const
    {
        for (const auto& s : q.selects) {
            if (s->items.empty())
                continue;
            if (const Query* block = wrappedBlock(*s); block && depth < kMaxNesting)
                noteConvertedColumns(*block, depth + 1);
            else if (s->items.front().expr->asNumber)
                ctx_.sites.push_back({"CONVERSION", ctx_.textOf(*s->items.front().expr) + " converted to a number",
                                      s->items.front().expr->offset});
        }
    }

    // DECODE compares its subject and searches as the type of the first
    // search: a number subject with a text first search is compared as text
    // (DECODE(1, '01', ...) does not match), not the text as a number as '='
    // would have it.
    // CAST as the conversion Oracle makes: text to a number as TO_NUMBER, a
    // number to text as TO_CHAR, rounded to an integer type's or a NUMBER's
    // scale, CHAR(n) padded. Text or a number to a date, and a date to text,
    // would go by the session's date format: refused by name.
    ExprPtr castAsOracle(const ExprPtr& e) const
    {
        const ExprPtr& x = e->args[0];
        const std::string& type = e->args[1]->text;
        auto sized = [&](size_t i) { return e->args.size() > i ? e->args[i] : nullptr; };
        auto refuseCast = [&](const std::string& why) -> ExprPtr {
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct CAST(... AS " + type + ") at offset " +
                                                           std::to_string(e->offset) + ": " + why);
        };
        auto call = [&](const char* name, std::vector<ExprPtr> args, ValueType t) {
            auto f = makeFunction(name, std::move(args));
            f->offset = e->offset;
            f->end = e->end;
            f->type = t;
            return f;
        };
        const ValueType from = x->type;
        static const std::set<std::string> numbers = {"NUMBER", "NUMERIC", "DECIMAL", "DEC",     "FLOAT",
                                                      "REAL",   "INTEGER", "INT",     "SMALLINT"};
        static const std::set<std::string> texts = {"VARCHAR2", "VARCHAR",   "NVARCHAR2", "CHAR",
                                                    "NCHAR",    "CHARACTER", "CLOB"};
        if (numbers.count(type)) {
            if (from == ValueType::Date)
                return refuseCast("Oracle does not convert a date to a number");
            ExprPtr n = from == ValueType::Number ? x : call("TO_NUMBER", {x}, ValueType::Number);
            if (from != ValueType::Number && from != ValueType::Null)
                ctx_.sites.push_back({"CONVERSION", ctx_.textOf(*x) + " converted to a number", x->offset});
            const bool whole = type == "INTEGER" || type == "INT" || type == "SMALLINT";
            ExprPtr scale = whole ? makeExpr(ExprKind::Number, "0") : sized(3);
            if (!scale && (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" || type == "DEC") && sized(2))
                scale = makeExpr(ExprKind::Number, "0");
            if (!scale)
                return n;
            scale->type = ValueType::Number;
            return call("ROUND", {n, scale}, ValueType::Number);
        }
        if (texts.count(type)) {
            if (from == ValueType::Date)
                return refuseCast("Oracle writes a date by the session's date format; TO_CHAR with a format says it");
            ExprPtr t = from == ValueType::Text ? x : call("TO_CHAR", {x}, ValueType::Text);
            if ((type == "CHAR" || type == "NCHAR" || type == "CHARACTER") && from != ValueType::Null) {
                ExprPtr width = sized(2) ? sized(2) : makeExpr(ExprKind::Number, "1");
                width->type = ValueType::Number;
                return call("RPAD", {t, width}, ValueType::Text);
            }
            return t;
        }
        if (type == "DATE" || type == "TIMESTAMP") {
            if (from == ValueType::Date)
                return x;
            if (from == ValueType::Null) {
                auto format = makeExpr(ExprKind::String, "YYYY");
                format->type = ValueType::Text;
                return call("TO_DATE", {x, format}, ValueType::Date);
            }
            return refuseCast("Oracle reads the value by the session's date format; TO_DATE with a format says it");
        }
        return refuseCast("the type is not supported");
    }

    // DECODE gives the type of its first result, text when that is null, and
    // converts the other results to it.
    void decodeResults(Expr& e) const
    {
        if (e.args.size() < 2)
            return;
        const ValueType first = e.args[1]->type;
        const ValueType type = first == ValueType::Null ? ValueType::Text : first;
        if (type != ValueType::Text && type != ValueType::Number)
            return;
        auto convert = [&](ExprPtr& r) {
            const bool toText = type == ValueType::Text && r->type == ValueType::Number;
            const bool toNumber = type == ValueType::Number && r->type == ValueType::Text;
            if (!toText && !toNumber)
                return;
            auto c = makeFunction(toText ? "TO_CHAR" : "TO_NUMBER", {r});
            c->offset = r->offset;
            c->end = r->end;
            c->type = type;
            if (toNumber)
                ctx_.sites.push_back({"CONVERSION", ctx_.textOf(*r) + " converted to a number", r->offset});
            r = c;
        };
        for (size_t i = 1; i < e.args.size(); i += 2)
            convert(e.args[i]);
        if (e.elseExpr)
            convert(e.elseExpr);
        e.type = type;
    }

    static void decodeAsText(Expr& e)
    {
        if (e.args.empty() || e.args[0]->kind != ExprKind::Binary)
            return;
        const Expr& first = *e.args[0];
        if (first.args[1]->type != ValueType::Text || first.args[0]->type != ValueType::Number)
            return;
        for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
            Expr& cond = *e.args[i];
            if (cond.kind != ExprKind::Binary)
                continue;  // IS NULL for a null search
            auto text = makeFunction("TO_CHAR", {cond.args[0]});
            text->offset = cond.args[0]->offset;
            text->end = cond.args[0]->end;
            text->type = ValueType::Text;
            cond.args[0] = text;
        }
    }

    [[noreturn]] void refuse(const Expr& e, const Expr& operand, const std::string& decides) const
    {
        throw UntypedExpression(untranslatable(e) + "the type of '" + ctx_.textOf(operand) +
                                    "' is not known, and it decides " + decides,
                                ctx_.unknownTables, ctx_.unknownTable);
    }

    // How every refusal of an expression begins: its text and its offset.
    std::string untranslatable(const Expr& e) const
    {
        return "untranslatable expression '" + ctx_.textOf(e) + "' at offset " + std::to_string(e.offset) + ": ";
    }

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
            if (isArithmetic(e.op))
                return arithmeticType(e.op, e.args[0]->type, e.args[1]->type);
            if (e.op == BinaryOp::Concat)
                return ValueType::Text;
            return ValueType::Boolean;
        case ExprKind::Unary:
            return e.unaryOp == UnaryOp::Not ? ValueType::Boolean : ValueType::Number;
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
            if (!scopes.empty())
                if (const Query* block = wrappedBlock(*scopes.back()))
                    return queryType(*block, 0);
            return ValueType::Unknown;
        case ExprKind::Ordinal:
            return ValueType::Unknown;
        case ExprKind::Sequence:
            return ValueType::Number;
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
        const Query* view = t.subquery ? t.subquery.get() : namedQuery(t);
        if (view) {
            if (view->selects.empty() || depth > kMaxNesting)
                return false;
            const Select& s = *view->selects.front();
            for (size_t i = 0; i < s.items.size(); ++i) {
                const SelectItem& item = s.items[i];
                const Expr& x = *item.expr;
                if (x.kind == ExprKind::Star || (x.kind == ExprKind::Column && x.star)) {
                    for (const auto& inner : s.from)
                        if (typeIn(inner, column, type, depth + 1))
                            return true;
                    continue;
                }
                const std::string name = item.alias                   ? catalogName(*item.alias)
                                         : x.kind == ExprKind::Column ? catalogName(x.name.back())
                                                                      : std::string();
                if (name == column) {
                    *type = queryType(*view, i);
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
        const auto widths = ctx_.catalog->charWidths.find(catalogKey(t.name, ctx_.target));
        if (widths != ctx_.catalog->charWidths.end()) {
            const auto w = widths->second.find(column);
            if (w != widths->second.end())
                lastCharWidth_ = w->second;
        }
        return true;
    }

    ValueType columnType(const Expr& c) const
    {
        // The targets create the host's columns unquoted, so a quoted "codigo" names
        // the column CODIGO the catalog holds.
        const std::string column = catalogName(c.name.back());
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
            noteUnknown(ctx, st.table);
    }
    walk(typing, st);
}

}  // namespace tavro::db::sql
