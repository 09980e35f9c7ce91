// Translated statements executed on SQLite: Oracle's results, not only its text.
#include <gtest/gtest.h>

#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

using testing::MemoryDb;
using testing::sqliteText;

// Translates Oracle queries to SQLite, runs them in memory and compares the rows as text. The
// fixture fills four small tables before each test, and run() chains translation and query. The
// parameterised suite needs no tables and evaluates one expression per case through DUAL; the
// plain tests after it cover rejected input and the clock. Each test has its own database, so a
// table one test adds is not seen by another.
class SqliteSemantics : public ::testing::Test {
protected:
    MemoryDb db;

    // The Oracle name TAVRO_MAT.NOTA_SAIDA reaches SQLite as tavro_mat__nota_saida, so the tables
    // are created under the joined names. The columns have no type, so SQLite keeps each value as
    // its literal gives it: codes stay integers and compare as such.
    void SetUp() override
    {
        // Invoices 1..3; customer only for 1 and 2, its city only for 1; a chain
        // invoice -> order -> representative where order 20 has none.
        ASSERT_EQ(
            db.exec("CREATE TABLE tavro_mat__nota_saida (seq, cliente, pedido, situacao);"
                    "INSERT INTO tavro_mat__nota_saida VALUES (1, 10, 20, 'I'), (2, 11, 21, 'C'), (3, NULL, NULL, 'G');"
                    "CREATE TABLE tavro_fin__cliente (codigo, nome, cidade, ativo);"
                    "INSERT INTO tavro_fin__cliente VALUES (10, 'Ana', 'Rio', 1), (11, 'Bia', NULL, 0);"
                    "CREATE TABLE tavro_ven__pedido (seq, representante);"
                    "INSERT INTO tavro_ven__pedido VALUES (20, NULL), (21, 30);"
                    "CREATE TABLE tavro_fin__representante (codigo, nome);"
                    "INSERT INTO tavro_fin__representante VALUES (30, 'Rep');"),
            "");
    }

    // Text that translates to more than one statement comes back from sqliteText as a marker that
    // is not SQL, so it shows up here as an ERROR row.
    std::vector<std::string> run(const std::string& oracle) { return db.rows(sqliteText(oracle)); }
};

// Without a format Oracle reads the text by the session's date format, which
// SQLite has none of: the function takes its format always, as the
// translator calls it, and raw SQL gets SQLite's own refusal.
TEST_F(SqliteSemantics, ToDateAlwaysTakesItsFormat)
{
    EXPECT_EQ(db.rows("SELECT ora_to_date('15/03/2024', 'DD/MM/YYYY')"),
              (std::vector<std::string>{"2024-03-15 00:00:00"}));
    // SQLite checks the argument count while compiling, so preparing is enough to get the refusal.
    EXPECT_NE(db.prepare("SELECT ora_to_date('15/03/2024')").find("wrong number of arguments"), std::string::npos);
}

TEST_F(SqliteSemantics, OuterJoinKeepsUnmatchedRows)
{
    // The mark stands on the customer's side, so invoices are the rows kept although CLIENTE comes
    // first in FROM. Invoice 3 has a null customer, matches nothing and stays with a null name.
    EXPECT_EQ(run("SELECT N.SEQ, C.NOME FROM TAVRO_FIN.CLIENTE C, TAVRO_MAT.NOTA_SAIDA N "
                  "WHERE C.CODIGO(+) = N.CLIENTE ORDER BY N.SEQ"),
              (std::vector<std::string>{"1|Ana", "2|Bia", "3|NULL"}));
}

TEST_F(SqliteSemantics, OuterJoinChainKeepsEveryInvoice)
{
    // FROM lists the tables in the reverse of the order they depend on each other, so the joins
    // must start from NOTA_SAIDA. Invoice 1 reaches order 20, which has no representative; invoice
    // 2 goes by order 21 to 30, 'Rep'; invoice 3 has no order, and the null carries through both
    // joins.
    EXPECT_EQ(run("SELECT NOTA_SAIDA.SEQ, REPRESENTANTE.NOME FROM TAVRO_FIN.REPRESENTANTE, TAVRO_VEN.PEDIDO, "
                  "TAVRO_MAT.NOTA_SAIDA WHERE REPRESENTANTE.CODIGO(+) = PEDIDO.REPRESENTANTE "
                  "AND PEDIDO.SEQ(+) = NOTA_SAIDA.PEDIDO ORDER BY NOTA_SAIDA.SEQ"),
              (std::vector<std::string>{"1|NULL", "2|Rep", "3|NULL"}));
}

