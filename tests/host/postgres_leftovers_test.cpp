// What a host process leaves on a PostgreSQL server, working as an ordinary
// role (not a superuser) with a password: no password in a table or in the
// server's log, no "*BDE*" rows after the process, no rows of server
// processes that have ended, no error in the log from the host's own clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <unistd.h>

#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::host {
namespace {

using db::testing::postgresAdmin;
using db::testing::postgresDropRole;
using db::testing::postgresServerUri;
using db::testing::ScratchPostgresDatabase;

// Builds one scratch database as a password-protected ordinary role, then inspects what host runs
// and connections leave in its tables and in the server log. Host work runs under that role,
// through runHost() or a db::Session, while scalar() and count() look at the result over separate
// libpq connections. The suite's set-up keeps the outcome and log text of its demo-db run, and
// SetUp() fails each test if that run failed. Checks on the log need TAVRO_TEST_PG_LOG and
// consider only text added after a LogReader was created.
QString hostProgram()
{
    // Resolves the running test binary through /proc, so the host program is found beside it
    // whatever the working directory is.
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir(exe.absolutePath()).filePath(QStringLiteral("tavro-host"));
}

// One value of one query, through libpq directly (no connection set-up of ours).
std::string scalar(const std::string& uri, const std::string& sql)
{
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection and has to be copied before PQfinish() frees it. A
        // failed connection still needs PQfinish().
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("test server: " + message);
    }
    PGresult* r = PQexec(conn, sql.c_str());
    // Exactly one row is required; none or several count as a failure and throw below, just like
    // an SQL error.
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const std::string value = ok ? PQgetvalue(r, 0, 0) : std::string();
    const std::string message = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        throw std::runtime_error("test server: " + message + " in " + sql);
    return value;
}

int count(const std::string& uri, const std::string& sql)
{
    // The query becomes a subselect, so it must be a complete SELECT without a closing semicolon.
    // "SELECT 1 FROM t" on a table of 50 rows gives 50.
    return std::stoi(scalar(uri, "SELECT count(*) FROM (" + sql + ") counted"));
}

struct Ran {
    int rc;
    QString out, err;
};

Ran runHost(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(hostProgram(), args);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(p.waitForFinished(300000)) << args.join(u' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The server log from where the test began.
class LogReader {
public:
    // start_ is computed from path_, so path_ must stay declared first. A file that does not exist
    // has size 0.
    LogReader() : path_(qEnvironmentVariable("TAVRO_TEST_PG_LOG")), start_(QFileInfo(path_).size()) {}
    bool available() const { return !path_.isEmpty() && QFileInfo::exists(path_); }
    // Opens the file anew on each call, so a later call also returns what was appended in between.
    // The text includes whatever other clients caused since start_, and is empty if the file
    // cannot be opened.
    QString since() const
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        file.seek(start_);
        return QString::fromUtf8(file.readAll());
    }

private:
    QString path_;
    qint64 start_;
};

// A database owned by an ordinary role that logs in with a password, built by
// demo-db as that role.
class PostgresLeftovers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (postgresServerUri().empty())
            return;
        const std::string server = postgresServerUri();
        // Roles belong to the whole server and not to one database, so the process id keeps test
        // runs going on at the same time apart.
        role_ = new std::string("tavro_clerk_" + std::to_string(getpid()));
        // A distinctive text, so that a search of the tables for it cannot match by accident. It
        // has no characters that need escaping in a URI or in an SQL literal.
        password_ = new std::string("Pw-Marker-" + std::to_string(getpid()) + "-x");
        // Drops the role first, because process ids recur and an earlier run may have left one of
        // the same name.
        postgresAdmin(server, "DROP ROLE IF EXISTS " + *role_ + "; CREATE ROLE " + *role_ +
                                  " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '" + *password_ + "'");
        database_ = new ScratchPostgresDatabase(server);
        // Owning the database gives the role the right to create schemas in it, which demo-db
        // needs without superuser rights.
        postgresAdmin(server, "ALTER DATABASE " + database_->name() + " OWNER TO " + *role_);
        const std::string& admin = database_->uri();
        const size_t at = admin.find('@');
        roleUri_ = new std::string("postgresql://" + *role_ + ":" + *password_ + admin.substr(at));
        // Created before demo-db starts, so that demoLog_ covers the whole build of the database.
        LogReader log;
        const Ran demo = runHost({"demo-db", "--db", QString::fromStdString(*roleUri_), "--invoices", "5"});
        demoLog_ = new QString(log.since());
        // Stores the error output instead of failing here, so that SetUp() can show it in each
        // test.
        demoFailure_ = new QString(demo.rc == 0 ? QString() : demo.err);
    }
    static void TearDownTestSuite()
    {
        // The database goes before the role, since PostgreSQL refuses to drop a role that still
        // owns one.
        delete database_;
        database_ = nullptr;
        if (role_) {
            // An exception here must not keep the strings below from being freed.
            try {
                postgresDropRole(postgresServerUri(), *role_);
            } catch (const std::exception&) {}
        }
        for (std::string** s : {&role_, &password_, &roleUri_}) {
            delete *s;
            *s = nullptr;
        }
        delete demoLog_;
        delete demoFailure_;
        demoLog_ = demoFailure_ = nullptr;
    }
    void SetUp() override
    {
        if (!database_)
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        // Comes after the null check because demoFailure_ is set only when the suite's set-up ran.
        ASSERT_TRUE(demoFailure_->isEmpty()) << demoFailure_->toStdString();
    }

    static QString roleUri() { return QString::fromStdString(*roleUri_); }
    static const std::string& adminUri() { return database_->uri(); }

    static std::string* role_;
    static std::string* password_;
    static std::string* roleUri_;
    static ScratchPostgresDatabase* database_;
    static QString* demoLog_;
    static QString* demoFailure_;
};

