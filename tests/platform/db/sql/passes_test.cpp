// Oracle in, target out: one table per rewrite pass and for the printers.
#include <gtest/gtest.h>

#include <thread>

#include "platform/db/sql/catalog.h"
#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

using testing::postgresText;
using testing::sqliteText;

// Holds translations to their exact text, so a change of spacing, letter case or alias fails just
// as a wrong rewrite does. A PrintCase pairs one Oracle statement with the text expected for each
// target, and the two parameterized tests of a fixture run a table of such cases once per target.
// PrintTable goes through the shared text helpers, while TypedPrintTable supplies a catalog for
// rewrites that depend on column types. The plain tests at the end check how a block is split into
// statements and that repeated translations share one result object.
struct PrintCase {
    const char* oracle;
    const char* sqlite;
    const char* postgres;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrintCase. Without it a failing case would be shown as the raw bytes of the struct instead of
// its Oracle text.
void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << c.oracle;
}

// Carries no state of its own. A case added to any table of this fixture is run by both tests
// below, so it needs an expected text for both targets.
class PrintTable : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTable, SQLite)
{
    EXPECT_EQ(sqliteText(GetParam().oracle), GetParam().sqlite);
}
TEST_P(PrintTable, PostgreSQL)
{
    EXPECT_EQ(postgresText(GetParam().oracle), GetParam().postgres);
}

// A condition marked (+) moves from WHERE into the ON of its optional table, and an unmarked one
// stays behind. In the backwards chain only b is never marked, so it opens the FROM, and a, c and
// d follow in the order their conditions need. PostgreSQL binds JOIN tighter than a comma, so with
// "a, b LEFT JOIN c" the ON could not see a; CROSS JOIN avoids that, while SQLite keeps the comma.
// SQLite also needs the alias CLIENTE, because its flattened table name no longer ends in a name
// the columns can use.
INSTANTIATE_TEST_SUITE_P(
    OuterJoins, PrintTable,
    ::testing::Values(
        PrintCase{"SELECT a.x, b.y FROM ta a, tb b WHERE a.id = b.id(+)",
                  "SELECT a.x, b.y FROM ta a LEFT JOIN tb b ON a.id = b.id",
                  "SELECT a.x, b.y FROM ta a LEFT JOIN tb b ON a.id = b.id"},
        // The optional table listed first still follows the preserved one.
        PrintCase{"SELECT 1 FROM tb b, ta a WHERE b.id (+) = a.id", "SELECT 1 FROM ta a LEFT JOIN tb b ON b.id = a.id",
                  "SELECT 1 FROM ta a LEFT JOIN tb b ON b.id = a.id"},
        // A chain listed backwards: each optional table after the one it names.
        PrintCase{"SELECT 1 FROM d, c, a, b WHERE a.id(+) = b.id AND c.id(+) = a.id AND d.id(+) = c.id",
                  "SELECT 1 FROM b LEFT JOIN a ON a.id = b.id LEFT JOIN c ON c.id = a.id LEFT JOIN d ON d.id = c.id",
                  "SELECT 1 FROM b LEFT JOIN a ON a.id = b.id LEFT JOIN c ON c.id = a.id LEFT JOIN d ON d.id = c.id"},
        // Without the mark a condition on the optional table filters in WHERE.
        PrintCase{"SELECT 1 FROM a, b WHERE b.id(+) = a.id AND b.flag = 1",
                  "SELECT 1 FROM a LEFT JOIN b ON b.id = a.id WHERE b.flag = 1",
                  "SELECT 1 FROM a LEFT JOIN b ON b.id = a.id WHERE b.flag = 1"},
        PrintCase{"SELECT 1 FROM a, b WHERE b.id(+) = a.id AND b.kind(+) = 'X'",
                  "SELECT 1 FROM a LEFT JOIN b ON b.id = a.id AND b.kind = 'X'",
                  "SELECT 1 FROM a LEFT JOIN b ON b.id = a.id AND b.kind = 'X'"},
        PrintCase{"SELECT 1 FROM a, b, c WHERE c.id(+) = a.id AND a.x = b.x",
                  "SELECT 1 FROM a, b LEFT JOIN c ON c.id = a.id WHERE a.x = b.x",
                  "SELECT 1 FROM a CROSS JOIN b LEFT JOIN c ON c.id = a.id WHERE a.x = b.x"},
        PrintCase{"SELECT N.X FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIN.CLIENTE WHERE CLIENTE.CODIGO_CLIENTE(+) = "
                  "N.CODIGO_CLIENTE",
                  "SELECT N.X FROM tavro_mat__nota_saida N LEFT JOIN tavro_fin__cliente CLIENTE ON "
                  "CLIENTE.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
                  "SELECT N.X FROM tavro_mat.nota_saida N LEFT JOIN tavro_fin.cliente ON CLIENTE.CODIGO_CLIENTE = "
                  "N.CODIGO_CLIENTE"},
        // Marks inside a subquery belong to the subquery's own FROM.
        PrintCase{"SELECT 1 FROM a WHERE EXISTS (SELECT 1 FROM b, c WHERE c.id(+) = b.id AND b.a = a.id)",
                  "SELECT 1 FROM a WHERE EXISTS (SELECT 1 FROM b LEFT JOIN c ON c.id = b.id WHERE b.a = a.id)",
                  "SELECT 1 FROM a WHERE EXISTS (SELECT 1 FROM b LEFT JOIN c ON c.id = b.id WHERE b.a = a.id)"}));