TEST_F(SqliteSemantics, ConditionWithoutMarkFiltersInWhere)
{
    // With the mark the customer is optional; without it the condition drops rows.
    EXPECT_EQ(run("SELECT N.SEQ FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIN.CLIENTE C "
                  "WHERE C.CODIGO(+) = N.CLIENTE AND C.ATIVO(+) = 1 ORDER BY N.SEQ"),
              (std::vector<std::string>{"1", "2", "3"}));
    // Invoice 2 joins Bia, whose ATIVO is 0, and invoice 3 has a null ATIVO. Neither equals 1, so
    // only invoice 1 is left.
    EXPECT_EQ(run("SELECT N.SEQ FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIN.CLIENTE C "
                  "WHERE C.CODIGO(+) = N.CLIENTE AND C.ATIVO = 1 ORDER BY N.SEQ"),
              (std::vector<std::string>{"1"}));
}

TEST_F(SqliteSemantics, DecodeMatchesNullWithNull)
{
    // Invoice 3 shows both rules: its null customer equals the NULL search value, and its 'G'
    // matches no pair and has no default, which gives null.
    EXPECT_EQ(run("SELECT N.SEQ, DECODE(N.CLIENTE, NULL, 'Fornecedor', 'Cliente'), "
                  "DECODE(N.SITUACAO, 'I', 'Impressa', 'C', 'Cancelada') "
                  "FROM TAVRO_MAT.NOTA_SAIDA N ORDER BY N.SEQ"),
              (std::vector<std::string>{"1|Cliente|Impressa", "2|Cliente|Cancelada", "3|Fornecedor|NULL"}));
    // A column search value: null in both still matches.
    EXPECT_EQ(run("SELECT N.SEQ FROM TAVRO_MAT.NOTA_SAIDA N WHERE DECODE(N.CLIENTE, N.PEDIDO, 1, 0) = 1"),
              (std::vector<std::string>{"3"}));
}

TEST_F(SqliteSemantics, ConcatenationFollowsOraclesNullRule)
{
    EXPECT_EQ(run("SELECT C.NOME || ' - ' || C.CIDADE FROM TAVRO_FIN.CLIENTE C ORDER BY C.CODIGO"),
              (std::vector<std::string>{"Ana - Rio", "Bia - "}));
    EXPECT_EQ(db.value(sqliteText("SELECT 'a' || NULL || 'b' FROM DUAL")), "ab");
    // Null parts count as empty text, but a result with no characters at all is null again.
    EXPECT_EQ(db.value(sqliteText("SELECT NULL || '' FROM DUAL")), "NULL");
    // Numbers are written as Oracle writes them, without a zero before the point: 'n', '10', '2.5'
    // and '.5' make n102.5.5.
    EXPECT_EQ(db.value(sqliteText("SELECT 'n' || 10 || 2.5 || 0.5 FROM DUAL")), "n102.5.5");
}

TEST_F(SqliteSemantics, EmptyStringIsNull)
{
    EXPECT_EQ(db.value(sqliteText("SELECT NVL('', 'x') FROM DUAL")), "x");
    // Rows 2 and 3 take the ELSE branch. SQLite itself tells '' from null, so the empty result has
    // to become null before IS NULL sees it.
    EXPECT_EQ(run("SELECT N.SEQ FROM TAVRO_MAT.NOTA_SAIDA N WHERE CASE WHEN N.SEQ = 1 THEN 'a' ELSE '' END IS NULL "
                  "ORDER BY N.SEQ"),
              (std::vector<std::string>{"2", "3"}));
}

// SQLite by default treats null as the smallest value, which is the opposite placing in both
// directions, so the translation has to state where nulls go.
TEST_F(SqliteSemantics, NullsSortLastAscendingFirstDescending)
{
    EXPECT_EQ(run("SELECT N.CLIENTE FROM TAVRO_MAT.NOTA_SAIDA N ORDER BY N.CLIENTE"),
              (std::vector<std::string>{"10", "11", "NULL"}));
    EXPECT_EQ(run("SELECT N.CLIENTE FROM TAVRO_MAT.NOTA_SAIDA N ORDER BY N.CLIENTE DESC"),
              (std::vector<std::string>{"NULL", "11", "10"}));
}

