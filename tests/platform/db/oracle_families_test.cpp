// Oracle's answers to statements as ERP code and report writers write them,
// family by family, from Oracle's documented behaviour: one table of
// statement and expected rows, run on every engine with the same
// expectations. The fixture is table emp:
//
//   id name dept sal  grp code(CHAR 4) hired
//   1  Ana  10   1000 a   'ab'         2024-01-10
//   2  Bia  10   2000 b   'abcd'       2024-02-20
//   3  Caio 20   1500 a   null         2024-03-05
//   4  Duda 20   null c   'x'          2023-12-31
//   5  Eva  30   3000 null 'zz'        2024-06-15
#include <QDateTime>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "oracle_cases.h"
#include "platform/db/error.h"

namespace tavro::db::testing {
namespace {

struct Family {
    const char* oracle;
    // Rows joined by "; ", cells by '|'; numbers shortest, dates
    // yyyy-mm-dd hh:mm:ss, <null> for null. An expected text in parentheses
    // is part of the error the statement must raise instead.
    const char* expected;
};

class OracleFamilies : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const std::string date = GetParam() == Engine::PostgreSQL ? "timestamp(0)" : "DATE";
        native("CREATE TABLE emp (id NUMERIC, name VARCHAR(20), dept NUMERIC, sal NUMERIC, grp VARCHAR(5), "
               "code CHAR(4), hired " +
               date + ")");
        native("INSERT INTO emp VALUES (1, 'Ana', 10, 1000, 'a', 'ab', '2024-01-10 00:00:00'), "
               "(2, 'Bia', 10, 2000, 'b', 'abcd', '2024-02-20 00:00:00'), "
               "(3, 'Caio', 20, 1500, 'a', NULL, '2024-03-05 00:00:00'), "
               "(4, 'Duda', 20, NULL, 'c', 'x', '2023-12-31 00:00:00'), "
               "(5, 'Eva', 30, 3000, NULL, 'zz', '2024-06-15 00:00:00')");
    }

    std::string rows(const char* oracle)
    {
        auto q = query(QString::fromUtf8(oracle));
        q->open();
        return oracleRowsText(*q);
    }

    void expectAll(const std::vector<Family>& cases)
    {
        for (const Family& c : cases)
            expectOracleOutcome(c.oracle, c.expected, [&] { return rows(c.oracle); });
    }
};

// Two-digit years: YY is of the current century, RR of the one nearest the
// current year's half (these hold from 2000 to 2049); RRRR takes four digits
// as they stand and two as RR does.
TEST_P(OracleFamilies, TwoDigitYears)
{
    expectAll({
        {"SELECT TO_DATE('31/12/99', 'DD/MM/RR') FROM DUAL", "1999-12-31 00:00:00"},
        {"SELECT TO_DATE('15/06/24', 'DD/MM/RR') FROM DUAL", "2024-06-15 00:00:00"},
        {"SELECT TO_DATE('15/06/2024', 'DD/MM/RR') FROM DUAL", "2024-06-15 00:00:00"},
        {"SELECT TO_DATE('01/01/49', 'DD/MM/RR') FROM DUAL", "2049-01-01 00:00:00"},
        {"SELECT TO_DATE('01/01/50', 'DD/MM/RR') FROM DUAL", "1950-01-01 00:00:00"},
        {"SELECT TO_DATE('01/01/00', 'DD/MM/RR') FROM DUAL", "2000-01-01 00:00:00"},
        {"SELECT TO_DATE('29/02/00', 'DD/MM/RR') FROM DUAL", "2000-02-29 00:00:00"},
        {"SELECT TO_DATE('31/12/99', 'DD/MM/YY') FROM DUAL", "2099-12-31 00:00:00"},
        {"SELECT TO_DATE('05/03/24 13:45', 'DD/MM/YY HH24:MI') FROM DUAL", "2024-03-05 13:45:00"},
        {"SELECT TO_DATE('31/12/99', 'DD/MM/RRRR') FROM DUAL", "1999-12-31 00:00:00"},
        {"SELECT TO_DATE('31/12/1899', 'DD/MM/RRRR') FROM DUAL", "1899-12-31 00:00:00"},
        {"SELECT TO_CHAR(DATE '2024-03-15', 'RRRR') FROM DUAL", "2024"},
        {"SELECT TO_CHAR(DATE '2024-03-15', 'DD/MM/RR') FROM DUAL", "15/03/24"},
        {"SELECT TO_CHAR(e.hired, 'RRRR-MM') FROM emp e WHERE e.id = 4", "2023-12"},
    });
}

// A number wider than its format model fills the model's width and the
// sign's place with '#'.
TEST_P(OracleFamilies, NumberFormatOverflow)
{
    expectAll({
        {"SELECT TO_CHAR(12345, '9,999') FROM DUAL", "######"},
        {"SELECT TO_CHAR(-12345, '9,999') FROM DUAL", "######"},
        {"SELECT TO_CHAR(12345, '999') FROM DUAL", "####"},
        {"SELECT TO_CHAR(1234, '9,999') FROM DUAL", " 1,234"},
        {"SELECT TO_CHAR(e.sal, '999') FROM emp e WHERE e.id = 5", "####"},
    });
}

