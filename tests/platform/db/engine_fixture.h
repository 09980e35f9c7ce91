#pragma once
// One scratch database per test on each engine of support/engines.h, so the
// same behaviour tests run against every driver: SQLite always (a temporary
// file), PostgreSQL when TAVRO_TEST_PG names a server (skipped otherwise).
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/engines.h"

namespace tavro::db::testing {

// A private session with a connected database component named "Data_Base".
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        if (!scratch_->available())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        params_ = scratch_->params();
        session_ = std::make_unique<Session>();
        database_ = std::make_unique<Database>(*session_);
        database_->setParams(params_);
        database_->open();
    }

    void TearDown() override
    {
        database_.reset();
        session_.reset();
        scratch_.reset();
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
    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Database> database_;
};

}  // namespace tavro::db::testing
