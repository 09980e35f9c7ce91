/*
 * Runs Oracle-dialect texts on a driver connection: each is translated with the cached column
 * types, the declared routines and the types of the bound parameters, then values are lined up
 * with the placeholders and the result is executed. The catalog is read lazily and reread when a
 * statement names a table it lacks. Blocks and multi-statement translations go through
 * atomically(), which callers can use too. Fault injection puts a wrapper in the driver's place,
 * so the other methods work through the same pointer either way.
 */
#include "platform/db/connection.h"

#include <map>
#include <set>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/error_sites.h"
#include "platform/db/params.h"
#include "platform/db/program_runner.h"
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/routines.h"
#include "platform/db/sql/tokenizer.h"
#include "platform/db/sql/translator.h"

namespace tavro::db {

Connection::Connection(Session& session, std::unique_ptr<DriverConnection> driver)
    : session_(session), driver_(std::move(driver))
{}

Connection::~Connection() = default;

void Connection::atomically(const std::function<void()>& work)
{
    // A savepoint nests inside whatever transaction the caller holds; without
    // one, the unit is a transaction of its own.
    const bool own = !driver_->inTransaction();
    // The depth keeps nested names apart: within a caller's transaction the outer unit is
    // tavro_unit_1 and a unit started by its work is tavro_unit_2.
    const std::string name = "tavro_unit_" + std::to_string(++unitDepth_);
    try {
        if (own)
            driver_->begin();
        else
            driver_->savepoint(name);
    } catch (...) {
        --unitDepth_;
        throw;
    }
    try {
        work();
    } catch (...) {
        try {
            if (own) {
                driver_->rollback();
            } else {
                // Rolling back to a savepoint leaves the savepoint itself in place, so it is
                // released as well; the caller's transaction stays open.
                driver_->rollbackToSavepoint(name);
                driver_->releaseSavepoint(name);
            }
        } catch (const DatabaseError&) {
            // The original error says more than a failed undo.
        }
        --unitDepth_;
        throw;
    }
    try {
        if (own)
            driver_->commit();
        else
            driver_->releaseSavepoint(name);
    } catch (...) {
        // A transaction left open by a failed commit would make the next unit take it for a
        // caller's and use a mere savepoint, so it is rolled back here.
        if (own && driver_->inTransaction())
            driver_->rollback();
        --unitDepth_;
        throw;
    }
    --unitDepth_;
}

void Connection::readCatalog()
{
    // A failure reaches the statement that needed it: translated without the
    // column types, a comparison could silently change meaning. The next
    // statement reads the catalog again.
    catalog_ = sql::readCatalog(*driver_);
    catalogRead_ = true;
}

void Connection::declareRoutines(std::shared_ptr<const sql::Routines> routines)
{
    routines_ = std::move(routines);
}

std::shared_ptr<const sql::Catalog> Connection::catalog()
{
    // The flag, not the pointer, records that a read took place, so a null catalog is kept too and
    // not read again on each call.
    if (!catalogRead_)
        readCatalog();
    return catalog_;
}

namespace {

sql::ValueType valueTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Float:
        return sql::ValueType::Number;
    case FieldType::Text:
        return sql::ValueType::Text;
    case FieldType::DateTime:
        return sql::ValueType::Date;
    case FieldType::Blob:
    case FieldType::Unknown:
        break;
    }
    return sql::ValueType::Unknown;
}

}  // namespace