// DECODE is of its first result's type (text when that is null) and converts
// the others to it, so it sorts and adds as that type.
TEST_P(OracleFamilies, DecodeTakesItsFirstResultsType)
{
    expectAll({
        {"SELECT DECODE(e.id, 1, NULL, 2, 10, 3, 10, 9) d FROM emp e WHERE e.id <= 4 ORDER BY 1", "10; 10; 9; <null>"},
        {"SELECT DECODE(e.id, 1, '9', 10) d FROM emp e WHERE e.id IN (1, 2) ORDER BY 1", "10; 9"},
        {"SELECT DECODE(e.id, 1, NULL, 2.5) FROM emp e WHERE e.id = 2", "2.5"},
        {"SELECT DECODE(e.id, 1, 5, '7') + 1 FROM emp e WHERE e.id = 2", "8"},
        {"SELECT DECODE(e.id, 1, 5, e.grp) FROM emp e WHERE e.id = 2", "(converted to a number)"},
        {"SELECT LENGTH(DECODE(e.id, 1, NULL, 1234)) FROM emp e WHERE e.id = 2", "4"},
    });
}

// Text in arithmetic is converted to a number, on both sides.
TEST_P(OracleFamilies, TextInArithmetic)
{
    expectAll({
        {"SELECT '10' * '2' FROM DUAL", "20"},
        {"SELECT '10' + '2' FROM DUAL", "12"},
        {"SELECT '10' / '4' FROM DUAL", "2.5"},
        {"SELECT '10' - '2.5' FROM DUAL", "7.5"},
        {"SELECT '3' * e.sal FROM emp e WHERE e.id = 1", "3000"},
        {"SELECT 'x' * 2 FROM DUAL", "('x' converted to a number at offset 7)"},
    });
}

// A CASE orders as it selects and filters: a text column facing a text
// literal compares as text.
TEST_P(OracleFamilies, CaseInOrderBy)
{
    expectAll({
        {"SELECT a.name FROM emp a ORDER BY CASE WHEN a.grp = 'a' THEN 0 ELSE 1 END, a.name",
         "Ana; Caio; Bia; Duda; Eva"},
        {"SELECT a.name FROM emp a ORDER BY CASE a.grp WHEN 'b' THEN 0 WHEN 'c' THEN 1 ELSE 2 END, a.name DESC",
         "Bia; Duda; Eva; Caio; Ana"},
        {"SELECT a.name n FROM emp a WHERE a.dept = 10 ORDER BY DECODE(a.grp, 'b', 0, 1)", "Bia; Ana"},
    });
}

// A CHAR(n) value is blank-padded to n: it counts and concatenates so, and
// still equals the literal without the blanks.
TEST_P(OracleFamilies, FixedWidthText)
{
    expectAll({
        {"SELECT LENGTH(e.code) FROM emp e WHERE e.id = 1", "4"},
        {"SELECT e.code || '|' FROM emp e WHERE e.id = 1", "ab  |"},
        {"SELECT CONCAT(e.code, 'x') FROM emp e WHERE e.id = 4", "x   x"},
        {"SELECT LENGTH(e.code) FROM emp e WHERE e.id = 3", "<null>"},
        {"SELECT e.name || e.code FROM emp e WHERE e.id = 3", "Caio"},
        {"SELECT LENGTH(TRIM(e.code)) FROM emp e WHERE e.id = 1", "2"},
        {"SELECT COUNT(*) FROM emp e WHERE e.code = 'ab'", "1"},
        {"SELECT LENGTH(e.name) FROM emp e WHERE e.id = 1", "3"},
    });
}

// ROWNUM numbers the rows as they are found: top-N over an ordered inline
// view, the number in the select list, pages; where a limit of the engine
// would come after grouping or sorting instead, it is refused by name.
TEST_P(OracleFamilies, Rownum)
{
    expectAll({
        {"SELECT COUNT(*) FROM (SELECT e.name FROM emp e WHERE ROWNUM <= 2)", "2"},
        {"SELECT name FROM (SELECT e.name FROM emp e ORDER BY e.sal DESC NULLS LAST) WHERE ROWNUM <= 3",
         "Eva; Bia; Caio"},
        {"SELECT name FROM (SELECT e.name FROM emp e ORDER BY e.sal DESC NULLS LAST) WHERE ROWNUM < 3", "Eva; Bia"},
        {"SELECT name FROM (SELECT e.name FROM emp e ORDER BY e.sal DESC NULLS LAST) WHERE ROWNUM = 1", "Eva"},
        {"SELECT name FROM (SELECT e.name FROM emp e ORDER BY e.id) WHERE 2 >= ROWNUM", "Ana; Bia"},
        {"SELECT ROWNUM r, name FROM (SELECT e.name FROM emp e ORDER BY e.name DESC) WHERE ROWNUM <= 2",
         "1|Eva; 2|Duda"},
        {"SELECT name FROM (SELECT a.*, ROWNUM rn FROM (SELECT e.name FROM emp e ORDER BY e.id) a WHERE ROWNUM <= 4) "
         "WHERE rn > 2",
         "Caio; Duda"},
        {"SELECT name FROM (SELECT e.name FROM emp e WHERE e.dept = 20 ORDER BY e.name) WHERE ROWNUM <= 1 AND name > "
         "'B'",
         "Caio"},
        {"SELECT ROWNUM + 10 FROM (SELECT e.id FROM emp e ORDER BY e.id) WHERE ROWNUM < 2", "11"},
        {"SELECT e.name FROM emp e WHERE ROWNUM <= 2 ORDER BY e.name",
         "(ROWNUM in the WHERE of a query with ORDER BY)"},
        {"SELECT COUNT(*) FROM emp e WHERE e.dept = 10 AND ROWNUM = 1",
         "(ROWNUM in the WHERE of a query with an aggregate)"},
        {"SELECT e.name FROM emp e WHERE ROWNUM > 1", "(ROWNUM in a condition other than ROWNUM <= n)"},
        {"SELECT e.name FROM emp e WHERE ROWNUM <= 2 OR e.id = 1", "(ROWNUM in a condition other than)"},
        {"SELECT e.name FROM emp e ORDER BY ROWNUM", "(ROWNUM in ORDER BY)"},
    });
}