std::string* PostgresLeftovers::role_ = nullptr;
std::string* PostgresLeftovers::password_ = nullptr;
std::string* PostgresLeftovers::roleUri_ = nullptr;
ScratchPostgresDatabase* PostgresLeftovers::database_ = nullptr;
QString* PostgresLeftovers::demoLog_ = nullptr;
QString* PostgresLeftovers::demoFailure_ = nullptr;

TEST_F(PostgresLeftovers, TheRoleIsNotASuperuser)
{
    // The cast makes the server answer "false"; an uncast boolean arrives through libpq as "f".
    EXPECT_EQ(scalar(adminUri(), "SELECT rolsuper::text FROM pg_roles WHERE rolname = '" + *role_ + "'"), "false");
}

TEST_F(PostgresLeftovers, TheHandedOverNameHoldsNoPasswordAndTheRowsGoWithTheirHolder)
{
    db::Session session;
    routines::installConnectionSetup(session);
    db::Connection* connection = session.open({QStringLiteral("DATABASE NAME=") + roleUri()});
    {
        // The returned object holds the rows for as long as it lives. The inner block ends its
        // life while the connection is still open, so the count falling from 2 to 0 is the
        // holder's doing and not that of session.close().
        const auto rows = plugin::storeSessionRows(
            *connection, {QStringLiteral("DATABASE NAME=") + roleUri(), QStringLiteral("LANGUAGE=1")});
        EXPECT_EQ(count(adminUri(), "SELECT 1 FROM tavro.tavro_session_data"), 2);
        EXPECT_EQ(count(adminUri(), "SELECT 1 FROM tavro.tavro_session_data WHERE c_value LIKE '%" + *password_ + "%'"),
                  0);
        // The expected name is the role's URI with the colon and the password cut out, hence the
        // size plus one: "role:pw@host" becomes "role@host".
        EXPECT_EQ(
            scalar(adminUri(), "SELECT c_value FROM tavro.tavro_session_data WHERE name = '*BDE*DATABASE NAME'"),
            roleUri().toStdString().replace(roleUri().toStdString().find(":" + *password_), password_->size() + 1, ""));
    }
    EXPECT_EQ(count(adminUri(), "SELECT 1 FROM tavro.tavro_session_data"), 0);
    session.close(connection);
}

TEST_F(PostgresLeftovers, AHostWhosePlugInDoesNotLoadLeavesNoSessionRows)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A path that does not exist makes the load fail after the host has been given an otherwise
    // valid print job.
    environment.insert(QStringLiteral("TAVRO_PLUGIN"), QStringLiteral("/nonexistent/libtavro_plugin.so"));
    QTemporaryDir dir;
    // The company is looked up from the demo data, so the command names an existing invoice
    // whatever company the generator gave it.
    const QString company = QString::fromStdString(
        scalar(adminUri(), "SELECT min(codigo_empresa)::text FROM tavro_mat.nota_saida WHERE nota_saida = 10001"));
    const Ran print = runHost({"print", "--db", roleUri(), "--layout", "borquel", "--company", company, "--invoices",
                               "10001", "--out", dir.filePath(QStringLiteral("x.json"))},
                              environment);
    EXPECT_EQ(print.rc, 1);
    EXPECT_TRUE(print.err.contains(QLatin1String("cannot load the plug-in"))) << print.err.toStdString();
    EXPECT_EQ(count(adminUri(), "SELECT 1 FROM tavro.tavro_session_data"), 0);
}

