// Oracle's answers, from the documented rules of each construct, checked on
// every engine through the engine layer with the same expectations. Table `t`
// holds one row: a DATE dt = 2024-03-15 12:00:00 (a Friday), dt2 = 2024-03-21 00:00:00,
// a NUMBER n = 1, a text s = '01', and two columns of declared types the
// catalog cannot type: k (DAYS, holding the number 2) and u (BLOB, holding
// the text '01').
#include <QDateTime>
#include <functional>

#include "engine_fixture.h"
#include "oracle_cases.h"
#include <set>
#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/sql/functions.h"

namespace tavro::db::testing {
namespace {

struct Conformance {
    const char* oracle;    // a SELECT of one value
    const char* expected;  // numbers shortest, dates yyyy-mm-dd hh:mm:ss, <null> for null
};

class OracleConformance : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const std::string date = GetParam() == Engine::PostgreSQL ? "timestamp(0)" : "DATE";
        if (GetParam() == Engine::PostgreSQL) {
            native("CREATE DOMAIN days AS numeric");
            native("CREATE DOMAIN blob AS varchar(10)");
        }
        native("CREATE TABLE t (dt " + date + ", dt2 " + date + ", n NUMERIC, s VARCHAR(10), k DAYS, u BLOB)");
        native("INSERT INTO t VALUES ('2024-03-15 12:00:00', '2024-03-21 00:00:00', 1, '01', 2, '01')");
    }

    QString value(const char* oracle)
    {
        auto q = query(QString::fromUtf8(oracle));
        q->open();
        if (q->eof())
            return QStringLiteral("<no row>");
        return oracleValueText(q->field(0).value());
    }
};

using OracleAnswers = OracleConformance;