// OFFSET n ROWS and FETCH FIRST|NEXT n ROWS ONLY after ORDER BY.
TEST_P(OracleFamilies, FetchAndOffset)
{
    expectAll({
        {"SELECT e.name FROM emp e ORDER BY e.sal DESC NULLS LAST FETCH FIRST 2 ROWS ONLY", "Eva; Bia"},
        {"SELECT e.name FROM emp e ORDER BY e.id OFFSET 3 ROWS", "Duda; Eva"},
        {"SELECT e.name FROM emp e ORDER BY e.id OFFSET 1 ROW FETCH NEXT 2 ROWS ONLY", "Bia; Caio"},
        {"SELECT e.name FROM emp e ORDER BY e.id FETCH FIRST ROW ONLY", "Ana"},
        {"SELECT e.name FROM emp e ORDER BY e.id FETCH FIRST 2.7 ROWS ONLY", "Ana; Bia"},
        {"SELECT e.name FROM emp e FETCH FIRST 0 ROWS ONLY", ""},
        {"SELECT COUNT(*) FROM (SELECT e.name FROM emp e ORDER BY e.id FETCH FIRST 3 ROWS ONLY)", "3"},
        {"SELECT e.name FROM emp e WHERE e.id IN (SELECT x.id FROM emp x ORDER BY x.sal FETCH FIRST 1 ROWS ONLY)",
         "Ana"},
        {"SELECT e.name FROM emp e ORDER BY e.id FETCH FIRST 2 ROWS WITH TIES", "(FETCH ... WITH TIES)"},
        {"SELECT e.name FROM emp e ORDER BY e.id FETCH FIRST 50 PERCENT ROWS ONLY", "(FETCH ... PERCENT)"},
    });
}

// CAST converts as Oracle does; where the session's date format would decide,
// it is refused by name.
TEST_P(OracleFamilies, Cast)
{
    expectAll({
        {"SELECT CAST('12.5' AS NUMBER) + 1 FROM DUAL", "13.5"},
        {"SELECT CAST(e.sal AS VARCHAR2(10)) || '!' FROM emp e WHERE e.id = 2", "2000!"},
        {"SELECT CAST(2.5 AS INTEGER) FROM DUAL", "3"},
        {"SELECT CAST(-2.5 AS INTEGER) FROM DUAL", "-3"},
        {"SELECT CAST(3.14159 AS NUMBER(5, 2)) FROM DUAL", "3.14"},
        {"SELECT CAST(3.6 AS NUMBER(5)) FROM DUAL", "4"},
        {"SELECT CAST(0.5 AS VARCHAR2(5)) FROM DUAL", ".5"},
        {"SELECT CAST('ab' AS CHAR(4)) || '|' FROM DUAL", "ab  |"},
        {"SELECT CAST(NULL AS NUMBER) FROM DUAL", "<null>"},
        {"SELECT NVL(CAST(NULL AS VARCHAR2(3)), 'x') FROM DUAL", "x"},
        {"SELECT CAST(e.hired AS DATE) + 1 FROM emp e WHERE e.id = 1", "2024-01-11 00:00:00"},
        {"SELECT COUNT(*) FROM emp e WHERE CAST(e.id AS VARCHAR2(3)) = '2'", "1"},
        {"SELECT CAST('x' AS NUMBER) FROM DUAL", "('x' converted to a number)"},
        {"SELECT CAST('2024-01-01' AS DATE) FROM DUAL", "(CAST(... AS DATE) at offset 7)"},
        {"SELECT CAST(e.hired AS VARCHAR2(20)) FROM emp e", "(CAST(... AS VARCHAR2) at offset 7)"},
        {"SELECT CAST(e.hired AS NUMBER) FROM emp e", "(CAST(... AS NUMBER) at offset 7)"},
        {"SELECT CAST(1 AS BLOB) FROM DUAL", "(CAST(... AS BLOB)"},
    });
}

// RIGHT and FULL [OUTER] JOIN keep the rows of the right or of both sides.
TEST_P(OracleFamilies, RightAndFullJoins)
{
    expectAll({
        {"SELECT d.dept, e.name FROM (SELECT 10 dept FROM DUAL UNION ALL SELECT 40 FROM DUAL) d "
         "RIGHT JOIN emp e ON e.dept = d.dept ORDER BY e.id",
         "10|Ana; 10|Bia; <null>|Caio; <null>|Duda; <null>|Eva"},
        {"SELECT d.dept, e.name FROM emp e RIGHT OUTER JOIN (SELECT 10 dept FROM DUAL UNION ALL SELECT 40 FROM DUAL) "
         "d ON e.dept = d.dept ORDER BY d.dept, e.name",
         "10|Ana; 10|Bia; 40|<null>"},
        {"SELECT NVL(d.dept, e.dept), e.name FROM emp e FULL JOIN (SELECT 20 dept FROM DUAL UNION ALL SELECT 40 "
         "FROM DUAL) d ON e.dept = d.dept ORDER BY 1, 2",
         "10|Ana; 10|Bia; 20|Caio; 20|Duda; 30|Eva; 40|<null>"},
        {"SELECT COUNT(*) FROM emp a, emp b RIGHT JOIN emp c ON b.id = c.id", "(RIGHT JOIN after a comma join)"},
    });
}

