// Oracle's answers, from the documented rules of each construct, checked on
// every engine through the engine layer with the same expectations. Table `t`
// holds one row: a DATE dt = 2024-03-15 12:00:00, dt2 = 2024-03-21 00:00:00,
// a NUMBER n = 1 and a text s = '01'.
#include <QDateTime>

#include "engine_fixture.h"
#include "platform/db/error.h"

namespace tavro::db::testing {
namespace {

struct Conformance {
    const char* oracle;    // a SELECT of one value
    const char* expected;  // numbers shortest, dates yyyy-mm-dd hh:mm:ss, <null> for null
};

QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong ||
        v.metaType().id() == QMetaType::Int)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

class OracleConformance : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const std::string date = GetParam() == Engine::PostgreSQL ? "timestamp(0)" : "DATE";
        native("CREATE TABLE t (dt " + date + ", dt2 " + date + ", n NUMERIC, s VARCHAR(10))");
        native("INSERT INTO t VALUES ('2024-03-15 12:00:00', '2024-03-21 00:00:00', 1, '01')");
    }

    QString value(const char* oracle)
    {
        auto q = query(QString::fromUtf8(oracle));
        q->open();
        if (q->eof())
            return QStringLiteral("<no row>");
        return valueText(q->field(0).value());
    }
};

using OracleAnswers = OracleConformance;

const Conformance kCases[] = {
    // Date arithmetic is typed by the columns' declared types.
    {"SELECT TRUNC(t.dt) - DATE '2024-01-01' FROM t", "74"},
    {"SELECT TO_DATE('01/04/2024','DD/MM/YYYY') - TRUNC(t.dt) FROM t", "17"},
    {"SELECT TRUNC(t.dt) + 1 FROM t", "2024-03-16 00:00:00"},
    {"SELECT t.dt + 1 FROM t", "2024-03-16 12:00:00"},
    {"SELECT t.dt + 1/24 FROM t", "2024-03-15 13:00:00"},
    {"SELECT t.dt - 0.5 FROM t", "2024-03-15 00:00:00"},
    {"SELECT t.dt2 - t.dt FROM t", "5.5"},
    {"SELECT COUNT(*) FROM t WHERE SYSDATE - t.dt BETWEEN 300 AND 100000", "1"},
    {"SELECT DATE '2024-03-01' - DATE '2024-02-28' FROM DUAL", "2"},
    {"SELECT DATE '2023-03-01' - DATE '2023-02-28' FROM DUAL", "1"},
    {"SELECT t.n + 1 FROM t", "2"},
    // Text compared with a number is converted to a number.
    {"SELECT CASE WHEN '01' = 1 THEN 'y' ELSE 'n' END FROM DUAL", "y"},
    {"SELECT DECODE('01', 1, 'y', 'n') FROM DUAL", "y"},
    {"SELECT CASE WHEN t.s = 1 THEN 'y' ELSE 'n' END FROM t", "y"},
    {"SELECT COUNT(*) FROM t WHERE t.s IN (1, 2)", "1"},
    {"SELECT COUNT(*) FROM t WHERE t.s BETWEEN 0.5 AND 1.5", "1"},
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
};

TEST_P(OracleAnswers, EveryCaseGivesOraclesAnswer)
{
    for (const Conformance& c : kCases) {
        try {
            EXPECT_EQ(value(c.oracle), QString::fromUtf8(c.expected)) << c.oracle;
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << c.oracle << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleAnswers, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
