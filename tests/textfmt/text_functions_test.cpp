/*
 * Table-driven checks of the text helpers that repeat a character, strip blanks, pad to a width
 * and replace accented characters. Each call depends on its arguments alone, so the tests need no
 * fixture and can run in any order. The tables pin down edge cases that callers could easily
 * assume work differently, such as tabs, over-long text and characters that keep their accent.
 */
#include "textfmt/text_functions.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

using namespace tavro::textfmt;

// A zero or negative count gives an empty string.
TEST(Replica, RepeatsOrGivesEmpty)
{
    EXPECT_EQ(Replica(u'-', 4), QStringLiteral("----"));
    EXPECT_EQ(Replica(u'x', 1), QStringLiteral("x"));
    EXPECT_TRUE(Replica(u'-', 0).isEmpty());
    EXPECT_TRUE(Replica(u'-', -3).isEmpty());
}

TEST(TiraEspacos, StripsOnlyBlanks)
{
    struct Case {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    };
    // Only the space character counts as a blank. A tab stays and also shields what lies behind
    // it: space, tab, space stripped on the left leaves tab, space. Runs of spaces inside the text
    // are kept.
    const Case cases[] = {
        {"    A B", "A B", "    A B", "A B"},
        {"A B   ", "A B   ", "A B", "A B"},
        {"  a  b  ", "a  b  ", "  a  b", "a  b"},
        {"     ", "", "", ""},
        {"", "", "", ""},
        {"\tA\t", "\tA\t", "\tA\t", "\tA\t"},
        {" \t ", "\t ", " \t", "\t"},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(TiraEspacosEsquerda(in), QString::fromUtf8(c.left)) << c.in;
        EXPECT_EQ(TiraEspacosDireita(in), QString::fromUtf8(c.right)) << c.in;
        EXPECT_EQ(TiraEspacos(in), QString::fromUtf8(c.both)) << c.in;
    }
}

TEST(Preenche, PadsFromLengthBeforeStripping)
{
    struct Case {
        const char* in;
        int width;
        const char* left;
        const char* right;
    };
    // The number of blanks added is the width minus the length before stripping, so the result can
    // be shorter than the width: " AB " has length 4, width 6 adds two blanks to the stripped
    // "AB", and the result has 4 characters, not 6. Text longer than the width is stripped but
    // never cut, and a zero or negative width adds nothing.
    const Case cases[] = {
        {"AB", 5, "   AB", "AB   "},
        {" AB ", 6, "  AB", "AB  "},
        {"123456789012", 10, "123456789012", "123456789012"},
        {" 123456789012 ", 10, "123456789012", "123456789012"},
        {"AB", 0, "AB", "AB"},
        {"AB", -2, "AB", "AB"},
        {"", 3, "   ", "   "},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(PreencheEsquerda(in, c.width), QString::fromUtf8(c.left)) << c.in << " " << c.width;
        EXPECT_EQ(PreencheDireita(in, c.width), QString::fromUtf8(c.right)) << c.in << " " << c.width;
    }
}

TEST(RemoveAcentos, Examples)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Quotes turn into spaces and are not dropped, so the text keeps its length. Ü stays as it is,
    // although Ú becomes U.
    const Case cases[] = {
        {"São João", "Sao Joao"},
        {"AÇÚCAR", "ACUCAR"},
        {"MÜLLER", "MÜLLER"},
        {"\"x\"", " x "},
        {"Œ", "R"},
        {"", ""},
        {"plain ASCII 123", "plain ASCII 123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The whole replacement table, one entry per character, and the neighbours it
// must leave alone.
TEST(RemoveAcentos, ReplacementTable)
{
    // Each character in chars must become result.
    struct Row {
        char16_t result;
        std::u16string chars;
    };
    const Row rows[] = {
        {u' ', u"\"'\u00A3\u00A4\u00A9\u00AC\u00B1\u00B6\u00BC\u00BD\u00BE\u00BF\u00DE\u00F7\u00FE\u201D\u2020\u2021"},
        {u'A', u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6"},
        {u'a', u"\u00A6\u00AA\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6"},
        {u'b', u"\u00DF"},
        {u'C', u"\u00C7"},
        {u'c', u"\u00A2\u00E7"},
        {u'D', u"\u00D0"},
        {u'E', u"\u00C8\u00C9\u00CA\u00CB"},
        {u'e', u"\u00E8\u00E9\u00EA\u00EB"},
        {u'f', u"\u0192"},
        {u'I', u"\u00A1\u00CC\u00CD\u00CE\u00CF"},
        {u'i', u"\u00EC\u00ED\u00EE\u00EF"},
        {u'N', u"\u00D1"},
        {u'n', u"\u00F1"},
        {u'O', u"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8"},
        {u'o', u"\u00A7\u00B0\u00BA\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8"},
        {u'R', u"\u0152"},
        {u'S', u"\u0153\u0160"},
        {u'U', u"\u00D9\u00DA\u00DB"},
        {u'u', u"\u00B5\u00F9\u00FA\u00FB"},
        {u'Y', u"\u00DD\u0178"},
        {u'y', u"\u00A5\u00FD\u00FF"},
        {u'Z', u"\u017D"},
        {u'z', u"\u017E"},
        {u'2', u"\u00B2"},
        {u'3', u"\u00B3"},
    };
    for (const auto& row : rows) {
        const QString in = QString::fromStdU16String(row.chars);
        const QString out = RemoveAcentos(in);
        // Comparing with result repeated in.size() times proves that every character is replaced
        // one for one, with none dropped or expanded.
        EXPECT_EQ(out, QString(in.size(), QChar(row.result))) << in.toStdString();
    }
    // The last two characters, Ú and Å, are in the table on purpose; the rest must come back
    // unchanged.
    const QString untouched = QString::fromStdU16String(
        u"\u00DC\u00FC\u00D7\u00F0\u00A8\u00AB\u00BB\u00B4\u00B7\u00B9\u201C\u0161\u00A0\u00DA\u00C5");
    const QString result = RemoveAcentos(untouched);
    // Stops the test here on a length mismatch, since the loop below indexes both strings by the
    // same position.
    ASSERT_EQ(result.size(), untouched.size());
    for (qsizetype i = 0; i < untouched.size() - 2; ++i)
        EXPECT_EQ(result[i], untouched[i]) << "index " << i;
    // Shows that replacement still works after a run of characters that were left alone.
    EXPECT_EQ(result.right(2), QStringLiteral("UA"));
}