// WITH: several named queries, each usable more than once, typed as inline
// views are.
TEST_P(OracleFamilies, With)
{
    expectAll({
        {"WITH d AS (SELECT e.dept, SUM(e.sal) total FROM emp e GROUP BY e.dept) "
         "SELECT d.dept, d.total FROM d ORDER BY d.dept",
         "10|3000; 20|1500; 30|3000"},
        {"WITH a AS (SELECT e.id, e.sal FROM emp e WHERE e.sal IS NOT NULL), b AS (SELECT MAX(a.sal) m FROM a) "
         "SELECT a.id FROM a, b WHERE a.sal = b.m ORDER BY a.id",
         "5"},
        {"WITH h AS (SELECT e.hired FROM emp e WHERE e.id = 1) SELECT h.hired + 1 FROM h", "2024-01-11 00:00:00"},
        {"WITH g AS (SELECT e.grp FROM emp e) SELECT COUNT(*) FROM g WHERE g.grp = 'a'", "2"},
        {"SELECT COUNT(*) FROM (WITH x AS (SELECT 1 v FROM DUAL) SELECT x.v FROM x)", "1"},
        {"WITH x AS (SELECT e.id FROM emp e WHERE e.id < 3) SELECT COUNT(*) FROM x a, x b", "4"},
        {"WITH x AS (SELECT e.name FROM emp e ORDER BY e.id) SELECT name FROM x WHERE ROWNUM <= 2", "Ana; Bia"},
        {"WITH x (v) AS (SELECT 1 FROM DUAL) SELECT v FROM x", "(WITH column list)"},
    });
}

// Analytic functions: numbering and ranking, aggregates over a partition and
// a window, neighbours, first and last values, buckets and shares.
TEST_P(OracleFamilies, AnalyticFunctions)
{
    expectAll({
        {"SELECT e.name, ROW_NUMBER() OVER (ORDER BY e.sal DESC) FROM emp e ORDER BY e.id",
         "Ana|5; Bia|3; Caio|4; Duda|1; Eva|2"},
        {"SELECT e.name, ROW_NUMBER() OVER (PARTITION BY e.dept ORDER BY e.name DESC) FROM emp e ORDER BY e.id",
         "Ana|2; Bia|1; Caio|2; Duda|1; Eva|1"},
        {"SELECT e.grp, RANK() OVER (ORDER BY e.grp), DENSE_RANK() OVER (ORDER BY e.grp) FROM emp e "
         "ORDER BY e.grp, e.id",
         "a|1|1; a|1|1; b|3|2; c|4|3; <null>|5|4"},
        {"SELECT e.id, SUM(e.sal) OVER (PARTITION BY e.dept) FROM emp e ORDER BY e.id",
         "1|3000; 2|3000; 3|1500; 4|1500; 5|3000"},
        {"SELECT e.id, SUM(e.sal) OVER (ORDER BY e.id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
         "FROM emp e ORDER BY e.id",
         "1|1000; 2|3000; 3|4500; 4|4500; 5|7500"},
        {"SELECT e.id, SUM(e.sal) OVER (ORDER BY e.id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM emp e ORDER BY "
         "e.id",
         "1|3000; 2|4500; 3|3500; 4|4500; 5|3000"},
        {"SELECT e.id, COUNT(*) OVER (), COUNT(e.sal) OVER (PARTITION BY e.dept) FROM emp e ORDER BY e.id",
         "1|5|2; 2|5|2; 3|5|1; 4|5|1; 5|5|1"},
        {"SELECT e.id, AVG(e.sal) OVER (PARTITION BY e.dept), MAX(e.sal) OVER (PARTITION BY e.dept), "
         "MIN(e.name) OVER (PARTITION BY e.dept) FROM emp e WHERE e.dept = 10 ORDER BY e.id",
         "1|1500|2000|Ana; 2|1500|2000|Ana"},
        {"SELECT e.id, LAG(e.sal) OVER (ORDER BY e.id), LEAD(e.name, 2, '-') OVER (ORDER BY e.id) FROM emp e "
         "ORDER BY e.id",
         "1|<null>|Caio; 2|1000|Duda; 3|2000|Eva; 4|1500|-; 5|<null>|-"},
        {"SELECT e.id, LAG(e.sal, 1, 0) OVER (PARTITION BY e.dept ORDER BY e.id) FROM emp e ORDER BY e.id",
         "1|0; 2|1000; 3|0; 4|1500; 5|0"},
        {"SELECT e.id, FIRST_VALUE(e.name) OVER (PARTITION BY e.dept ORDER BY e.id), LAST_VALUE(e.name) OVER "
         "(PARTITION BY e.dept ORDER BY e.id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM emp e "
         "ORDER BY e.id",
         "1|Ana|Bia; 2|Ana|Bia; 3|Caio|Duda; 4|Caio|Duda; 5|Eva|Eva"},
        {"SELECT e.id, NTILE(2) OVER (ORDER BY e.id) FROM emp e ORDER BY e.id", "1|1; 2|1; 3|1; 4|2; 5|2"},
        {"SELECT e.id, RATIO_TO_REPORT(e.sal) OVER (PARTITION BY e.dept) FROM emp e WHERE e.dept < 30 ORDER BY e.id",
         "1|0.333333333333333; 2|0.666666666666667; 3|1; 4|<null>"},
        {"SELECT ROW_NUMBER() FROM DUAL", "(ROW_NUMBER without OVER)"},
        {"SELECT UPPER(e.name) OVER () FROM emp e", "(OVER after UPPER)"},
        {"SELECT MAX(e.sal) KEEP (DENSE_RANK FIRST ORDER BY e.id) FROM emp e", "(KEEP (DENSE_RANK FIRST|LAST))"},
    });
}