// A client killed with rows in the connection's tables leaves them to the
// next connection, which removes them; a live connection's rows stay.
TEST_F(PostgresLeftovers, RowsOfEndedServerProcessesGoWhenAConnectionStarts)
{
    // Plain libpq connections, so the host's connection set-up does not run for them and cannot
    // clean up before the test wants it to.
    PGconn* live = PQconnectdb(roleUri_->c_str());
    PGconn* dying = PQconnectdb(roleUri_->c_str());
    ASSERT_EQ(PQstatus(live), CONNECTION_OK) << PQerrorMessage(live);
    ASSERT_EQ(PQstatus(dying), CONNECTION_OK) << PQerrorMessage(dying);
    const auto exec = [](PGconn* c, const char* sql) {
        PGresult* r = PQexec(c, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
        PQclear(r);
    };
    for (PGconn* c : {live, dying}) {
        // Gives each connection 50 rows, with chave from 1 to 50. They are written through
        // clausula_in and counted below in clausula_in_data, where backend_pid tells whose they
        // are.
        exec(c, "INSERT INTO tavro.clausula_in (numero, chave) SELECT 77, g FROM generate_series(1, 50) g");
        exec(c, "INSERT INTO tavro.tavro_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)");
    }
    // Taken while both connections are up, because the rows of the ended process can later be
    // found only by this number.
    const std::string dyingPid = std::to_string(PQbackendPID(dying));
    const std::string livePid = std::to_string(PQbackendPID(live));
    // Terminated and waited for: the process is gone, its rows are not.
    EXPECT_EQ(scalar(adminUri(), "SELECT pg_terminate_backend(" + dyingPid + ", 60000)::text"), "true");
    PQfinish(dying);
    // The precondition of the test: had the rows gone with the process, the zero counts below
    // would prove nothing.
    ASSERT_EQ(count(adminUri(), "SELECT 1 FROM tavro.clausula_in_data WHERE backend_pid = " + dyingPid), 50);

    db::Session session;
    routines::installConnectionSetup(session);
    // Opening this connection is the step under test, as its set-up removes the rows of ended
    // processes.
    db::Connection* connection = session.open({QStringLiteral("DATABASE NAME=") + roleUri()});
    for (const char* table : {"tavro.clausula_in_data", "tavro.tavro_session_data"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(adminUri(), std::string("SELECT 1 FROM ") + table + " WHERE backend_pid = " + dyingPid), 0);
        // live stays connected until after these checks, so its server process is still running
        // and its rows must survive.
        EXPECT_GT(count(adminUri(), std::string("SELECT 1 FROM ") + table + " WHERE backend_pid = " + livePid), 0);
    }
    session.close(connection);
    PQfinish(live);

    // The look-ups of a connection's own rows go through an index.
    for (const char* table : {"clausula_in_data", "tavro_session_data"})
        EXPECT_EQ(
            count(adminUri(), std::string("SELECT 1 FROM pg_indexes WHERE schemaname = 'tavro' AND tablename = '") +
                                  table + "' AND indexdef LIKE '%(backend_pid, %'"),
            1)
            << table;
}

TEST_F(PostgresLeftovers, AWrittenRolePasswordNeverReachesTheServerLog)
{
    LogReader log;
    if (!log.available())
        GTEST_SKIP() << "TAVRO_TEST_PG_LOG not set";
    const std::string marker = "Marker" + std::to_string(getpid()) + "pw";
    // The password is tried bare, in single quotes and in double quotes, since each form has to be
    // recognised before the statement could be logged.
    for (const std::string& written : {marker, "'" + marker + "'", "\"" + marker + "\""}) {
        SCOPED_TRACE(written);
        const Ran r =
            runHost({"sql", "--db", roleUri(), QString::fromStdString("SET ROLE TAVRO_USER IDENTIFIED BY " + written)});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String("ORA-01979"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QString::fromStdString(marker))) << r.err.toStdString();
    }
    const QString logged = log.since();
    // Shows that the log was readable and the refusals arrived in it. Without this, an empty text
    // would satisfy the check that the marker is absent.
    EXPECT_TRUE(logged.contains(QLatin1String("ORA-01979"))) << "the refusals were logged";
    EXPECT_FALSE(logged.contains(QString::fromStdString(marker))) << logged.toStdString();
}

TEST_F(PostgresLeftovers, BuildingAFreshDatabaseLogsNoError)
{
    // Without a log demoLog_ is empty, and the loop below would pass without having looked at
    // anything.
    if (!LogReader().available())
        GTEST_SKIP() << "TAVRO_TEST_PG_LOG not set";
    // Other tests share the server and mean their errors: only the clean-up
    // of the connection's tables, which a new database does not have yet, counts.
    for (const QString& line : demoLog_->split(u'\n'))
        EXPECT_FALSE(line.contains(QLatin1String("ERROR")) && line.contains(QLatin1String("_data\" does not exist")))
            << line.toStdString();
}

}  // namespace
}  // namespace tavro::host