const Conformance kCases[] = {
    // Date arithmetic is typed by the columns' declared types.
    {"SELECT TRUNC(t.dt) - DATE '2024-01-01' FROM t", "74"},
    {"SELECT TO_DATE('01/04/2024','DD/MM/YYYY') - TRUNC(t.dt) FROM t", "17"},
    {"SELECT TRUNC(t.dt) + 1 FROM t", "2024-03-16 00:00:00"},
    {"SELECT TRUNC(t.dt) FROM t", "2024-03-15 00:00:00"},
    {"SELECT t.dt + 1 FROM t", "2024-03-16 12:00:00"},
    {"SELECT t.dt + 1/24 FROM t", "2024-03-15 13:00:00"},
    {"SELECT t.dt - 0.5 FROM t", "2024-03-15 00:00:00"},
    {"SELECT t.dt2 - t.dt FROM t", "5.5"},
    {"SELECT COUNT(*) FROM t WHERE SYSDATE - t.dt BETWEEN 300 AND 100000", "1"},
    {"SELECT DATE '2024-03-01' - DATE '2024-02-28' FROM DUAL", "2"},
    {"SELECT DATE '2023-03-01' - DATE '2023-02-28' FROM DUAL", "1"},
    {"SELECT t.n + 1 FROM t", "2"},
    {"SELECT t.s + 1 FROM t", "2"},
    {"SELECT t.n - t.s FROM t", "0"},
    {"SELECT TRUNC(t.dt) - 1 FROM t", "2024-03-14 00:00:00"},
    {"SELECT (t.dt2 - t.dt) * 24 FROM t", "132"},
    {"SELECT ROUND(t.dt2 - t.dt) FROM t", "6"},
    // A column the catalog cannot type where the other side leaves it one meaning.
    {"SELECT t.dt + t.k FROM t", "2024-03-17 12:00:00"},
    {"SELECT t.k + t.dt FROM t", "2024-03-17 12:00:00"},
    {"SELECT 10 - t.k FROM t", "8"},
    {"SELECT COUNT(*) FROM t WHERE t.k = 2", "1"},
    {"SELECT CASE WHEN t.u = 1 THEN 'y' ELSE 'n' END FROM t", "y"},
    {"SELECT COUNT(*) FROM t WHERE t.u IN (1, 3)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.u BETWEEN 0 AND 1", "1"},
    // DECODE compares as its first search, LIKE always as text: no type to guess.
    {"SELECT DECODE(t.u, '01', 'y', 'n') FROM t", "y"},
    {"SELECT COUNT(*) FROM t WHERE t.u LIKE '0%'", "1"},
    // Text compared with a number is converted to a number.
    {"SELECT CASE WHEN '01' = 1 THEN 'y' ELSE 'n' END FROM DUAL", "y"},
    {"SELECT DECODE('01', 1, 'y', 'n') FROM DUAL", "y"},
    // DECODE compares as the type of its first search: a number as text here.
    {"SELECT DECODE(1, '01', 'y', 'n') FROM DUAL", "n"},
    {"SELECT DECODE(t.n, '01', 'a', '1', 'b', 'c') FROM t", "b"},
    {"SELECT DECODE(0.5, '.5', 'y', 'n') FROM DUAL", "y"},
    {"SELECT CASE WHEN t.s = 1 THEN 'y' ELSE 'n' END FROM t", "y"},
    {"SELECT COUNT(*) FROM t WHERE t.s IN (1, 2)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.s BETWEEN 0.5 AND 1.5", "1"},
    // So in IN (SELECT ...): the subquery's text in every branch, or the text
    // facing the subquery's number.
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT t.s FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n NOT IN (SELECT t.s FROM t)", "0"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT MAX(t.s) FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT '7' FROM DUAL UNION SELECT t.s FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT NULL FROM DUAL UNION ALL SELECT t.s FROM t)", "1"},
    // MINUS and INTERSECT compare the texts, before the conversion.
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT t.s FROM t MINUS SELECT '1' FROM DUAL)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT t.s FROM t INTERSECT SELECT '1' FROM DUAL)", "0"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT x.s FROM t x WHERE x.n = t.n MINUS SELECT '1' FROM DUAL)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.s IN (SELECT t.n FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.s IN (SELECT MAX(t.n) FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE '1.0' IN (SELECT t.n FROM t)", "1"},
    // A date and a text compared through an explicit conversion need no session format.
    {"SELECT COUNT(*) FROM t WHERE t.dt IN (SELECT TO_DATE(TO_CHAR(t.dt, 'DD/MM/YYYY HH24:MI'), "
     "'DD/MM/YYYY HH24:MI') FROM t)",
     "1"},
    {"SELECT COUNT(*) FROM t WHERE TO_CHAR(t.dt, 'DD/MM/YYYY') IN (SELECT '15/03/2024' FROM DUAL)", "1"},
    // Query blocks in parentheses, as set-operator terms: in IN, as a scalar
    // subquery, an inline view or the statement itself.
    {"SELECT COUNT(*) FROM t WHERE t.n IN ((SELECT t.n FROM t) UNION (SELECT 2 FROM DUAL))", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN ((SELECT t.s FROM t) MINUS (SELECT '1' FROM DUAL))", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT 5 FROM DUAL UNION (SELECT t.s FROM t MINUS SELECT '1' FROM DUAL))",
     "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN ((SELECT 7 FROM DUAL UNION SELECT 1 FROM DUAL))", "1"},
    {"SELECT ((SELECT t.n FROM t) MINUS (SELECT 2 FROM DUAL)) FROM DUAL", "1"},
    {"SELECT COUNT(*) FROM ((SELECT t.n FROM t) UNION ALL (SELECT t.n FROM t))", "2"},
    {"(SELECT t.n + 1 FROM t) MINUS (SELECT 1 FROM DUAL)", "2"},
    // Set operators group from the left, INTERSECT as the others.
    {"SELECT COUNT(*) FROM (SELECT 1 FROM DUAL UNION SELECT 2 FROM DUAL INTERSECT SELECT 2 FROM DUAL)", "1"},
    {"SELECT COUNT(*) FROM t WHERE 2 NOT IN ((SELECT 2 FROM DUAL UNION SELECT 1 FROM DUAL) INTERSECT (SELECT 1 "
     "FROM DUAL))",
     "1"},
    // A column the catalog cannot type facing a number is converted as in an IN list.
    {"SELECT COUNT(*) FROM t WHERE t.u IN (SELECT t.n FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT t.u FROM t)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.k IN (SELECT t.n + 1 FROM t)", "1"},
    // Nulls and the empty text.
    {"SELECT NVL('', 'x') FROM DUAL", "x"},
    {"SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
    {"SELECT DECODE(NULL, NULL, 'n', 'x') FROM DUAL", "n"},
    {"SELECT NVL2('', 'a', 'b') FROM DUAL", "b"},
    {"SELECT LENGTH('') FROM DUAL", "<null>"},
    // Functions with Oracle's null and '' rules.
    {"SELECT GREATEST(1, NULL, 3) FROM DUAL", "<null>"},
    {"SELECT LEAST(3, NULL) FROM DUAL", "<null>"},
    {"SELECT GREATEST(1, 3, 2) FROM DUAL", "3"},
    {"SELECT LEAST(3, 1, 2) FROM DUAL", "1"},
    {"SELECT REPLACE('abc', NULL, 'x') FROM DUAL", "abc"},
    {"SELECT REPLACE('abc', 'b') FROM DUAL", "ac"},
    {"SELECT REPLACE('aa', 'a') FROM DUAL", "<null>"},
    {"SELECT MOD(11, 0) FROM DUAL", "11"},
    {"SELECT MOD(11, 4) FROM DUAL", "3"},
    {"SELECT MOD(-11, 4) FROM DUAL", "-3"},
    {"SELECT MOD(11, -4) FROM DUAL", "3"},
    {"SELECT ROUND(2.5) FROM DUAL", "3"},
    {"SELECT ROUND(-2.5) FROM DUAL", "-3"},
    {"SELECT ROUND(1234.5678, -2) FROM DUAL", "1200"},
    {"SELECT TRUNC(-7.89) FROM DUAL", "-7"},
    {"SELECT SUBSTR('abcdef', -2) FROM DUAL", "ef"},
    {"SELECT SUBSTR('abc', 1, 0) FROM DUAL", "<null>"},
    {"SELECT UPPER('ação') FROM DUAL", "AÇÃO"},
    {"SELECT LOWER('AÇÃO') FROM DUAL", "ação"},
    {"SELECT TRIM('x' FROM 'xxabxx') FROM DUAL", "ab"},
    {"SELECT TRIM(LEADING '0' FROM '00120') FROM DUAL", "120"},
    {"SELECT TRIM(TRAILING '0' FROM '00120') FROM DUAL", "0012"},
    {"SELECT TRIM(BOTH FROM '  a  ') FROM DUAL", "a"},
    {"SELECT TRIM('   ') FROM DUAL", "<null>"},
    {"SELECT LTRIM('xyxab', 'xy') FROM DUAL", "ab"},
    // Numbers written as text: no zero before the decimal point.
    {"SELECT TO_CHAR(0.5) FROM DUAL", ".5"},
    {"SELECT TO_CHAR(-0.5) FROM DUAL", "-.5"},
    {"SELECT 'v=' || 1/4 FROM DUAL", "v=.25"},
    {"SELECT 'n=' || t.n FROM t", "n=1"},
    // Month ends and leap years.
    {"SELECT ADD_MONTHS(DATE '2024-02-29', 1) FROM DUAL", "2024-03-31 00:00:00"},
    {"SELECT ADD_MONTHS(DATE '2024-01-31', 1) FROM DUAL", "2024-02-29 00:00:00"},
    {"SELECT ADD_MONTHS(DATE '2023-01-31', 1) FROM DUAL", "2023-02-28 00:00:00"},
    {"SELECT ADD_MONTHS(DATE '2024-03-31', -1) FROM DUAL", "2024-02-29 00:00:00"},
    {"SELECT ADD_MONTHS(t.dt, -1) FROM t", "2024-02-15 12:00:00"},
    {"SELECT LAST_DAY(t.dt) FROM t", "2024-03-31 12:00:00"},
    {"SELECT LAST_DAY(DATE '2023-02-10') FROM DUAL", "2023-02-28 00:00:00"},
    {"SELECT TRUNC(t.dt, 'MM') FROM t", "2024-03-01 00:00:00"},
    {"SELECT TRUNC(t.dt, 'YYYY') FROM t", "2024-01-01 00:00:00"},
    {"SELECT TO_CHAR(DATE '2024-03-05', 'DD/MM/YYYY') FROM DUAL", "05/03/2024"},
    {"SELECT COALESCE(NULL, '', 'z') FROM DUAL", "z"},
    {"SELECT NULLIF(1, 1) FROM DUAL", "<null>"},
    {"SELECT LENGTH('ação') FROM DUAL", "4"},
    {"SELECT SUBSTR('ação', 2, 2) FROM DUAL", "çã"},
    {"SELECT TO_NUMBER('12.5') FROM DUAL", "12.5"},
    {"SELECT ROUND(1.005, 2) FROM DUAL", "1.01"},
    {"SELECT ABS(-2.5) FROM DUAL", "2.5"},
    {"SELECT INSTR('abcabc', 'c') FROM DUAL", "3"},
    // Numbers: signs, rounding of .5 away from zero, negatives.
    {"SELECT SIGN(-15) FROM DUAL", "-1"},
    {"SELECT SIGN(0) FROM DUAL", "0"},
    {"SELECT SIGN(t.n * 2.5) FROM t", "1"},
    {"SELECT CEIL(15.7) FROM DUAL", "16"},
    {"SELECT CEIL(-15.7) FROM DUAL", "-15"},
    {"SELECT FLOOR(15.7) FROM DUAL", "15"},
    {"SELECT FLOOR(-15.7) FROM DUAL", "-16"},
    {"SELECT POWER(3, 2) FROM DUAL", "9"},
    {"SELECT POWER(2, -1) FROM DUAL", "0.5"},
    {"SELECT POWER(-2, 3) FROM DUAL", "-8"},
    {"SELECT SQRT(16) FROM DUAL", "4"},
    {"SELECT SQRT(26) FROM DUAL", "5.09901951359278"},
    {"SELECT ROUND(0.5) FROM DUAL", "1"},
    {"SELECT ROUND(-0.5) FROM DUAL", "-1"},
    {"SELECT ROUND(2.45, 1) FROM DUAL", "2.5"},
    {"SELECT ROUND(15.193, -1) FROM DUAL", "20"},
    {"SELECT TRUNC(15.79, 1) FROM DUAL", "15.7"},
    {"SELECT MOD(-11, -4) FROM DUAL", "-3"},
    // Texts: positions counted in characters, from either end.
    {"SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2) FROM DUAL", "14"},
    {"SELECT INSTR('CORPORATE FLOOR', 'OR', -3, 2) FROM DUAL", "2"},
    {"SELECT INSTR('CORPORATE FLOOR', 'OR', 3) FROM DUAL", "5"},
    {"SELECT INSTR('abc', 'z') FROM DUAL", "0"},
    {"SELECT INSTR('ação', 'ã') FROM DUAL", "3"},
    {"SELECT INSTR('abc', '') FROM DUAL", "<null>"},
    {"SELECT SUBSTR('abcdef', t.n + 1, 2) FROM t", "bc"},
    {"SELECT SUBSTR('abcdef', t.n - 3) FROM t", "ef"},
    {"SELECT SUBSTR('abcdef', t.n - 1, 2) FROM t", "ab"},
    {"SELECT LPAD('Page 1', 15, '*.') FROM DUAL", "*.*.*.*.*Page 1"},
    {"SELECT LPAD('ção', 5) FROM DUAL", "  ção"},
    {"SELECT LPAD('abc', 2) FROM DUAL", "ab"},
    {"SELECT LPAD('abc', 0) FROM DUAL", "<null>"},
    {"SELECT RPAD('ab', 5, 'xy') FROM DUAL", "abxyx"},
    {"SELECT RPAD('abc', 2) FROM DUAL", "ab"},
    {"SELECT RPAD(t.n, 3, '0') FROM t", "100"},
    {"SELECT INITCAP('the soap') FROM DUAL", "The Soap"},
    {"SELECT INITCAP('AÇÃO rápida') FROM DUAL", "Ação Rápida"},
    {"SELECT INITCAP('x2y o''neil') FROM DUAL", "X2y O'Neil"},
    {"SELECT TRANSLATE('SQL*Plus User''s Guide', ' */''', '___') FROM DUAL", "SQL_Plus_Users_Guide"},
    {"SELECT TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX') "
     "FROM DUAL",
     "9XXX999"},
    {"SELECT TRANSLATE('abc', 'abc', 'xy') FROM DUAL", "xy"},
    {"SELECT TRANSLATE('abc', 'abc', '') FROM DUAL", "<null>"},
    {"SELECT TRANSLATE('ação', 'çã', 'ca') FROM DUAL", "acao"},
    {"SELECT CONCAT('a', NULL) FROM DUAL", "a"},
    {"SELECT CONCAT('', NULL) FROM DUAL", "<null>"},
    {"SELECT CONCAT('x', t.n) FROM t", "x1"},
    {"SELECT CHR(67) || CHR(65) || CHR(84) FROM DUAL", "CAT"},
    {"SELECT CHR(50087) FROM DUAL", "ç"},
    {"SELECT ASCII('Abc') FROM DUAL", "65"},
    {"SELECT ASCII('ç') FROM DUAL", "50087"},
    {"SELECT ASCII('') FROM DUAL", "<null>"},
    // Dates: days of the week, months of 31 days, month ends, leap years.
    {"SELECT NEXT_DAY(DATE '2001-02-02', 'TUESDAY') FROM DUAL", "2001-02-06 00:00:00"},
    {"SELECT NEXT_DAY(DATE '2024-03-18', 'mon') FROM DUAL", "2024-03-25 00:00:00"},
    {"SELECT NEXT_DAY(t.dt, 'Friday') FROM t", "2024-03-22 12:00:00"},
    {"SELECT NEXT_DAY(DATE '2024-02-28', 'THU') FROM DUAL", "2024-02-29 00:00:00"},
    {"SELECT MONTHS_BETWEEN(TO_DATE('02-02-1995', 'MM-DD-YYYY'), TO_DATE('01-01-1995', 'MM-DD-YYYY')) FROM DUAL",
     "1.03225806451613"},
    {"SELECT MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29') FROM DUAL", "1"},
    {"SELECT MONTHS_BETWEEN(DATE '2024-01-15', DATE '2024-03-15') FROM DUAL", "-2"},
    {"SELECT MONTHS_BETWEEN(t.dt2, t.dt) FROM t", "0.17741935483871"},
    {"SELECT EXTRACT(YEAR FROM DATE '2024-02-29') FROM DUAL", "2024"},
    {"SELECT EXTRACT(MONTH FROM DATE '2024-02-29') FROM DUAL", "2"},
    {"SELECT EXTRACT(DAY FROM t.dt) FROM t", "15"},
    {"SELECT ROUND(t.dt) FROM t", "2024-03-16 00:00:00"},
    {"SELECT ROUND(DATE '2024-03-16', 'MM') FROM DUAL", "2024-04-01 00:00:00"},
    {"SELECT ROUND(DATE '2024-03-15', 'MM') FROM DUAL", "2024-03-01 00:00:00"},
    {"SELECT ROUND(DATE '2024-12-20', 'MM') FROM DUAL", "2025-01-01 00:00:00"},
    {"SELECT ROUND(DATE '2024-07-01', 'YYYY') FROM DUAL", "2025-01-01 00:00:00"},
    {"SELECT ROUND(DATE '2024-06-30', 'YYYY') FROM DUAL", "2024-01-01 00:00:00"},
    {"SELECT ROUND(TO_DATE('2024-03-15 13:30', 'YYYY-MM-DD HH24:MI'), 'HH24') FROM DUAL", "2024-03-15 14:00:00"},
    {"SELECT ROUND(TO_DATE('2024-03-15 13:29', 'YYYY-MM-DD HH24:MI'), 'HH24') FROM DUAL", "2024-03-15 13:00:00"},
    {"SELECT TRUNC(TO_DATE('2024-03-15 13:45', 'YYYY-MM-DD HH24:MI'), 'HH24') FROM DUAL", "2024-03-15 13:00:00"},
    {"SELECT TRUNC(t.dt, 'DD') FROM t", "2024-03-15 00:00:00"},
    {"SELECT ROUND(TO_DATE('2024-03-15 11:59', 'YYYY-MM-DD HH24:MI'), 'DD') FROM DUAL", "2024-03-15 00:00:00"},
    // Formats and the NLS argument.
    {"SELECT TO_NUMBER('1.234,56', '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM DUAL", "1234.56"},
    {"SELECT TO_NUMBER('$1,234.50', '$9,999.99') FROM DUAL", "1234.5"},
    {"SELECT TO_NUMBER('-12.5', '99.9') FROM DUAL", "-12.5"},
    {"SELECT TO_NUMBER(' 7 ', '999') FROM DUAL", "7"},
    {"SELECT TO_CHAR(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM DUAL", "1.234,50"},
    {"SELECT TO_CHAR(DATE '2024-03-05', 'DD/MM/YYYY', 'NLS_DATE_LANGUAGE = AMERICAN') FROM DUAL", "05/03/2024"},
    // Date formats: names padded to the language's longest unless FM, in the
    // element's case; FM switches fill mode for the rest of the format.
    {"SELECT TO_CHAR(t.dt, 'DAY') || '|' FROM t", "FRIDAY   |"},
    {"SELECT TO_CHAR(t.dt, 'Day DD') FROM t", "Friday    15"},
    {"SELECT TO_CHAR(t.dt, 'FMday, DD \"de\" month') FROM t", "friday, 15 de march"},
    {"SELECT TO_CHAR(t.dt, 'DY Mon YYYY') FROM t", "FRI Mar 2024"},
    {"SELECT TO_CHAR(t.dt, 'MONTH') || '|' FROM t", "MARCH    |"},
    {"SELECT TO_CHAR(DATE '2024-03-05', 'FMDD/MM/YYYY') FROM DUAL", "5/3/2024"},
    {"SELECT TO_CHAR(TO_DATE('2024-03-05 09:05', 'YYYY-MM-DD HH24:MI'), 'FMHH24:MI FMHH24:MI') FROM DUAL", "9:5 09:05"},
    {"SELECT TO_CHAR(t.dt, 'HH12 AM') FROM t", "12 PM"},
    {"SELECT TO_CHAR(t.dt, 'FMDAY', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') FROM t", "SEXTA-FEIRA"},
    {"SELECT TO_CHAR(t.dt, 'DAY', 'NLS_DATE_LANGUAGE = PORTUGUESE') || '|' FROM t", "SEXTA-FEIRA  |"},
    {"SELECT TO_CHAR(DATE '2024-03-12', 'fmday', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') FROM DUAL",
     "terça-feira"},
    {"SELECT TO_CHAR(DATE '2024-03-16', 'DY DD MON', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') FROM DUAL",
     "SÁB 16 MAR"},
    {"SELECT TO_CHAR(DATE '2024-02-18', 'Dy', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') FROM DUAL", "Dom"},
    {"SELECT TO_CHAR(t.dt, 'FMDD \"de\" month \"de\" YYYY', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') "
     "FROM t",
     "15 de março de 2024"},
    // Numbered elements: D the day of the week from Sunday = 1 (Brazil's
    // territory), DDD the day of the year, Q the quarter, WW the week counted
    // from January 1st ((DDD - 1) / 7 + 1), IW the ISO week, which may belong
    // to the year before or after. Year starts and ends, leap years.
    {"SELECT TO_CHAR(DATE '2024-01-01', 'D DDD Q WW IW') FROM DUAL", "2 001 1 01 01"},
    {"SELECT TO_CHAR(DATE '2024-12-31', 'D DDD Q WW IW') FROM DUAL", "3 366 4 53 01"},
    {"SELECT TO_CHAR(DATE '2023-12-31', 'D DDD Q WW IW') FROM DUAL", "1 365 4 53 52"},
    {"SELECT TO_CHAR(DATE '2021-01-01', 'D DDD Q WW IW') FROM DUAL", "6 001 1 01 53"},
    {"SELECT TO_CHAR(DATE '2020-12-31', 'DDD WW IW') FROM DUAL", "366 53 53"},
    {"SELECT TO_CHAR(DATE '2024-01-07', 'D WW') || TO_CHAR(DATE '2024-01-08', ' D WW') FROM DUAL", "1 01 2 02"},
    {"SELECT TO_CHAR(DATE '2024-03-16', 'D') || TO_CHAR(DATE '2024-03-17', 'D') FROM DUAL", "71"},
    {"SELECT TO_CHAR(DATE '2024-02-29', 'DDD') || TO_CHAR(DATE '2023-03-01', ' DDD') || "
     "TO_CHAR(DATE '2024-03-01', ' DDD') FROM DUAL",
     "060 060 061"},
    {"SELECT TO_CHAR(DATE '2024-03-31', 'Q') || TO_CHAR(DATE '2024-04-01', 'Q') || TO_CHAR(DATE '2024-09-30', 'Q') || "
     "TO_CHAR(DATE '2024-10-01', 'Q') FROM DUAL",
     "1234"},
    {"SELECT TO_CHAR(t.dt, 'FMD DDD WW IW') FROM t", "6 75 11 11"},
    {"SELECT TO_CHAR(t.dt, 'Day D', 'NLS_DATE_LANGUAGE = PORTUGUESE') FROM t", "Sexta-Feira   6"},
};