// TRUNC and ROUND of dates to quarters (up from the 16th of the second month)
// and weeks: IW from Monday, D, DY and DAY from Sunday as Brazil counts (up
// from the middle of the fourth day). 2024-03-15 is a Friday.
TEST_P(OracleFamilies, DateQuartersAndWeeks)
{
    expectAll({
        {"SELECT TRUNC(DATE '2024-03-15', 'Q') FROM DUAL", "2024-01-01 00:00:00"},
        {"SELECT ROUND(DATE '2024-02-16', 'Q') FROM DUAL", "2024-04-01 00:00:00"},
        {"SELECT ROUND(DATE '2024-02-15', 'Q') FROM DUAL", "2024-01-01 00:00:00"},
        {"SELECT ROUND(DATE '2024-12-20', 'Q') FROM DUAL", "2025-01-01 00:00:00"},
        {"SELECT TRUNC(e.hired, 'Q') FROM emp e WHERE e.id = 5", "2024-04-01 00:00:00"},
        {"SELECT TRUNC(DATE '2024-03-15', 'IW') FROM DUAL", "2024-03-11 00:00:00"},
        {"SELECT TRUNC(DATE '2024-03-11', 'IW') FROM DUAL", "2024-03-11 00:00:00"},
        {"SELECT ROUND(DATE '2024-03-15', 'IW') FROM DUAL", "2024-03-18 00:00:00"},
        {"SELECT ROUND(TO_DATE('2024-03-14 11:00', 'YYYY-MM-DD HH24:MI'), 'IW') FROM DUAL", "2024-03-11 00:00:00"},
        {"SELECT TRUNC(DATE '2024-03-15', 'D') FROM DUAL", "2024-03-10 00:00:00"},
        {"SELECT TRUNC(e.hired, 'DAY') FROM emp e WHERE e.id = 4", "2023-12-31 00:00:00"},
        {"SELECT ROUND(DATE '2024-03-15', 'DAY') FROM DUAL", "2024-03-17 00:00:00"},
        {"SELECT ROUND(DATE '2024-03-12', 'DY') FROM DUAL", "2024-03-10 00:00:00"},
    });
}

// REMAINDER takes the whole number nearest the quotient, the even one between two.
TEST_P(OracleFamilies, Remainder)
{
    expectAll({
        {"SELECT REMAINDER(11, 4) FROM DUAL", "-1"},
        {"SELECT REMAINDER(10, 4) FROM DUAL", "2"},
        {"SELECT REMAINDER(14, 4) FROM DUAL", "-2"},
        {"SELECT REMAINDER(-11, 4) FROM DUAL", "1"},
        {"SELECT REMAINDER(5.5, 2) FROM DUAL", "-0.5"},
        {"SELECT REMAINDER(e.sal, 700) FROM emp e WHERE e.id = 2", "-100"},
        {"SELECT REMAINDER(NULL, 2) FROM DUAL", "<null>"},
        {"SELECT REMAINDER(1, 0) FROM DUAL", "(REMAINDER at offset 7)"},
    });
}

// ANY (SOME) and ALL against a list or a subquery, with Oracle's answer for
// nulls: unknown where no row decides.
TEST_P(OracleFamilies, AnyAndAll)
{
    expectAll({
        {"SELECT e.id FROM emp e WHERE e.sal > ANY (1500, 2500) ORDER BY e.id", "2; 5"},
        {"SELECT e.id FROM emp e WHERE e.sal = SOME (1000, 3000) ORDER BY e.id", "1; 5"},
        {"SELECT e.id FROM emp e WHERE e.sal < ALL (1500, 2500) ORDER BY e.id", "1"},
        {"SELECT e.id FROM emp e WHERE e.dept = 10 AND e.sal >= ALL (1000, 2000) ORDER BY e.id", "2"},
        {"SELECT e.id FROM emp e WHERE e.sal > ANY (SELECT x.sal FROM emp x WHERE x.dept = 10) ORDER BY e.id",
         "2; 3; 5"},
        {"SELECT e.id FROM emp e WHERE e.sal >= ALL (SELECT x.sal FROM emp x WHERE x.sal IS NOT NULL) ORDER BY e.id",
         "5"},
        {"SELECT COUNT(*) FROM emp e WHERE e.sal >= ALL (SELECT x.sal FROM emp x)", "0"},
        {"SELECT COUNT(*) FROM emp e WHERE NOT (e.sal > ANY (SELECT x.sal FROM emp x WHERE x.id IN (1, 4)))", "0"},
        {"SELECT COUNT(*) FROM emp e WHERE e.sal > ALL (SELECT x.sal FROM emp x WHERE x.id > 99)", "5"},
        {"SELECT e.id FROM emp e WHERE e.sal = ANY (SELECT MAX(x.sal) FROM emp x WHERE x.dept = e.dept) ORDER BY e.id",
         "2; 3; 5"},
    });
}

