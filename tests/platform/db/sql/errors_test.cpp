/*
 * Feeds Oracle text to the translator and checks what it refuses, how the refusal reads and what
 * it keeps out of sight. Most tests are tables of statements run for both SQLite and PostgreSQL,
 * matching a fragment of the error message, so rewording a message means changing the tables.
 * Constructs are refused by their form alone, by operand types taken from a hand-made catalog, or
 * by the routines passed in as inputs. The SET ROLE tests follow a password instead: it may appear
 * neither in an error nor in the translated statement, only among the bound values.
 */
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/routines.h"
#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

// One statement that must be refused on every target. `named` is a fragment searched for in the
// message, so it can be as short as "(+)" or long enough to fix the offset as well.
struct ErrorCase {
    const char* oracle;
    const char* named;  // what the message must name
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ErrorCase.
// Without it a failing case would be shown as the raw bytes of two pointers instead of its
// statement.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.oracle;
}

// Adds no state; it only gives the table below a suite of its own, with ErrorCase as the
// parameter.
class Untranslatable : public ::testing::TestWithParam<ErrorCase> {};

// A refusal has to be useful to whoever wrote the statement, so besides the category the message
// must name the construct and say where it stands. Each statement is tried for both dialects,
// since a construct accepted for only one would make the same text work on one engine and fail on
// the other.
TEST_P(Untranslatable, RaisesSyntaxErrorNamingTheConstruct)
{
    for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        try {
            // The result is dropped because reaching the next line is already the failure. An
            // exception of a type other than DatabaseError is not caught here and fails the test
            // through gtest.
            translateWithRoutines(GetParam().oracle, d);
            ADD_FAILURE() << "translated: " << GetParam().oracle;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::Syntax);
            EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
            // Asked of every case, including those whose fragment gives no number; the fragments
            // that do give one also fix its value.
            EXPECT_NE(std::string(e.what()).find(" offset "), std::string::npos) << e.what();
        }
    }
}