// Oracle raises an error for these; so must every engine, never answer. Where
// the error comes from one of the Oracle functions, it names the call and its
// offset in the Oracle text.
struct OracleError {
    const char* oracle;
    const char* named;  // empty: the engine's own words
};

const OracleError kErrors[] = {
    {"SELECT TO_NUMBER('123', '99') FROM DUAL", "(TO_NUMBER at offset 7)"},
    {"SELECT TO_NUMBER('1.5', '9') FROM DUAL", "(TO_NUMBER at offset 7)"},
    {"SELECT 1 + TO_NUMBER('12a', '999') FROM DUAL", "(TO_NUMBER at offset 11)"},
    {"SELECT TO_CHAR(1, '9', 'NLS_CURRENCY = ''R$''') FROM DUAL", ""},
    {"SELECT TO_CHAR(DATE '2024-03-05', 'ZZ') FROM DUAL", "(TO_CHAR at offset 7)"},
    {"SELECT TO_CHAR(DATE '2024-03-05', 'DD', 'NLS_DATE_LANGUAGE = KLINGON') FROM DUAL", "(TO_CHAR at offset 7)"},
    {"SELECT NEXT_DAY(DATE '2024-01-01', 'XYZ') FROM DUAL", "(NEXT_DAY at offset 7)"},
    {"SELECT INSTR('abc', 'b', 1, 0) FROM DUAL", "(INSTR at offset 7)"},
    {"SELECT SQRT(-1) FROM DUAL", "(SQRT at offset 7)"},
    {"SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL", "(TO_DATE at offset 7)"},
    {"SELECT TO_NUMBER('abc') FROM DUAL", "(TO_NUMBER at offset 7)"},
    // Without a format Oracle reads the text by the session's date format.
    {"SELECT TO_DATE('x') FROM DUAL", "TO_DATE without a format at offset 7"},
    {"SELECT TO_DATE('15/03/2024') FROM DUAL", "TO_DATE without a format at offset 7"},
    {"SELECT COUNT(*) FROM t WHERE t.dt > TO_DATE('2024-01-01')", "TO_DATE without a format at offset 36"},
    // Divisions and Oracle's conversions of text to numbers name where they stand.
    {"SELECT 1 / (t.n - 1) FROM t", "(1 / (t.n - 1) at offset 7)"},
    {"SELECT t.n FROM t WHERE t.n / (t.n - 1) > 0", "(t.n / (t.n - 1) at offset 24)"},
    {"SELECT COUNT(*) FROM DUAL WHERE 'x' = 1", "('x' converted to a number at offset 32)"},
    {"SELECT 'x' + t.n FROM t", "('x' converted to a number at offset 7)"},
    {"SELECT COUNT(*) FROM t WHERE t.n IN (SELECT 'x' FROM DUAL)", "('x' converted to a number at offset 44)"},
    {"SELECT COUNT(*) FROM t WHERE 'x' IN (SELECT t.n FROM t)", "('x' converted to a number at offset 29)"},
    // Where a type the catalog cannot give decides the meaning, the
    // expression is refused by its text and offset rather than guessed.
    {"SELECT t.k + 1 FROM t", "expression 't.k + 1' at offset 7: the type of 't.k' is not known"},
    {"SELECT 1 + t.k FROM t", "expression '1 + t.k' at offset 7: the type of 't.k' is not known"},
    {"SELECT t.k - 1 FROM t", "expression 't.k - 1' at offset 7"},
    {"SELECT t.dt - t.k FROM t", "expression 't.dt - t.k' at offset 7: the type of 't.k'"},
    {"SELECT t.n FROM t WHERE t.n < TRUNC( t.k ) + 1", "expression 'TRUNC( t.k )' at offset 30"},
    {"SELECT MAX(t.u) + t.n FROM t", "expression 'MAX(t.u) + t.n' at offset 7: the type of 'MAX(t.u)'"},
    // Text facing a value of unknown type: as numbers '01' = 1, as texts not.
    {"SELECT COUNT(*) FROM t WHERE t.u = '1'", "expression 't.u = '1'' at offset 29: the type of 't.u' is not known"},
    {"SELECT COUNT(*) FROM t WHERE t.s <> t.u", "expression 't.s <> t.u' at offset 29: the type of 't.u'"},
    {"SELECT COUNT(*) FROM t WHERE t.u IN (1, '1')", "expression 't.u IN (1, '1')' at offset 29"},
    {"SELECT COUNT(*) FROM t WHERE t.u BETWEEN '0' AND '1'", "expression 't.u BETWEEN '0' AND '1'' at offset 29"},
    {"SELECT CASE t.u WHEN '1' THEN 'y' ELSE 'n' END FROM t",
     "expression 'CASE t.u WHEN '1' THEN 'y' ELSE 'n' END' at offset 7: the type of 't.u' is not known"},
    {"SELECT COUNT(*) FROM t WHERE t.u IN (SELECT '1' FROM DUAL)",
     "expression 't.u IN (SELECT '1' FROM DUAL)' at offset 29: the type of 't.u'"},
    // A date facing text is read by the session's date format, which no
    // engine has: refused wherever they meet, as in '=' so in IN (SELECT ...).
    {"SELECT COUNT(*) FROM t WHERE t.dt = '2024-03-15 12:00:00'",
     "expression 't.dt = '2024-03-15 12:00:00'' at offset 29: 't.dt' and ''2024-03-15 12:00:00'' compare a date "
     "with text"},
    {"SELECT COUNT(*) FROM t WHERE t.dt = TO_CHAR(t.dt, 'YYYY-MM-DD HH24:MI:SS')", "at offset 29: 't.dt' and"},
    {"SELECT COUNT(*) FROM t WHERE t.dt IN (t.s)", "expression 't.dt IN (t.s)' at offset 29: 't.dt' and 't.s'"},
    {"SELECT COUNT(*) FROM t WHERE t.dt IN (SELECT TO_CHAR(t.dt, 'YYYY-MM-DD HH24:MI:SS') FROM t)",
     "at offset 29: 't.dt' and 'TO_CHAR(t.dt, 'YYYY-MM-DD HH24:MI:SS')' compare a date with text"},
    {"SELECT COUNT(*) FROM t WHERE t.s IN (SELECT t.dt FROM t)",
     "expression 't.s IN (SELECT t.dt FROM t)' at offset 29: 't.s' and 't.dt' compare a date with text"},
    {"SELECT COUNT(*) FROM t WHERE t.s NOT IN (SELECT t.s FROM t UNION SELECT t.dt2 FROM t)",
     "'t.s' and 't.dt2' compare a date with text"},
    // Oracle refuses a date facing a number outright.
    {"SELECT COUNT(*) FROM t WHERE t.dt = 1",
     "expression 't.dt = 1' at offset 29: 't.dt' and '1' compare a date with a number"},
    {"SELECT COUNT(*) FROM t WHERE t.dt IN (SELECT t.n FROM t)", "'t.dt' and 't.n' compare a date with a number"},
    {"SELECT COUNT(*) FROM t WHERE t.n BETWEEN t.dt AND t.dt2", "'t.n' and 't.dt' compare a date with a number"},
    // Oracle refuses a number and text in one simple CASE.
    {"SELECT CASE t.n WHEN '1' THEN 'y' END FROM t", "'t.n' and ''1'' compare a number with text"},
    // The values one expression gives in turn are of one type: text beside a
    // date goes by the session's date format, a number beside one is refused.
    {"SELECT NVL(t.dt, 'x') FROM t",
     "expression 'NVL(t.dt, 'x')' at offset 7: 't.dt' and ''x'' give a date and text as one value, which Oracle "
     "converts by the session's date format"},
    {"SELECT COALESCE(t.dt2, t.dt, 0) FROM t",
     "expression 'COALESCE(t.dt2, t.dt, 0)' at offset 7: 't.dt2' and '0' give a date and a number as one value, "
     "which Oracle refuses"},
    {"SELECT NVL2(t.n, 1, t.dt) FROM t", "'t.dt' and '1' give a date and a number as one value"},
    {"SELECT CASE WHEN t.n > 0 THEN t.dt ELSE 'x' END FROM t",
     "expression 'CASE WHEN t.n > 0 THEN t.dt ELSE 'x' END' at offset 7: 't.dt' and ''x'' give a date and text"},
    {"SELECT DECODE(t.n, 1, t.s, t.dt) FROM t",
     "expression 'DECODE(t.n, 1, t.s, t.dt)' at offset 7: 't.dt' and 't.s' give a date and text"},
};

