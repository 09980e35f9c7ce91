// Oracle text reaches only the built-in functions and the routines the host
// declares: the server's own functions under their schema, the target's
// spellings of our routines and a routine that changes the session, called
// from a query, are refused by name on both engines, and nothing they would
// have done happens (checked as a PostgreSQL role that is not a superuser).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "host/host_db.h"
#include "host/host_session.h"
#include "host/routines/declared_routines.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/postgres_server.h"
#include "platform/db/sql/routines.h"

namespace tavro::host::testing {
namespace {

using db::testing::Engine;

// `named` is matched as a substring of the error message, so a case may include the offset or
// leave it out.
struct Refused {
    const char* sql;
    const char* named;  // what the refusal names
};

// Each would run a server function, or change the session, from an expression.
const std::vector<Refused>& refusedCalls()
{
    // Offsets count from zero to the start of the name: "SELECT " is 7 characters long, and
    // "SELECT 1 X FROM DUAL WHERE " is 27. Quoted names are reported in the case they were written
    // in. The setters are refused in a select list, inside NVL, in a DELETE condition and as the
    // argument of another call, and a wrong number of arguments is refused for readers and setters
    // alike.
    static const std::vector<Refused> cases = {
        {"SELECT PG_CATALOG.PG_TERMINATE_BACKEND(1) X FROM DUAL",
         "untranslatable function PG_CATALOG.PG_TERMINATE_BACKEND at offset 7"},
        {"SELECT 1 X FROM DUAL WHERE PG_CATALOG.SET_CONFIG('search_path', 'pg_catalog', 0) IS NOT NULL",
         "untranslatable function PG_CATALOG.SET_CONFIG at offset 27"},
        {"SELECT PG_CATALOG.PG_ADVISORY_LOCK(42) X FROM DUAL", "untranslatable function PG_CATALOG.PG_ADVISORY_LOCK"},
        {"SELECT PG_CATALOG.PG_READ_FILE('/etc/passwd') X FROM DUAL",
         "untranslatable function PG_CATALOG.PG_READ_FILE"},
        {"SELECT PG_CATALOG.LO_IMPORT('/etc/passwd') X FROM DUAL", "untranslatable function PG_CATALOG.LO_IMPORT"},
        {"SELECT \"pg_catalog\".\"set_config\"('search_path', 'x', 0) X FROM DUAL",
         "untranslatable function pg_catalog.set_config"},
        {"SELECT PG_TEMP.TAVRO_TRANSLATE('a', 'a', 'b') X FROM DUAL",
         "untranslatable function PG_TEMP.TAVRO_TRANSLATE"},
        // The targets' own spellings of a routine are no names of Oracle's.
        {"SELECT TAVRO.PKG_TAVRO__SET_EMPRESA(3) X FROM DUAL", "untranslatable function TAVRO.PKG_TAVRO__SET_EMPRESA"},
        {"SELECT TAVRO.PKG_TAVRO.SET_EMPRESA(3) X FROM DUAL",
         "routine TAVRO.PKG_TAVRO.SET_EMPRESA changes the session or the data at offset 7"},
        {"SELECT NVL(TAVRO.PKG_TAVRO.SET_DIREITOS(1, 1, 1), 0) X FROM DUAL",
         "routine TAVRO.PKG_TAVRO.SET_DIREITOS changes the session"},
        {"DELETE TAVRO.CLAUSULA_IN WHERE TAVRO.PKG_TAVRO.SET_EMPRESA(3) IS NULL",
         "routine TAVRO.PKG_TAVRO.SET_EMPRESA changes the session"},
        {"SELECT TAVRO.PKG_TAVRO.GET_EMPRESA(3) X FROM DUAL", "TAVRO.PKG_TAVRO.GET_EMPRESA with 1 arguments"},
        {"BEGIN PG_CATALOG.PG_TERMINATE_BACKEND(1); END;", "untranslatable function PG_CATALOG.PG_TERMINATE_BACKEND"},
        {"BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(TAVRO.PKG_TAVRO.SET_EMPRESA(3)); END;",
         "routine TAVRO.PKG_TAVRO.SET_EMPRESA changes the session"},
        {"BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(3, 4); END;", "TAVRO.PKG_TAVRO.SET_EMPRESA with 2 arguments"},
    };
    return cases;
}

// Passes when the query throws a DatabaseError of category Syntax whose text contains the expected
// name. An exception of another type is not caught and fails the test by itself.
void expectRefused(HostDb& db, const Refused& c)
{
    try {
        db.query(QString::fromUtf8(c.sql));
        // Reached when the statement ran; ADD_FAILURE records this and lets the remaining cases go
        // on.
        ADD_FAILURE() << "ran: " << c.sql;
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.category(), db::ErrorCategory::Syntax) << c.sql;
        // The category alone could also come from a server's own syntax error, so the message is
        // checked for the name and reason as well.
        EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.sql << "\n" << e.what();
    }
}

class ServerFunctions : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no PostgreSQL connection is tried
        // without a configured server.
        if (GetParam() == Engine::PostgreSQL && db::testing::postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
    }
};