// Offsets count characters from zero: in SELECT TRUNC(a, 'WW') the function stands at 7 and the
// format, which is what cannot be translated, at 16. Undeclared identifiers are reported in upper
// case, so `a` in the text is A in the message. No name generator is given, so gtest numbers the
// cases, and one inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Untranslatable,
    ::testing::Values(
        ErrorCase{"SELECT a FROM t, u START WITH a = 1 CONNECT BY PRIOR a = b", "CONNECT BY over a join"},
        ErrorCase{"SELECT t.* FROM t CONNECT BY PRIOR a = b", "* in a CONNECT BY query"},
        ErrorCase{"SELECT a FROM t START WITH a = 1", "expected CONNECT BY"},
        ErrorCase{"SELECT PRIOR a FROM t CONNECT BY PRIOR a = b", "PRIOR"},
        ErrorCase{"SELECT a FROM t MODEL DIMENSION BY (a) MEASURES (b) RULES ()", "MODEL"},
        ErrorCase{"SELECT a FROM t WHERE ROWNUM > 1", "ROWNUM in a condition other than"},
        ErrorCase{"SELECT ROW_NUMBER() FROM t", "ROW_NUMBER without OVER"},
        ErrorCase{"SELECT a FROM t FOR UPDATE", "FOR UPDATE"},
        ErrorCase{"SELECT a FROM t, u WHERE t.id(+) = u.id(+)", "(+)"},
        ErrorCase{"SELECT a FROM t, u WHERE t.id(+) = u.id OR t.x = 1", "(+)"},
        ErrorCase{"SELECT a FROM t WHERE x.id(+) = t.id", "(+)"},
        ErrorCase{"SELECT a FROM t, u WHERE id(+) = u.id", "(+)"}, ErrorCase{"SELECT t.a(+) FROM t", "(+)"},
        ErrorCase{"SELECT a FROM t, u, v WHERE t.id(+) = u.id AND u.id(+) = t.id AND v.x = 1", "cycle"},
        ErrorCase{"SELECT SOUNDEX(a) FROM t", "SOUNDEX at offset 7"},
        ErrorCase{"SELECT TRUNC(a, 'WW') FROM t", "TRUNC with date format 'WW' at offset 16"},
        ErrorCase{"SELECT LPAD(a) FROM t", "LPAD with 1 arguments"},
        ErrorCase{"SELECT EXTRACT(HOUR FROM a) FROM t", "EXTRACT(HOUR)"},
        ErrorCase{"SELECT UPPER(DISTINCT a) FROM t", "DISTINCT in UPPER"}, ErrorCase{"SELECT MAX(*) FROM t", "MAX(*)"},
        ErrorCase{"SELECT a FROM t WHERE", "end of text"}, ErrorCase{"SELECT a FROM t garbage more", "'more'"},
        ErrorCase{"BEGIN IF a THEN NULL; END IF; END;", "identifier A must be declared"},
        ErrorCase{"BEGIN COMMIT; END;", "COMMIT"}, ErrorCase{"BEGIN TAVRO.PKG.PROC(1) END;", "expected ';'"},
        ErrorCase{"BEGIN x := 1; END;", "identifier X must be declared"},
        ErrorCase{"DECLARE v NUMBER; BEGIN WHILE v < 1 LOOP NULL; END LOOP; END;", "WHILE"},
        ErrorCase{"BEGIN SELECT a INTO b FROM t; END;", "identifier B must be declared"},
        ErrorCase{"DECLARE v NUMBER; BEGIN v := v + w; END;", "identifier W must be declared (PLS-00201) at offset 33"},
        ErrorCase{"BEGIN SELECT a FROM t; END;", "SELECT without INTO"},
        ErrorCase{"WITH q (c) AS (SELECT 1 FROM DUAL) SELECT * FROM q", "WITH column list"},
        ErrorCase{"SELECT a FROM t, v RIGHT JOIN u ON v.a = u.a", "RIGHT JOIN after a comma join"},
        ErrorCase{"SELECT a FROM t NATURAL JOIN u", "NATURAL JOIN at offset 16"},
        ErrorCase{"SELECT MAX(a) KEEP (DENSE_RANK FIRST ORDER BY b) FROM t",
                  "KEEP (DENSE_RANK FIRST|LAST) at offset 14"},
        ErrorCase{"SELECT UPPER(a, b) FROM t", "UPPER with 2 arguments at offset 7"},
        ErrorCase{"SELECT TO_DATE(a) FROM t", "TO_DATE without a format at offset 7"},
        ErrorCase{"SELECT a FROM t WHERE b = NO_SUCH_FUNCTION(1)", "NO_SUCH_FUNCTION at offset 26"},
        ErrorCase{"SELECT TRIM(LEADING '0' '1') FROM t", "expected FROM"},
        ErrorCase{"SELECT $1 X FROM DUAL", "name starting with '$'"},
        // Named by the words that start them rather than by the token the parse stopped at.
        ErrorCase{"SELECT a FROM t AS OF TIMESTAMP SYSDATE - 1", "AS OF (flashback query) at offset 16"},
        ErrorCase{"SELECT a FROM t AS OF SCN 1234", "AS OF (flashback query)"},
        ErrorCase{"SELECT SYSDATE + INTERVAL '1' DAY FROM DUAL", "INTERVAL literal at offset 17"},
        ErrorCase{"SELECT INTERVAL '1-2' YEAR TO MONTH FROM DUAL", "INTERVAL literal at offset 7"},
        ErrorCase{"SELECT a FROM t WHERE d < TIMESTAMP '2025-01-31 10:00:00'", "TIMESTAMP literal at offset 26"},
        ErrorCase{"SELECT N'a' FROM DUAL", "national character literal N'...'"},
        ErrorCase{"SELECT j.x FROM t, JSON_TABLE(t.a, '$' COLUMNS (x NUMBER PATH '$.x')) j", "JSON_TABLE at offset 19"},
        ErrorCase{"SELECT * FROM XMLTABLE('/a' PASSING x COLUMNS b NUMBER PATH 'b')", "XMLTABLE"},
        ErrorCase{"SELECT * FROM TABLE(f())", "TABLE at offset 14"},
        ErrorCase{"SELECT a FROM t, LATERAL (SELECT 1 FROM DUAL)", "LATERAL"},
        ErrorCase{"SELECT a FROM t CROSS APPLY (SELECT 1 FROM DUAL)", "CROSS APPLY"},
        ErrorCase{"SELECT a FROM t OUTER APPLY (SELECT 1 FROM DUAL)", "OUTER APPLY"},
        ErrorCase{"SELECT a FROM t MATCH_RECOGNIZE (ORDER BY a PATTERN (x) DEFINE x AS 1 = 1)", "MATCH_RECOGNIZE"},
        ErrorCase{"SELECT a FROM t WHERE a IS OF TYPE (x)", "IS OF type"},
        ErrorCase{"SELECT a FROM t WHERE a MEMBER OF b", "MEMBER OF"},
        ErrorCase{"SELECT a FROM t WHERE a LIKEC 'x'", "LIKEC"},
        ErrorCase{"SELECT a FROM t WHERE a IS NOT NAN", "IS NOT NAN"},
        ErrorCase{"SELECT a FROM t WHERE a IS A SET", "IS A SET"},
        ErrorCase{"SELECT a FROM t JOIN u USING (a)", "JOIN ... USING at offset 23"},
        ErrorCase{"WITH FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; SELECT f FROM DUAL", "WITH FUNCTION"},
        ErrorCase{"SELECT CURSOR(SELECT 1 FROM DUAL) FROM DUAL", "CURSOR expression at offset 7"},
        ErrorCase{"SELECT CAST(MULTISET(SELECT a FROM t) AS n) FROM DUAL", "MULTISET expression"},
        ErrorCase{"INSERT ALL INTO t (a) VALUES (1) INTO t (a) VALUES (2) SELECT * FROM DUAL",
                  "INSERT ALL at offset 0"},
        ErrorCase{"INSERT FIRST WHEN a = 1 THEN INTO t (a) VALUES (1) SELECT a FROM u", "INSERT FIRST"},
        ErrorCase{"TRUNCATE TABLE t", "TRUNCATE TABLE at offset 0"},
        ErrorCase{"CREATE TABLE x AS SELECT * FROM t", "CREATE TABLE at offset 0"},
        ErrorCase{"CREATE GLOBAL TEMPORARY TABLE x (a NUMBER) ON COMMIT DELETE ROWS", "CREATE GLOBAL TEMPORARY TABLE"},
        ErrorCase{"CREATE OR REPLACE VIEW v AS SELECT a FROM t", "CREATE OR REPLACE VIEW"},
        ErrorCase{"DROP TABLE t", "DROP TABLE"}, ErrorCase{"ALTER TABLE t ADD (b NUMBER)", "ALTER TABLE"},
        ErrorCase{"GRANT SELECT ON t TO u", "GRANT"}, ErrorCase{"COMMIT", "COMMIT at offset 0"},
        ErrorCase{"ROLLBACK", "ROLLBACK"}, ErrorCase{"SAVEPOINT a", "SAVEPOINT"},
        ErrorCase{"LOCK TABLE t IN EXCLUSIVE MODE", "LOCK TABLE"},
        ErrorCase{"EXECUTE IMMEDIATE 'DROP TABLE t'", "EXECUTE IMMEDIATE"},
        ErrorCase{"EXEC DBMS_OUTPUT.PUT_LINE('x')", "EXEC at offset 0"},
        ErrorCase{"SELECT USER FROM DUAL", "USER at offset 7"}, ErrorCase{"SELECT UID FROM DUAL", "UID"},
        ErrorCase{"SELECT TO_CHAR(SYSTIMESTAMP, 'YYYY') FROM DUAL", "SYSTIMESTAMP at offset 15"},
        ErrorCase{"SELECT LOCALTIMESTAMP FROM DUAL", "LOCALTIMESTAMP"},
        ErrorCase{"SELECT SESSIONTIMEZONE FROM DUAL", "SESSIONTIMEZONE"},
        ErrorCase{"SELECT CURRENT_TIMESTAMP FROM DUAL", "CURRENT_TIMESTAMP at offset 7"},
        // Oracle's own errors, as it names them.
        ErrorCase{"SELECT a FROM t, u WHERE t.id = u.id(+) AND u.x(+) IN (1, 2)", "IN (ORA-01719)"},
        ErrorCase{"SELECT a FROM t, u WHERE u.x(+) IN (SELECT b FROM v)", "IN (ORA-01719)"},
        ErrorCase{"SELECT a FROM t WHERE ROW_NUMBER() OVER (ORDER BY a) = 1",
                  "analytic function ROW_NUMBER is not allowed here (ORA-30483) at offset 22"},
        ErrorCase{"SELECT a FROM t WHERE a > (SELECT 1 FROM DUAL) AND SUM(b) OVER () > 1", "SUM is not allowed here"},
        ErrorCase{"SELECT a FROM t GROUP BY RANK() OVER (ORDER BY a)", "(ORA-30483)"},
        ErrorCase{"SELECT a, COUNT(*) FROM t GROUP BY a HAVING RANK() OVER (ORDER BY a) = 1", "(ORA-30483)"},
        ErrorCase{"SELECT a FROM t WHERE COUNT(*) > 1", "group function COUNT is not allowed here (ORA-00934)"},
        ErrorCase{"UPDATE t SET a = 1 WHERE MAX(b) > 1", "(ORA-00934)"},
        ErrorCase{"DELETE FROM t WHERE ROW_NUMBER() OVER (ORDER BY a) > 1", "(ORA-30483)"}));