// DECODE treats two nulls as equal, which = does not. A literal NULL or '' therefore becomes IS
// NULL, and a comparison with another column uses the null-safe operator of the target: IS on
// SQLite, IS NOT DISTINCT FROM on PostgreSQL. A literal such as 'A' can never be null, so plain =
// is enough there. With no default argument no ELSE is printed, and an unmatched value gives null
// as in Oracle.
INSTANTIATE_TEST_SUITE_P(
    Decode, PrintTable,
    ::testing::Values(PrintCase{"SELECT DECODE(x, NULL, 'n', 'v') FROM t",
                                "SELECT CASE WHEN x IS NULL THEN 'n' ELSE 'v' END FROM t",
                                "SELECT CASE WHEN x IS NULL THEN 'n' ELSE 'v' END FROM t"},
                      PrintCase{"SELECT DECODE(x, 'A', 1, 'B', 2) FROM t",
                                "SELECT CASE WHEN x = 'A' THEN 1 WHEN x = 'B' THEN 2 END FROM t",
                                "SELECT CASE WHEN x = 'A' THEN 1 WHEN x = 'B' THEN 2 END FROM t"},
                      PrintCase{"SELECT DECODE(x, y, 1, 0) FROM t", "SELECT CASE WHEN x IS y THEN 1 ELSE 0 END FROM t",
                                "SELECT CASE WHEN x IS NOT DISTINCT FROM y THEN 1 ELSE 0 END FROM t"},
                      PrintCase{"SELECT DECODE(x, '', 'e', 'f') FROM t",
                                "SELECT CASE WHEN x IS NULL THEN 'e' ELSE 'f' END FROM t",
                                "SELECT CASE WHEN x IS NULL THEN 'e' ELSE 'f' END FROM t"}));

// Oracle reads '' as null, yet || skips null operands. On PostgreSQL concat() does the skipping
// and the NULLIF around it turns an empty result back into null: with a, b and c all null, concat
// gives '' and the column is null. A run of || becomes one call with all its operands, but SUBSTR
// interrupts the run, so a || b stays a call of its own inside it. Text literals are passed as
// they are; other operands go through tavro_text on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(
    EmptyStringsAndConcatenation, PrintTable,
    ::testing::Values(
        PrintCase{"SELECT NVL('', 'x') FROM DUAL", "SELECT coalesce(NULL, 'x')", "SELECT COALESCE(NULL, 'x')"},
        PrintCase{"SELECT CASE WHEN a = 1 THEN b ELSE '' END c FROM t",
                  "SELECT CASE WHEN a = 1 THEN b ELSE NULL END AS c FROM t",
                  "SELECT CASE WHEN a = 1 THEN b ELSE NULL END AS c FROM t"},
        PrintCase{
            "SELECT a || b || c FROM t", "SELECT ora_concat(a, b, c) FROM t",
            "SELECT NULLIF(concat(pg_temp.tavro_text(a), pg_temp.tavro_text(b), pg_temp.tavro_text(c)), '') FROM t"},
        PrintCase{"SELECT SUBSTR(a || b, 1, 2) || c FROM t",
                  "SELECT ora_concat(ora_substr(ora_concat(a, b), 1, 2), c) FROM t",
                  "SELECT NULLIF(concat(NULLIF(substr(CAST(NULLIF(concat(pg_temp.tavro_text(a), "
                  "pg_temp.tavro_text(b)), '') AS "
                  "text), 1, 2), ''), pg_temp.tavro_text(c)), '') FROM t"},
        PrintCase{
            "SELECT 'Desconto de ' || MAX(g.ALIQUOTA) || '% (Art. 84)' FROM g",
            "SELECT ora_concat('Desconto de ', max(g.ALIQUOTA), '% (Art. 84)') FROM g",
            "SELECT NULLIF(concat('Desconto de ', pg_temp.tavro_text(max(g.ALIQUOTA)), '% (Art. 84)'), '') FROM g"}));

