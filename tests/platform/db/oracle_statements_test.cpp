// Oracle's statement-level families as ERP code writes them (sequences, ...),
// from Oracle's documented behaviour: tables of statement and expected
// result, run in order on one database of every engine with the same
// expectations. The fixture is table item (id, name) holding (1, 'a').
#include <QDateTime>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/db/error.h"

namespace tavro::db::testing {
namespace {

struct Step {
    const char* oracle;
    // For a query its rows joined by "; ", cells by '|' (<null> for null);
    // for any other statement empty. An expected text in parentheses is part
    // of the error the statement must raise instead.
    const char* expected;
};

QString cellText(const QVariant& v)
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

class OracleStatements : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        native("CREATE TABLE item (id NUMERIC, name VARCHAR(20))");
        native("INSERT INTO item VALUES (1, 'a')");
    }

    std::string run(const char* oracle)
    {
        const std::string text = oracle;
        auto q = query(QString::fromUtf8(oracle));
        if (text.rfind("SELECT", 0) != 0) {
            q->execSql();
            return {};
        }
        q->open();
        QStringList out;
        for (; !q->eof(); q->next()) {
            QStringList cells;
            for (int c = 0; c < q->fieldCount(); ++c)
                cells << cellText(q->field(c).value());
            out << cells.join(u'|');
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }

    // The steps run in order on one database; each sees what the earlier did.
    void expectSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            const std::string expected = s.expected;
            const bool error = !expected.empty() && expected.front() == '(';
            try {
                const std::string got = run(s.oracle);
                if (error)
                    ADD_FAILURE() << s.oracle << " gave " << got;
                else
                    EXPECT_EQ(got, expected) << s.oracle;
            } catch (const DatabaseError& e) {
                if (!error)
                    ADD_FAILURE() << s.oracle << ": " << e.what();
                else
                    EXPECT_NE(std::string(e.what()).find(expected.substr(1, expected.size() - 2)), std::string::npos)
                        << s.oracle << ": " << e.what();
            }
        }
    }
};

// A sequence starts at START WITH and moves by INCREMENT BY at each NEXTVAL;
// CURRVAL is the session's last NEXTVAL and an error before it. One statement
// increments once per row however often it names the sequence.
TEST_P(OracleStatements, Sequences)
{
    expectSteps({
        {"CREATE SEQUENCE seq_a", ""},
        {"SELECT seq_a.CURRVAL FROM DUAL", "(ORA-08002)"},
        {"SELECT seq_a.NEXTVAL FROM DUAL", "1"},
        {"SELECT seq_a.NEXTVAL FROM DUAL", "2"},
        {"SELECT seq_a.CURRVAL, seq_a.CURRVAL + 1 FROM DUAL", "2|3"},
        {"SELECT seq_a.NEXTVAL, seq_a.CURRVAL, seq_a.NEXTVAL FROM DUAL", "3|3|3"},
        {"SELECT seq_a.CURRVAL, seq_a.NEXTVAL FROM DUAL", "4|4"},
        {"CREATE SEQUENCE seq_b START WITH 100 INCREMENT BY 10 NOCACHE", ""},
        {"INSERT INTO item (id, name) VALUES (seq_b.NEXTVAL, 'b')", ""},
        {"INSERT INTO item (name, id) VALUES ('c' || seq_b.CURRVAL, seq_b.NEXTVAL)", ""},
        {"INSERT INTO item (id, name) SELECT seq_b.NEXTVAL, i.name || 'x' FROM item i WHERE i.id < 100", ""},
        {"SELECT i.id, i.name FROM item i ORDER BY i.id", "1|a; 100|b; 110|c110; 120|ax"},
        {"SELECT seq_b.NEXTVAL, i.id FROM item i WHERE i.id >= 110", "130|110; 140|120"},
        {"UPDATE item SET id = seq_b.NEXTVAL WHERE id = 1", ""},
        {"SELECT i.name FROM item i WHERE i.id = 150", "a"},
        {"BEGIN INSERT INTO item (id, name) VALUES (seq_a.NEXTVAL, 'd'); "
         "INSERT INTO item (id, name) VALUES (seq_a.CURRVAL + 1000, 'e'); END;",
         ""},
        {"SELECT i.id FROM item i WHERE i.name IN ('d', 'e') ORDER BY 1", "5; 1005"},
        {"CREATE SEQUENCE seq_down INCREMENT BY -5", ""},
        {"SELECT seq_down.NEXTVAL FROM DUAL", "-1"},
        {"SELECT seq_down.NEXTVAL FROM DUAL", "-6"},
        {"CREATE SEQUENCE seq_a START WITH 7", "(ORA-00955)"},
        {"SELECT seq_a.NEXTVAL FROM DUAL", "6"},
        {"SELECT no_such_seq.NEXTVAL FROM DUAL", "(sequence NO_SUCH_SEQ does not exist)"},
        {"SELECT no_such_seq.CURRVAL FROM DUAL", "(NO_SUCH_SEQ)"},
    });
}

// Oracle takes a sequence only in a select list, an INSERT's values and an
// UPDATE's new values, and refuses it elsewhere; the rest is refused by name.
TEST_P(OracleStatements, SequencesOutOfPlace)
{
    expectSteps({
        {"CREATE SEQUENCE seq_c", ""},
        {"SELECT i.id FROM item i WHERE i.id < seq_c.NEXTVAL", "(ORA-02287)"},
        {"SELECT DISTINCT seq_c.NEXTVAL FROM item i", "(ORA-02287)"},
        {"SELECT seq_c.NEXTVAL FROM item i ORDER BY 1", "(ORA-02287)"},
        {"SELECT seq_c.NEXTVAL FROM item i UNION SELECT 1 FROM DUAL", "(ORA-02287)"},
        {"SELECT (SELECT seq_c.NEXTVAL FROM DUAL) FROM item i", "(ORA-02287)"},
        {"SELECT x.n FROM (SELECT seq_c.NEXTVAL n FROM DUAL) x", "(ORA-02287)"},
        {"DELETE FROM item WHERE id = seq_c.CURRVAL", "(ORA-02287)"},
        {"UPDATE item SET id = seq_c.NEXTVAL, name = seq_c.CURRVAL", "(named more than once in an UPDATE)"},
        {"CREATE SEQUENCE seq_d INCREMENT BY 0", "(ORA-04002)"},
        {"CREATE SEQUENCE seq_d START WITH 0", "(ORA-04006)"},
        {"CREATE SEQUENCE seq_d MAXVALUE 10", "(MAXVALUE of CREATE SEQUENCE)"},
        {"SELECT seq_c.NEXTVAL FROM DUAL", "1"},
    });
}

// CURRVAL is of the session: another connection has not seen a NEXTVAL yet,
// but its own NEXTVAL goes on from where the sequence stands.
TEST_P(OracleStatements, SequenceValuesAreOfTheSession)
{
    expectSteps({{"CREATE SEQUENCE seq_s START WITH 5", ""}, {"SELECT seq_s.NEXTVAL FROM DUAL", "5"}});
    database_->close();
    database_->open();
    expectSteps({
        {"SELECT seq_s.CURRVAL FROM DUAL", "(ORA-08002)"},
        {"SELECT seq_s.NEXTVAL FROM DUAL", "6"},
        {"SELECT seq_s.CURRVAL FROM DUAL", "6"},
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleStatements, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