// With the target's catalog given, an operand of unknown type that decides
// what + or - or TRUNC means, or whether a comparison with text is one of
// texts or of numbers, is refused by its text and offset, on every target;
// what the other operand decides is translated.
TEST(UntypedExpressions, AreRefusedWhereTheTypeDecidesTheMeaning)
{
    // One table with a column of each type that matters and X, whose type is unknown. The catalog
    // spells the columns in upper case while the cases write w.x, since Oracle folds unquoted
    // names to upper case.
    auto catalog = std::make_shared<Catalog>();
    catalog->tables["w"] = {
        {"D", ValueType::Date}, {"N", ValueType::Number}, {"S", ValueType::Text}, {"X", ValueType::Unknown}};
    catalog->version = "w1";
    // Only P has a type. The parameter :q in the cases is left out on purpose, so it counts as
    // unknown, just like w.x.
    TranslationInputs inputs{catalog, {{"P", ValueType::Number}}};
    // The refusal is matched as part of the message, and most give the expression and its offset;
    // 24 is where a condition starts after "SELECT w.n FROM w WHERE ". A long expression is cut
    // after 60 characters and ends in "...": `w.x + LENGTH('` takes 14, the alphabet 26 more, and
    // the letters a to t the last 20.
    struct Case {
        const char* oracle;
        const char* refusal;  // empty: translated
    };
    // For + and - the known operand may settle the matter. In w.d + w.x the unknown can only be a
    // number of days, and in w.x - w.d only a date, so both translate. In w.d - w.x it could be
    // either, giving a date or a count of days, so it is refused. With comparisons, w.x = 1 is
    // numeric whichever type w.x has, because Oracle converts text that faces a number, but w.x =
    // 'A' is numeric or textual depending on w.x. A format such as 'MM' tells TRUNC that its
    // argument is a date.
    const Case cases[] = {
        {"SELECT w.x + 1 FROM w",
         "untranslatable expression 'w.x + 1' at offset 7: the type of 'w.x' is not known, and it decides whether + "
         "counts days of a date"},
        {"SELECT w.n FROM w WHERE w.d - w.x\n  > 1", "expression 'w.d - w.x' at offset 24: the type of 'w.x'"},
        {"SELECT TRUNC(w.x) FROM w", "expression 'TRUNC(w.x)' at offset 7"},
        {"SELECT TAVRO.PKG.F(1) - :p FROM w", "the type of 'TAVRO.PKG.F(1)' is not known"},
        {"SELECT w.x + LENGTH('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz') FROM w",
         "expression 'w.x + LENGTH('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst...' at offset 7"},
        {"SELECT w.d + w.x FROM w", ""},
        {"SELECT w.x - w.d FROM w", ""},
        {"SELECT w.n - w.x FROM w", ""},
        {"SELECT :p + w.n FROM w", ""},
        {"SELECT TRUNC(w.x, 'MM') FROM w", ""},
        {"SELECT w.n FROM w WHERE w.x = 'A'", "expression 'w.x = 'A'' at offset 24: the type of 'w.x' is not known, "
                                              "and it decides whether it compares with 'A' as text or as a number"},
        {"SELECT w.n FROM w WHERE 'A' < w.x", "expression ''A' < w.x' at offset 24: the type of 'w.x'"},
        {"SELECT w.n FROM w WHERE w.s >= TAVRO.PKG.F(1)", "the type of 'TAVRO.PKG.F(1)' is not known"},
        {"SELECT w.n FROM w WHERE :q = w.s", "expression ':q = w.s' at offset 24: the type of ':q' is not known"},
        {"SELECT w.n FROM w WHERE w.s NOT IN (w.n, w.x)",
         "expression 'w.s NOT IN (w.n, w.x)' at offset 24: the type of 'w.x'"},
        {"SELECT w.n FROM w WHERE w.x BETWEEN 1 AND 'Z'", "expression 'w.x BETWEEN 1 AND 'Z'' at offset 24"},
        {"SELECT CASE WHEN w.x <> w.s THEN 1 END FROM w", "expression 'w.x <> w.s' at offset 17"},
        {"SELECT w.n FROM w WHERE w.x = 1 AND w.x = w.n AND w.x IN (1, 2) AND w.x IS NULL", ""},
        {"SELECT w.n FROM w WHERE w.x LIKE 'A%' AND w.s = :p AND w.s = NULL AND w.x = w.d", ""},
        {"SELECT DECODE(w.x, 'A', 1, 'B', 2) FROM w", ""},
        // Text facing an unknown type is refused in a simple CASE and in IN
        // (SELECT ...) too, and in a CASE, which Oracle refuses, text facing a number.
        {"SELECT CASE w.x WHEN 'A' THEN 1 END FROM w",
         "expression 'CASE w.x WHEN 'A' THEN 1 END' at offset 7: the type of 'w.x' is not known, "
         "and it decides whether it compares with 'A' as text or as a number"},
        {"SELECT CASE w.s WHEN 'A' THEN 1 WHEN w.x THEN 2 END FROM w",
         "expression 'CASE w.s WHEN 'A' THEN 1 WHEN w.x THEN 2 END' at offset 7: the type of 'w.x'"},
        {"SELECT CASE w.n WHEN 1 THEN 'a' WHEN '2' THEN 'b' END FROM w",
         "untranslatable expression 'CASE w.n WHEN 1 THEN 'a' WHEN '2' THEN 'b' END' at offset 7: 'w.n' and ''2'' "
         "compare a number with text"},
        {"SELECT w.n FROM w WHERE w.x IN (SELECT w.s FROM w)",
         "expression 'w.x IN (SELECT w.s FROM w)' at offset 24: the type of 'w.x' is not known"},
        {"SELECT w.n FROM w WHERE w.s NOT IN (SELECT NULL FROM w UNION SELECT w.x FROM w)",
         "expression 'w.s NOT IN (SELECT NULL FROM w UNION SELECT w.x FROM w)' at offset 24: the type of 'w.x'"},
        {"SELECT w.n FROM w WHERE :q IN (SELECT w.s FROM w)", "the type of ':q' is not known"},
        // Text facing a number in IN (SELECT ...) is converted as Oracle does,
        // inside a parenthesised block too; a star over a table cannot be, nor
        // one that MINUS compares before the conversion.
        {"SELECT w.n FROM w WHERE w.n IN (SELECT w.s FROM w) AND 'A' NOT IN (SELECT MAX(w.n) FROM w)", ""},
        {"SELECT w.n FROM w WHERE w.n IN (SELECT * FROM (SELECT w.s FROM w)) AND w.n IN ((SELECT w.s FROM w) UNION "
         "(SELECT w.n FROM w MINUS (SELECT w.s FROM w)))",
         ""},
        {"SELECT w.n FROM w WHERE w.n IN (SELECT * FROM w)",
         "expression 'w.n IN (SELECT * FROM w)' at offset 24: the type of '*' is not known, and it decides whether it "
         "is converted to a number"},
        {"SELECT w.n FROM w WHERE w.n IN (SELECT * FROM (SELECT w.s FROM w) MINUS SELECT '1' FROM DUAL)",
         "expression 'w.n IN (SELECT * FROM (SELECT w.s FROM w) MINUS SELECT '1' F...' at offset 24: '*' is to be "
         "converted to a number, which a star cannot be"},
        {"SELECT CASE w.x WHEN 1 THEN 'a' WHEN w.n THEN 'b' WHEN NULL THEN 'c' END FROM w", ""},
        {"SELECT CASE w.s WHEN 'A' THEN 1 WHEN :p || 'B' THEN 2 ELSE 3 END FROM w", ""},
        {"SELECT w.n FROM w WHERE w.x IN (SELECT w.n FROM w) AND w.s IN (SELECT w.s FROM w UNION SELECT w.x FROM w)",
         ""},
        {"SELECT w.n FROM w WHERE w.x IN (SELECT w.x FROM w) AND w.d NOT IN (SELECT w.d FROM w)", ""},
        // A date facing text: Oracle reads the text by the session's date
        // format, which no target has, wherever the two are compared.
        {"SELECT w.n FROM w WHERE w.d = w.s",
         "untranslatable expression 'w.d = w.s' at offset 24: 'w.d' and 'w.s' compare a date with text, which "
         "Oracle converts by the session's date format"},
        {"SELECT w.n FROM w WHERE '2024-01-01' <= w.d", "expression ''2024-01-01' <= w.d' at offset 24: "
                                                        "''2024-01-01'' and 'w.d' compare a date with text"},
        {"SELECT w.n FROM w WHERE w.d IN (SELECT TO_CHAR(w.d, 'DD/MM/YYYY') FROM w)",
         "expression 'w.d IN (SELECT TO_CHAR(w.d, 'DD/MM/YYYY') FROM w)' at offset 24: 'w.d' and "
         "'TO_CHAR(w.d, 'DD/MM/YYYY')' compare a date with text"},
        {"SELECT w.n FROM w WHERE w.s NOT IN (SELECT NULL FROM w UNION SELECT w.d FROM w)",
         "expression 'w.s NOT IN (SELECT NULL FROM w UNION SELECT w.d FROM w)' at offset 24: 'w.s' and 'w.d' "
         "compare a date with text"},
        {"SELECT w.n FROM w WHERE w.d IN (w.d, '01/01/2024')",
         "expression 'w.d IN (w.d, '01/01/2024')' at offset 24: 'w.d' and ''01/01/2024'' compare a date"},
        {"SELECT w.n FROM w WHERE w.d BETWEEN w.d AND w.s", "expression 'w.d BETWEEN w.d AND w.s' at offset 24"},
        {"SELECT CASE w.d WHEN w.d THEN 1 WHEN '01/01/2024' THEN 2 END FROM w",
         "expression 'CASE w.d WHEN w.d THEN 1 WHEN '01/01/2024' THEN 2 END' at offset 7: 'w.d' and "
         "''01/01/2024'' compare a date with text"},
        {"SELECT DECODE(w.s, w.d, 1, 0) FROM w",
         "expression 'DECODE(w.s, w.d, 1, 0)' at offset 7: 'w.s' and 'w.d' compare a date with text"},
        {"SELECT w.n FROM w WHERE w.d IN (SELECT TO_DATE(w.s, 'DD/MM/YYYY') FROM w) AND TO_CHAR(w.d, 'YYYY') = w.s",
         ""},
        // A date facing a number Oracle refuses outright.
        {"SELECT w.n FROM w WHERE w.d > 0",
         "untranslatable expression 'w.d > 0' at offset 24: 'w.d' and '0' compare a date with a number, which Oracle "
         "refuses"},
        {"SELECT w.n FROM w WHERE w.n IN (SELECT w.d FROM w)",
         "expression 'w.n IN (SELECT w.d FROM w)' at offset 24: 'w.n' and 'w.d' compare a date with a number"},
        {"SELECT DECODE(w.d, 1, 'a') FROM w", "expression 'DECODE(w.d, 1, 'a')' at offset 7: 'w.d' and '1' compare"},
        {"SELECT w.n FROM w WHERE w.d - 1 < w.d AND w.d - w.d > 0 AND w.d = NULL", ""},
        // Dates beside dates or nulls, and a date that only decides, give one type.
        {"SELECT NVL(w.d, w.d + 1), NVL2(w.d, w.n, 0), COALESCE(NULL, w.d), CASE WHEN w.d > w.d THEN w.d END, "
         "DECODE(w.n, 1, w.d, NULL) FROM w",
         ""},
        {"SELECT NVL(w.s, w.d) FROM w", "expression 'NVL(w.s, w.d)' at offset 7: 'w.d' and 'w.s' give a date and text"},
        // Quoted lower-case names reach the catalog's columns, through an inline view too.
        {"SELECT w.n FROM w WHERE w.\"s\" = 'A'", ""},
        {"SELECT * FROM (SELECT w.s FROM w) WHERE \"s\" >= 'A'", ""},
    };
    // Each case runs for both dialects with the same catalog and must end the same way in both:
    // either translated or refused with the same fragment.
    for (const Case& c : cases) {
        for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
            try {
                translateWithRoutines(c.oracle, d, inputs);
                // Reached only when nothing was thrown, which is right just for an empty refusal.
                // EXPECT_STREQ compares the characters; comparing the pointers would say nothing
                // about the text.
                EXPECT_STREQ(c.refusal, "") << c.oracle << " was translated";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.category(), ErrorCategory::Syntax);
                // Needed beside the search below: an empty string is found in any message, so a
                // case that should translate but throws would otherwise pass.
                EXPECT_NE(*c.refusal, '\0') << c.oracle << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
                // UntypedExpression is a kind of DatabaseError, and not every refusal has to be
                // one; the cast gives null for the others and the flag is checked only where it
                // exists.
                if (const auto* untyped = dynamic_cast<const UntypedExpression*>(&e)) {
                    // The table w is in the catalog, so the missing type is a fact about the
                    // column, and fetching the catalog again would not supply it.
                    EXPECT_FALSE(untyped->unknownTables());
                }
            }
        }
        // Without a catalog nothing is typed, and SQLite decides by the values.
        EXPECT_NO_THROW(translateWithRoutines(c.oracle, Dialect::SQLite)) << c.oracle;
    }
    // The opposite case: v is not in the catalog, so the type of v.a is missing because its table
    // is. Only UntypedExpression is caught, so a plain DatabaseError escapes and fails the test.
    try {
        translateWithRoutines("SELECT v.a + 1 FROM v", Dialect::SQLite, inputs);
        ADD_FAILURE() << "translated";
    } catch (const UntypedExpression& e) {
        EXPECT_TRUE(e.unknownTables()) << "a newer catalog may know v";
    }
}

