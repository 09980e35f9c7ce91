/*
 * Turns a parsed PL/SQL block into a Program whose steps hold statements already translated for
 * the target. The builder first lists the block's variables, then walks the steps recursively,
 * since IF and FOR bodies hold steps of their own. A value, condition or loop bound is wrapped as
 * a SELECT from DUAL, so it goes through the same translate callback as the block's SQL. INTO
 * counts and clashing names are checked before that callback, undeclared names and value types
 * after it, on the tree it has worked on. A refusal is thrown as DatabaseError, and no Program is
 * returned.
 */
#include "platform/db/sql/program.h"

#include <map>

#include "platform/db/error.h"
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/context.h"
#include "platform/db/sql/walker.h"

namespace tavro::db::sql {
namespace {

// SELECT e1, e2 ... FROM DUAL.
Statement queryOf(std::vector<ExprPtr> values)
{
    auto s = std::make_shared<Select>();
    // The items keep the order of the values, which the FOR step relies on to get its lower bound
    // first. The expressions are shared with the block's tree, not copied, so what the translation
    // changes inside them shows there too.
    for (auto& v : values)
        s->items.push_back(SelectItem{std::move(v), std::nullopt});
    TableRef dual;
    dual.name = {Ident{"DUAL", "DUAL", false}};
    s->from.push_back(std::move(dual));
    auto q = std::make_shared<Query>();
    q->selects.push_back(s);
    Statement st;
    st.kind = StatementKind::Query;
    st.query = q;
    return st;
}

// A name left a column in a value of the block's own (DUAL has none) is no
// variable in scope: Oracle's PLS-00201, not the target's missing column.
void checkDeclared(const ExprPtr& e)
{
    // operand and elseExpr are passed on without a test, so a null ends the recursion here.
    if (!e)
        return;
    if (e->kind == ExprKind::Column) {
        std::string name;
        // A name of several parts is reported joined by dots: REC and TOTAL give REC.TOTAL.
        for (const auto& p : e->name)
            name += (name.empty() ? "" : ".") + p.upper;
        throw DatabaseError(ErrorCategory::Syntax, "identifier " + name + " must be declared (PLS-00201) at offset " +
                                                       std::to_string(e->offset));
    }
    for (const auto& a : e->args)
        checkDeclared(a);
    checkDeclared(e->operand);
    checkDeclared(e->elseExpr);
}

// Expects a statement made by queryOf, with a single select. Call it after the translation: a name
// still of kind Column by then was resolved to nothing else.
void checkDeclared(const Statement& values)
{
    for (const auto& item : values.query->selects.front()->items)
        checkDeclared(item.expr);
}

// Inside a block's SQL Oracle takes a name for the column of a table in
// scope before a variable of the block: a variable named as such a column
// would silently mean something else, so it is refused.
class ColumnOrVariable : public Visitor {
public:
    ColumnOrVariable(const Context& ctx, const Statement& st) : ctx_(ctx)
    {
        // The table a DML statement changes stands outside any select, so its columns are looked
        // up once here and stay in scope for the whole walk. The catalog must not be null; step()
        // tests that before it makes this visitor.
        if (!st.table.name.empty())
            outer_ = ctx.catalog->find(st.table.name, ctx.target);
    }

    void enterSelect(Select& s) override
    {
        // Holds the columns of the FROM tables the catalog knows. DUAL, subqueries and unknown
        // tables add nothing, so a clash with a column of those goes unnoticed here.
        std::vector<const std::map<std::string, ValueType>*> tables;
        for (const auto& t : s.from)
            if (!t.subquery && !t.isDual())
                if (const auto* columns = ctx_.catalog->find(t.name, ctx_.target))
                    tables.push_back(columns);
        // Pushed even when empty, because leaveSelect pops one entry for each select left.
        scopes_.push_back(std::move(tables));
    }
    void leaveSelect(Select&) override { scopes_.pop_back(); }

