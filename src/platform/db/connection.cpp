#include "platform/db/connection.h"

#include "platform/db/error.h"
#include "platform/db/params.h"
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
        if (own && driver_->inTransaction())
            driver_->rollback();
        --unitDepth_;
        throw;
    }
    --unitDepth_;
}

std::unique_ptr<DriverStatement> Connection::run(const QString& oracleSql, const Params& params)
{
    const auto translation = sql::translate(oracleSql.toStdString(), dialect());

    std::vector<QVariant> values;
    std::vector<FieldType> types;
    values.reserve(translation->parameters.size());
    types.reserve(translation->parameters.size());
    for (const std::string& name : translation->parameters) {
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
    if (statements.size() == 1) {
        auto statement = driver_->prepare(statements.front());
        statement->execute(values, types);
        return statement;
    }
    std::unique_ptr<DriverStatement> last;
    atomically([&] {
        for (const std::string& text : statements) {
            last = driver_->prepare(text);
            last->execute(values, types);
        }
    });
    return last;
}

long long Connection::execute(const QString& oracleSql)
{
    return run(oracleSql, Params())->rowsAffected();
}

}  // namespace tavro::db