// SQLite gets the whole dotted name joined by double underscores. PostgreSQL keeps the first part
// as the schema and joins only the rest, so TAVRO.PKG_TAVRO.GET_EMPRESA becomes
// tavro.pkg_tavro__get_empresa. A function written without parentheses gains them, and a column
// qualified by schema and table is cut down to the table name. Quotes are dropped from "A", which
// reads the same without them, and kept on "Razão Social", whose space needs them. DUAL
// disappears, as both targets accept a SELECT without FROM.
INSTANTIATE_TEST_SUITE_P(
    Names, PrintTable,
    ::testing::Values(
        PrintCase{"SELECT 1 FROM DUAL WHERE 1 = TAVRO.PKG_TAVRO.GET_EMPRESA",
                  "SELECT 1 WHERE 1 = tavro__pkg_tavro__get_empresa()",
                  "SELECT 1 WHERE 1 = tavro.pkg_tavro__get_empresa()"},
        PrintCase{"SELECT TAVRO_VEN.CODIGO_NATUREZA(N.S) FROM TAVRO_MAT.NOTA_SAIDA N",
                  "SELECT tavro_ven__codigo_natureza(N.S) FROM tavro_mat__nota_saida N",
                  "SELECT tavro_ven.codigo_natureza(N.S) FROM tavro_mat.nota_saida N"},
        PrintCase{"SELECT TAVRO_MAT.NOTA_SAIDA.SITUACAO FROM TAVRO_MAT.NOTA_SAIDA",
                  "SELECT NOTA_SAIDA.SITUACAO FROM tavro_mat__nota_saida NOTA_SAIDA",
                  "SELECT NOTA_SAIDA.SITUACAO FROM tavro_mat.nota_saida"},
        PrintCase{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT datetime('now', 'localtime') AS \"Data\"",
                  "SELECT LOCALTIMESTAMP(0) AS \"Data\""},
        // Unaliased, the column keeps the name Oracle gives it.
        PrintCase{
            "SELECT SYSDATE, TAVRO.PKG_TAVRO.GET_EMPRESA FROM DUAL",
            "SELECT datetime('now', 'localtime') AS SYSDATE, tavro__pkg_tavro__get_empresa() AS "
            "\"TAVRO.PKG_TAVRO.GET_EMPRESA\"",
            "SELECT LOCALTIMESTAMP(0) AS SYSDATE, tavro.pkg_tavro__get_empresa() AS \"TAVRO.PKG_TAVRO.GET_EMPRESA\""},
        PrintCase{"SELECT 1 FROM t WHERE d >= DATE '2024-12-31'",
                  "SELECT 1 FROM t WHERE d >= ora_to_date('2024-12-31', 'YYYY-MM-DD')",
                  "SELECT 1 FROM t WHERE d >= pg_temp.tavro_to_date('2024-12-31', 'YYYY-MM-DD')"},
        PrintCase{"SELECT X.\"A\", \"Razão Social\" FROM T X", "SELECT X.A, \"Razão Social\" FROM T X",
                  "SELECT X.A, \"Razão Social\" FROM T X"},
        PrintCase{"SELECT ROWID, t.a FROM t", "SELECT rowid AS ROWID, t.a FROM t",
                  "SELECT CAST(ctid AS text) AS ROWID, t.a FROM t"}));

