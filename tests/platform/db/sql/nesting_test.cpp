// Statements nested past the documented limit are refused, not a crash.
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/sql/ast.h"
#include "platform/db/sql/tokenizer.h"
#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

// Builds SQL whose nesting depth or chain length is a parameter and checks both sides of the depth
// limit. Past it, translation must throw a syntax error that names the limit, for both targets;
// within it, the SQLite text must also run and give the right value. A last test gives the same
// statements to the parameter scanner and to the translator and compares the names they find.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string nestedParentheses(int n)
{
    return "SELECT " + repeat("(", n) + "1" + repeat(")", n) + " FROM DUAL";
}

// With n = 2 this is NVL(NVL(1, 2), 2). The innermost 1 is not null, so the value is 1 at any
// depth.
std::string nestedNvl(int n)
{
    return "SELECT " + repeat("NVL(", n) + "1" + repeat(", 2)", n) + " FROM DUAL";
}

std::string nestedSubqueries(int n)
{
    return "SELECT " + repeat("(SELECT ", n) + "1" + repeat(" FROM DUAL)", n) + " FROM DUAL";
}

// Adds n operators to a leading 1, so 200 additions sum to 201. No parentheses are written; the
// depth comes from the chain alone.
std::string longChain(const std::string& op, int n)
{
    std::string s = "SELECT 1";
    for (int i = 0; i < n; ++i)
        s += " " + op + " 1";
    return s + " FROM DUAL";
}

void expectRefused(const std::string& sql)
{
    for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        try {
            translateWithRoutines(sql, d);
            // Not fatal, so the second dialect is still tried. The text is cut because it can hold
            // 100000 levels.
            ADD_FAILURE() << "translated " << sql.substr(0, 60);
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::Syntax);
            EXPECT_NE(std::string(e.what()).find("nested deeper than 256 levels at offset"), std::string::npos)
                << e.what();
        }
    }
}

TEST(Nesting, DeepStatementsAreRefusedByName)
{
    expectRefused(nestedParentheses(100000));
    // 300 lies a little above the limit of 256, 6000 far beyond it.
    for (int n : {300, 6000}) {
        expectRefused(nestedParentheses(n));
        expectRefused(nestedNvl(n));
        expectRefused(nestedSubqueries(n));
        expectRefused(longChain("+", n));
        expectRefused(longChain("||", n));
    }
}

TEST(Nesting, StatementsWithinTheLimitTranslateAndRun)
{
    testing::MemoryDb db;
    EXPECT_EQ(db.value(testing::sqliteText(nestedParentheses(200))), "1");
    EXPECT_EQ(db.value(testing::sqliteText(nestedNvl(15))), "1");
    EXPECT_EQ(db.value(testing::sqliteText(nestedSubqueries(15))), "1");
    EXPECT_EQ(db.value(testing::sqliteText(longChain("+", 200))), "201");
    // Long lists of conditions are kept shallow, so they never meet the limit
    // (SQLite has limits of its own below ours for nested calls and chains).
    std::string conditions = "SELECT 1 FROM DUAL WHERE 1 = 1";
    // Each condition is true, so the row survives only if none of the 900 is damaged.
    for (int i = 0; i < 900; ++i)
        conditions += " AND " + std::to_string(i) + " = " + std::to_string(i);
    EXPECT_EQ(db.value(testing::sqliteText(conditions)), "1");
    std::string alternatives = "SELECT 2 FROM DUAL WHERE 1 = 0";
    // Only the last alternative, 899 = 899, is true; losing it would return no row.
    for (int i = 0; i < 900; ++i)
        alternatives += " OR " + std::to_string(i) + " = 899";
    EXPECT_EQ(db.value(testing::sqliteText(alternatives)), "2");
}

// The parameter scanner and the translator read one lexer: they find the same
// parameters outside comments, whatever quotes and odd characters surround them.
TEST(Parameters, ScannerAndTranslatorAgree)
{
    // Covers an apostrophe inside each kind of comment, a no-break space ending a name, colons
    // inside quotes, which are not parameters, and accented names.
    for (const char* sql : {
             "SELECT /* client's */ :A, :B FROM DUAL",
             "SELECT 1 FROM DUAL WHERE 'x' = :A -- it's\n AND :B = 1",
             "SELECT :A\u00a0FROM DUAL WHERE :B = 1",
             "SELECT :A-1, :c FROM DUAL WHERE \"q:x\" = ':y'",
             "SELECT :ação, :AÇÃO FROM DUAL",
         }) {
        QStringList scanned = scanParameters(QString::fromUtf8(sql));
        std::vector<std::string> expected;
        // Only the scanner's names are upper-cased here, so the translator must already report its
        // own in upper case.
        for (const QString& name : scanned)
            expected.push_back(name.toUpper().toStdString());
        EXPECT_EQ(parameterNames(sql), expected) << sql;
        EXPECT_EQ(translateWithRoutines(sql, Dialect::SQLite)->parameters, expected) << sql;
    }
}

}  // namespace
}  // namespace tavro::db::sql
