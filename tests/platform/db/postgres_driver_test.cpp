// The PostgreSQL driver on its own: values both ways, typed parameters,
// transactions, and the errors a server gives. Runs on the private server of
// the test run; skipped without one.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <stdexcept>

#include <QByteArray>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/db/connection_params.h"
#include "platform/db/error.h"
#include "platform/db/postgres/postgres_connection.h"
#include "platform/db/postgres/postgres_handle.h"
#include "platform/db/postgres/postgres_statement.h"
#include "postgres_server.h"
#include "support/driver_statement.h"

namespace tavro::db::postgres {
namespace {

using tavro::db::testing::postgresAdmin;
using tavro::db::testing::postgresDropRole;
using tavro::db::testing::postgresServerUri;
using tavro::db::testing::postgresUriFor;
using tavro::db::testing::ScratchPostgresDatabase;

// Builds the connection settings as NAME=value lines, with the whole URI as the database name. An
// empty user or password adds no line, which leaves the credentials to those written in the URI.
ConnectionParams paramsFor(const std::string& uri, const QString& user = {}, const QString& password = {})
{
    QStringList lines{QStringLiteral("DATABASE NAME=") + QString::fromStdString(uri)};
    if (!user.isEmpty())
        lines << QStringLiteral("USER NAME=") + user;
    if (!password.isEmpty())
        lines << QStringLiteral("PASSWORD=") + password;
    return ConnectionParams(lines);
}

// Gives each test a scratch database with an empty item table, so tests can expect absolute row
// counts and reuse the same ids.
class PostgresDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies may use connection_
        // without a null check.
        if (postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        database_ = std::make_unique<ScratchPostgresDatabase>(postgresServerUri());
        connection_ = std::make_unique<PostgresConnection>(paramsFor(database_->uri()));
        connection_->executeNative(
            "CREATE TABLE item (id numeric(12) PRIMARY KEY, preco numeric(15,2), nome varchar(40), "
            "emissao timestamp(0), foto bytea)");
    }

    // The statement has already been executed on return, so callers that only insert can drop the
    // result. Types run parallel to the values and matter most for nulls, where the value itself
    // cannot tell its type; left empty, none are stated.
    std::unique_ptr<DriverStatement> run(const std::string& sql, const std::vector<QVariant>& values = {},
                                         std::vector<FieldType> types = {})
    {
        return test::runStatement(*connection_, sql, values, std::move(types));
    }

    QVariant scalar(const std::string& sql, const std::vector<QVariant>& values = {}, std::vector<FieldType> types = {})
    {
        return test::scalarOf(*connection_, sql, values, std::move(types));
    }

    // The server's bigint count arrives as a double, hence the cast back. The table name is pasted
    // into the SQL as it stands, so pass plain fixed names only.
    long long count(const std::string& table)
    {
        return static_cast<long long>(scalar("SELECT count(*) FROM " + table).toDouble());
    }

