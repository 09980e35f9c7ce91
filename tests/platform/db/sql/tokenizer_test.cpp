/*
 * Checks how tokenize() splits SQL text by turning its result into one readable string. render()
 * joins the kind and text of each token, and the table test compares that with the expected
 * string, so a new case needs only two strings. The other tests look at what the table can't show:
 * the folded form of a name, and the DatabaseError of category Syntax raised for text that can't
 * be split.
 */
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::string kindName(TokenKind k)
{
    switch (k) {
    case TokenKind::Identifier:
        return "id";
    case TokenKind::QuotedIdentifier:
        return "qid";
    case TokenKind::Number:
        return "num";
    case TokenKind::String:
        return "str";
    case TokenKind::Parameter:
        return "param";
    case TokenKind::LiteralColon:
        return "colon";
    case TokenKind::OuterMark:
        return "mark";
    case TokenKind::Operator:
        return "op";
    case TokenKind::End:
        return "end";
    }
    // Reached only by a value outside the cases above; the question mark then makes the comparison
    // fail visibly.
    return "?";
}

// Tokens rendered as kind:text, space-separated, without the final End.
std::string render(const std::string& sql)
{
    std::string out;
    for (const auto& t : tokenize(sql)) {
        if (t.kind == TokenKind::End)
            break;
        if (!out.empty())
            out += ' ';
        out += kindName(t.kind) + ":" + t.text;
    }
    return out;
}

struct TokenCase {
    const char* sql;
    const char* tokens;
};

class TokenizerTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTable, ProducesTokens)
{
    EXPECT_EQ(render(GetParam().sql), GetParam().tokens) << GetParam().sql;
}

// Parameter names come out in upper case while identifiers keep their spelling. Blanks inside the
// outer mark are dropped, so "( + )" gives mark:(+), but the plus in "f(+1)" stays an operator.
// Both != and ^= become <>, and a no-break space separates tokens like a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTable,
    ::testing::Values(
        TokenCase{"select a.b from t", "id:select id:a op:. id:b id:from id:t"},
        TokenCase{"'it''s' || 'x'", "str:it's op:|| str:x"}, TokenCase{"x = :empresa", "id:x op:= param:EMPRESA"},
        TokenCase{"a.b(+) = c", "id:a op:. id:b mark:(+) op:= id:c"},
        TokenCase{"a.b ( + ) = c", "id:a op:. id:b mark:(+) op:= id:c"},
        TokenCase{"f(+1)", "id:f op:( op:+ num:1 op:)"}, TokenCase{"1.5 .5 10 2e3", "num:1.5 num:.5 num:10 num:2e3"},
        TokenCase{"a /* c:x */ b -- :y\nc", "id:a id:b id:c"}, TokenCase{"'a::b' :: x", "str:a::b colon:: id:x"},
        TokenCase{"\"Razão Social\" \"A\" \"Data\"", "qid:Razão Social id:A qid:Data"},
        TokenCase{"a <> b != c ^= d <= e >= f", "id:a op:<> id:b op:<> id:c op:<> id:d op:<= id:e op:>= id:f"},
        TokenCase{"SELECT /*PRG#4304*/ x", "id:SELECT id:x"}, TokenCase{"código", "id:código"},
        TokenCase{"a /* client's */ :b", "id:a param:B"},
        TokenCase{"x\u00a0=\u00a0:p\u00a0y", "id:x op:= param:P id:y"},
        TokenCase{"x = :p-1", "id:x op:= param:P op:- num:1"}, TokenCase{":ação", "param:AÇÃO"}));

TEST(Tokenizer, FoldsUnquotedNamesForComparisonOnly)
{
    auto tokens = tokenize("Razao_Social");
    EXPECT_EQ(tokens[0].text, "Razao_Social");
    EXPECT_EQ(tokens[0].upper, "RAZAO_SOCIAL");
}

TEST(Tokenizer, RejectsUnterminatedText)
{
    for (const char* bad : {"'open", "\"open", "/* open", "a | b", "x = :", "a ! b", "x \u2014 y", "\xff"}) {
        try {
            tokenize(bad);
            // Records the failure and goes on, so one accepted input doesn't hide the result of
            // the others.
            ADD_FAILURE() << bad;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::Syntax) << bad;
        }
    }
}

}  // namespace
}  // namespace tavro::db::sql

namespace tavro::db::sql {
namespace {

TEST(Tokenizer, RefusesNamesStartingWithDollarOrHash)
{
    for (const char* bad : {"SELECT $1 X FROM DUAL", "SELECT a FROM t WHERE b = $2", "SELECT #x FROM t"}) {
        try {
            tokenize(bad);
            ADD_FAILURE() << bad;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::Syntax) << bad;
            EXPECT_NE(std::string(e.what()).find("name starting with"), std::string::npos) << e.what();
            // The message must give the zero-based position of the offending character: for
            // "SELECT $1 X FROM DUAL" that is "offset 7". The search works because the first $ or
            // # in each input is the one refused.
            const std::string at = "offset " + std::to_string(std::string(bad).find_first_of("$#"));
            EXPECT_NE(std::string(e.what()).find(at), std::string::npos) << e.what();
        }
    }
    // Inside names, literals and parameter names they are ordinary characters.
    EXPECT_NO_THROW(tokenize("SELECT a$1, '$1', :p$1 FROM t"));
}

}  // namespace
}  // namespace tavro::db::sql