// Oracle and PostgreSQL sort nulls last when ascending and first when descending. SQLite treats
// null as the smallest value, so it needs the placement spelled out, unless the statement already
// gives it. A bare name that matches a select-list column or alias is replaced by its position.
// With t.* in front the position of x cannot be known from the text, so the name stays.
INSTANTIATE_TEST_SUITE_P(OrderBy, PrintTable,
                         ::testing::Values(
                             // Oracle takes the select-list column first; SQLite would call it ambiguous.
                             PrintCase{"SELECT t.data_emissao, n.x FROM a t, b n ORDER BY data_emissao",
                                       "SELECT t.data_emissao, n.x FROM a t, b n ORDER BY 1 NULLS LAST",
                                       "SELECT t.data_emissao, n.x FROM a t CROSS JOIN b n ORDER BY 1"},
                             PrintCase{"SELECT a.x total FROM a ORDER BY total DESC",
                                       "SELECT a.x AS total FROM a ORDER BY 1 DESC NULLS FIRST",
                                       "SELECT a.x AS total FROM a ORDER BY 1 DESC"},
                             PrintCase{"SELECT a.x FROM a ORDER BY a.x NULLS FIRST",
                                       "SELECT a.x FROM a ORDER BY a.x NULLS FIRST",
                                       "SELECT a.x FROM a ORDER BY a.x NULLS FIRST"},
                             PrintCase{"SELECT t.*, x FROM t ORDER BY x", "SELECT t.*, x FROM t ORDER BY x NULLS LAST",
                                       "SELECT t.*, x FROM t ORDER BY x"}));

// Oracle counts SUBSTR position 0 as 1. A literal 0 can be corrected in the PostgreSQL text, while
// a computed position is left to the helper. The REAL cast keeps SQLite from dividing integers:
// with a = 7, 7 / 3 would give 2 instead of 2.33. LENGTH of an empty text is null in Oracle, hence
// the NULLIF. The outer timestamp(0) cast brings a date plus a fraction of a day back to whole
// seconds. In a - (b - c) the parentheses must survive, since dropping them changes the result.
INSTANTIATE_TEST_SUITE_P(
    Functions, PrintTable,
    ::testing::Values(
        PrintCase{"SELECT SUBSTR(a, 0, 2) FROM t", "SELECT ora_substr(a, 0, 2) FROM t",
                  "SELECT NULLIF(substr(CAST(a AS text), 1, 2), '') FROM t"},
        // A computed position is printed once: the helper takes it as an argument.
        PrintCase{"SELECT SUBSTR(a, b * 2, 3) FROM t", "SELECT ora_substr(a, b * 2, 3) FROM t",
                  "SELECT pg_temp.tavro_substr(CAST(a AS text), CAST(b * 2 AS numeric), 3) FROM t"},
        PrintCase{"SELECT ROUND(a / 3, 2) FROM t", "SELECT ora_round(CAST(a AS REAL) / 3, 2) FROM t",
                  "SELECT round(CAST(a AS numeric) / 3, 2) FROM t"},
        PrintCase{"SELECT TO_CHAR(n) FROM t", "SELECT ora_to_char(n) FROM t",
                  "SELECT pg_temp.tavro_text(CAST(n AS numeric)) FROM t"},
        PrintCase{"SELECT TRUNC(SYSDATE) FROM DUAL", "SELECT ora_trunc(datetime('now', 'localtime'))",
                  "SELECT CAST(date_trunc('day', LOCALTIMESTAMP(0)) AS timestamp(0))"},
        PrintCase{"SELECT SYSDATE + 1 FROM DUAL", "SELECT ora_add_days(datetime('now', 'localtime'), 1)",
                  "SELECT CAST(LOCALTIMESTAMP(0) + CAST(1 AS numeric) * INTERVAL '1 day' AS timestamp(0))"},
        PrintCase{"SELECT LENGTH(a) FROM t", "SELECT ora_length(a) FROM t",
                  "SELECT length(NULLIF(CAST(a AS text), '')) FROM t"},
        PrintCase{"SELECT CASE a WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE '' END FROM t",
                  "SELECT CASE a WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE NULL END FROM t",
                  "SELECT CASE a WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE NULL END FROM t"},
        PrintCase{"SELECT COUNT(*), COUNT(DISTINCT a) FROM t", "SELECT count(*), count(DISTINCT a) FROM t",
                  "SELECT count(*), count(DISTINCT a) FROM t"},
        // Columns may hold dates on SQLite, so their sums are decided at run time.
        PrintCase{"SELECT (a + b) * c, a - (b - c), -a FROM t",
                  "SELECT ora_add(a, b) * c, ora_subtract(a, ora_subtract(b, c)), -a FROM t",
                  "SELECT (a + b) * c, a - (b - c), -a FROM t"},
        PrintCase{"SELECT (1 + 2) * 3, LENGTH(a) - 2 FROM t", "SELECT (1 + 2) * 3, ora_length(a) - 2 FROM t",
                  "SELECT (1 + 2) * 3, length(NULLIF(CAST(a AS text), '')) - 2 FROM t"},
        PrintCase{"SELECT 1 FROM t WHERE (a = 1 OR b = 2) AND NOT c LIKE 'x%' AND d NOT IN (1, 2)",
                  "SELECT 1 FROM t WHERE (a = 1 OR b = 2) AND NOT c LIKE 'x%' AND d NOT IN (1, 2)",
                  "SELECT 1 FROM t WHERE (a = 1 OR b = 2) AND NOT CAST(c AS text) LIKE 'x%' AND d NOT IN (1, 2)"},
        PrintCase{"SELECT 1 FROM t WHERE \"Código\" LIKE :w ESCAPE '\\'",
                  "SELECT 1 FROM t WHERE \"Código\" LIKE ?1 ESCAPE '\\'",
                  "SELECT 1 FROM t WHERE CAST(\"Código\" AS text) LIKE $1 ESCAPE '\\'"}));