    // Keep this order: members are destroyed in reverse, so the connection closes before the
    // database object goes. PostgreSQL refuses a plain DROP DATABASE while a session is still
    // connected to it.
    std::unique_ptr<ScratchPostgresDatabase> database_;
    std::unique_ptr<PostgresConnection> connection_;
};

TEST_F(PostgresDriverTest, ResultValuesArriveAsEngineTypes)
{
    struct Case {
        const char* expression;
        FieldType type;
        QVariant expected;
    };
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 30, 15));
    // Numbers of all the SQL types listed, and booleans too, are expected as doubles. A date
    // becomes midnight of its day, and a timestamp keeps its milliseconds. The blob needs its
    // explicit length of 3 because it starts with a zero byte, and its literal is split so that
    // the A is not read as another hex digit of \xff.
    const Case cases[] = {
        {"12.50::numeric(15,2)", FieldType::Float, 12.5},
        {"7::integer", FieldType::Float, 7.0},
        {"-9000000000::bigint", FieldType::Float, -9000000000.0},
        {"0.25::float8", FieldType::Float, 0.25},
        {"true", FieldType::Float, 1.0},
        {"'Razão Social'::varchar", FieldType::Text, QStringLiteral("Razão Social")},
        {"'2024-02-29 12:30:15'::timestamp(0)", FieldType::DateTime, noon},
        {"'2024-02-29'::date", FieldType::DateTime, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"'2024-02-29 12:30:15.250'::timestamp", FieldType::DateTime, noon.addMSecs(250)},
        {"'\\x00ff41'::bytea", FieldType::Blob,
         QByteArray("\x00\xff"
                    "A",
                    3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        auto statement = run(std::string("SELECT ") + c.expression + " AS v");
        ASSERT_TRUE(statement->fetch());
        EXPECT_EQ(statement->columnType(0), c.type);
        EXPECT_EQ(statement->value(0), c.expected);
        // QVariant compares numbers across types, so an integer 7 would equal 7.0 above; only the
        // type id shows that a double really arrived.
        EXPECT_EQ(statement->value(0).typeId(), c.expected.typeId());
        EXPECT_FALSE(statement->fetch());
    }
}

// Numbers read as the nearest double to the server's text, bit for bit as
// std::from_chars reads it: the short forms, the digits at the edge of what a
// double holds exactly, and the forms only the general reader takes.
TEST_F(PostgresDriverTest, NumbersReadAsTheNearestDouble)
{
    // The integers near 2^53 are the edge of exactness: 9007199254740991 fits a double, while
    // 9007199254740993 lies halfway between ...992 and ...994 and rounds to the even one, ...992.
    // The fractions have to be rounded once from their full digits; rounding in two steps can miss
    // the nearest double by one bit.
    const char* const texts[] = {"0",
                                 "-0",
                                 "0.1",
                                 "0.3",
                                 "0.7",
                                 "4.35",
                                 "1234.56",
                                 "-123.4500",
                                 "12345678.90",
                                 "0.0000001",
                                 "0.0000000000000000000001",
                                 "0.00000000000000000000001",
                                 "900719925474099",
                                 "9007199254740991",
                                 "9007199254740993",
                                 "90071992547409.93",
                                 "123456789012345678901234567890.5",
                                 "3.14159265358979323846264338327950288"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The server writes some inputs its own way ("-0" is 0).
        auto statement = run(std::string("SELECT CAST('") + text + "' AS numeric) AS v, CAST(CAST('" + text +
                             "' AS numeric) AS text) AS written");
        ASSERT_TRUE(statement->fetch());
        const std::string written = statement->value(1).toString().toStdString();
        double expected = 0;
        // The expected value comes from the server's own text, not from the input above.
        // from_chars ignores the locale, so a decimal comma setting cannot change it.
        ASSERT_EQ(std::from_chars(written.data(), written.data() + written.size(), expected).ec, std::errc());
        const QVariant read = statement->value(0);
        ASSERT_EQ(read.typeId(), QMetaType::Double);
        const double got = read.toDouble();
        // Compares the bits, since == would accept -0.0 for 0.0.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " against " << expected;
    }
    EXPECT_EQ(scalar("SELECT CAST(-0.0 AS float8) AS v").toDouble(), 0.0);
    // The quoted '-0' is read by float8 itself, which keeps the sign, while the unquoted -0.0
    // above is a numeric first and numeric has no negative zero. signbit is needed because the two
    // zeros compare equal.
    EXPECT_TRUE(std::signbit(scalar("SELECT CAST('-0' AS float8) AS v").toDouble()));
    EXPECT_EQ(scalar("SELECT CAST('1e+300' AS float8) AS v"), QVariant(1e300));
    EXPECT_EQ(scalar("SELECT CAST('-2.5e-7' AS float8) AS v"), QVariant(-2.5e-7));
    EXPECT_EQ(scalar("SELECT CAST('Infinity' AS float8) AS v"), QVariant(std::numeric_limits<double>::infinity()));
}

TEST_F(PostgresDriverTest, NullsAreInvalidVariantsWithTheColumnsType)
{
    // The table is empty and the join condition is false, so the right join yields exactly one row
    // with a null in each item column. The nulls thus keep their declared column types without an
    // insert.
    auto statement = run("SELECT preco, nome, emissao, foto FROM item RIGHT JOIN (SELECT 1) AS one ON false");
    ASSERT_TRUE(statement->fetch());
    const FieldType types[] = {FieldType::Float, FieldType::Text, FieldType::DateTime, FieldType::Blob};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // A null shows as an invalid variant, so the type has to come from the column and not from
        // the value.
        EXPECT_FALSE(statement->value(column).isValid());
        EXPECT_EQ(statement->columnType(column), types[column]);
    }
}

