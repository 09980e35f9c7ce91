/*
 * Checks how a Database gets and gives up its connection, on each engine of the shared list. It
 * either opens one of its own, which runs the session's setup hooks and then afterConnect, or
 * adopts the handle of another Database in the same session. Closing an adopter only detaches it,
 * while closing the owner detaches its adopters too. An open that fails in either hook must leave
 * the Database closed.
 */
#include <gtest/gtest.h>

#include "platform/db/engine_fixture.h"
#include "platform/db/error.h"

namespace tavro::db::testing {
namespace {

using DatabaseTest = EngineTest;

TEST_P(DatabaseTest, ForeignHandleLeavesTheDatabaseDetached)
{
    Session other;
    Connection* foreign = other.open(params_);
    Database adopter(*session_, QStringLiteral("Adopter"));
    // A valid handle is adopted first, so the check after the refusal shows that the old handle is
    // dropped too and not kept.
    adopter.setHandle(database_->handle());
    ASSERT_TRUE(adopter.connected());
    try {
        adopter.setHandle(foreign);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Connection);
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    EXPECT_FALSE(adopter.connected());
    EXPECT_EQ(adopter.handle(), nullptr);
}

TEST_P(DatabaseTest, AdoptingRunsNoAfterConnectAndClosingOnlyDetaches)
{
    int afterConnect = 0;
    Database adopter(*session_, QStringLiteral("Adopter"));
    adopter.afterConnect = [&](Database&) { ++afterConnect; };
    adopter.setHandle(database_->handle());
    EXPECT_EQ(afterConnect, 0);
    EXPECT_EQ(adopter.handle(), database_->handle());

    // The query names its database in capitals and still belongs to "Adopter", since closeDatasets
    // has to find it.
    Query q(QStringLiteral("ADOPTER"), *session_);
    q.setSql("SELECT 1 AS ONE FROM DUAL");
    q.open();
    adopter.closeDatasets();
    EXPECT_FALSE(q.active());

    adopter.close();
    EXPECT_FALSE(adopter.connected());
    EXPECT_TRUE(session_->owns(database_->handle()));
    EXPECT_TRUE(database_->connected());
}

TEST_P(DatabaseTest, OpenRunsSetupHooksThenAfterConnect)
{
    QStringList events;
    // The setup hook works on the bare connection before afterConnect runs. The table it creates
    // is the one afterConnect inserts into, so the wrong order would fail there as well as in the
    // event list.
    session_->addConnectionSetup([&](Connection& c) {
        events << "setup";
        c.driver().executeNative("CREATE TABLE setup_mark (n NUMERIC)");
    });
    Database own(*session_, QStringLiteral("Own"));
    own.setParams(params_);
    own.afterConnect = [&](Database& db) {
        events << "after";
        Query q(QStringLiteral("Own"), db.session());
        q.setSql("INSERT INTO setup_mark (n) VALUES (:N)");
        // Writes 1 when the parameter can be read inside the hook, by a name in lower case, and 0
        // when it cannot.
        q.paramByName("N").setFloat(db.paramValue("database name").isEmpty() ? 0 : 1);
        q.execSql();
    };
    own.open();
    EXPECT_EQ(events, (QStringList{"setup", "after"}));
    EXPECT_NE(own.handle(), database_->handle());
    EXPECT_EQ(column("SELECT n FROM setup_mark"), QStringList{"1"});
}

TEST_P(DatabaseTest, FailingAfterConnectLeavesItClosed)
{
    Database own(*session_, QStringLiteral("Own"));
    own.setParams(params_);
    // The connection itself opens; only the query in the hook fails. The error must reach the
    // caller of open, with the connection given up again.
    own.afterConnect = [](Database& db) {
        Query q(QStringLiteral("Own"), db.session());
        q.setSql("SELECT * FROM no_such_table");
        q.open();
    };
    EXPECT_THROW(own.open(), DatabaseError);
    EXPECT_FALSE(own.connected());
}

TEST_P(DatabaseTest, ParamsChangeOnlyWhileDetached)
{
    // section('=', 1) takes everything after the first equals sign, so a database name that
    // contains one stays whole.
    EXPECT_EQ(database_->paramValue("Database Name"), params_.first().section('=', 1));
    try {
        database_->setParams({"LANGUAGE=2"});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::State);
    }
    // The handle is kept only to ask the session about it after the detach; it must not be used as
    // a connection any more.
    Connection* handle = database_->handle();
    database_->setHandle(nullptr);  // detaching an own connection closes it
    EXPECT_FALSE(session_->owns(handle));
    database_->setParams({"Language=2", "DEFAULT COMPANY=12"});
    EXPECT_EQ(database_->paramValue("LANGUAGE"), "2");
    EXPECT_EQ(database_->paramValue("default company"), "12");
    EXPECT_EQ(database_->paramValue("MISSING"), "");
}

TEST_P(DatabaseTest, FoundByNameWithoutRegardToCase)
{
    EXPECT_EQ(session_->findDatabase("data_base"), database_.get());
    EXPECT_EQ(session_->findDatabase("Other"), nullptr);
    // Names are unique within a session without regard to case, so the constructor itself refuses
    // this one.
    EXPECT_THROW(Database(*session_, QStringLiteral("DATA_BASE")), DatabaseError);
}

TEST_P(DatabaseTest, ClosingAConnectionDetachesItsAdopters)
{
    Database adopter(*session_, QStringLiteral("Adopter"));
    adopter.setHandle(database_->handle());
    database_->close();
    EXPECT_FALSE(adopter.connected());
}

TEST_P(DatabaseTest, FailingSetupHookOpensNothing)
{
    // A session of its own keeps the throwing hook away from the fixture's session.
    Session fresh;
    Connection* seen = nullptr;
    fresh.addConnectionSetup([&](Connection& c) {
        seen = &c;
        throw DatabaseError(ErrorCategory::Other, "setup refused");
    });
    Database own(fresh);
    own.setParams(params_);
    EXPECT_THROW(own.open(), DatabaseError);
    EXPECT_NE(seen, nullptr);
    // By now the address may belong to a destroyed connection. It is only compared, not followed.
    EXPECT_FALSE(fresh.owns(seen));
    EXPECT_FALSE(own.connected());
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