TEST_P(ServerFunctions, AreRefusedByNameAndTheSessionStaysAsItWas)
{
    HostDb db(GetParam());
    // A block that calls the setter as a statement is the accepted way to change the company. It
    // is set to 1 because the refused calls pass 3: a setter that ran in spite of the refusal
    // would show up in the second reading.
    db.exec(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));
    const QString company = QStringLiteral("SELECT TAVRO.PKG_TAVRO.GET_EMPRESA EMPRESA FROM DUAL");
    // Stops the test if the starting value is wrong, since the comparison after the loop would
    // then mean nothing.
    ASSERT_EQ(db.query(company).number(0, QStringLiteral("EMPRESA")), 1);
    for (const Refused& c : refusedCalls())
        expectRefused(db, c);
    EXPECT_EQ(db.query(company).number(0, QStringLiteral("EMPRESA")), 1);
    // The readers stay callable from a query, with their arity.
    EXPECT_EQ(db.query(QStringLiteral("SELECT NVL(TAVRO.PKG_TAVRO.GET_NO_INSERT, 0) N FROM DUAL"))
                  .number(0, QStringLiteral("N")),
              0);
}

// GoogleTest expands the suite at run time, so the TEST_P further down is covered by this line
// too. A second instantiation would run the tests twice.
INSTANTIATE_TEST_SUITE_P(Engines, ServerFunctions, TAVRO_ALL_ENGINES);

// Every routine the host declares is one the engine has, with its arity, and
// on SQLite every routine the host registers is declared.
TEST_P(ServerFunctions, DeclarationsMatchTheRoutinesTheEngineHas)
{
    HostDb db(GetParam());
    auto& driver = db.connection().driver();
    // Entries have the form name/arity, so a routine registered with another number of arguments
    // counts as a different one. The set also drops repeated rows.
    std::set<std::string> present;
    const char* sql = GetParam() == Engine::SQLite
                          ? "SELECT name || '/' || narg FROM pragma_function_list WHERE name LIKE 'tavro%'"
                          : "SELECT n.nspname || '.' || p.proname || '/' || p.pronargs FROM pg_proc p "
                            "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname LIKE 'tavro%'";
    // Prepared on the driver itself, because the query is written in the engine's own SQL and not
    // in Oracle's.
    auto st = driver.prepare(sql);
    st->execute({}, {});
    while (st->fetch())
        present.insert(st->value(0).toString().toStdString());
    std::set<std::string> declared;
    for (const auto& r : routines::declaredRoutines()->all()) {
        // Rebuilds the engine's spelling from the declaration. SET_EMPRESA of PKG_TAVRO becomes
        // tavro__pkg_tavro__set_empresa on SQLite and tavro.pkg_tavro__set_empresa on PostgreSQL;
        // without a package its part and separator are left out.
        std::string name = r.schema + (GetParam() == Engine::SQLite ? "__" : ".") +
                           (r.package.empty() ? std::string() : r.package + "__") + r.name;
        // The cast to unsigned char is needed because tolower has undefined behaviour for negative
        // char values.
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        declared.insert(name + "/" + std::to_string(r.arguments));
    }
    // This direction holds for both engines: a declared routine must exist with the declared
    // arity.
    for (const auto& d : declared)
        EXPECT_TRUE(present.count(d)) << d << " is declared but not on the engine";
    if (GetParam() == Engine::SQLite) {
        // Equality adds the reverse direction, so a newly registered SQLite routine also needs a
        // declaration. On PostgreSQL further functions in the schemas are allowed.
        EXPECT_EQ(present, declared);
    }
}