std::unique_ptr<DriverStatement> Connection::run(const QString& oracleSql, const Params& params, bool inParts)
{
    const std::string text = oracleSql.toStdString();
    sql::TranslationInputs inputs;
    inputs.catalog = catalog();
    inputs.routines = routines_;
    // Unbound parameters are skipped here; one that the translated text does not use is therefore
    // accepted, while a used one fails further down.
    for (int i = 0; i < params.count(); ++i) {
        const Param& p = params.at(i);
        // A null bound without a type is a null whatever it would have been.
        if (p.isBound())
            inputs.parameterTypes[sql::parameterKey(p.name().toStdString())] =
                p.type() == FieldType::Unknown && p.isNull() ? sql::ValueType::Null : valueTypeOf(p.type());
    }
    std::shared_ptr<const sql::Translation> translation;
    bool unknownTables = false;
    try {
        translation = sql::translate(text, dialect(), inputs);
        unknownTables = translation->unknownTables;
    } catch (const sql::UntypedExpression& e) {
        // Only an expression left untyped by an unknown table can be helped by a fresh catalog. In
        // other cases, or with no catalog at all, the error goes straight to the caller.
        if (!e.unknownTables() || !inputs.catalog)
            throw;
        unknownTables = true;
    }
    if (unknownTables && inputs.catalog) {
        // The schema may have changed since the catalog was read.
        const std::string before = inputs.catalog->version;
        readCatalog();
        inputs.catalog = catalog_;
        try {
            // A finished translation is redone only if the reread catalog has another version; one
            // that failed above is tried again regardless, as there is no result to keep.
            if (!translation || (catalog_ && catalog_->version != before))
                translation = sql::translate(text, dialect(), inputs);
        } catch (const sql::UntypedExpression& e) {
            // The database as it is now has no such table: that is the fault,
            // not the types it would have given.
            if (!e.unknownTables() || e.unknownTable().empty())
                throw;
            throw DatabaseError(ErrorCategory::Syntax,
                                "ORA-00942: table or view " + e.unknownTable() + " does not exist");
        }
    }

    std::vector<QVariant> values;
    std::vector<FieldType> types;
    values.reserve(translation->parameters.size());
    types.reserve(translation->parameters.size());
    std::map<size_t, FieldType> locals;  // a block's variables, by slot
    // Variables share the slot numbering of the parameters. A type other than Number or Date is
    // bound as Text.
    if (translation->program)
        for (const auto& v : translation->program->variables)
            locals[v.slot] = v.type == sql::ValueType::Number ? FieldType::Float
                             : v.type == sql::ValueType::Date ? FieldType::DateTime
                                                              : FieldType::Text;
    // values.size() is the slot about to be filled, so each name must add exactly one value and
    // one type or all later slots shift. With a variable in slot 1, the second name gets a typed
    // null and is not looked up among the parameters.
    for (const std::string& name : translation->parameters) {
        if (const auto local = locals.find(values.size()); local != locals.end()) {
            values.emplace_back();
            types.push_back(local->second);
            continue;
        }
        // Literals that became placeholders are found before the caller's parameters and are bound
        // as text.
        if (const auto literal = translation->boundLiterals.find(name); literal != translation->boundLiterals.end()) {
            values.emplace_back(QString::fromStdString(literal->second));
            types.push_back(FieldType::Text);
            continue;
        }
        const Param* param = params.find(QString::fromStdString(name));
        if (!param || !param->isBound()) {
            const std::string shown = param ? param->name().toStdString() : name;
            throw DatabaseError(ErrorCategory::Parameter, "No value for parameter '" + shown + "'");
        }
        values.push_back(param->value());
        types.push_back(param->type());
    }

    const auto& statements = translation->statements;
    if (statements.empty())
        throw DatabaseError(ErrorCategory::Syntax, "Empty statement");
    try {
        if (translation->program) {
            std::unique_ptr<DriverStatement> last;
            atomically([&] { last = runProgram(*driver_, *translation->program, values, types); });
            // When the program hands back no statement, the first translated one is run after the
            // unit has ended, so the caller still gets a statement.
            if (last)
                return last;
            auto statement = driver_->prepare(statements.front());
            statement->execute(values, types);
            return statement;
        }
        if (statements.size() == 1) {
            auto statement = driver_->prepare(statements.front());
            // Must precede execute, where a driver may decide how to fetch. Programs and
            // multi-statement texts do not pass the request on.
            if (inParts)
                statement->partRead();
            statement->execute(values, types);
            return statement;
        }
        std::unique_ptr<DriverStatement> last;
        atomically([&] {
            for (const std::string& text : statements) {
                // Each statement receives the full value list, so they share one placeholder
                // numbering. Only the last statement is kept for the caller.
                last = driver_->prepare(text);
                last->execute(values, types);
            }
        });
        return last;
    } catch (const DatabaseError& e) {
        const std::string where = errorSites(e, translation->sites);
        if (where.empty())
            throw;
        throw e.withMessage(std::string(e.what()) + " (" + where + ")");
    }
}

void Connection::injectFaults(const FaultPlan& plan)
{
    // An earlier wrapper is taken off first, so wrappers do not stack.
    clearFaults();
    auto wrapped = std::make_unique<FaultInjectingDriver>(std::move(driver_), plan);
    faults_ = wrapped.get();
    driver_ = std::move(wrapped);
}

void Connection::clearFaults()
{
    if (!faults_)
        return;
    // The wrapped driver is taken out before the assignment destroys the wrapper; faults_ must
    // then be cleared because it points to the destroyed object.
    driver_ = faults_->release();
    faults_ = nullptr;
}

FaultCounts Connection::faultCounts() const
{
    return faults_ ? faults_->counts() : FaultCounts{};
}

long long Connection::execute(const QString& oracleSql)
{
    return run(oracleSql, Params())->rowsAffected();
}

}  // namespace tavro::db
