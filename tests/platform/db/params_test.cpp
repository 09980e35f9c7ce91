/*
 * Checks how parameter names are found in SQL text and how bound values survive a change of that
 * text. The table cases feed one string each to scanParameters and compare the resulting names in
 * order. The Params tests then pass such name lists to rebuild by hand, while the QueryText tests
 * let Query do both from its own text. No statement is executed, so the default Session needs no
 * database.
 */
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/query.h"

namespace tavro::db {
namespace {

// Expected names are listed in order of first appearance and in their first spelling. The
// description shows up only in failure messages.
struct ScanCase {
    const char* what;
    QString sql;
    QStringList names;
};

class ScanParameters : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanParameters, FindsDeclaredNames)
{
    EXPECT_EQ(scanParameters(GetParam().sql), GetParam().names) << GetParam().what;
}

// Literals and quoted identifiers hide names, comments do not. In ":::B" the first two colons form
// a literal and the third starts B; a remarked clause relies on the same doubling to declare
// nothing. Tests are named by index because gtest allows no spaces in a name.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanParameters,
    ::testing::Values(
        ScanCase{"plain", "SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
        ScanCase{"first appearance order", "SELECT :z, :a, :m FROM DUAL", {"z", "a", "m"}},
        ScanCase{"repeat in other case keeps first spelling", "WHERE :Emp = 1 OR :EMP = 2 OR :x = :emp", {"Emp", "x"}},
        ScanCase{"doubled colon is a literal", "WHERE A = ::A", {}},
        ScanCase{"triple colon: literal then parameter", "WHERE A = :::B", {"B"}},
        ScanCase{"quoted literal skipped", "WHERE A = ':A' AND B = '10:30'", {}},
        ScanCase{"escaped quote stays inside literal", "WHERE A = 'it''s :A' AND B = :B", {"B"}},
        ScanCase{"q-quoted literal skipped, quotes inside and all", "WHERE A = q'[it's :A]' AND B = :B", {"B"}},
        ScanCase{"a name ending in q before a literal is no q-quote", "WHERE aq = 'x:' AND B = :B", {"B"}},
        ScanCase{"quoted identifier skipped", "SELECT \"x:A\" FROM T WHERE B = :B", {"B"}},
        ScanCase{"block comment not skipped", "SELECT 1 /* :A */ FROM DUAL", {"A"}},
        ScanCase{"line comment not skipped", "SELECT 1 -- :A\r\nFROM DUAL", {"A"}},
        ScanCase{"remarked clause declares nothing",
                 "WHERE 1 = 1\r\n/*EMPRESA(R) AND T.CODIGO_EMPRESA = ::EMPRESA EMPRESA(R)*/\r\n",
                 {}},
        ScanCase{"numeric name", "WHERE A = :1 AND B = :2", {"1", "2"}},
        ScanCase{"name characters", "WHERE A = :a$b#c_1+1", {"a$b#c_1"}},
        ScanCase{"assignment and bare colon declare nothing", "BEGIN X := 1; END; :", {}},
        ScanCase{"unterminated literal ends the text", "WHERE A = 'abc :A", {}},
        ScanCase{"parameter glued to parenthesis", "F(:A,:B)", {"A", "B"}},
        ScanCase{
            "apostrophe in a block comment opens no literal", "SELECT /* client's */ :A, :B FROM DUAL", {"A", "B"}},
        ScanCase{"apostrophe in a line comment opens no literal", "SELECT 1 -- client's\n FROM T WHERE A = :A", {"A"}},
        ScanCase{"comment marker inside a literal is text", "WHERE A = '/*' AND B = :B AND C = '*/'", {"B"}},
        ScanCase{"name ends at a non-breaking space", QString::fromUtf8("WHERE A = :A\u00a0AND B = :B"), {"A", "B"}},
        ScanCase{"name ends at a dash", QString::fromUtf8("WHERE A = :A\u2014:B - :C-1"), {"A", "B", "C"}},
        ScanCase{"accented name", QString::fromUtf8("WHERE A = :Ação AND B = :AÇÃO"), {QString::fromUtf8("Ação")}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Params, RebuildKeepsValuesOfNamesStillPresent)
{
    Params params;
    params.rebuild({"A", "B"});
    params.byName("a").setFloat(12);
    params.byName("B").setText("x");

    // "b" matches the old B whatever its case, so the text value moves to index 0. C is new and
    // starts unbound.
    params.rebuild({"b", "C"});
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params.at(0).type(), FieldType::Text);
    EXPECT_EQ(params.at(0).value(), QVariant("x"));
    EXPECT_FALSE(params.at(1).isBound());
}

TEST(Params, HiddenParameterKeepsItsValueUntilDeclaredAgain)
{
    Params params;
    params.rebuild({"A", "B"});
    params.byName("A").setFloat(7);
    // A leaves the visible list and the count, but its 7 must be kept aside for the next rebuild
    // that names it.
    params.rebuild({"B"});
    EXPECT_EQ(params.count(), 1);
    params.rebuild({"B", "A"});
    ASSERT_NE(params.find("a"), nullptr);
    EXPECT_EQ(params.find("a")->value(), QVariant(7.0));
    EXPECT_EQ(params.at(1).name(), "A");
}

TEST(Params, UnknownNameIsAnError)
{
    Params params;
    params.rebuild({"A"});
    EXPECT_EQ(params.find("NOPE"), nullptr);
    try {
        params.byName("NOPE");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Parameter);
        EXPECT_STREQ(e.what(), "Parameter 'NOPE' not found");
    }
}

TEST(Param, BindStates)
{
    Param p("P");
    EXPECT_FALSE(p.isBound());
    p.setDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    EXPECT_EQ(p.type(), FieldType::DateTime);
    EXPECT_FALSE(p.isNull());
    // Null is a bound state of its own: it keeps the type of the earlier value, while clear goes
    // back to unbound.
    p.setNull();
    EXPECT_TRUE(p.isBound());
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(p.type(), FieldType::DateTime);
    p.clear();
    EXPECT_FALSE(p.isBound());
}

TEST(QueryText, LinesAndText)
{
    Session session;
    Query q("Data_Base", session);
    // Both LF and CRLF end a line, and the final break adds no empty fourth line. The joined text
    // has CRLF after each line, the last included.
    q.setSql("SELECT :A\r\nFROM DUAL\nWHERE 1 = 1\r\n");
    EXPECT_EQ(q.sqlLines(), (QStringList{"SELECT :A", "FROM DUAL", "WHERE 1 = 1"}));
    EXPECT_EQ(q.sqlText(), "SELECT :A\r\nFROM DUAL\r\nWHERE 1 = 1\r\n");
    EXPECT_EQ(q.params().count(), 1);
}

TEST(QueryText, RewriteKeepsBoundValues)
{
    Session session;
    Query q("Data_Base", session);
    q.setSql("SELECT * FROM T WHERE A = :A\r\n/*E(I)*/ AND B = :EMPRESA /*E(F)*/");
    q.paramByName("A").setText("x");
    q.paramByName("EMPRESA").setFloat(12);

    // Switching the clause off hides EMPRESA; switching it on brings it back bound.
    q.setSql("SELECT * FROM T WHERE A = :A\r\n/*E(R) AND B = ::EMPRESA E(R)*/");
    // The doubled colon before EMPRESA is a literal, so only A is declared.
    ASSERT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.params().at(0).value(), QVariant("x"));
    // Replaces the 12 bound earlier; the 13 must be what comes back below.
    q.paramByName("EMPRESA").setFloat(13);  // still bindable while hidden

    // The edit goes through the returned list without a call to setSql, so the query has to notice
    // the changed text by itself when its parameters are next asked for.
    q.sqlLines()[1] = "/*E(I)*/ AND B = :EMPRESA /*E(F)*/";  // edited in place
    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.paramByName("EMPRESA").value(), QVariant(13.0));
    EXPECT_EQ(q.paramByName("A").type(), FieldType::Text);
}

}  // namespace
}  // namespace tavro::db