TEST_F(PostgresDriverTest, ParametersRoundTripWithTheirTypes)
{
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
    // The length is given because the bytes contain a zero, where a plain C string would end after
    // four.
    const QByteArray logo("\x89PNG\x00\x01\x02", 7);
    // The name holds a quote and a semicolon, so it comes back intact only if it travels as a
    // value and not as part of the SQL text. No types are passed here; they have to follow from
    // the variants.
    auto insert = run("INSERT INTO item (id, preco, nome, emissao, foto) VALUES ($1, $2, $3, $4, $5)",
                      {1.0, 0.1, QStringLiteral("O'Brien; DROP TABLE item; --"), when, logo});
    EXPECT_EQ(insert->rowsAffected(), 1);

    // Uses the timestamp and the text as search values too, so both must match what was stored and
    // not merely read back alike.
    auto row = run("SELECT id, preco, nome, emissao, foto FROM item WHERE emissao = $1 AND nome = $2",
                   {when, QStringLiteral("O'Brien; DROP TABLE item; --")});
    ASSERT_TRUE(row->fetch());
    EXPECT_EQ(row->value(0), QVariant(1.0));
    EXPECT_EQ(row->value(1), QVariant(0.1));
    EXPECT_EQ(row->value(2), QVariant(QStringLiteral("O'Brien; DROP TABLE item; --")));
    EXPECT_EQ(row->value(3), QVariant(when));
    EXPECT_EQ(row->value(4), QVariant(logo));
    EXPECT_FALSE(row->fetch());
    // Unquoted names as Oracle reports them; a quoted alias with capitals as written.
    auto names = run("SELECT id, nome AS \"Razão Social\", 1 AS valor, 2 AS \"x\" FROM item");
    // PostgreSQL folds unquoted names to lower case, so the quoted "x" reaches the client looking
    // just like an unquoted one and is reported as X. Only capitals in the server's name show that
    // it was quoted.
    const QStringList expected{QStringLiteral("ID"), QStringLiteral("Razão Social"), QStringLiteral("VALOR"),
                               QStringLiteral("X")};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(names->columnName(c), expected[c]);
}

// In numeric, 2.675 * 3 is exactly 8.025 and rounds half away from zero to 8.03. The double
// nearest to 2.675 lies slightly below it, so its decimal form must be sent, not its binary value.
TEST_F(PostgresDriverTest, NumberParametersAreExactDecimals)
{
    // numeric, not double precision: ROUND(x, n) exists and 0.1 + 0.2 is 0.3.
    EXPECT_EQ(scalar("SELECT round($1 * 3, 2)", {2.675}), QVariant(8.03));
    // The comparison gives a boolean, which arrives as 1.0 for true. In doubles the sum would be
    // 0.30000000000000004 and the result false.
    EXPECT_EQ(scalar("SELECT $1 + $2 = 0.3", {0.1, 0.2}), QVariant(1.0));
    // 1e20 is beyond the range of a 64-bit integer, so a whole number cannot be sent by way of
    // one.
    EXPECT_EQ(scalar("SELECT $1", {1e20}), QVariant(1e20));
    EXPECT_EQ(scalar("SELECT $1", {-0.5}), QVariant(-0.5));
}

