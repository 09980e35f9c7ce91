#pragma once
// A test switch of the engine layer: a connection can be told to fail its Nth
// statement or its Nth fetch, counted from when the switch is set, so a test
// can sweep N over every statement of a job and check that each failure
// unwinds cleanly. Statements are counted as they run (a prepared statement's
// execute, a native statement, a commit); fetches as rows are read. The
// failure is a DatabaseError carrying kInjectedFaultMessage and the count.
// Production code never sets it.
#include <memory>

#include "platform/db/driver.h"

namespace tavro::db {

inline constexpr const char* kInjectedFaultMessage = "injected fault";

struct FaultPlan {
    int failStatement = 0;  // 1-based; 0 never
    int failFetch = 0;      // 1-based; 0 never
};

struct FaultCounts {
    int statements = 0;
    int fetches = 0;
};

// What a connection's driver is wrapped in while the switch is set: the
// driver's behaviour, with counting and the planned failure.
class FaultInjectingDriver : public DriverConnection {
public:
    FaultInjectingDriver(std::unique_ptr<DriverConnection> inner, FaultPlan plan);

    // Hands the driver back; statements it prepared stop failing.
    std::unique_ptr<DriverConnection> release()
    {
        state_->plan = FaultPlan{};
        return std::move(inner_);
    }
    FaultCounts counts() const { return {state_->statements, state_->fetches}; }

    Dialect dialect() const override { return inner_->dialect(); }
    std::unique_ptr<DriverStatement> prepare(const std::string& sql) override;
    void executeNative(const std::string& sql) override;
    void begin() override { inner_->begin(); }
    void commit() override;
    void rollback() override { inner_->rollback(); }
    void savepoint(const std::string& name) override { inner_->savepoint(name); }
    void releaseSavepoint(const std::string& name) override { inner_->releaseSavepoint(name); }
    void rollbackToSavepoint(const std::string& name) override { inner_->rollbackToSavepoint(name); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    void* nativeHandle() override { return inner_->nativeHandle(); }

    struct State {
        FaultPlan plan;
        int statements = 0;
        int fetches = 0;
        void statement();
        void fetch();
    };

private:
    std::unique_ptr<DriverConnection> inner_;
    // Shared with the statements it prepared, which may outlive the switch.
    std::shared_ptr<State> state_;
};

}  // namespace tavro::db