// As an ordinary role, as the ERP's users connect: nothing the refused calls
// would do to another session, the session's settings or the locks happens.
TEST(ServerFunctionsPostgres, AnOrdinaryRoleReachesNoServerFunction)
{
    if (db::testing::postgresServerUri().empty())
        GTEST_SKIP() << "TAVRO_TEST_PG not set";
    HostDb owner(Engine::PostgreSQL);
    // Roles belong to the whole server and not to one database, so the process id keeps test
    // processes running at the same time from claiming the same name.
    const std::string role = "tavro_plain_" + std::to_string(getpid());
    const std::string password = "Pl41n-" + std::to_string(getpid());
    auto& admin = owner.connection().driver();
    // A superuser passes PostgreSQL's permission checks, so the sessions under test need a role
    // without that right.
    admin.executeNative("CREATE ROLE " + role + " LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB PASSWORD '" + password +
                        "'");
    {
        auto st = admin.prepare("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'tavro%'");
        st->execute({}, {});
        // The schema names are collected first, so the list has been read to its end before the
        // GRANT statements go out on the same driver.
        std::vector<std::string> schemas;
        while (st->fetch())
            schemas.push_back(st->value(0).toString().toStdString());
        // Access to a table needs USAGE on its schema as well as rights on the table, so both are
        // granted, together with the sequences.
        for (const auto& s : schemas)
            admin.executeNative("GRANT USAGE ON SCHEMA " + s + " TO " + role + "; GRANT ALL ON ALL TABLES IN SCHEMA " +
                                s + " TO " + role + "; GRANT ALL ON ALL SEQUENCES IN SCHEMA " + s + " TO " + role);
    }
    QString uri = owner.path();
    // The swap finds its place by the text "://tavro@", so the owner's address has to contain it;
    // otherwise the string stays unchanged.
    uri.replace(QStringLiteral("://tavro@"), QString::fromStdString("://" + role + ":" + password + "@"));
    {
        // Both sessions live in this block and are gone before the role is dropped at the end.
        HostSession victim(uri);
        HostSession attacker(uri);
        // Runs SQL in the server's own dialect on a session's driver and returns the first column
        // of the first row. It is used to observe the server without going through the translation
        // under test.
        auto one = [](HostSession& s, const std::string& sql) {
            auto st = s.database.handle()->driver().prepare(sql);
            st->execute({}, {});
            return st->fetch() ? st->value(0).toString().toStdString() : std::string("<no row>");
        };
        ASSERT_EQ(one(attacker, "SELECT rolsuper::text FROM pg_roles WHERE rolname = current_user"), "false");
        // The process id of a live session gives the terminate call a real target, so its effect
        // would be noticed.
        const std::string victimPid = one(victim, "SELECT pg_backend_pid()");
        // Remembered for comparison after the refused SET_CONFIG call.
        const std::string searchPath = one(attacker, "SHOW search_path");
        attacker.exec(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));

        const Refused cases[] = {
            {"SELECT PG_CATALOG.PG_TERMINATE_BACKEND(PID) X FROM PG_CATALOG.PG_STAT_ACTIVITY WHERE PID = :PID",
             "untranslatable function PG_CATALOG.PG_TERMINATE_BACKEND"},
            {"SELECT 1 X FROM DUAL WHERE PG_CATALOG.SET_CONFIG('search_path', 'pg_catalog', 0) IS NOT NULL",
             "untranslatable function PG_CATALOG.SET_CONFIG"},
            {"SELECT PG_CATALOG.PG_ADVISORY_LOCK(42) X FROM DUAL",
             "untranslatable function PG_CATALOG.PG_ADVISORY_LOCK"},
            {"SELECT TAVRO.PKG_TAVRO.SET_EMPRESA(3) X FROM DUAL", "routine TAVRO.PKG_TAVRO.SET_EMPRESA changes"},
        };
        for (const Refused& c : cases) {
            try {
                const QString sql = QString::fromUtf8(c.sql);
                // One case carries a bound parameter, which shows that refusal by name also
                // applies to a statement with bindings. The other cases are sent without any.
                if (sql.contains(QStringLiteral(":PID")))
                    attacker.column(sql, {{QStringLiteral("PID"), std::stod(victimPid)}});
                else
                    attacker.column(sql);
                ADD_FAILURE() << "ran: " << c.sql;
            } catch (const db::DatabaseError& e) {
                EXPECT_EQ(e.category(), db::ErrorCategory::Syntax) << c.sql;
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.sql << "\n" << e.what();
            }
        }
        // A terminated backend could not answer this query any more.
        EXPECT_EQ(one(victim, "SELECT 'alive'"), "alive");
        EXPECT_EQ(one(attacker, "SHOW search_path"), searchPath);
        // pg_locks covers the whole server, so an advisory lock held by any session would be
        // counted, not just one taken here.
        EXPECT_EQ(one(attacker, "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"), "0");
        // The company is still the 1 set before the loop, not the 3 from the refused call.
        EXPECT_EQ(attacker.column(QStringLiteral("SELECT TAVRO.PKG_TAVRO.GET_EMPRESA E FROM DUAL")),
                  QStringList{QStringLiteral("1")});
    }
    // PostgreSQL refuses to drop a role that still holds privileges. DROP OWNED BY removes the
    // grants made above first, so the order of the two statements matters.
    admin.executeNative("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

}  // namespace
}  // namespace tavro::host::testing