    ExprPtr leave(ExprPtr e) override
    {
        // A variable of the block is a Param whose text starts with "LOCAL "; other expressions,
        // the statement's own parameters among them, pass unchanged.
        if (e->kind != ExprKind::Param || e->text.rfind("LOCAL ", 0) != 0)
            return e;
        // The name follows the second space: in "LOCAL 2 V_ID" the search from position 6 finds
        // the space at 7, and the name starts at 8.
        const std::string name = e->text.substr(e->text.find(' ', 6) + 1);
        bool column = outer_ && outer_->count(name);
        // Enclosing selects count as well as the innermost, since a correlated subquery can read
        // their columns.
        for (const auto& scope : scopes_)
            for (const auto* columns : scope)
                column = column || columns->count(name);
        if (column)
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable name " + name + " at offset " +
                                                           std::to_string(e->offset) +
                                                           ": a column of a table in the statement has it too, and "
                                                           "Oracle would read the column; rename the variable");
        return e;
    }

private:
    const Context& ctx_;
    const std::map<std::string, ValueType>* outer_ = nullptr;
    std::vector<std::vector<const std::map<std::string, ValueType>*>> scopes_;
};

const char* typeName(ValueType t)
{
    switch (t) {
    case ValueType::Number:
        return "a number";
    case ValueType::Text:
        return "a text";
    case ValueType::Date:
        return "a date";
    default:
        return "a value";
    }
}

// Builds one Program from one block and is then done with. The block is used up on the way: INTO
// lists are moved out of it and its statements are handed to translate_ for changing, so the same
// block cannot be built twice.
class ProgramBuilder {
public:
    ProgramBuilder(Context& ctx, const std::function<std::vector<std::string>(Statement&)>& translate)
        : ctx_(ctx), translate_(translate)
    {}

    std::shared_ptr<const Program> build(PlsqlBlock& block)
    {
        auto program = std::make_shared<Program>();
        for (const auto& v : block.variables) {
            ProgramVariable pv;
            pv.name = v.name;
            // parameterSlot counts from 1, as ?1 does, while ProgramVariable::slot is an index
            // from 0.
            pv.slot = static_cast<size_t>(ctx_.parameterSlot(v.slotName) - 1);
            pv.type = v.type;
            pv.length = v.length;
            pv.precision = v.precision;
            pv.scale = v.scale;
            pv.notNull = v.notNull;
            // Maps the slot name to the index the variable is about to get, so it must run before
            // the push_back. Steps name their targets by slot name and find the index here.
            bySlot_[v.slotName] = program->variables.size();
            program->variables.push_back(pv);
        }
        // Must be set before the steps are built, because checkAssignable reads the variables
        // through it.
        program_ = program.get();
        program->steps = steps(block.steps);
        return program;
    }

private:
    Context& ctx_;
    // Only a reference, so the callback must outlive the builder; translateProgram does both
    // within one call.
    const std::function<std::vector<std::string>(Statement&)>& translate_;
    std::map<std::string, size_t> bySlot_;
    Program* program_ = nullptr;

    // A step has room for one text. A statement printed as several, as createSequence does for
    // SQLite with its table and its row, is refused.
    std::string one(Statement& st)
    {
        auto texts = translate_(st);
        if (texts.size() != 1)
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct statement of several parts inside a "
                                                       "PL/SQL block");
        return texts.front();
    }

    // Oracle would convert between a date and a text by the session's date
    // format, which the targets do not have.
    void checkAssignable(size_t variable, ValueType value, size_t offset) const
    {
        const ValueType target = program_->variables[variable].type;
        // True when exactly one side is a date. Number to text and text to number pass, and so
        // does a value of type Unknown or Null, as nothing is known against it yet.
        const bool dateAndOther = (target == ValueType::Date) != (value == ValueType::Date);
        if (value == ValueType::Unknown || value == ValueType::Null || !dateAndOther)
            return;
        throw DatabaseError(ErrorCategory::Syntax,
                            std::string("untranslatable assignment of ") + typeName(value) + " to the " +
                                (target == ValueType::Date   ? "DATE"
                                 : target == ValueType::Text ? "text"
                                                             : "NUMBER") +
                                " variable " + program_->variables[variable].name + " at offset " +
                                std::to_string(offset) + " (TO_CHAR or TO_DATE with a format says how)");
    }

    std::vector<ProgramStep> steps(std::vector<PlsqlStep>& list)
    {
        std::vector<ProgramStep> out;
        for (auto& s : list)
            out.push_back(step(s));
        return out;
    }

