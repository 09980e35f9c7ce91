// Oracle's statement-level families as ERP code writes them (sequences, ...),
// from Oracle's documented behaviour: tables of statement and expected
// result, run in order on one database of every engine with the same
// expectations. The fixture is table item (id, name) holding (1, 'a').
#include <QDateTime>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "oracle_cases.h"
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
        return oracleRowsText(*q);
    }

    // The steps run in order on one database; each sees what the earlier did.
    void expectSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
            expectOracleOutcome(s.oracle, s.expected, [&] { return run(s.oracle); });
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

// PL/SQL blocks: variables with their types and defaults, assignments, IF,
// numeric FOR loops, SELECT ... INTO and RETURNING ... INTO, nested blocks;
// what a block computes shows in the rows it writes.
TEST_P(OracleStatements, BlocksWithVariables)
{
    expectSteps({
        {"DECLARE v_n NUMBER := 10; v_t VARCHAR2(20) := 'x'; v_d DATE := DATE '2024-01-31'; "
         "BEGIN v_n := v_n * 2 + 1; v_t := v_t || '-' || v_n; v_d := ADD_MONTHS(v_d, 1); "
         "INSERT INTO item (id, name) VALUES (v_n, v_t || ' ' || TO_CHAR(v_d, 'DD/MM/YYYY')); END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 21", "x-21 29/02/2024"},
        {"DECLARE total NUMBER := 0; BEGIN FOR i IN 1..4 LOOP total := total + i; END LOOP; "
         "INSERT INTO item (id, name) VALUES (100, TO_CHAR(total)); END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 100", "10"},
        {"DECLARE s VARCHAR2(40); BEGIN FOR k IN REVERSE 1..3 LOOP s := s || k; END LOOP; "
         "FOR k IN 3..1 LOOP s := 'never'; END LOOP; INSERT INTO item (id, name) VALUES (101, s); END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 101", "321"},
        {"DECLARE v_name VARCHAR2(20); v_id NUMBER; BEGIN SELECT i.name, i.id INTO v_name, v_id FROM item i "
         "WHERE i.id = 1; IF v_name = 'a' THEN v_name := 'first'; ELSIF v_name IS NULL THEN v_name := 'none'; "
         "ELSE v_name := 'other'; END IF; INSERT INTO item (id, name) VALUES (v_id + 200, v_name); END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 201", "first"},
        {"DECLARE v NUMBER; w VARCHAR2(10); BEGIN IF v > 0 THEN w := 'pos'; ELSIF NOT v > 0 THEN w := 'not'; "
         "ELSE w := 'unknown'; END IF; INSERT INTO item (id, name) VALUES (202, w); END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 202", "unknown"},
        {"DECLARE v_id NUMBER; BEGIN INSERT INTO item (id, name) VALUES (300, 'r') RETURNING id INTO v_id; "
         "UPDATE item SET name = 'r' || v_id WHERE id = v_id RETURNING name INTO w_dummy; END;",
         "(W_DUMMY must be declared)"},
        {"DECLARE v_id NUMBER; v_name VARCHAR2(10); BEGIN "
         "INSERT INTO item (id, name) VALUES (300, 'r') RETURNING id INTO v_id; "
         "UPDATE item SET name = name || v_id WHERE id = v_id RETURNING name INTO v_name; "
         "INSERT INTO item (id, name) VALUES (301, v_name); END;",
         ""},
        {"SELECT i.id, i.name FROM item i WHERE i.id >= 300 ORDER BY 1", "300|r300; 301|r300"},
        {"DECLARE a NUMBER(6, 2) := 2 / 3; b INTEGER := 2.5; c CONSTANT NUMBER := -2.5; d NUMBER; "
         "BEGIN BEGIN NULL; END; DECLARE e NUMBER := round(c); BEGIN "
         "INSERT INTO item (id, name) VALUES (400, a || '|' || b || '|' || e || '|' || d); END; END;",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 400", ".67|3|-3|"},
    });
}

// Oracle's run-time errors of a block, and a failed block leaves nothing of
// what it did; what the interpreter does not take is refused by name.
TEST_P(OracleStatements, BlockErrorsAndRefusals)
{
    expectSteps({
        {"DECLARE v VARCHAR2(5); BEGIN INSERT INTO item (id, name) VALUES (2, 'b'); "
         "SELECT i.name INTO v FROM item i WHERE i.id = 99; END;",
         "(no data found (ORA-01403))"},
        {"DECLARE v VARCHAR2(5); BEGIN INSERT INTO item (id, name) VALUES (2, 'b'); "
         "SELECT i.name INTO v FROM item i; END;",
         "(ORA-01422)"},
        {"DECLARE v VARCHAR2(3); BEGIN INSERT INTO item (id, name) VALUES (2, 'b'); v := 'abcd'; END;",
         "(character string buffer too small for V (ORA-06502))"},
        {"DECLARE v NUMBER(2); BEGIN v := 100; END;", "(number precision too large)"},
        {"DECLARE v NUMBER NOT NULL := 1; BEGIN v := NULL; END;", "(NOT NULL variable V)"},
        {"DECLARE v VARCHAR2(4) := 'ab'; n NUMBER; BEGIN n := v; END;", "(character to number conversion)"},
        {"SELECT COUNT(*) FROM item i", "1"},
        {"DECLARE v VARCHAR2(20); BEGIN v := SYSDATE; END;", "(untranslatable assignment of a date)"},
        {"DECLARE d DATE; BEGIN d := '2024-01-01'; END;", "(untranslatable assignment of a text to the DATE)"},
        {"DECLARE v NUMBER; BEGIN SELECT i.id, i.name INTO v FROM item i; END;", "(too many values)"},
        {"BEGIN x := 1; END;", "(identifier X must be declared (PLS-00201))"},
        {"DECLARE c CONSTANT NUMBER := 1; BEGIN c := 2; END;", "(C cannot be assigned to)"},
        {"BEGIN FOR i IN 1..2 LOOP i := 5; END LOOP; END;", "(I cannot be assigned to)"},
        {"DECLARE v NUMBER; BEGIN WHILE v < 3 LOOP v := v + 1; END LOOP; END;", "(untranslatable construct WHILE)"},
        {"BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END;", "(untranslatable construct EXCEPTION section)"},
        {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN NULL; END;", "(CURSOR declaration)"},
        {"BEGIN FOR r IN (SELECT 1 FROM DUAL) LOOP NULL; END LOOP; END;", "(cursor FOR loop)"},
        {"DECLARE v item.id%TYPE; BEGIN NULL; END;", "(%TYPE of a variable)"},
        {"DECLARE v BOOLEAN; BEGIN NULL; END;", "(variable type BOOLEAN)"},
        {"BEGIN SELECT 1 FROM DUAL; END;", "(SELECT without INTO inside a PL/SQL block (PLS-00428))"},
        {"BEGIN :x := 1; END;", "(assignment to the bind variable :X)"},
        {"BEGIN COMMIT; END;", "(untranslatable construct COMMIT)"},
        {"DECLARE name VARCHAR2(5) := 'x'; BEGIN UPDATE item SET id = 2 WHERE name = name; END;",
         "(untranslatable name NAME at offset 68)"},
        {"DECLARE id NUMBER := 1; v VARCHAR2(5); BEGIN SELECT i.name INTO v FROM item i WHERE i.id = id; END;",
         "(untranslatable name ID)"},
        {"DECLARE id NUMBER; BEGIN SELECT MAX(i.id) INTO id FROM item i; id := id + 1; END;", ""},
    });
}

// A block's bound parameters stand beside its variables, and a loop runs
// statements with the variable's value of each turn.
TEST_P(OracleStatements, BlockWithParameters)
{
    auto q = query(QStringLiteral("DECLARE n NUMBER := 0; BEGIN FOR k IN :low..:high LOOP "
                                  "INSERT INTO item (id, name) VALUES (k, :prefix || k); n := n + 1; END LOOP; "
                                  "UPDATE item SET name = name || '/' || n WHERE id = :low; END;"));
    q->paramByName(QStringLiteral("low")).setFloat(2);
    q->paramByName(QStringLiteral("high")).setFloat(4);
    q->paramByName(QStringLiteral("prefix")).setText(QStringLiteral("p"));
    q->execSql();
    EXPECT_EQ(column(QStringLiteral("SELECT i.name FROM item i ORDER BY i.id")),
              QStringList({"a", "p2/3", "p3", "p4"}));
}

// MERGE updates the target rows its source matches and inserts the source
// rows nothing matched, each clause with its own condition; the source may be
// a table, an inline view or DUAL.
TEST_P(OracleStatements, Merge)
{
    native("CREATE TABLE src (id NUMERIC, name VARCHAR(20))");
    native("INSERT INTO src VALUES (1, 'A'), (2, 'B'), (3, NULL)");
    expectSteps({
        {"MERGE INTO item t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.name = s.name "
         "WHEN NOT MATCHED THEN INSERT (id, name) VALUES (s.id, s.name)",
         ""},
        {"SELECT i.id, i.name FROM item i ORDER BY 1", "1|A; 2|B; 3|<null>"},
        {"MERGE INTO item t USING (SELECT id, name || 'x' nm FROM src WHERE id > 1) s ON (t.id = s.id) "
         "WHEN MATCHED THEN UPDATE SET name = s.nm, t.id = t.id * 10 WHERE t.name IS NULL",
         "(MERGE cannot update ID, a column ON reads (ORA-38104))"},
        {"MERGE INTO item t USING (SELECT id, name || 'x' nm FROM src WHERE id > 1) s ON (t.id = s.id) "
         "WHEN MATCHED THEN UPDATE SET name = s.nm WHERE t.name IS NULL",
         ""},
        {"SELECT i.id, i.name FROM item i ORDER BY 1", "1|A; 2|B; 3|x"},
        {"MERGE INTO item t USING (SELECT 10 id, 'new' nm FROM DUAL UNION ALL SELECT 11, 'skip' FROM DUAL) s "
         "ON (t.id = s.id) WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.nm) WHERE s.nm <> 'skip'",
         ""},
        {"SELECT COUNT(*), MAX(i.id) FROM item i", "4|10"},
        {"MERGE INTO item t USING DUAL ON (t.id = 50) WHEN MATCHED THEN UPDATE SET t.name = 'again' "
         "WHEN NOT MATCHED THEN INSERT (id, name) VALUES (50, 'once')",
         ""},
        {"MERGE INTO item t USING DUAL ON (t.id = 50) WHEN MATCHED THEN UPDATE SET t.name = 'again' "
         "WHEN NOT MATCHED THEN INSERT (id, name) VALUES (50, 'once')",
         ""},
        {"SELECT i.name FROM item i WHERE i.id = 50", "again"},
        {"MERGE INTO item t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.name = s.name "
         "DELETE WHERE t.name = 'A' WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.name)",
         "(untranslatable construct MERGE with both DELETE WHERE and WHEN NOT MATCHED)"},
        {"SELECT i.id, i.name FROM item i ORDER BY 1", "1|A; 2|B; 3|x; 10|new; 50|again"},
        // DELETE WHERE reads the updated values, and only rows the update took.
        {"MERGE INTO item t USING (SELECT id, name, 'Z' || id z FROM src) s ON (t.id = s.id) "
         "WHEN MATCHED THEN UPDATE SET t.name = s.z WHERE t.id > 1 DELETE WHERE t.name = 'Z3' OR t.name = 'A'",
         ""},
        {"SELECT i.id, i.name FROM item i ORDER BY 1", "1|A; 2|Z2; 10|new; 50|again"},
        {"MERGE INTO item t USING (SELECT id, name FROM src UNION ALL SELECT 2, 'C' FROM DUAL) s ON (t.id = s.id) "
         "WHEN MATCHED THEN UPDATE SET t.name = s.name",
         "(ORA-30926)"},
        {"SELECT i.id, i.name FROM item i ORDER BY 1", "1|A; 2|Z2; 10|new; 50|again"},
    });
}

// CONNECT BY walks a tree from its START WITH rows down, depth first, with
// LEVEL, SYS_CONNECT_BY_PATH and CONNECT_BY_ROOT; ORDER SIBLINGS BY orders
// the children of each row; WHERE filters the walked rows without cutting
// the walk; a loop is Oracle's ORA-01436, or left out with NOCYCLE.
TEST_P(OracleStatements, ConnectBy)
{
    native("CREATE TABLE node (id NUMERIC, parent NUMERIC, name VARCHAR(20))");
    native("INSERT INTO node VALUES (1, NULL, 'root'), (2, 1, 'b'), (3, 1, 'a'), (4, 2, 'b1'), (5, 3, 'a1'), "
           "(6, 3, 'a2'), (7, NULL, 'other'), (8, 7, 'o1')");
    expectSteps({
        {"SELECT n.name, LEVEL FROM node n START WITH n.parent IS NULL CONNECT BY PRIOR n.id = n.parent "
         "ORDER SIBLINGS BY n.name",
         "other|1; o1|2; root|1; a|2; a1|3; a2|3; b|2; b1|3"},
        {"SELECT LPAD(' ', 2 * (LEVEL - 1)) || name, SYS_CONNECT_BY_PATH(name, '/'), CONNECT_BY_ROOT name "
         "FROM node START WITH id = 1 CONNECT BY parent = PRIOR id ORDER SIBLINGS BY name DESC",
         "root|/root|root;   b|/root/b|root;     b1|/root/b/b1|root;   a|/root/a|root;     a2|/root/a/a2|root; "
         "    a1|/root/a/a1|root"},
        {"SELECT n.name FROM node n WHERE n.name LIKE 'a%' START WITH n.id = 1 CONNECT BY PRIOR n.id = n.parent "
         "ORDER SIBLINGS BY n.name",
         "a; a1; a2"},
        {"SELECT n.name, LEVEL FROM node n START WITH n.id = 1 CONNECT BY PRIOR n.id = n.parent AND LEVEL <= 2 "
         "ORDER SIBLINGS BY n.id",
         "root|1; b|2; a|2"},
        {"SELECT COUNT(*) FROM (SELECT n.id FROM node n START WITH n.id = 3 CONNECT BY PRIOR n.id = n.parent)", "3"},
        {"SELECT n.name FROM node n START WITH n.id = 5 CONNECT BY n.id = PRIOR n.parent", "a1; a; root"},
        {"SELECT COUNT(*) FROM ((SELECT n.name FROM node n START WITH n.id = 7 CONNECT BY PRIOR n.id = n.parent "
         "UNION ALL SELECT 'x' FROM DUAL))",
         "3"},
        {"SELECT v.name, LEVEL FROM (SELECT id, parent, UPPER(name) name FROM node WHERE id <> 2) v "
         "START WITH v.id = 1 CONNECT BY PRIOR v.id = v.parent ORDER SIBLINGS BY v.name",
         "ROOT|1; A|2; A1|3; A2|3"},
        {"SELECT n.name FROM node n, item i START WITH n.id = 1 CONNECT BY PRIOR n.id = n.parent",
         "(CONNECT BY over a join)"},
        {"SELECT * FROM node START WITH id = 1 CONNECT BY PRIOR id = parent", "(* in a CONNECT BY query)"},
        {"SELECT n.name, CONNECT_BY_ISLEAF FROM node n START WITH n.id = 1 CONNECT BY PRIOR n.id = n.parent",
         "(untranslatable construct CONNECT_BY_ISLEAF)"},
        {"SELECT n.name FROM node n ORDER SIBLINGS BY n.name", "(ORDER SIBLINGS BY of a query without CONNECT BY)"},
    });
    native("UPDATE node SET parent = 6 WHERE id = 1");
    expectSteps({
        {"SELECT n.name FROM node n START WITH n.id = 1 CONNECT BY PRIOR n.id = n.parent", "(ORA-01436)"},
        {"SELECT n.name, LEVEL FROM node n START WITH n.id = 1 CONNECT BY NOCYCLE PRIOR n.id = n.parent "
         "ORDER SIBLINGS BY n.name",
         "root|1; a|2; a1|3; a2|3; b|2; b1|3"},
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleStatements, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
