/*
 * Checks the functions that build and edit SQL text: replacement, line joining, identifier
 * quoting, the lookup statement and the switching of tagged clauses. A clause is live between its
 * (I) and (F) markers and disabled between two (R) markers, with its colons doubled. Switching off
 * and on again must restore the exact text. The last test does this through a Query, whose
 * parameter list has to follow the text.
 */
#include "dbhelpers/clause_switching.h"
#include "dbhelpers/query_helpers.h"

#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/qt_printers.h"

using namespace tavro::dbhelpers;

// The search goes on behind the inserted text, so a replacement that contains the search text
// cannot loop: ":" to "::" turns "a:b" into "a::b" and stops. In "aaa" the first two letters match
// "aa" and the third is left over, giving "ba".
TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* out;
    };
    // An empty search text changes nothing, and matching is case-sensitive, so "Abc" survives a
    // search for "abc".
    const Case cases[] = {
        {"aaaa", "aa", "b", "bb"},        {"aaa", "aa", "b", "ba"},  {"a:b", ":", "::", "a::b"},
        {"a::b::c", "::", ":", "a:b:c"},  {"abc", "", "x", "abc"},   {"abc", "d", "x", "abc"},
        {"Abc abc", "abc", "X", "Abc X"}, {"xx", "x", "xx", "xxxx"}, {"", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
                  QString::fromUtf8(c.out))
            << c.text << " / " << c.from << " / " << c.to;
}