// On PostgreSQL a subquery in FROM gets an alias, numbered from the outside in, and a bare NULL
// takes the type of the matching column in the other branch. In the long chain INTERSECT would
// grab its left neighbour there, so t UNION u is wrapped before INTERSECT v, and everything up to
// w before INTERSECT x; y follows another INTERSECT and needs nothing. SQLite groups from the left
// but takes no parenthesised branch, so a block that must stay together becomes SELECT * FROM
// (...). Parameter names ignore case: :P and :p share number 1.
INSTANTIATE_TEST_SUITE_P(
    Queries, PrintTable,
    ::testing::Values(
        PrintCase{"SELECT * FROM (SELECT a FROM t ORDER BY a)", "SELECT * FROM (SELECT a FROM t ORDER BY 1 NULLS LAST)",
                  "SELECT * FROM (SELECT a FROM t ORDER BY 1) AS inline_view_1"},
        PrintCase{"SELECT 0 q, NULL c FROM t UNION ALL SELECT NULL, 5 FROM u",
                  "SELECT 0 AS q, NULL AS c FROM t UNION ALL SELECT NULL, 5 FROM u",
                  "SELECT 0 AS q, CAST(NULL AS numeric) AS c FROM t UNION ALL SELECT CAST(NULL AS numeric), 5 FROM u"},
        PrintCase{"SELECT a FROM t MINUS SELECT a FROM u", "SELECT a FROM t EXCEPT SELECT a FROM u",
                  "SELECT a FROM t EXCEPT SELECT a FROM u"},
        // Oracle groups set operators from the left; PostgreSQL's INTERSECT
        // would go first.
        PrintCase{"SELECT a FROM t UNION SELECT a FROM u INTERSECT SELECT a FROM v MINUS SELECT a FROM w INTERSECT "
                  "SELECT a FROM x INTERSECT SELECT a FROM y",
                  "SELECT a FROM t UNION SELECT a FROM u INTERSECT SELECT a FROM v EXCEPT SELECT a FROM w INTERSECT "
                  "SELECT a FROM x INTERSECT SELECT a FROM y",
                  "((SELECT a FROM t UNION SELECT a FROM u) INTERSECT SELECT a FROM v EXCEPT SELECT a FROM w) "
                  "INTERSECT SELECT a FROM x INTERSECT SELECT a FROM y"},
        PrintCase{"SELECT a FROM t INTERSECT SELECT a FROM u UNION SELECT a FROM v",
                  "SELECT a FROM t INTERSECT SELECT a FROM u UNION SELECT a FROM v",
                  "SELECT a FROM t INTERSECT SELECT a FROM u UNION SELECT a FROM v"},
        // Parentheses around query blocks: kept where they group.
        PrintCase{"((SELECT a FROM t) UNION (SELECT b FROM u)) MINUS (SELECT c FROM v) ORDER BY 1",
                  "SELECT a FROM t UNION SELECT b FROM u EXCEPT SELECT c FROM v ORDER BY 1 NULLS LAST",
                  "SELECT a FROM t UNION SELECT b FROM u EXCEPT SELECT c FROM v ORDER BY 1"},
        PrintCase{"SELECT a FROM t MINUS (SELECT a FROM u UNION SELECT a FROM v)",
                  "SELECT a FROM t EXCEPT SELECT * FROM (SELECT a FROM u UNION SELECT a FROM v)",
                  "SELECT a FROM t EXCEPT SELECT * FROM (SELECT a FROM u UNION SELECT a FROM v) AS inline_view_1"},
        PrintCase{"SELECT ((SELECT a FROM t) INTERSECT (SELECT b FROM u)) x FROM DUAL WHERE EXISTS ((SELECT 1 FROM t))",
                  "SELECT (SELECT a FROM t INTERSECT SELECT b FROM u) AS x WHERE EXISTS (SELECT 1 FROM t)",
                  "SELECT (SELECT a FROM t INTERSECT SELECT b FROM u) AS x WHERE EXISTS (SELECT 1 FROM t)"},
        PrintCase{"SELECT * FROM ((SELECT a FROM t ORDER BY a) UNION ALL (SELECT b FROM u))",
                  "SELECT * FROM (SELECT * FROM (SELECT a FROM t ORDER BY 1 NULLS LAST) UNION ALL SELECT b FROM u)",
                  "SELECT * FROM (SELECT * FROM (SELECT a FROM t ORDER BY 1) AS inline_view_2 UNION ALL SELECT b FROM "
                  "u) AS inline_view_1"},
        PrintCase{"SELECT x FROM t WHERE x = :P AND y = :q AND z = :p",
                  "SELECT x FROM t WHERE x = ?1 AND y = ?2 AND z = ?1",
                  "SELECT x FROM t WHERE x = $1 AND y = $2 AND z = $1"}));