TEST_F(SqliteSemantics, OrderByNameTakesTheSelectListColumn)
{
    // Both tables have SEQ; Oracle orders by the selected one, SQLite would refuse.
    EXPECT_EQ(run("SELECT P.SEQ, N.SEQ X FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_VEN.PEDIDO P "
                  "WHERE P.SEQ = N.PEDIDO ORDER BY SEQ DESC"),
              (std::vector<std::string>{"21|2", "20|1"}));
}

TEST_F(SqliteSemantics, LikeIsCaseSensitive)
{
    EXPECT_EQ(run("SELECT C.NOME FROM TAVRO_FIN.CLIENTE C WHERE C.NOME LIKE 'a%'"), std::vector<std::string>{});
    EXPECT_EQ(run("SELECT C.NOME FROM TAVRO_FIN.CLIENTE C WHERE C.NOME LIKE 'A%'"), std::vector<std::string>{"Ana"});
}

TEST_F(SqliteSemantics, ColumnArithmeticKnowsDatesAtRunTime)
{
    // The columns are untyped and the query text does not tell dates from numbers, so the choice
    // of arithmetic depends on the stored values.
    ASSERT_EQ(db.exec("CREATE TABLE tavro_fin__titulo (emissao, vencimento, valor);"
                      "INSERT INTO tavro_fin__titulo VALUES ('2024-12-31 10:00:00', '2025-01-30 10:00:00', 7)"),
              "");
    // A date plus a number moves by days, on either side of the plus: 31 December plus 30 is 30
    // January. Two dates subtract to 30 days, while 7 stays a number and gives 8 and 6.5.
    EXPECT_EQ(run("SELECT T.EMISSAO + 1, T.VENCIMENTO - T.EMISSAO, T.VALOR + 1, T.VALOR - 0.5, 30 + T.EMISSAO "
                  "FROM TAVRO_FIN.TITULO T"),
              (std::vector<std::string>{"2025-01-01 10:00:00|30|8|6.5|2025-01-30 10:00:00"}));
}

TEST_F(SqliteSemantics, DivisionIsExact)
{
    // SQLite's integer division would make 10 / 100 zero and the whole product 0.
    EXPECT_EQ(db.value(sqliteText("SELECT 10 / 100 * 5 FROM DUAL")), "0.5");
}

struct ValueCase {
    const char* oracleExpression;
    const char* expected;  // as SQLite prints the value, NULL for null
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.oracleExpression;
}

class OracleValues : public ::testing::TestWithParam<ValueCase> {
protected:
    MemoryDb db;
};

TEST_P(OracleValues, SelectFromDual)
{
    // An expression that fails gives text starting with ERROR:, which no expected value does, so
    // the message appears in the mismatch.
    EXPECT_EQ(db.value(sqliteText(std::string("SELECT ") + GetParam().oracleExpression + " FROM DUAL")),
              GetParam().expected);
}

