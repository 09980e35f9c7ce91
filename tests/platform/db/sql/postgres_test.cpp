// The PostgreSQL text executed on a real server when the test command started
// one (TAVRO_TEST_PG); skipped otherwise.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

#include "platform/db/postgres/postgres_connection.h"
#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

using namespace testing;

// Executes translated Oracle SQL on a real PostgreSQL server. The suite set-up creates a scratch
// database on the server that TAVRO_TEST_PG names, opens one shared connection to it, installs the
// driver's text helpers and then builds the host's schema; the tear-down drops the database. One
// test only prepares the corpus statements, the other inserts rows and compares query results as
// text. Without the variable the connection stays null and the tests are skipped.
constexpr unsigned kNumericOid = 1700, kTimestampOid = 1114;

// Text values go unknown-typed (0), so the server converts them where the
// statement needs a number, as Oracle converts implicitly (BuscaValor binds text).
unsigned parameterType(const std::string& name)
{
    // rfind from position 0 can match only at the start of the name, so DATA_X is a timestamp
    // while X_DATA_ falls through to the rules below.
    if (name.rfind("DATA_", 0) == 0)
        return kTimestampOid;
    // The mirror window binds its freight type as text.
    if (name == "WORDSEARCH" || name == "1" || name == "ROLE_PASSWORD" || name == "TIPO_FRETE")
        return 0;
    // Any name not listed above is declared numeric, so a new text parameter has to be added to
    // the list; otherwise a comparison of it with a text column would not prepare.
    return kNumericOid;
}

// The connection and database name are static, so rows one test inserts are still there for a test
// that runs after it.
class Postgres : public ::testing::Test {
protected:
    // Null doubles as the sign that there is no server: SetUp and TearDownTestSuite both test it.
    static PGconn* conn;
    static std::string database;

    static void SetUpTestSuite()
    {
        const char* url = std::getenv("TAVRO_TEST_PG");
        if (!url)
            return;
        PGconn* admin = PQconnectdb(url);
        // The process id keeps test processes running at once on one machine from sharing a
        // database.
        database = "tavro_sql_" + std::to_string(::getpid());
        PQclear(PQexec(admin, ("CREATE DATABASE " + database).c_str()));
        PQfinish(admin);
        std::string target = std::string(url);
        target = target.substr(0, target.rfind('/') + 1) + database;
        conn = PQconnectdb(target.c_str());
        ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        // What the driver sets up on each of its connections.
        PQclear(PQexec(conn, tavro::db::postgres::kTextHelpersSql));
        createSchema();
    }

    static void TearDownTestSuite()
    {
        if (!conn)
            return;
        // This session has to end first: PostgreSQL refuses to drop a database that still has
        // connections, so the drop goes through a new session on the URL's own database.
        PQfinish(conn);
        conn = nullptr;
        PGconn* admin = PQconnectdb(std::getenv("TAVRO_TEST_PG"));
        PQclear(PQexec(admin, ("DROP DATABASE " + database).c_str()));
        PQfinish(admin);
    }

    // GTEST_SKIP here keeps the test body from running, so the bodies use conn without checking
    // it.
    void SetUp() override
    {
        if (!conn)
            GTEST_SKIP() << "TAVRO_TEST_PG not set: no PostgreSQL server for this run";
    }

    // The SQL may hold several statements separated by semicolons. PQexec stops at the first that
    // fails and reports that error, so an empty result means that all of them ran.
    static std::string exec(const std::string& sql)
    {
        PGresult* r = PQexec(conn, sql.c_str());
        std::string err = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK
                              ? std::string()
                              : std::string(PQresultErrorMessage(r));
        // The message belongs to the result, so it is copied into err before the result is freed.
        PQclear(r);
        return err;
    }

    static void createSchema()
    {
        // The host's schemas and tables, typed as the host installs them.
        ASSERT_EQ(exec(postgresTables()), "");
        // The host's routines as stand-ins with the signatures the statements use.
        const char* routines[] = {
            "tavro_ven.codigo_natureza(numeric) RETURNS text AS 'SELECT NULL::text'",
            "tavro_ven.descricao_natureza(numeric) RETURNS text AS 'SELECT NULL::text'",
            "tavro_fis.aliquota_icms(numeric) RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro_fis.base_icms(numeric) RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro_fis.valor_icms(numeric) RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro_fin.pkg_titulo_receber__valor_aberto(numeric) RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro_fin.pkg_titulo_receber__valor_recebido(numeric) RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro.pkg_tavro__get_empresa() RETURNS numeric AS 'SELECT 1::numeric'",
            "tavro.pkg_tavro__get_no_insert() RETURNS numeric AS 'SELECT NULL::numeric'",
            "tavro.pkg_tavro__get_no_update() RETURNS numeric AS 'SELECT 1::numeric'",
            "tavro.pkg_tavro__get_no_delete() RETURNS numeric AS 'SELECT 0::numeric'",
            "tavro.pkg_tavro__set_empresa(numeric) RETURNS numeric AS 'SELECT $1'",
            "tavro.set_nls_parameters() RETURNS integer AS 'SELECT 0'",
            "tavro.set_role(text, text) RETURNS integer AS 'SELECT 0'",
            "tavro.pkg_erro__mensagem_erro(text) RETURNS text AS 'SELECT $1'",
            "tavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS integer AS 'SELECT 0'",
            "tavro_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS integer AS 'SELECT 0'"};
        // The schemas must exist by now, since each function is created inside one. An entry holds
        // the signature and body, and the loop adds what surrounds them.
        for (const char* r : routines)
            ASSERT_EQ(exec(std::string("CREATE FUNCTION ") + r + " LANGUAGE sql"), "") << r;
    }

