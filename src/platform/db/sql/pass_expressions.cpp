// The expression-level passes: '' as null, DECODE to CASE, || to $CONCAT.
#include "platform/db/error.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// Three separate walks over a statement, each with a visitor whose leave returns the node to use
// in place of the one it was given. An empty string literal becomes a null, DECODE becomes a
// searched CASE, and nested || becomes one flat $CONCAT call. The empty-string walk has to run
// before the DECODE walk, which picks IS NULL by finding a null node among the search values.
ExprPtr cloneExpr(const ExprPtr& e)
{
    if (!e)
        return e;
    auto c = std::make_shared<Expr>(*e);
    for (auto& a : c->args)
        a = cloneExpr(a);
    c->operand = cloneExpr(e->operand);
    c->elseExpr = cloneExpr(e->elseExpr);
    return c;
}

class EmptyStrings : public Visitor {
public:
    ExprPtr leave(ExprPtr e) override
    {
        if (e->kind == ExprKind::String && e->text.empty())
            return makeExpr(ExprKind::Null);
        return e;
    }
};

class Decode : public Visitor {
public:
    ExprPtr leave(ExprPtr e) override
    {
        if (e->kind != ExprKind::Function || e->name.size() != 1 || e->name[0].upper != "DECODE")
            return e;
        if (e->args.size() < 3)
            throw DatabaseError(ErrorCategory::Syntax, "DECODE needs at least three arguments");
        auto result = makeExpr(ExprKind::Case);
        // The subject is cloned for each arm since passes edit nodes in place, as clearMarks does;
        // a shared node would change in several arms at once.
        const ExprPtr& subject = e->args[0];
        size_t i = 1;
        for (; i + 1 < e->args.size(); i += 2) {
            const ExprPtr& search = e->args[i];
            ExprPtr cond;
            // DECODE treats two nulls as equal, which = does not, so a literal null needs IS NULL.
            if (search->kind == ExprKind::Null) {
                cond = makeExpr(ExprKind::IsNull);
                cond->args = {cloneExpr(subject)};
            } else {
                cond = makeBinary(BinaryOp::Equal, cloneExpr(subject), search);
                // A literal is never null, so plain '=' says the same and reads better.
                cond->nullSafe = !(search->kind == ExprKind::Number || search->kind == ExprKind::String);
                cond->decodeSearch = true;
            }
            result->args.push_back(cond);
            result->args.push_back(e->args[i + 1]);
        }
        // An even argument count leaves a default: DECODE(a, 1, 'x', 'z') stops at i = 3 of 4.
        // DECODE(a, 1, 'x') leaves none, and elseExpr stays empty.
        if (i < e->args.size())
            result->elseExpr = e->args[i];
        result->offset = e->offset;
        result->end = e->end;
        result->fromDecode = true;
        return result;
    }
};

bool isConcat(const ExprPtr& e)
{
    return e->kind == ExprKind::Function && e->name.size() == 1 && e->name[0].upper == "$CONCAT";
}

class Concatenation : public Visitor {
public:
    ExprPtr leave(ExprPtr e) override
    {
        if (e->kind != ExprKind::Binary || e->op != BinaryOp::Concat)
            return e;
        std::vector<ExprPtr> parts;
        for (const auto& a : e->args) {
            // Operands are rewritten first, so (a || b) || c arrives as $CONCAT(a, b) || c and
            // becomes $CONCAT(a, b, c).
            if (isConcat(a))
                parts.insert(parts.end(), a->args.begin(), a->args.end());
            else
                parts.push_back(a);
        }
        auto f = makeFunction("$CONCAT", std::move(parts));
        f->offset = e->offset;
        f->end = e->end;
        return f;
    }
};

}  // namespace

void rewriteEmptyStrings(Context&, Statement& st)
{
    EmptyStrings v;
    walk(v, st);
}

void rewriteDecode(Context&, Statement& st)
{
    Decode v;
    walk(v, st);
}

void rewriteConcatenation(Context&, Statement& st)
{
    Concatenation v;
    walk(v, st);
}

}  // namespace tavro::db::sql
