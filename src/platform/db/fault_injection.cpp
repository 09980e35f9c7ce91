/*
 * Counts the statements and fetches on their way to a wrapped driver and throws at the planned
 * one. The driver and the statements it prepares share one State, so the counts run across the
 * whole connection, and clearing the plan on release also disarms statements still held elsewhere.
 */
#include "platform/db/fault_injection.h"

#include "platform/db/error.h"

namespace tavro::db {

namespace {

class FaultInjectingStatement : public ForwardingStatement {
public:
    FaultInjectingStatement(std::unique_ptr<DriverStatement> inner, std::shared_ptr<FaultInjectingDriver::State> state)
        : ForwardingStatement(std::move(inner)), state_(std::move(state))
    {}

    void execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types) override
    {
        // Counted before forwarding: with failStatement 3, the third statement never reaches the
        // engine.
        state_->statement();
        ForwardingStatement::execute(values, types);
    }
    bool fetch() override
    {
        state_->fetch();
        return ForwardingStatement::fetch();
    }

private:
    std::shared_ptr<FaultInjectingDriver::State> state_;
};

}  // namespace

void FaultInjectingDriver::State::statement()
{
    // The count is at least 1 when compared, so a plan of 0 never matches, and statements after
    // the failing one run normally.
    ++statements;
    if (statements == plan.failStatement)
        throw DatabaseError(ErrorCategory::Other,
                            std::string(kInjectedFaultMessage) + " at statement " + std::to_string(statements));
}

void FaultInjectingDriver::State::fetch()
{
    // The call that finds no more rows counts too: reading two rows to the end takes three
    // fetches.
    ++fetches;
    if (fetches == plan.failFetch)
        throw DatabaseError(ErrorCategory::Other,
                            std::string(kInjectedFaultMessage) + " at fetch " + std::to_string(fetches));
}

FaultInjectingDriver::FaultInjectingDriver(std::unique_ptr<DriverConnection> inner, FaultPlan plan)
    : inner_(std::move(inner)), state_(std::make_shared<State>())
{
    state_->plan = plan;
}

std::unique_ptr<DriverStatement> FaultInjectingDriver::prepare(const std::string& sql)
{
    return std::make_unique<FaultInjectingStatement>(inner_->prepare(sql), state_);
}

void FaultInjectingDriver::executeNative(const std::string& sql)
{
    state_->statement();
    inner_->executeNative(sql);
}

void FaultInjectingDriver::commit()
{
    // A planned failure here leaves the transaction uncommitted, so the caller still has to roll
    // back.
    state_->statement();
    inner_->commit();
}

}  // namespace tavro::db