// Syntax errors usually quote the text around them, which for these statements would put the
// password into messages and logs.
TEST(SetRoleErrors, PasswordNeverInTheMessage)
{
    // Both statements go wrong right after the password, one through a stray word and the other
    // through a comma, so the text nearest to the error is the password itself. One writes it in
    // quotes and the other bare, as the two are read by different rules.
    for (const char* sql :
         {"SET ROLE TAVRO_USER IDENTIFIED BY 'Segredo42' garbage", "SET ROLE TAVRO_USER IDENTIFIED BY Segredo42 ,"}) {
        try {
            translateWithRoutines(sql, Dialect::SQLite);
            ADD_FAILURE() << "translated";
        } catch (const DatabaseError& e) {
            // The whole message is searched, not just the part that names the construct, so
            // quoting the statement anywhere in it fails too.
            EXPECT_EQ(std::string(e.what()).find("Segredo42"), std::string::npos) << e.what();
        }
    }
}

// A password written in the text is bound too: the server runs, and may log,
// only the placeholder.
TEST(SetRole, AWrittenPasswordIsBoundNotPrinted)
{
    // Every spelling of the password, bare, in single quotes and in double quotes, is tried on
    // both targets and must give the same bound value.
    for (const Dialect target : {Dialect::SQLite, Dialect::PostgreSQL})
        for (const char* sql :
             {"SET ROLE TAVRO_USER IDENTIFIED BY Segredo42", "SET ROLE TAVRO_USER IDENTIFIED BY 'Segredo42'",
              "SET ROLE TAVRO_USER IDENTIFIED BY \"Segredo42\""}) {
            // Adds the statement to any failure in this round, including those of the ASSERT
            // lines, which print nothing of their own about it.
            SCOPED_TRACE(sql);
            auto t = translate(sql, target);
            // Stops the test here on a wrong count, because front() on an empty vector is
            // undefined; the same holds for the parameters below.
            ASSERT_EQ(t->statements.size(), 1U);
            EXPECT_EQ(t->statements.front().find("Segredo42"), std::string::npos) << t->statements.front();
            ASSERT_EQ(t->parameters.size(), 1U);
            // The parameter's name is the translator's choice, so it is read from the list rather
            // than written here. The value arrives without its quotes and with its case kept, even
            // for the bare word, which Oracle would fold to upper case if it were a name. A
            // missing entry makes at() throw, which fails the test.
            EXPECT_EQ(t->boundLiterals.at(t->parameters.front()), "Segredo42");
        }
}