    // Prepares one statement with typed parameters, as the driver binds them.
    static std::string prepare(const std::string& sql, const std::vector<std::string>& parameters)
    {
        // Entry i is the type of placeholder $i+1, so the names must come in placeholder order.
        std::vector<unsigned> types;
        for (const auto& p : parameters)
            types.push_back(parameterType(p));
        // PostgreSQL rejects a second statement prepared under a name still in use in the session,
        // and these are kept until the connection closes.
        static int counter = 0;
        const std::string name = "s" + std::to_string(++counter);
        // Preparing makes the server resolve tables, columns, functions and types without running
        // anything, so even a DELETE leaves the data alone.
        PGresult* r = PQprepare(conn, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data());
        std::string err = PQresultStatus(r) == PGRES_COMMAND_OK ? std::string() : std::string(PQresultErrorMessage(r));
        PQclear(r);
        return err;
    }

    // Runs only the last translated statement and binds nothing, so the Oracle text must have no
    // parameters.
    static std::vector<std::string> rows(const std::string& oracle)
    {
        auto t = translateWithRoutines(oracle, Dialect::PostgreSQL);
        PGresult* r = PQexec(conn, t->statements.back().c_str());
        std::vector<std::string> out;
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            out.push_back("ERROR: " + std::string(PQresultErrorMessage(r)));
        else
            for (int i = 0; i < PQntuples(r); ++i) {
                std::string row;
                // PQgetvalue gives an empty string for null, so null is asked for separately and
                // printed as NULL.
                for (int c = 0; c < PQnfields(r); ++c)
                    row += (c ? "|" : "") + std::string(PQgetisnull(r, i, c) ? "NULL" : PQgetvalue(r, i, c));
                out.push_back(row);
            }
        PQclear(r);
        return out;
    }
};

PGconn* Postgres::conn = nullptr;
std::string Postgres::database;

TEST_F(Postgres, EveryCorpusStatementPrepares)
{
    // The checks are EXPECT, so one run reports every statement the server refuses.
    for (const auto& name : corpusNames()) {
        if (name == "clausula_exemplo")
            continue;  // its table T is the worked example's, not the host's
        auto t = translateWithRoutines(corpusText(name), Dialect::PostgreSQL);
        for (const auto& s : t->statements)
            EXPECT_EQ(prepare(s, t->parameters), "") << name << ": " << s;
    }
}

TEST_F(Postgres, OracleSemanticsHold)
{
    ASSERT_EQ(exec("INSERT INTO tavro_mat.nota_saida (sequencial_nota_saida, codigo_cliente, situacao) "
                   "VALUES (1, 10, 'I'), (2, NULL, 'C');"
                   "INSERT INTO tavro_fin.cliente (codigo_cliente, razao_social, cidade) VALUES (10, 'Ana', NULL)"),
              "");
    // Invoice 2 has no customer, so its outer-joined code is null and DECODE gives 'F'. Null parts
    // vanish from the concatenation: 'Ana' with a null city gives "Ana - ", and two nulls leave "
    // - ".
    EXPECT_EQ(rows("SELECT N.SEQUENCIAL_NOTA_SAIDA, DECODE(C.CODIGO_CLIENTE, NULL, 'F', 'C'), "
                   "C.RAZAO_SOCIAL || ' - ' || C.CIDADE, NVL('', 'x') "
                   "FROM TAVRO_FIN.CLIENTE C, TAVRO_MAT.NOTA_SAIDA N WHERE C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE "
                   "ORDER BY N.SEQUENCIAL_NOTA_SAIDA"),
              (std::vector<std::string>{"1|C|Ana - |x", "2|F| - |x"}));
    // The quotient must not be cut to the integer 0; its trailing zeros are how PostgreSQL prints
    // a numeric division.
    EXPECT_EQ(rows("SELECT SUBSTR('abcdef', -3, 2), SUBSTR('abc', 0, 2), TRIM('  '), TO_CHAR(12.0), LENGTH(''), "
                   "ROUND(1.005, 2), 10 / 100 FROM DUAL"),
              (std::vector<std::string>{"de|ab|NULL|12|NULL|1.01|0.10000000000000000000"}));
    EXPECT_EQ(rows("SELECT TO_CHAR(TO_DATE('31/12/2024', 'DD-MM-YYYY') + 1, 'DD/MM/YYYY'), "
                   "TO_CHAR(TRUNC(TO_DATE('31/12/2024 13:05', 'DD/MM/YYYY HH24:MI'))), "
                   "ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1) FROM DUAL"),
              (std::vector<std::string>{"01/01/2025|2024-12-31 00:00:00|2024-02-29 00:00:00"}));
}

}  // namespace
}  // namespace tavro::db::sql
