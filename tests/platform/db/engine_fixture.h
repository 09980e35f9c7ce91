#pragma once
// One scratch database per test on each engine the engine layer drives, so the
// same behaviour tests run against every driver: SQLite always (a temporary
// file), PostgreSQL when TAVRO_TEST_PG names a server (skipped otherwise).
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::db::testing {

enum class Engine { SQLite, PostgreSQL };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

#define TAVRO_ALL_ENGINES                                                                                              \
    ::testing::Values(::tavro::db::testing::Engine::SQLite, ::tavro::db::testing::Engine::PostgreSQL),                 \
        ::tavro::db::testing::engineName

// A private session with a connected database component named "Data_Base".
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL) {
            const std::string server = postgresServerUri();
            if (server.empty())
                GTEST_SKIP() << "TAVRO_TEST_PG not set";
            postgres_ = std::make_unique<ScratchPostgresDatabase>(server);
            params_ = QStringList{QStringLiteral("DATABASE NAME=") + postgres_->qUri()};
        } else {
            dir_ = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(dir_->isValid());
            params_ = QStringList{QStringLiteral("DATABASE NAME=") + dir_->filePath(QStringLiteral("test.db")),
                                  QStringLiteral("CREATE=TRUE")};
        }
        session_ = std::make_unique<Session>();
        database_ = std::make_unique<Database>(*session_);
        database_->setParams(params_);
        database_->open();
    }

    void TearDown() override
    {
        database_.reset();
        session_.reset();
        postgres_.reset();
        dir_.reset();
    }

    // Set-up statements, written so both engines take them as they stand.
    void native(const std::string& sql) { database_->handle()->driver().executeNative(sql); }

    // A query on this fixture's database.
    std::unique_ptr<Query> query(const QString& sql)
    {
        auto q = std::make_unique<Query>(QStringLiteral("Data_Base"), *session_);
        q->setSql(sql);
        return q;
    }

    // The rows of a one-column query, as text, in order.
    QStringList column(const QString& sql)
    {
        auto q = query(sql);
        q->open();
        QStringList out;
        for (; !q->eof(); q->next())
            out << (q->field(0).isNull() ? QStringLiteral("<null>") : q->field(0).asString());
        return out;
    }

    QStringList params_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScratchPostgresDatabase> postgres_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Database> database_;
};

}  // namespace tavro::db::testing