// PostgreSQL infers a parameter's type from where it stands, and "$1 IS NULL" gives it nothing to
// go on. These statements therefore test that the driver supplies one type that suits each place
// the parameter appears in.
TEST_F(PostgresDriverTest, OneParameterInSeveralContextsNeedsNoGuessing)
{
    run("INSERT INTO item (id, nome) VALUES (1, 'um'), (2, 'dois')");
    struct Case {
        const char* sql;
        QVariant value;
        FieldType type;
        double expected;
    };
    // With rows (1, 'um') and (2, 'dois'), the value 2 matches one id, so the count is 1. A null
    // makes "$1 IS NULL" true for both rows, so the count is 2, and coalesce falls back to nome,
    // which equals itself in both.
    const Case cases[] = {
        {"SELECT count(*) FROM item WHERE $1 IS NULL OR id = $1", 2.0, FieldType::Float, 1},
        {"SELECT count(*) FROM item WHERE $1 IS NULL OR id = $1", QVariant(), FieldType::Float, 2},
        {"SELECT count(*) FROM item WHERE $1 IS NULL OR nome = $1", QVariant(), FieldType::Text, 2},
        {"SELECT count(*) FROM item WHERE coalesce($1, nome) = nome", QVariant(), FieldType::Unknown, 2},
        {"SELECT count(*) FROM item WHERE $1::text IS NULL", QVariant(), FieldType::Unknown, 2},
        {"SELECT count(*) FROM item WHERE emissao IS NULL AND ($1 IS NULL OR emissao > $1)", QVariant(),
         FieldType::DateTime, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scalar(c.sql, {c.value}, {c.type}).toDouble(), c.expected);
    }
    // Text takes the type of its place, as a key bound as text must still find its row.
    const Case texts[] = {
        {"SELECT count(*) FROM item WHERE id = $1", QStringLiteral("2"), FieldType::Text, 1},
        {"SELECT count(*) FROM item WHERE nome LIKE $1", QStringLiteral("d%"), FieldType::Text, 1},
        {"SELECT count(*) FROM item WHERE nome = $1 || 's'", QStringLiteral("doi"), FieldType::Text, 1},
        {"SELECT count(*) FROM item WHERE $1 IS NULL OR nome = $1", QStringLiteral("um"), FieldType::Text, 1},
    };
    // Each text picks a single row: '2' is compared as a number with id, 'd%' fits only 'dois',
    // and 'doi' || 's' builds that same name.
    for (const Case& c : texts) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scalar(c.sql, {c.value}, {c.type}).toDouble(), c.expected);
    }
    EXPECT_EQ(scalar("SELECT $1", {QStringLiteral("só texto")}), QVariant(QStringLiteral("só texto")));
    EXPECT_EQ(scalar("SELECT $1 || $1", {QStringLiteral("ab")}), QVariant(QStringLiteral("abab")));
    try {
        // 'dois' cannot be turned into a number for id. The error must count as a bad parameter,
        // since the SQL itself is valid.
        run("SELECT count(*) FROM item WHERE id = $1", {QStringLiteral("dois")});
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Parameter) << e.what();
    }
    // A null of no type shown in the select list and compared with a typed column.
    const char* echoed[] = {
        "SELECT $1 AS p FROM item WHERE id = $1",
        "SELECT $1 AS p FROM item WHERE emissao = $1",
        "SELECT $1 AS p FROM item WHERE nome = $1",
    };
    // The same null has to take one type that serves both the select list and the comparison. Both
    // Unknown and Text are tried because a null declared as text must also fit beside a numeric or
    // timestamp column.
    for (const char* sql : echoed) {
        for (FieldType type : {FieldType::Unknown, FieldType::Text}) {
            SCOPED_TRACE(sql);
            auto statement = run(sql, {QVariant()}, {type});
            // Comparing with null is never true, so no row is expected although item has two; the
            // point is that the server accepts the statement.
            EXPECT_FALSE(statement->fetch());
        }
    }
    // Several such nulls, each compared with another type; one inside a quoted
    // text and a comment stays as it is.
    auto mixed = run("SELECT $1 AS a, $2 AS b, '$1' AS c /* $2 */ FROM item "
                     "WHERE id = $1 OR emissao BETWEEN $2 AND $2 OR nome = $3 OR id = 1",
                     {QVariant(), QVariant(), QVariant()}, {FieldType::Unknown, FieldType::Unknown, FieldType::Text});
    // The comparisons with null yield null, and only "id = 1" lets a row through, so there is one
    // row to read the columns from.
    ASSERT_TRUE(mixed->fetch());
    EXPECT_FALSE(mixed->value(0).isValid());
    EXPECT_EQ(mixed->value(2), QVariant(QStringLiteral("$1")));
    // A null without any type and no context to give one arrives as text null.
    EXPECT_FALSE(scalar("SELECT $1", {QVariant()}, {FieldType::Unknown}).isValid());
}