// LISTAGG joins a group's values in the order WITHIN GROUP gives, leaving
// nulls out; numbers as TO_CHAR writes them.
TEST_P(OracleFamilies, Listagg)
{
    expectAll({
        {"SELECT e.dept, LISTAGG(e.name, ', ') WITHIN GROUP (ORDER BY e.name DESC) FROM emp e GROUP BY e.dept "
         "ORDER BY e.dept",
         "10|Bia, Ana; 20|Duda, Caio; 30|Eva"},
        {"SELECT LISTAGG(e.grp, '-') WITHIN GROUP (ORDER BY e.id) FROM emp e", "a-b-a-c"},
        {"SELECT LISTAGG(e.sal / 1000, ';') WITHIN GROUP (ORDER BY e.sal DESC) FROM emp e", "3;2;1.5;1"},
        {"SELECT LISTAGG(e.name) WITHIN GROUP (ORDER BY e.sal, e.name) FROM emp e", "AnaCaioBiaEvaDuda"},
        {"SELECT LISTAGG(e.name, ',') WITHIN GROUP (ORDER BY e.sal NULLS FIRST) FROM emp e", "Duda,Ana,Caio,Bia,Eva"},
        {"SELECT LISTAGG(e.name, ',') WITHIN GROUP (ORDER BY e.hired) FROM emp e WHERE e.dept = 20", "Duda,Caio"},
        {"SELECT NVL(LISTAGG(e.name, ',') WITHIN GROUP (ORDER BY e.id), 'none') FROM emp e WHERE e.id > 9", "none"},
        {"SELECT LISTAGG(e.name, ',') FROM emp e", "(LISTAGG without WITHIN GROUP)"},
    });
}

// Regular expressions with Oracle's match parameters: '.' stops at a newline
// unless n, ^ and $ match at lines with m, i and c for case.
TEST_P(OracleFamilies, RegularExpressions)
{
    expectAll({
        {"SELECT e.id FROM emp e WHERE REGEXP_LIKE(e.name, '^[A-C]') ORDER BY e.id", "1; 2; 3"},
        {"SELECT e.id FROM emp e WHERE REGEXP_LIKE(e.name, 'a$', 'i') ORDER BY e.id", "1; 2; 4; 5"},
        {"SELECT COUNT(*) FROM emp e WHERE REGEXP_LIKE(e.name, '^ana$')", "0"},
        {"SELECT COUNT(*) FROM emp e WHERE REGEXP_LIKE(e.name, '^ana$', 'ic')", "0"},
        {"SELECT COUNT(*) FROM emp e WHERE NOT REGEXP_LIKE(e.name, '[[:digit:]]')", "5"},
        {"SELECT REGEXP_SUBSTR('ERP-2024-0007', '[0-9]+') FROM DUAL", "2024"},
        {"SELECT REGEXP_SUBSTR('ERP-2024-0007', '[0-9]+', 1, 2) FROM DUAL", "0007"},
        {"SELECT REGEXP_SUBSTR('ERP-2024-0007', '([A-Z]+)-([0-9]+)', 1, 1, NULL, 2) FROM DUAL", "2024"},
        {"SELECT REGEXP_SUBSTR('abc', 'x') FROM DUAL", "<null>"},
        {"SELECT REGEXP_INSTR('ERP-2024-0007', '[0-9]+') FROM DUAL", "5"},
        {"SELECT REGEXP_INSTR('ERP-2024-0007', '[0-9]+', 1, 2, 1) FROM DUAL", "14"},
        {"SELECT REGEXP_INSTR('abc', 'x') FROM DUAL", "0"},
        {"SELECT REGEXP_COUNT('a.b.c', '\\.') FROM DUAL", "2"},
        {"SELECT REGEXP_COUNT('Aaa', 'a', 1, 'i') FROM DUAL", "3"},
        {"SELECT REGEXP_COUNT('Aaa', 'a', 2) FROM DUAL", "2"},
        {"SELECT REGEXP_REPLACE('(11) 9999-8888', '[^0-9]') FROM DUAL", "1199998888"},
        {"SELECT REGEXP_REPLACE('2024-03-15', '([0-9]+)-([0-9]+)-([0-9]+)', '\\3/\\2/\\1') FROM DUAL", "15/03/2024"},
        {"SELECT REGEXP_REPLACE('a a a', 'a', 'b', 1, 2) FROM DUAL", "a b a"},
        {"SELECT REGEXP_REPLACE('abc', '[a-c]', '') FROM DUAL", "<null>"},
        {"SELECT REGEXP_COUNT('a' || CHR(10) || 'b', '^b') FROM DUAL", "0"},
        {"SELECT REGEXP_COUNT('a' || CHR(10) || 'b', '^b', 1, 'm') FROM DUAL", "1"},
        {"SELECT REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b') FROM DUAL", "0"},
        {"SELECT REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b', 1, 'n') FROM DUAL", "1"},
        {"SELECT REGEXP_LIKE(e.name, 'a', e.grp) FROM emp e", "(REGEXP_LIKE with a match parameter other than)"},
    });
}