// Each line break becomes one space, with \r\n counting as a single break, and both ends are
// trimmed. Inner spaces are not collapsed: the empty line in "a\r\n\r\nb" leaves two.
TEST(JuntaLinhas, TrimsAndJoins)
{
    struct Case {
        const char* text;
        const char* out;
    };
    const Case cases[] = {
        {"  a\r\nb  ", "a b"}, {"a\nb\rc", "a b c"},     {"a\r\n\r\nb", "a  b"}, {"\ta\t\r\n", "a"}, {"", ""},
        {"   ", ""},           {"one line", "one line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JuntaLinhas(QString::fromUtf8(c.text)), QString::fromUtf8(c.out)) << c.text;
}

TEST(QuotedIdentifier, QuotesAndDoublesEmbeddedQuotes)
{
    EXPECT_EQ(quotedIdentifier(QStringLiteral("NOTA_SAIDA")), QStringLiteral("\"NOTA_SAIDA\""));
    // Doubling the embedded quote keeps the whole text one identifier; left single, it would end
    // the name and expose the rest as SQL.
    EXPECT_EQ(quotedIdentifier(QStringLiteral("a\" OR 1=1 --")), QStringLiteral("\"a\"\" OR 1=1 --\""));
    // Two quotes become six: each is doubled, and one more is put at either end.
    EXPECT_EQ(quotedIdentifier(QStringLiteral("\"\"")), QStringLiteral("\"\"\"\"\"\""));
}

TEST(BuscaValorSql, OneOrTwoLines)
{
    // The key appears only as the placeholder :1, to be bound later.
    EXPECT_EQ(BuscaValorSql("TAVRO_FIN.CLIENTE", "NOME", "CODIGO_CLIENTE", ""),
              QStringLiteral("SELECT NOME FROM TAVRO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1"));
    // The parentheses keep an OR inside the extra condition from bypassing the key comparison.
    EXPECT_EQ(BuscaValorSql("TAVRO_FIN.CLIENTE", "NOME", "CODIGO_CLIENTE", "ATIVO = 'S'"),
              QStringLiteral("SELECT NOME FROM TAVRO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1\r\nAND (ATIVO = 'S')"));
}

TEST(BuscaValorSql, RefusesWhatIsNoIdentifier)
{
    const char* bad[] = {"T; DROP TABLE X", "T WHERE 1=1 --", "", "a b", "x'y"};
    // Each text is tried as table, value column and key column, so no position may skip the check.
    for (const char* name : bad) {
        EXPECT_THROW(BuscaValorSql(name, "C", "K", ""), tavro::db::DatabaseError) << name;
        EXPECT_THROW(BuscaValorSql("T", name, "K", ""), tavro::db::DatabaseError) << name;
        EXPECT_THROW(BuscaValorSql("T", "C", name, ""), tavro::db::DatabaseError) << name;
    }
    // A schema prefix, a quoted name with a space and a lower-case name with a digit are accepted.
    // The space is what separates this from "a b" above: it needs the quotes.
    EXPECT_NO_THROW(BuscaValorSql("S.T", "\"Nome Fantasia\"", "k_1", ""));
}

namespace {

const QString kLine1 = QStringLiteral("SELECT * FROM T WHERE 1 = 1");
// Each marker is a complete comment, so the SQL between them is live and :EMPRESA counts as a
// parameter.
const QString kActive = QStringLiteral("/*EMPRESA(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*EMPRESA(F)*/");
// Here one comment runs from the first marker to the last, so the database ignores the condition.
// The doubled colon keeps EMPRESA out of the parameter list.
const QString kRemarked = QStringLiteral("/*EMPRESA(R) AND T.CODIGO_EMPRESA = ::EMPRESA EMPRESA(R)*/");

// Ends every line with \r\n, the last one included, so expected texts must be built with it too.
QString lines(std::initializer_list<QString> l)
{
    QString s;
    for (const QString& x : l)
        s += x + QStringLiteral("\r\n");
    return s;
}

}  // namespace

TEST(AlternaClausulas, WorkedExampleAndRoundTrip)
{
    const QString active = lines({kLine1, kActive});
    const QString off = AlternaClausulas(active, {"EMPRESA"}, false);
    EXPECT_EQ(off, lines({kLine1, kRemarked}));
    EXPECT_EQ(AlternaClausulas(off, {"EMPRESA"}, true), active);
}

// The input must come back as it was, without an exception, when the tag is absent, already in the
// wanted state or has markers that cannot be paired.
TEST(AlternaClausulas, LeavesTextUnchanged)
{
    struct Case {
        QString text;
        QString tag;
        bool on;
    };
    const Case cases[] = {
        {lines({kLine1, kRemarked}), "EMPRESA", false},                    // already off
        {lines({kLine1, kActive}), "EMPRESA", true},                       // already on
        {lines({kLine1, kActive}), "CLIENTE", false},                      // absent
        {lines({kLine1, "/*EMPRESA(I)*/ AND X = :X"}), "EMPRESA", false},  // no closing marker
        {lines({kLine1, "AND X = :X /*EMPRESA(F)*/"}), "EMPRESA", false},  // no opening marker
        // closing marker in front of the opening one: must end, unchanged
        {lines({"/*EMPRESA(F)*/ a = :a", "/*EMPRESA(I)*/ b = :b"}), "EMPRESA", false},
        {lines({"EMPRESA(R)*/ a = ::a", "/*EMPRESA(R) b = ::b"}), "EMPRESA", true},
        // a body ending in an open comment would make "/*TE(R)*/", both
        // remarked markers at once, so switching could not be repeated
        {"/*TE(I)*//*/*TE(F)*//*TE(F)*/", "TE", false},
        // markers that already overlap somewhere: no single reading
        {lines({kActive, "/*EMPRESA(R)*/"}), "EMPRESA", false},
        {lines({"/*EMPRESA(R) a = ::a EMPRESA(R)*/", "/*EMPRESA(I)*/*EMPRESA(R) b"}), "EMPRESA", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlternaClausulas(c.text, {c.tag}, c.on), c.text) << c.text.toStdString();
}

TEST(AlternaClausulas, ColonsInLiteralsAndRepeatedTags)
{
    // Colons are doubled throughout the clause, even inside literals: 'HH24:MI' becomes
    // 'HH24::MI', and switching on halves them again. One call switches both DATA clauses and
    // leaves the EMPRESA clause between them alone.
    const QString active = lines({
        "SELECT * FROM T WHERE 1 = 1",
        "/*DATA(I)*/ AND TO_CHAR(D, 'HH24:MI') = :H /*DATA(F)*/",
        "/*EMPRESA(I)*/ AND E = :E /*EMPRESA(F)*/",
        "/*DATA(I)*/ AND D2 >= :D2 /*DATA(F)*/",
    });
    const QString off = AlternaClausulas(active, {"DATA"}, false);
    EXPECT_EQ(off, lines({
                       "SELECT * FROM T WHERE 1 = 1",
                       "/*DATA(R) AND TO_CHAR(D, 'HH24::MI') = ::H DATA(R)*/",
                       "/*EMPRESA(I)*/ AND E = :E /*EMPRESA(F)*/",
                       "/*DATA(R) AND D2 >= ::D2 DATA(R)*/",
                   }));
    EXPECT_EQ(AlternaClausulas(off, {"DATA"}, true), active);
    // Order of tags does not matter for clauses that do not overlap.
    EXPECT_EQ(AlternaClausulas(active, {"DATA", "EMPRESA"}, false),
              AlternaClausulas(active, {"EMPRESA", "DATA"}, false));
}

TEST(AlternaClausulas, QueryKeepsBoundValuesOfRemainingParameters)
{
    tavro::db::Query q;
    q.setSqlLines({kLine1, "/*NOTA(I)*/ AND N = :NOTA /*NOTA(F)*/", kActive});
    q.paramByName("NOTA").setFloat(7);
    q.paramByName("EMPRESA").setFloat(12);
    AlternaClausulas(q, {"NOTA"}, false);
    // With NOTA gone, EMPRESA moves from second to first parameter. Values must be carried over by
    // name; by position it would receive 7 instead of 12.
    ASSERT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.paramByName("EMPRESA").value().toDouble(), 12.0);
    EXPECT_EQ(q.sqlLines(), QStringList({kLine1, "/*NOTA(R) AND N = ::NOTA NOTA(R)*/", kActive}));
    AlternaClausulas(q, {"EMPRESA"}, false);
    EXPECT_EQ(q.params().count(), 0);
    // Both clauses return and the count is two again; nothing is asked about the values they hold.
    AlternaClausulas(q, {"NOTA", "EMPRESA"}, true);
    EXPECT_EQ(q.sqlLines(), QStringList({kLine1, "/*NOTA(I)*/ AND N = :NOTA /*NOTA(F)*/", kActive}));
    EXPECT_EQ(q.params().count(), 2);
}