TEST_P(OracleAnswers, EveryCaseGivesOraclesAnswer)
{
    for (const Conformance& c : kCases) {
        try {
            EXPECT_EQ(value(c.oracle).toStdString(), std::string(c.expected)) << c.oracle;
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << c.oracle << ": " << e.what();
        }
    }
}

TEST_P(OracleAnswers, OraclesErrorsAreErrors)
{
    for (const OracleError& c : kErrors) {
        try {
            const QString v = value(c.oracle);
            ADD_FAILURE() << c.oracle << " gave " << v.toStdString();
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// A table made after the catalog was read: its columns type once the
// catalog is read again, instead of being refused as untyped.
TEST_P(OracleAnswers, ATableNewerThanTheCatalogIsTyped)
{
    EXPECT_EQ(value("SELECT t.dt + 1 FROM t"), QStringLiteral("2024-03-16 12:00:00"));
    const std::string date = GetParam() == Engine::PostgreSQL ? "timestamp(0)" : "DATE";
    native("CREATE TABLE w (d " + date + ")");
    native("INSERT INTO w VALUES ('2024-02-28 06:00:00')");
    EXPECT_EQ(value("SELECT w.d + 1 FROM w"), QStringLiteral("2024-02-29 06:00:00"));
}

// A temporary table of the connection (the host keeps the mirror invoice's
// picks in one) is typed like any other.
TEST_P(OracleAnswers, AConnectionsTemporaryTableIsTyped)
{
    const std::string date = GetParam() == Engine::PostgreSQL ? "timestamp(0)" : "DATE";
    native("CREATE TEMP TABLE picked (d " + date + ", k NUMERIC)");
    native("INSERT INTO picked VALUES ('2024-02-28 06:00:00', 1)");
    EXPECT_EQ(value("SELECT picked.d + 1 FROM picked"), QStringLiteral("2024-02-29 06:00:00"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM t WHERE t.s IN (SELECT picked.k FROM picked)"), QStringLiteral("1"));
}

// Parameters are typed as they are bound; a null bound without a type is a
// null whatever it stands for, so no expression with it is refused.
TEST_P(OracleAnswers, ParametersAreTypedAsBound)
{
    struct Bound {
        const char* oracle;
        std::function<void(Param&)> bind;
        const char* expected;
    };
    const Bound cases[] = {
        {"SELECT :p + 1 FROM t", [](Param& p) { p.setNull(); }, "<null>"},
        {"SELECT t.n FROM t WHERE :p - 1 IS NULL", [](Param& p) { p.setNull(); }, "1"},
        {"SELECT :p + 1 FROM t", [](Param& p) { p.setText(QStringLiteral("01")); }, "2"},
        {"SELECT :p + 1 FROM t", [](Param& p) { p.setFloat(2.5); }, "3.5"},
        {"SELECT :p + 1 FROM t", [](Param& p) { p.setDateTime(QDateTime(QDate(2024, 2, 28), QTime(6, 0))); },
         "2024-02-29 06:00:00"},
        {"SELECT :p - t.dt FROM t", [](Param& p) { p.setDateTime(QDateTime(QDate(2024, 3, 16), QTime(0, 0))); }, "0.5"},
        {"SELECT CASE WHEN :p = 1 THEN 'y' ELSE 'n' END FROM t", [](Param& p) { p.setText(QStringLiteral("01")); },
         "y"},
        {"SELECT UPPER(:p) FROM t", [](Param& p) { p.setText(QStringLiteral("ação")); }, "AÇÃO"},
        {"SELECT NVL(:p, 'null') FROM t", [](Param& p) { p.setText(QString()); }, "null"},
        {"SELECT CASE WHEN :p IS NULL THEN 'y' ELSE 'n' END FROM t", [](Param& p) { p.setText(QStringLiteral("")); },
         "y"},
    };
    for (const Bound& c : cases) {
        auto q = query(QString::fromUtf8(c.oracle));
        c.bind(q->paramByName(QStringLiteral("P")));
        try {
            q->open();
            ASSERT_FALSE(q->eof()) << c.oracle;
            EXPECT_EQ(oracleValueText(q->field(0).value()).toStdString(), std::string(c.expected)) << c.oracle;
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << c.oracle << ": " << e.what();
        }
    }
}

// A sample argument of each type of the function table.
std::string sample(const sql::FunctionInfo& f, size_t i)
{
    if (f.result == sql::ResultRule::DateOrNumber)
        return i == 0 ? "DATE '2024-01-31'" : "'DD'";
    switch (f.argType(i)) {
    case 'T':
        return "'a'";
    case 'D':
        return "DATE '2024-01-31'";
    default:
        return "1";
    }
}

// Every function the table says is null for a null argument is, on every
// engine, whichever argument is null, with the fewest and the most arguments.
TEST_P(OracleAnswers, FunctionsOfANullAreNull)
{
    int checked = 0;
    for (const auto& f : sql::functionTable()) {
        if (f.nulls != sql::NullRule::AnyNull || f.name == "EXTRACT")
            continue;
        std::set<int> counts{f.minArgs, f.maxArgs < 0 ? f.minArgs + 1 : f.maxArgs};
        for (int argc : counts) {
            for (int nullAt = 0; nullAt < argc; ++nullAt) {
                std::vector<std::string> args;
                for (int i = 0; i < argc; ++i)
                    args.push_back(i == nullAt ? std::string("NULL") : sample(f, static_cast<size_t>(i)));
                std::string call = f.name + "(";
                if (f.name == "TRIM" && argc == 2)  // the set goes before FROM
                    call += args[1] + " FROM " + args[0];
                else
                    for (int i = 0; i < argc; ++i)
                        call += (i ? ", " : "") + args[static_cast<size_t>(i)];
                const std::string sql = "SELECT " + call + ") FROM DUAL";
                try {
                    EXPECT_EQ(value(sql.c_str()), QStringLiteral("<null>")) << sql;
                } catch (const DatabaseError& e) {
                    ADD_FAILURE() << sql << ": " << e.what();
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(value("SELECT EXTRACT(YEAR FROM NULL) FROM DUAL"), QStringLiteral("<null>"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleAnswers, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