// Here the caller supplies the password under its own name, so the parameter list carries SENHA
// unchanged.
TEST(SetRole, PasswordStaysABindParameter)
{
    auto t = translateWithRoutines("SET ROLE TAVRO_USER IDENTIFIED BY :SENHA", Dialect::SQLite);
    ASSERT_EQ(t->parameters, std::vector<std::string>{"SENHA"});
    // Setting a role yields no result set, and a caller must be able to tell so before it tries to
    // read rows.
    EXPECT_FALSE(t->returnsRows);
}

// A call resolves against the routines given and nothing else; the same text
// translated with other routines is translated anew, not taken from the cache.
TEST(QualifiedCalls, ResolveOnlyAgainstTheRoutinesGiven)
{
    // The one text is translated several times below with different inputs, so any difference in
    // outcome comes from the routines alone.
    const std::string sql = "SELECT TAVRO.PKG.READER(1) X FROM DUAL";
    // Reader and writer share schema, package, name and argument count and differ only in the last
    // field. That field alone decides whether a query may call the routine.
    const auto reader = std::make_shared<const Routines>(std::vector<Routine>{{"TAVRO", "PKG", "READER", 1, true}});
    const auto writer = std::make_shared<const Routines>(std::vector<Routine>{{"TAVRO", "PKG", "READER", 1, false}});
    for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        TranslationInputs none;
        TranslationInputs readers;
        readers.routines = reader;
        TranslationInputs writers;
        writers.routines = writer;
        // With no routines given the call cannot be resolved. It comes first so that a refusal
        // remembered by text alone would make the next line fail.
        EXPECT_THROW(translate(sql, d, none), DatabaseError);
        EXPECT_NO_THROW(translate(sql, d, readers));
        // Follows a successful translation of the same text: a cache that ignored the routines
        // would hand that result back and nothing would be thrown.
        EXPECT_THROW(translate(sql, d, writers), DatabaseError);
        // The routine that a query may not call is accepted as a statement of a block, so the
        // refusal above is about where the call stands, not about the routine being unknown.
        EXPECT_NO_THROW(translate("BEGIN TAVRO.PKG.READER(1); END;", d, writers));
        // The routine takes one argument and gets two, so the name alone is not enough to resolve
        // a call.
        EXPECT_THROW(translate("BEGIN TAVRO.PKG.READER(1, 2); END;", d, writers), DatabaseError);
        // Written without parentheses the name counts as a call with no arguments, or as no call
        // at all; neither matches a routine that takes one.
        EXPECT_THROW(translate("SELECT TAVRO.PKG.READER X FROM DUAL", d, readers), DatabaseError);
        // Same schema, name and argument count but another package: the qualifier takes part in
        // the match.
        EXPECT_THROW(translate("SELECT TAVRO.OTHER.READER(1) X FROM DUAL", d, readers), DatabaseError);
    }
}

}  // namespace
}  // namespace tavro::db::sql