// Row values compared as a whole: IN a subquery, IN a list, =.
TEST_P(OracleFamilies, RowValues)
{
    expectAll({
        {"SELECT e.id FROM emp e WHERE (e.dept, e.grp) IN (SELECT x.dept, x.grp FROM emp x WHERE x.id IN (1, 4)) "
         "ORDER BY e.id",
         "1; 4"},
        {"SELECT e.id FROM emp e WHERE (e.dept, e.grp) IN ((10, 'b'), (20, 'a')) ORDER BY e.id", "2; 3"},
        {"SELECT e.id FROM emp e WHERE (e.dept, e.grp) NOT IN ((10, 'b'), (20, 'a')) ORDER BY e.id", "1; 4; 5"},
        {"SELECT COUNT(*) FROM emp e WHERE (e.id, e.dept) = (SELECT 2, 10 FROM DUAL)", "1"},
        {"SELECT e.id FROM emp e WHERE (e.dept, e.sal) NOT IN (SELECT x.dept, x.sal FROM emp x WHERE x.id = 1) "
         "ORDER BY e.id",
         "2; 3; 4; 5"},
    });
}

// UPDATE ... SET (a, b) = (SELECT ...): the columns take the subquery's row,
// nulls when it has none.
TEST_P(OracleFamilies, UpdateSetsARowFromASubquery)
{
    auto run = [&](const char* sql) {
        auto q = query(QString::fromUtf8(sql));
        return q->execSql();
    };
    EXPECT_EQ(run("UPDATE emp SET (sal, grp) = (SELECT x.sal + 1, 'z' FROM emp x WHERE x.id = 1) WHERE id = 2"), 1);
    EXPECT_EQ(rows("SELECT e.sal, e.grp FROM emp e WHERE e.id = 2"), "1001|z");
    EXPECT_EQ(run("UPDATE emp e SET (sal, grp) = (SELECT x.sal, x.grp FROM emp x WHERE x.id = e.id - 1) WHERE e.id IN "
                  "(3, 1)"),
              2);
    EXPECT_EQ(rows("SELECT e.id, e.sal, e.grp FROM emp e WHERE e.id IN (1, 3) ORDER BY e.id"),
              "1|<null>|<null>; 3|1001|z");
    try {
        run("UPDATE emp SET (sal, grp) = 1");
        ADD_FAILURE() << "ran";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("SET (columns) = something other than a subquery"), std::string::npos)
            << e.what();
    }
}

// ROLLUP, CUBE and GROUPING SETS: a row for each group of each grouping set,
// the columns a set leaves out null, GROUPING(x) 1 on the rows where x is
// rolled up (a null of the data keeps 0), the grand total of ().
TEST_P(OracleFamilies, GroupingSets)
{
    expectAll({
        {"SELECT e.dept, SUM(e.sal) FROM emp e GROUP BY ROLLUP(e.dept) ORDER BY e.dept",
         "10|3000; 20|1500; 30|3000; <null>|7500"},
        {"SELECT e.dept, e.grp, SUM(e.sal), GROUPING(e.dept), GROUPING(e.grp) FROM emp e WHERE e.dept IN (10, 20) "
         "GROUP BY ROLLUP(e.dept, e.grp) ORDER BY e.dept, e.grp",
         "10|a|1000|0|0; 10|b|2000|0|0; 10|<null>|3000|0|1; 20|a|1500|0|0; 20|c|<null>|0|0; 20|<null>|1500|0|1; "
         "<null>|<null>|4500|1|1"},
        {"SELECT e.dept, e.grp, COUNT(*) FROM emp e WHERE e.dept = 10 GROUP BY CUBE(e.dept, e.grp) ORDER BY 1, 2",
         "10|a|1; 10|b|1; 10|<null>|2; <null>|a|1; <null>|b|1; <null>|<null>|2"},
        {"SELECT GROUPING(e.dept) AS gd, e.dept, e.grp, COUNT(e.sal) FROM emp e "
         "GROUP BY GROUPING SETS ((e.dept), (e.grp), ()) ORDER BY GROUPING(e.dept), e.dept, e.grp, 4",
         "0|10|<null>|2; 0|20|<null>|1; 0|30|<null>|1; 1|<null>|a|2; 1|<null>|b|1; 1|<null>|c|0; 1|<null>|<null>|1; "
         "1|<null>|<null>|4"},
        {"SELECT e.grp, e.dept, SUM(e.sal) FROM emp e WHERE e.dept IN (10, 20) GROUP BY e.grp, ROLLUP(e.dept) "
         "ORDER BY 1, 2",
         "a|10|1000; a|20|1500; a|<null>|2500; b|10|2000; b|<null>|2000; c|20|<null>; c|<null>|<null>"},
        {"SELECT e.dept, SUM(e.sal) FROM emp e GROUP BY ROLLUP(e.dept) HAVING GROUPING(e.dept) = 1 OR SUM(e.sal) > "
         "2000 ORDER BY 1",
         "10|3000; 30|3000; <null>|7500"},
        {"SELECT e.dept, e.grp, GROUPING_ID(e.dept, e.grp) FROM emp e WHERE e.id = 1 GROUP BY CUBE(e.dept, e.grp) "
         "ORDER BY 3",
         "10|a|0; 10|<null>|1; <null>|a|2; <null>|<null>|3"},
        {"SELECT e.dept, e.grp, COUNT(*) FROM emp e WHERE e.dept = 10 GROUP BY ROLLUP((e.dept, e.grp)) "
         "ORDER BY 3, 1, 2",
         "10|a|1; 10|b|1; <null>|<null>|2"},
        {"SELECT DISTINCT COUNT(*) FROM emp e WHERE e.dept = 10 GROUP BY ROLLUP(e.grp) ORDER BY 1", "1; 2"},
        {"SELECT e.dept || '-' || e.grp, COUNT(*) FROM emp e WHERE e.id = 1 GROUP BY ROLLUP(e.dept, e.grp) "
         "ORDER BY 2, 1",
         "-|1; 10-|1; 10-a|1"},
        {"SELECT COUNT(*), MAX(x.n) FROM (SELECT e.dept, COUNT(*) n FROM emp e GROUP BY ROLLUP(e.dept)) x", "4|5"},
        {"SELECT x.dept, x.n FROM (SELECT e.dept, COUNT(*) n FROM emp e GROUP BY GROUPING SETS ((), (e.dept))) x "
         "WHERE x.dept IS NULL",
         "<null>|5"},
        {"SELECT e.dept FROM emp e WHERE e.id = 1 UNION ALL SELECT e.dept FROM emp e WHERE e.id = 3 "
         "GROUP BY ROLLUP(e.dept) ORDER BY 1",
         "10; 20; <null>"},
        {"SELECT e.dept, SUM(e.sal) FROM emp e GROUP BY ROLLUP(e.dept) ORDER BY e.dept DESC",
         "<null>|7500; 30|3000; 20|1500; 10|3000"},
        {"SELECT COUNT(*) FROM emp e WHERE e.dept IN (SELECT x.dept FROM emp x GROUP BY ROLLUP(x.dept))", "5"},
        {"WITH t AS (SELECT e.grp, COUNT(*) n FROM emp e GROUP BY CUBE(e.grp)) SELECT t.n FROM t WHERE t.grp IS "
         "NULL ORDER BY 1",
         "1; 5"},
        {"SELECT e.dept, SUM(e.sal) FROM emp e GROUP BY e.dept HAVING GROUPING(e.dept) = 0 ORDER BY 1",
         "10|3000; 20|1500; 30|3000"},
        {"SELECT GROUPING(e.sal) FROM emp e GROUP BY ROLLUP(e.dept)", "(GROUPING of an expression not in GROUP BY)"},
        {"SELECT e.dept FROM emp e GROUP BY ROLLUP(e.dept) ORDER BY COUNT(*)",
         "(ORDER BY an expression not in the select list of a query with ROLLUP, CUBE or GROUPING SETS)"},
        {"SELECT e.dept FROM emp e GROUP BY GROUPING SETS (e.dept, GROUPING SETS (e.grp))",
         "(GROUPING SETS inside GROUPING SETS)"},
    });
}