TEST_F(PostgresDriverTest, TransactionsAndSavepoints)
{
    connection_->begin();
    EXPECT_TRUE(connection_->inTransaction());
    run("INSERT INTO item (id) VALUES (1)");
    connection_->rollback();
    EXPECT_FALSE(connection_->inTransaction());
    EXPECT_EQ(count("item"), 0);

    connection_->begin();
    run("INSERT INTO item (id) VALUES (1)");
    connection_->savepoint("s1");
    run("INSERT INTO item (id) VALUES (2)");
    // Going back to a savepoint undoes row 2 but leaves the savepoint itself in place, so it is
    // still there for the release that follows. Only row 1 is committed.
    connection_->rollbackToSavepoint("s1");
    connection_->releaseSavepoint("s1");
    connection_->commit();
    EXPECT_EQ(count("item"), 1);

    // A savepoint set outside a transaction opens one; releasing it commits.
    connection_->savepoint("outer");
    EXPECT_TRUE(connection_->inTransaction());
    run("INSERT INTO item (id) VALUES (3)");
    connection_->releaseSavepoint("outer");
    EXPECT_FALSE(connection_->inTransaction());
    // Rows 1 and 3: the release alone must have committed the second one, as no commit was called.
    EXPECT_EQ(count("item"), 2);

    EXPECT_THROW(
        {
            connection_->begin();
            connection_->begin();
        },
        DatabaseError);
    // The begin that succeeded left a transaction open, and this ends it.
    connection_->rollback();
}

// PostgreSQL itself marks the whole transaction as failed after an error and refuses further
// statements until a rollback. The driver has to undo just the failed insert; otherwise the next
// insert would be refused as well and the final count could not be 2.
TEST_F(PostgresDriverTest, AFailedStatementKeepsTheTransactionUsable)
{
    connection_->begin();
    run("INSERT INTO item (id) VALUES (1)");
    EXPECT_THROW(run("INSERT INTO item (id) VALUES (1)"), DatabaseError);
    run("INSERT INTO item (id) VALUES (2)");
    connection_->commit();
    EXPECT_EQ(count("item"), 2);
}

