// Which driver a database name selects, and that a new engine needs nothing
// but its registration.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/connection.h"
#include "platform/db/connection_params.h"
#include "platform/db/driver.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sqlite/sqlite_connection.h"

namespace tavro::db {
namespace {

TEST(DriverRegistry, TheSchemeChoosesTheDriverWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* driver;  // nullptr: no driver for the scheme
    };
    const Case cases[] = {
        {"postgresql://h/db", "postgresql"}, {"POSTGRESQL://h/db", "postgresql"}, {" Postgres://u@h/db", "postgresql"},
        {"/tmp/postgresql.db", "sqlite"},    {"postgresql.db", "sqlite"},         {"demo.db", "sqlite"},
        {"dir/postgres://x.db", "sqlite"},   {"C:/data/host.db", "sqlite"},       {"mysql://h/db", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (!c.driver) {
            // An unknown scheme must not fall back to being a file name, or a mistyped server
            // address could end up as a local file.
            EXPECT_FALSE(isFilePath(name));
            try {
                driverFor(name);
                // This failure does not leave the function, so the remaining names are still
                // checked.
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.category(), ErrorCategory::Connection);
                EXPECT_NE(std::string(e.what()).find("'mysql://'"), std::string::npos) << e.what();
            }
            continue;
        }
        EXPECT_EQ(driverFor(name).dialect.name, c.driver);
        EXPECT_EQ(isFilePath(name), std::string(c.driver) == "sqlite");
    }
}

// The process's environment is the host's: opening a connection leaves TZ as
// it found it, unset.
TEST(DriverRegistry, OpeningAConnectionLeavesTheTimeZoneAlone)
{
    // The value and whether it was set are saved apart, because an empty TZ and no TZ are
    // different states to restore.
    const QByteArray saved = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    QTemporaryDir dir;
    {
        // The connection lives only in this block, so the check below covers closing it as well as
        // opening it.
        const auto connection = openDriverConnection(ConnectionParams(
            {QStringLiteral("DATABASE NAME=") + dir.filePath(QStringLiteral("t.db")), QStringLiteral("CREATE=TRUE")}));
        ASSERT_NE(connection, nullptr);
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ")) << qgetenv("TZ").constData();
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
}

TEST(DriverRegistry, DialectsAndNamesFindTheirDriver)
{
    // The two dialects number their parameters with different signs: "$2" on PostgreSQL, "?12" on
    // SQLite.
    EXPECT_EQ(driverFor(Dialect::PostgreSQL).dialect.placeholder(2), "$2");
    EXPECT_EQ(dialectInfo(Dialect::SQLite).placeholder(12), "?12");
    ASSERT_NE(driverNamed(QStringLiteral("PostgreSQL")), nullptr);
    EXPECT_EQ(driverNamed(QStringLiteral("PostgreSQL"))->dialect.id, Dialect::PostgreSQL);
    EXPECT_EQ(driverNamed(QStringLiteral("oracle")), nullptr);
    const auto all = registeredDrivers();
    ASSERT_GE(all.size(), 2u);
    EXPECT_TRUE(all.front()->schemes.empty());  // the file driver comes first
}

// A driver that opens SQLite files, under another name and scheme.
DriverEntry fileDriver(const std::string& name, std::vector<std::string> schemes)
{
    DriverEntry entry;
    entry.dialect = DialectInfo{Dialect::SQLite, name, '?'};
    entry.schemes = std::move(schemes);
    // The 3 is the length of "://". For "litefile" the prefix is 8 + 3 = 11 characters, and what
    // follows it is the path. An entry without schemes cuts nothing.
    const qsizetype prefix = entry.schemes.empty() ? 0 : qsizetype(entry.schemes.front().size() + 3);
    // The prefix is captured by value, since the function object outlives this call inside the
    // returned entry.
    entry.open = [prefix](const ConnectionParams& params) {
        QStringList lines = params.lines();
        // The shortened name goes in front of the caller's lines, which still hold the name with
        // its scheme.
        lines.prepend(QStringLiteral("DATABASE NAME=") + databaseNameOf(params).mid(prefix));
        return std::make_unique<sqlite::SqliteConnection>(ConnectionParams(lines));
    };
    return entry;
}

TEST(DriverRegistry, ASchemeOrNameTakenTwiceIsRefused)
{
    // Each entry breaks one rule: a scheme already taken, a driver name already taken, and a
    // second driver without schemes, which would compete for plain file names.
    EXPECT_THROW(registerDriver(fileDriver("other", {"postgres"})), std::logic_error);
    EXPECT_THROW(registerDriver(fileDriver("sqlite", {"lite"})), std::logic_error);
    EXPECT_THROW(registerDriver(fileDriver("files", {})), std::logic_error);
}

TEST(DriverRegistry, ANewEngineIsOneRegistration)
{
    // An engine reached as "litefile:///path": the file driver behind a
    // scheme of its own, registered here and nowhere else.
    registerDriver(fileDriver("litefile", {"litefile"}));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Session session;
    // The scheme is written in capitals although it was registered in lower case, so the open also
    // goes through the lookup that ignores case.
    Connection* c = session.open({QStringLiteral("DATABASE NAME=LITEFILE://") + dir.filePath(QStringLiteral("x.db")),
                                  QStringLiteral("CREATE=TRUE")});
    EXPECT_EQ(c->dialect(), Dialect::SQLite);
    c->driver().executeNative("CREATE TABLE t (n NUMBER)");
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO t (n) VALUES (42)")), 1);
    // The file must stand at the plain path, which shows that the scheme was cut off before SQLite
    // opened it.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("x.db"))));
}

}  // namespace
}  // namespace tavro::db