// Role changes and procedure calls become a SELECT of a function, because neither has a direct
// counterpart on both targets. On SQLite the target of UPDATE and DELETE is given its bare Oracle
// name as alias, otherwise X.A would not resolve against tavro_fis__x. The update of DUAL has no
// table to touch and turns into a query that returns no row. Parentheses around the source of an
// INSERT, or around its last branch, are dropped where they group nothing.
INSTANTIATE_TEST_SUITE_P(
    Statements, PrintTable,
    ::testing::Values(
        PrintCase{"DELETE TAVRO_FIS.X WHERE X.A = 1", "DELETE FROM tavro_fis__x AS X WHERE X.A = 1",
                  "DELETE FROM tavro_fis.x WHERE X.A = 1"},
        PrintCase{"INSERT INTO TAVRO.T (A, B) VALUES (:a, '')", "INSERT INTO tavro__t (A, B) VALUES (?1, NULL)",
                  "INSERT INTO tavro.t (A, B) VALUES ($1, NULL)"},
        PrintCase{"UPDATE TAVRO.T SET A = :a WHERE T.B = 1", "UPDATE tavro__t AS T SET A = ?1 WHERE T.B = 1",
                  "UPDATE tavro.t SET A = $1 WHERE T.B = 1"},
        PrintCase{"SET ROLE TAVRO_USER IDENTIFIED BY :pw", "SELECT tavro__set_role('TAVRO_USER', ?1)",
                  "SELECT tavro.set_role('TAVRO_USER', CAST($1 AS text))"},
        PrintCase{"BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;", "SELECT tavro__pkg_tavro__set_empresa(?1)",
                  "SELECT tavro.pkg_tavro__set_empresa($1)"},
        PrintCase{"UPDATE DUAL SET DUMMY = DUMMY", "SELECT 1 WHERE 1 = 0", "SELECT 1 WHERE 1 = 0"},
        PrintCase{"INSERT INTO TAVRO.T (SELECT a FROM u MINUS (SELECT a FROM v))",
                  "INSERT INTO tavro__t SELECT a FROM u EXCEPT SELECT a FROM v",
                  "INSERT INTO tavro.t SELECT a FROM u EXCEPT SELECT a FROM v"},
        PrintCase{"INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) SELECT N.SEQ, 1 FROM TAVRO_MAT.NOTA_SAIDA N",
                  "INSERT INTO tavro__clausula_in (NUMERO, CHAVE) SELECT N.SEQ, 1 FROM tavro_mat__nota_saida N",
                  "INSERT INTO tavro.clausula_in (NUMERO, CHAVE) SELECT N.SEQ, 1 FROM tavro_mat.nota_saida N"}));

// Printed with the target's catalog: w has a date D, a number N, a text S and
// a column X of a type the catalog cannot give.
class TypedPrintTable : public ::testing::TestWithParam<PrintCase> {
protected:
    // Takes the statement from the running case, so it can only be called from a TEST_P of this
    // fixture.
    static std::string text(Dialect target)
    {
        auto catalog = std::make_shared<Catalog>();
        // The table key is in lower case and the column names in upper case, while the cases write
        // w.n and still expect it to be known as a number.
        catalog->tables["w"] = {
            {"D", ValueType::Date}, {"N", ValueType::Number}, {"S", ValueType::Text}, {"X", ValueType::Unknown}};
        catalog->version = "typed-print";
        auto t = translateWithRoutines(GetParam().oracle, target, TranslationInputs{catalog, {}});
        // The marker matches no expected text, so a statement that splits or prints nothing fails
        // with a readable message instead of being judged by its first part.
        return t->statements.size() == 1 ? t->statements[0] : std::string("<several statements>");
    }
};