TEST_F(PostgresDriverTest, ServerErrorsCarryMessageAndCategory)
{
    // This row makes the later insert of the same id a duplicate.
    run("INSERT INTO item (id) VALUES (1)");
    struct Case {
        const char* sql;
        ErrorCategory category;
        const char* inMessage;
    };
    // A missing table or column belongs with syntax errors, because the statement text is at
    // fault. Values the server cannot take count as parameter errors: 41 characters are one too
    // many for varchar(40), and a division by zero falls in the same group.
    const Case cases[] = {
        {"SELEC 1", ErrorCategory::Syntax, "syntax error"},
        {"SELECT * FROM missing_table", ErrorCategory::Syntax, "missing_table"},
        {"SELECT missing_column FROM item", ErrorCategory::Syntax, "missing_column"},
        {"INSERT INTO item (id) VALUES (1)", ErrorCategory::Constraint, "duplicate key"},
        {"INSERT INTO item (id, nome) VALUES (2, repeat('x', 41))", ErrorCategory::Parameter, "too long"},
        {"SELECT 1 / 0", ErrorCategory::Parameter, "division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            run(c.sql);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), c.category);
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
    // The native path has to report server errors too, not only prepared statements; item already
    // exists from SetUp.
    EXPECT_THROW(connection_->executeNative("CREATE TABLE item (x int)"), DatabaseError);
    // None of the failed statements may leave a row behind, so only the first insert counts.
    EXPECT_EQ(count("item"), 1);
}

TEST_F(PostgresDriverTest, ATerminatedServerProcessGivesAClearErrorAndANewConnectionWorks)
{
    const double pid = scalar("SELECT pg_backend_pid()").toDouble();
    // The session is ended from another connection, so the driver learns of it only when it runs
    // its next statement.
    postgresAdmin(postgresServerUri(),
                  "SELECT pg_terminate_backend(" + std::to_string(static_cast<long long>(pid)) + ")");
    try {
        run("SELECT 1");
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Connection);
        EXPECT_NE(std::string(e.what()).find("connection to the database server was lost"), std::string::npos)
            << e.what();
    }
    // Recovery means a new connection object to the same scratch database; the lost one is
    // replaced, not reopened. The new one is built before the old one is destroyed.
    connection_ = std::make_unique<PostgresConnection>(paramsFor(database_->uri()));
    EXPECT_EQ(scalar("SELECT 40 + 2").toDouble(), 42.0);
}

// A loopback port nobody listens on.
int closedPort()
{
    // The address is zero-filled, so bind asks for port 0 and the system picks a free one, which
    // getsockname then reads back. The socket never listens and is closed before returning, so
    // connecting to that port is refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Without a port of its own the cases below would try port 0 and prove nothing.
    const bool bound = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (s >= 0)
        close(s);
    if (!bound)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

// Stands outside the fixture because it needs no scratch database, and so checks for the server
// itself.
TEST(PostgresConnectTest, BadConnectionsAreClearAndNeverShowThePassword)
{
    const std::string server = postgresServerUri();
    if (server.empty())
        GTEST_SKIP() << "TAVRO_TEST_PG not set";
    // Roles belong to the whole server and not to one database, so the process id keeps runs side
    // by side apart. The DROP IF EXISTS below clears a role left by an earlier run that had the
    // same id.
    const std::string role = "tavro_pw_" + std::to_string(getpid());
    const QString password = QStringLiteral("S3cret-Pw-%1").arg(getpid());
    postgresAdmin(server, "DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role + " LOGIN PASSWORD '" +
                              password.toStdString() + "'");

    // The right password works, so a refusal below is about what is wrong.
    EXPECT_NO_THROW(PostgresConnection(paramsFor(server, QString::fromStdString(role), password)));

    const std::string hostPort = server.substr(server.find('@') + 1);  // 127.0.0.1:port/postgres
    const std::string address = hostPort.substr(0, hostPort.find(':'));
    struct Case {
        const char* what;
        ConnectionParams params;
        const char* inMessage;
    };
    const std::string roleAt = "postgresql://" + role;
    // The wrong passwords are the right one with something added, so a message that repeats them
    // also contains the right one and fails the check below. The password also appears in three
    // places, as a setting, before the @ and as a query parameter, because each could leak in its
    // own way.
    const Case cases[] = {
        {"wrong password", paramsFor(server, QString::fromStdString(role), QStringLiteral("wrong-") + password),
         "password authentication failed"},
        {"wrong password in the URI", paramsFor(roleAt + ":" + password.toStdString() + "x@" + hostPort),
         "password authentication failed"},
        {"unknown database", paramsFor(postgresUriFor(server, "no_such_db"), {}, password), "no_such_db"},
        {"server not running",
         paramsFor("postgresql://tavro:" + password.toStdString() + "@" + address + ":" + std::to_string(closedPort()) +
                   "/postgres"),
         "Connection refused"},
        {"password given, server not running",
         paramsFor("postgresql://tavro@" + address + ":" + std::to_string(closedPort()) +
                   "/postgres?password=" + password.toStdString()),
         "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PostgresConnection connection(c.params);
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.category(), ErrorCategory::Connection);
            EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
            EXPECT_EQ(message.find(password.toStdString()), std::string::npos) << message;
            // Looks for the fixed beginning alone, to catch a password that is shown cut short or
            // partly masked.
            EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
            // HasFailure covers the whole test so far, so after a first failure the messages of
            // later cases are printed as well.
            if (::testing::Test::HasFailure())
                std::cerr << message << '\n';
        }
    }
    // Reached even after failed cases, because the loop uses only checks that do not return; an
    // early return would leave the role on the server.
    postgresDropRole(server, role);
}

}  // namespace
}  // namespace tavro::db::postgres