// The cases favour the edges. SUBSTR counts a negative start from the end, so -3 in 'abcdef'
// begins at 'd', treats 0 as 1, and gives null when nothing is left. Rounding goes away from zero
// at a half, also for 1.005, which a binary double stores slightly too low. TO_CHAR with '000'
// keeps a blank for the sign, which FM removes. Adding a month to 31 January stops at the last day
// of February.
INSTANTIATE_TEST_SUITE_P(
    Functions, OracleValues,
    ::testing::Values(
        ValueCase{"SUBSTR('abcdef', 2, 3)", "bcd"}, ValueCase{"SUBSTR('abcdef', 0, 2)", "ab"},
        ValueCase{"SUBSTR('abcdef', -2)", "ef"}, ValueCase{"SUBSTR('abcdef', -3, 2)", "de"},
        ValueCase{"SUBSTR('abc', 5)", "NULL"}, ValueCase{"SUBSTR('abc', -5, 2)", "NULL"},
        ValueCase{"SUBSTR('abc', 1, 0)", "NULL"}, ValueCase{"SUBSTR('ação', 2, 2)", "çã"},
        ValueCase{"SUBSTR(12345, 2, 2)", "23"}, ValueCase{"SUBSTR('ab', 1, NULL)", "NULL"},
        ValueCase{"TRIM('  x y  ')", "x y"}, ValueCase{"TRIM('   ')", "NULL"}, ValueCase{"LTRIM('xxab', 'x')", "ab"},
        ValueCase{"RTRIM('ab  ')", "ab"}, ValueCase{"LENGTH('')", "NULL"}, ValueCase{"LENGTH('ação')", "4"},
        ValueCase{"UPPER('abc')", "ABC"}, ValueCase{"LOWER('ABC')", "abc"}, ValueCase{"TO_CHAR(12)", "12"},
        ValueCase{"TO_CHAR(12.0)", "12"}, ValueCase{"TO_CHAR(0.5)", ".5"}, ValueCase{"TO_CHAR(-1.25)", "-1.25"},
        ValueCase{"TO_CHAR(1234.5, 'FM9G990D00')", "1,234.50"}, ValueCase{"TO_CHAR(7, '000')", " 007"},
        ValueCase{"TO_CHAR(3.14159, '9.99')", " 3.14"},
        ValueCase{"TO_CHAR(TO_DATE('31/12/2024 13:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
                  "31/12/2024 13:05:09"},
        ValueCase{"TO_CHAR(TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'DD-MON-YY')", "05-MAR-24"},
        ValueCase{"TO_DATE('31/12/2024', 'DD-MM-YYYY')", "2024-12-31 00:00:00"},
        ValueCase{"TRUNC(TO_DATE('31/12/2024 13:05', 'DD/MM/YYYY HH24:MI'))", "2024-12-31 00:00:00"},
        ValueCase{"TRUNC(TO_DATE('31/12/2024', 'DD/MM/YYYY'), 'MM')", "2024-12-01 00:00:00"},
        ValueCase{"TO_CHAR(TRUNC(TO_DATE('31/12/2024 13:05', 'DD/MM/YYYY HH24:MI')))", "2024-12-31 00:00:00"},
        ValueCase{"TRUNC(7.89)", "7"}, ValueCase{"TRUNC(-7.891, 2)", "-7.89"}, ValueCase{"ROUND(2.5)", "3"},
        ValueCase{"ROUND(1.005, 2)", "1.01"}, ValueCase{"ROUND(-2.5)", "-3"}, ValueCase{"ROUND(1234.5678, -2)", "1200"},
        ValueCase{"TO_DATE('31/01/2024', 'DD/MM/YYYY') + 1", "2024-02-01 00:00:00"},
        ValueCase{"TO_DATE('01/03/2024', 'DD/MM/YYYY') - 0.5", "2024-02-29 12:00:00"},
        ValueCase{"TO_DATE('02/01/2024', 'DD/MM/YYYY') - TO_DATE('01/01/2024', 'DD/MM/YYYY')", "1"},
        ValueCase{"ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", "2024-02-29 00:00:00"},
        ValueCase{"LAST_DAY(TO_DATE('10/02/2023', 'DD/MM/YYYY'))", "2023-02-28 00:00:00"},
        ValueCase{"TO_NUMBER(' 12.50 ')", "12.5"}, ValueCase{"MOD(7, 3)", "1"}, ValueCase{"MOD(7, 0)", "7"},
        ValueCase{"NVL2(NULL, 'a', 'b')", "b"}, ValueCase{"REPLACE('a-b-c', '-')", "abc"},
        ValueCase{"REPLACE('aXb', 'X', '')", "ab"}, ValueCase{"INSTR('abc', 'c')", "3"},
        ValueCase{"GREATEST(1, 3, 2)", "3"}, ValueCase{"COALESCE(NULL, NULL, 'z')", "z"}));

TEST(OracleFunctionErrors, InvalidInputRaises)
{
    MemoryDb db;
    for (const char* expr : {"TO_NUMBER('12a')", "TO_DATE('32/01/2024', 'DD/MM/YYYY')", "TO_DATE('x', 'DD/MM/YYYY')",
                             "TO_CHAR(5, 'XYZ')", "ADD_MONTHS('not a date', 1)"}) {
        // These functions may fail only when the row is computed, after a successful prepare;
        // rows() then appends the error last, which is why the last entry is checked.
        auto r = db.rows(sqliteText(std::string("SELECT ") + expr + " FROM DUAL"));
        // Stops before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(r.empty()) << expr;
        EXPECT_EQ(r.back().rfind("ERROR:", 0), 0u) << expr << " gave " << r.back();
    }
}

TEST(OracleFunctions, SysdateIsLocalTimeToTheSecond)
{
    MemoryDb db;
    const std::string now = db.value(sqliteText("SELECT SYSDATE FROM DUAL"));
    EXPECT_EQ(now, db.value("SELECT datetime('now', 'localtime')"));
    // regex_match must cover the whole text, so a fraction of a second, a zone or a T between date
    // and time would fail.
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << now;
}

}  // namespace
}  // namespace tavro::db::sql