// Literals and the small functions of nulls as report writers use them: q'[...]'
// keeps its quotes, a DATE literal is a date at midnight, NVL2, NULLIF,
// COALESCE, LNNVL, both CASE forms, GREATEST and LEAST null when any argument
// is, NULLS FIRST / LAST where the default would put them elsewhere.
TEST_P(OracleFamilies, LiteralsAndNullFunctions)
{
    expectAll({
        {"SELECT q'[it's]' FROM DUAL", "it's"},
        {"SELECT q'{a 'b' c}' || Q'!x!' FROM DUAL", "a 'b' cx"},
        {"SELECT q'<]>' FROM DUAL", "]"},
        {"SELECT e.name FROM emp e WHERE e.name = q'(Ana)'", "Ana"},
        {"SELECT DATE '2025-01-31' + 1 FROM DUAL", "2025-02-01 00:00:00"},
        {"SELECT EXTRACT(YEAR FROM e.hired) || '/' || EXTRACT(MONTH FROM e.hired) FROM emp e WHERE e.id = 4",
         "2023/12"},
        {"SELECT NVL2(e.sal, 'y', 'n') FROM emp e ORDER BY e.id", "y; y; y; n; y"},
        {"SELECT NVL(NULLIF(e.grp, 'a'), '-') FROM emp e ORDER BY e.id", "-; b; -; c; -"},
        {"SELECT COALESCE(e.sal, e.dept, 0) FROM emp e WHERE e.id = 4", "20"},
        {"SELECT GREATEST(1, NULL, 3), LEAST(e.sal, 5) FROM emp e WHERE e.id = 4", "<null>|<null>"},
        {"SELECT CASE e.grp WHEN 'a' THEN 1 WHEN NULL THEN 2 ELSE 3 END FROM emp e ORDER BY e.id", "1; 3; 1; 3; 3"},
        {"SELECT e.id FROM emp e ORDER BY e.sal NULLS FIRST, e.id", "4; 1; 3; 2; 5"},
        {"SELECT e.id FROM emp e ORDER BY e.sal DESC NULLS LAST", "5; 2; 3; 1; 4"},
        {"SELECT e.id FROM emp e WHERE e.sal > INTERVAL '1' DAY", "(INTERVAL literal)"},
        {"SELECT e.id FROM emp e WHERE ROW_NUMBER() OVER (ORDER BY e.id) = 1", "(ORA-30483)"},
        {"SELECT USER FROM DUAL", "(USER)"},
        {"SELECT e.id FROM emp e WHERE LNNVL(e.sal > 1500) ORDER BY e.id", "1; 3; 4"},
        {"SELECT COUNT(*) FROM emp e WHERE LNNVL(e.grp = 'a') AND LNNVL(e.code IS NULL)", "3"},
        {"SELECT COUNT(*) FROM DUAL WHERE CURRENT_DATE = SYSDATE AND CURRENT_DATE + 1 > SYSDATE", "1"},
        {"SELECT CURRENT_TIMESTAMP FROM DUAL", "(CURRENT_TIMESTAMP)"},
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleFamilies, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