    ProgramStep step(PlsqlStep& s)
    {
        ProgramStep p;
        p.offset = s.offset;
        switch (s.kind) {
        case PlsqlStep::Kind::Sql: {
            p.kind = ProgramStep::Kind::Run;
            // Taken out before the translation, so the printed statement has no INTO; the targets
            // live on in p.into.
            std::vector<ExprPtr> into = std::move(s.sql.into);
            p.exactlyOneRow = s.sql.kind == StatementKind::Query;
            if (p.exactlyOneRow) {
                // In a UNION the first select gives the number of values, and further down their
                // types.
                const auto& items = s.sql.query->selects.front()->items;
                bool star = false;
                // A star stands for a number of columns not known at this point, so the count is
                // compared only without one.
                for (const auto& item : items)
                    star = star || item.expr->kind == ExprKind::Star || item.expr->star;
                // SELECT A, B INTO X has 2 items for 1 target and is refused as too many,
                // ORA-00913. A query without INTO fails the same way.
                if (!star && items.size() != into.size())
                    throw DatabaseError(ErrorCategory::Syntax,
                                        std::string(items.size() < into.size() ? "not enough" : "too many") +
                                            " values for the INTO list (" +
                                            (items.size() < into.size() ? "ORA-00947" : "ORA-00913") + ") at offset " +
                                            std::to_string(s.offset));
            }
            if (ctx_.catalog) {
                // Runs before the translation, while tables and variables still go by their Oracle
                // names.
                ColumnOrVariable check(ctx_, s.sql);
                walk(check, s.sql);
            }
            p.text = one(s.sql);
            // at() throws std::out_of_range for a target that is no variable of the block.
            for (const auto& target : into)
                p.into.push_back(bySlot_.at(target->text));
            const std::vector<ExprPtr>* values = nullptr;
            if (p.exactlyOneRow)
                p.intoTypes.clear();
            else
                values = &s.sql.returning;
            // Read again only now, because translating the statement may have typed or replaced
            // the items. DML takes its types from the RETURNING list instead.
            if (p.exactlyOneRow && s.sql.query) {
                for (const auto& item : s.sql.query->selects.front()->items)
                    p.intoTypes.push_back(item.expr->type);
            } else if (values) {
                for (const auto& v : *values)
                    p.intoTypes.push_back(v->type);
            }
            // The lengths can differ after a star, so the loop stops at the shorter list.
            for (size_t i = 0; i < p.into.size() && i < p.intoTypes.size(); ++i)
                checkAssignable(p.into[i], p.intoTypes[i], s.offset);
            break;
        }
        case PlsqlStep::Kind::Assign: {
            p.kind = ProgramStep::Kind::Assign;
            Statement q = queryOf({s.value});
            p.text = one(q);
            // Has to follow one(), which gives the translation its chance to resolve names that
            // are not variables.
            checkDeclared(q);
            p.into = {bySlot_.at(s.target)};
            p.intoTypes = {q.query->selects.front()->items.front().expr->type};
            checkAssignable(p.into[0], p.intoTypes[0], s.offset);
            break;
        }
        case PlsqlStep::Kind::If:
            p.kind = ProgramStep::Kind::If;
            for (auto& c : s.conditions) {
                // Builds CASE WHEN c THEN 1 ELSE 0 END. A condition that is null falls to the ELSE
                // and gives 0, so the branch is not taken, as PL/SQL has it.
                auto test = makeExpr(ExprKind::Case);
                test->args = {c, makeExpr(ExprKind::Number, "1")};
                test->elseExpr = makeExpr(ExprKind::Number, "0");
                // The wrapper takes the condition's offset, so that a message about it points into
                // the Oracle text.
                test->offset = c->offset;
                Statement q = queryOf({test});
                p.conditions.push_back(one(q));
                checkDeclared(q);
            }
            // There may be one branch more than there are conditions; the last is then the ELSE.
            for (auto& b : s.branches)
                p.branches.push_back(steps(b));
            break;
        case PlsqlStep::Kind::For: {
            p.kind = ProgramStep::Kind::For;
            // The bounds are whole numbers, rounded as Oracle does, computed once.
            auto low = makeFunction("ROUND", {s.low});
            low->offset = s.low->offset;
            auto high = makeFunction("ROUND", {s.high});
            high->offset = s.high->offset;
            // One query gives both bounds in one row, lower first. REVERSE does not swap them; it
            // is only passed on as a flag.
            Statement q = queryOf({low, high});
            p.text = one(q);
            checkDeclared(q);
            p.loopVariable = bySlot_.at(s.target);
            p.reverse = s.reverse;
            p.body = steps(s.body);
            break;
        }
        }
        return p;
    }
};

}  // namespace

std::shared_ptr<const Program> translateProgram(Context& ctx, PlsqlBlock& block,
                                                const std::function<std::vector<std::string>(Statement&)>& translate)
{
    ProgramBuilder builder(ctx, translate);
    return builder.build(block);
}

}  // namespace tavro::db::sql
