// The plug-in on a PostgreSQL host database: a server process that goes away
// under the library gives a clear error; after the host opens a new
// connection and calls DBSync again, the library works. Runs only with the
// private test server.
#include "tavro_exports.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/params.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

using namespace tavro;

namespace {

QString libraryPath()
{
    // Follows the link of the running process to the test executable, so the library is found
    // relative to the build tree, whatever directory the test is started from.
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir(exe.absolutePath()).filePath(QStringLiteral("../lib/libtavro_plugin.so"));
}

// Writes one row of the host's session table, the place from which DBSync takes its parameters.
// The names n, c and v are declared by rebuild before byName can bind them.
void addSessionRow(db::Connection& c, const QString& name, const QString& value, double order)
{
    db::Params p;
    p.rebuild({QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("v")});
    p.byName(QStringLiteral("n")).setText(name);
    p.byName(QStringLiteral("c")).setText(value);
    p.byName(QStringLiteral("v")).setFloat(order);
    c.run(QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) values (:n, :c, :v)"), p);
}

// What the library sees through its own database component.
double currentCompany()
{
    // Goes by database name in the default session, so the query runs on whatever connection
    // Data_Base holds at that moment. The same function can therefore probe the first connection,
    // the dead one and its successor.
    db::Query q(QStringLiteral("Data_Base"), db::Session::defaultSession());
    q.setSql(QStringLiteral("SELECT TAVRO.PKG_TAVRO.GET_EMPRESA EMPRESA FROM DUAL"));
    q.open();
    const double empresa = q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
    q.close();
    return empresa;
}

TEST(PostgresPlugin, ALostServerProcessIsReportedAndDBSyncOnANewConnectionRecovers)
{
    const std::string server = db::testing::postgresServerUri();
    if (server.empty())
        GTEST_SKIP() << "TAVRO_TEST_PG not set";
    db::testing::ScratchPostgresDatabase scratch(server);
    const QStringList params{QStringLiteral("DATABASE NAME=") + scratch.qUri()};
    {
        // The schema is created on a session of its own, whose connection is closed again before
        // the connections under test are opened.
        db::Session setup;
        db::Connection* c = setup.open(params);
        host::schema::createHostSchema(*c);
        setup.close(c);
    }

    db::Session& session = db::Session::defaultSession();
    host::routines::installConnectionSetup(session);
    // RTLD_NOW resolves the library's functions at load time, so a missing symbol fails here with
    // the text of dlerror and not later in the middle of a call.
    void* library = dlopen(libraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
    const auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));

    db::Connection* first = session.open(params);
    addSessionRow(*first, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    dbSync(nullptr, first, nullptr);
    // The company is set on the host's connection and read back through Data_Base, which ties the
    // two together before anything is broken.
    first->execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(7); END;"));
    EXPECT_EQ(currentCompany(), 7);

    // The server process of the host's connection is terminated.
    auto pid = first->driver().prepare("SELECT pg_backend_pid()");
    // pg_backend_pid names the process that serves the asking connection, so the question has to
    // go through the host's own driver.
    pid->execute({}, {});
    ASSERT_TRUE(pid->fetch());
    // The value arrives as a double. Without the cast, std::to_string would write 4711 as
    // "4711.000000".
    db::testing::postgresAdmin(server, "SELECT pg_terminate_backend(" +
                                           std::to_string(static_cast<long long>(pid->value(0).toDouble())) + ")");
    try {
        currentCompany();
        ADD_FAILURE() << "a query on a terminated connection succeeded";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.category(), db::ErrorCategory::Connection);
        EXPECT_NE(std::string(e.what()).find("connection to the database server was lost"), std::string::npos)
            << e.what();
    }

    // The host reconnects and hands the new connection over.
    db::Connection* second = session.open(params);
    // A different language from the first connection's 2, so a parameter list left over from the
    // first DBSync would show up below.
    addSessionRow(*second, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    dbSync(nullptr, second, nullptr);
    db::Database* database1 = session.findDatabase(QStringLiteral("Data_Base"));
    ASSERT_NE(database1, nullptr);
    EXPECT_EQ(database1->handle(), second);
    EXPECT_EQ(database1->params(), QStringList{QStringLiteral("LANGUAGE=3")});
    // 9 and not 7 again, so a value remembered from the first connection cannot pass.
    second->execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(9); END;"));
    EXPECT_EQ(currentCompany(), 9);

    // LibExit is called while both connections are still open, and the library is unloaded last,
    // because dbSync and libExit point into it.
    libExit();
    session.close(second);
    session.close(first);
    dlclose(library);
}

}  // namespace