TEST_P(TypedPrintTable, SQLite)
{
    EXPECT_EQ(text(Dialect::SQLite), GetParam().sqlite);
}
TEST_P(TypedPrintTable, PostgreSQL)
{
    EXPECT_EQ(text(Dialect::PostgreSQL), GetParam().postgres);
}

// Converting after MINUS matters because texts and numbers differ in what they call equal. Take
// '01' in w.s: as text it survives MINUS '1' and is then converted to 1, but converted first it
// would equal 1 and be removed. That is why the set query is wrapped as in_values and its column
// named in_value, so the outer SELECT can refer to it. In a UNION the conversion goes into each
// branch, and a branch that is already a number is left alone. A subquery standing next to 2 in
// the parentheses is an item of a list, not the query being searched.
INSTANTIATE_TEST_SUITE_P(
    InQuery, TypedPrintTable,
    ::testing::Values(
        // Text facing a number is converted, as in an IN list: the subquery's
        // column in every branch, or the value facing the subquery.
        PrintCase{"SELECT w.n FROM w WHERE w.n IN (SELECT w.s FROM w)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT ora_to_number(w.s) FROM w)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT CAST(w.s AS numeric) FROM w)"},
        PrintCase{"SELECT w.n FROM w WHERE w.n NOT IN (SELECT NULL FROM w UNION SELECT DISTINCT w.s s FROM w)",
                  "SELECT w.n FROM w WHERE w.n NOT IN (SELECT NULL FROM w UNION SELECT DISTINCT ora_to_number(w.s) "
                  "AS s FROM w)",
                  "SELECT w.n FROM w WHERE w.n NOT IN (SELECT CAST(NULL AS numeric) FROM w UNION SELECT DISTINCT "
                  "CAST(w.s AS numeric) AS s FROM w)"},
        // MINUS and INTERSECT compare the texts, so the whole query is converted.
        PrintCase{"SELECT w.n FROM w WHERE w.n IN (SELECT w.s FROM w MINUS SELECT '1' FROM DUAL)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT ora_to_number(in_values.in_value) FROM (SELECT w.s AS "
                  "in_value FROM w EXCEPT SELECT '1') AS in_values)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT CAST(in_values.in_value AS numeric) FROM (SELECT w.s AS "
                  "in_value FROM w EXCEPT SELECT '1') AS in_values)"},
        PrintCase{"SELECT w.n FROM w WHERE w.s IN (SELECT MAX(w.n) FROM w)",
                  "SELECT w.n FROM w WHERE ora_to_number(w.s) IN (SELECT max(w.n) FROM w)",
                  "SELECT w.n FROM w WHERE CAST(w.s AS numeric) IN (SELECT max(w.n) FROM w)"},
        // A type the catalog cannot give, facing a number, is converted too.
        PrintCase{"SELECT w.n FROM w WHERE w.x IN (SELECT w.n FROM w) AND w.n IN (SELECT w.x FROM w)",
                  "SELECT w.n FROM w WHERE ora_to_number(w.x) IN (SELECT w.n FROM w) AND w.n IN (SELECT "
                  "ora_to_number(w.x) FROM w)",
                  "SELECT w.n FROM w WHERE CAST(w.x AS numeric) IN (SELECT w.n FROM w) AND w.n IN (SELECT "
                  "CAST(w.x AS numeric) FROM w)"},
        // A parenthesised block is a branch like any other, or converted
        // through its own branches where set operators group it.
        PrintCase{"SELECT w.n FROM w WHERE w.n IN ((SELECT w.s FROM w) UNION (SELECT '7' FROM DUAL))",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT ora_to_number(w.s) FROM w UNION SELECT ora_to_number('7'))",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT CAST(w.s AS numeric) FROM w UNION SELECT CAST('7' AS "
                  "numeric))"},
        PrintCase{"SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w UNION (SELECT w.s FROM w MINUS SELECT '1' FROM "
                  "DUAL))",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w UNION SELECT * FROM (SELECT "
                  "ora_to_number(in_values.in_value) FROM (SELECT w.s AS in_value FROM w EXCEPT SELECT '1') AS "
                  "in_values))",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w UNION SELECT * FROM (SELECT "
                  "CAST(in_values.in_value AS numeric) FROM (SELECT w.s AS in_value FROM w EXCEPT SELECT '1') AS "
                  "in_values) AS inline_view_1)"},
        PrintCase{"SELECT w.n FROM w WHERE w.s IN ((SELECT w.n FROM w) MINUS (SELECT 2 FROM DUAL)) AND w.n IN "
                  "((SELECT w.n FROM w), 2)",
                  "SELECT w.n FROM w WHERE ora_to_number(w.s) IN (SELECT w.n FROM w EXCEPT SELECT 2) AND w.n IN "
                  "((SELECT w.n FROM w), 2)",
                  "SELECT w.n FROM w WHERE CAST(w.s AS numeric) IN (SELECT w.n FROM w EXCEPT SELECT 2) AND w.n IN "
                  "((SELECT w.n FROM w), 2)"},
        // Numbers, texts and dates facing their own kind are left alone.
        PrintCase{"SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w) AND w.s IN (SELECT w.s FROM w) AND w.d "
                  "IN (SELECT w.d FROM w)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w) AND w.s IN (SELECT w.s FROM w) AND w.d IN "
                  "(SELECT w.d FROM w)",
                  "SELECT w.n FROM w WHERE w.n IN (SELECT w.n FROM w) AND w.s IN (SELECT w.s FROM w) AND w.d IN "
                  "(SELECT w.d FROM w)"}));

// The block has a call, an empty NULL step and a DELETE, and gives two statements: the NULL step
// leaves no trace. The uneven spacing and the END directly after a semicolon are part of what is
// tested.
TEST(Blocks, EachCallAndDmlIsItsOwnStatement)
{
    auto t = translateWithRoutines("BEGIN  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  NULL; "
                                   "DELETE TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                                   Dialect::SQLite);
    // Fatal on purpose, as the lines below index both elements.
    ASSERT_EQ(t->statements.size(), 2u);
    EXPECT_EQ(t->statements[0], "SELECT tavro_fis__pkg_inconsistencia_contabil__zera_inconsistencia()");
    EXPECT_EQ(t->statements[1],
              "DELETE FROM tavro_fis__inconsistencia_contabilizacao AS INCONSISTENCIA_CONTABILIZACAO");
    // The call is printed as a SELECT, yet the block still counts as one that returns no rows.
    EXPECT_FALSE(t->returnsRows);
}

// Eight threads ask for the same text 50 times each, and all must end up with the very same
// object, not merely equal text.
TEST(Cache, ThreadsShareOneTranslation)
{
    const std::string sql = "SELECT a FROM cache_threads WHERE b = :b";
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // to its own element.
    std::vector<std::shared_ptr<const Translation>> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run; the rest is
    // captured by reference and outlives the threads through the join below.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Each round overwrites the last, so only the final pointer of a thread is compared.
            for (int k = 0; k < 50; ++k)
                seen[i] = translateWithRoutines(sql, Dialect::PostgreSQL);
        });
    // Joining comes before the reads below, which would otherwise race with the writes, and before
    // the vector is destroyed, since destroying a joinable thread ends the program.
    for (auto& t : threads)
        t.join();
    // Comparing shared pointers compares addresses, so an equal but separate translation would
    // fail.
    for (const auto& s : seen)
        EXPECT_EQ(s, seen[0]);
    // Shows that the shared object also holds the right text.
    EXPECT_EQ(seen[0]->statements, std::vector<std::string>{"SELECT a FROM cache_threads WHERE b = $1"});
}

TEST(Cache, SameTextAndTargetGiveTheSameTranslation)
{
    const std::string sql = "SELECT a FROM cache_probe WHERE b = :b";
    auto first = translateWithRoutines(sql, Dialect::SQLite);
    // The variable first keeps its translation alive, so a newly built one could not land on the
    // same address and pass by chance.
    EXPECT_EQ(first, translateWithRoutines(sql, Dialect::SQLite));
    // The target takes part in the lookup: the same text for PostgreSQL must be a different
    // object.
    EXPECT_NE(first, translateWithRoutines(sql, Dialect::PostgreSQL));
    EXPECT_TRUE(first->returnsRows);
}

}  // namespace
}  // namespace tavro::db::sql
