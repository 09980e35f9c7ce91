#pragma once
// One demo database per engine for the whole test program (400 invoices), put
// on "Data_Base" of the default session with company 1 current, as the host
// leaves it for the plug-in. The PostgreSQL runs need the test server
// (TAVRO_TEST_PG) and skip without one.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>
#include <utility>

#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/engines.h"
#include "support/qt_app.h"

namespace tavro::test {

using db::testing::Engine;

class DemoDatabaseTest : public ::testing::TestWithParam<Engine> {
protected:
    static db::testing::ScratchDatabase& engineDatabase(Engine engine)
    {
        // Never destroyed: the default session may still hold it at exit.
        static auto* made = new std::map<Engine, std::unique_ptr<db::testing::ScratchDatabase>>;
        auto& database = (*made)[engine];
        if (!database) {
            database = std::make_unique<db::testing::ScratchDatabase>(engine, QStringLiteral("demo.db"));
            host::demo::DemoOptions options;
            options.invoices = 400;
            host::demo::createDemoDatabase(database->name(), options);
        }
        return *database;
    }
    // Puts "Data_Base" on the engine's demo database.
    static void useEngine(Engine engine)
    {
        static bool hooks = false;
        if (!std::exchange(hooks, true))
            host::routines::installConnectionSetup(db::Session::defaultSession());
        if (database_ && current_ == engine)
            return;
        delete database_;
        database_ = nullptr;
        const QString name = engineDatabase(engine).name();
        database_ = new db::Database(db::Session::defaultSession());
        database_->setParams({QStringLiteral("DATABASE NAME=") + name});
        database_->open();
        current_ = engine;
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));
    }
    static void run(const QString& sql)
    {
        db::Query q;
        q.setSql(sql);
        q.execSql();
    }
    void SetUp() override
    {
        qtApp();
        if (GetParam() == Engine::PostgreSQL && db::testing::postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        useEngine(GetParam());
    }

    static inline db::Database* database_ = nullptr;
    static inline Engine current_ = Engine::SQLite;
};

}  // namespace tavro::test
