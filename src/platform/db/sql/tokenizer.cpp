/*
 * Splits Oracle text into the tokens the parser reads. lexAt finds where each lexeme ends;
 * tokenize drops blanks and comments, undoes quoting, joins operators of several characters and
 * gives equivalent spellings one form. Offsets count bytes in the text as given, so messages can
 * point into it. What has no token is refused with a DatabaseError.
 */
#include "platform/db/sql/tokenizer.h"

#include <QString>
#include <algorithm>

#include "platform/db/error.h"
#include "platform/db/sql/lexer.h"

namespace tavro::db::sql {
namespace {

[[noreturn]] void fail(const std::string& what, size_t offset)
{
    throw DatabaseError(ErrorCategory::Syntax, what + " at offset " + std::to_string(offset));
}

// Tells whether a quoted name means the same as the unquoted one: "EMP" does, while "Emp" and "1A"
// do not and must keep their quotes.
bool foldsLikeUnquoted(const std::string& s)
{
    if (s.empty() || !(s[0] >= 'A' && s[0] <= 'Z'))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

// The value of a quoted run: the quotes dropped, doubled quotes undone.
std::string unquote(std::string_view quoted)
{
    const char q = quoted.front();
    std::string value;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        // Of a doubled quote the first is kept and the second skipped, so 'it''s' gives it's.
        value += quoted[i];
        if (quoted[i] == q)
            ++i;
    }
    return value;
}

}  // namespace

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters stay as
// they are.
std::string asciiUpper(const std::string& s)
{
    std::string r = s;
    for (auto& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string asciiLower(const std::string& s)
{
    std::string r = s;
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Unlike asciiUpper this folds letters beyond ASCII too, so :año and :AÑO are one parameter.
std::string parameterKey(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper().toStdString();
}

std::vector<Token> tokenize(const std::string& text)
{
    std::vector<Token> out;
    const size_t n = text.size();
    auto push = [&](TokenKind kind, std::string t, size_t at) {
        Token tok;
        tok.kind = kind;
        // Must come before the move, which leaves t without its value.
        tok.upper = asciiUpper(t);
        tok.text = std::move(t);
        tok.offset = at;
        out.push_back(std::move(tok));
    };
    size_t i = 0;
    while (i < n) {
        const Lexeme l = lexAt(text, i);
        const size_t start = l.begin;
        const std::string_view body(text.data() + l.begin, l.end - l.begin);
        i = l.end;
        switch (l.kind) {
        case LexemeKind::Blank:
        case LexemeKind::LineComment:
            break;
        case LexemeKind::BlockComment:
            if (l.unterminated)
                fail("unterminated comment", start);
            break;
        case LexemeKind::String:
            if (l.unterminated)
                fail("unterminated string literal", start);
            // The alternative form q'[it's]' loses three characters in front and two behind, and
            // quotes inside it are left alone.
            push(TokenKind::String, l.alternative ? std::string(body.substr(3, body.size() - 5)) : unquote(body),
                 start);
            break;
        case LexemeKind::QuotedName: {
            if (l.unterminated)
                fail("unterminated quoted name", start);
            std::string value = unquote(body);
            if (value.empty())
                fail("empty quoted name", start);
            // "EMP" becomes a plain identifier, so later stages treat it like EMP.
            push(foldsLikeUnquoted(value) ? TokenKind::Identifier : TokenKind::QuotedIdentifier, value, start);
            break;
        }
        case LexemeKind::Word:
            push(TokenKind::Identifier, std::string(body), start);
            break;
        case LexemeKind::DollarWord:
            // $1 would reach the target as its own placeholder; Oracle names start with a letter.
            fail("name starting with '" + std::string(1, body.front()) + "' (" + std::string(body) + ")", start);
        case LexemeKind::Number:
            push(TokenKind::Number, std::string(body), start);
            break;
        case LexemeKind::Parameter: {
            // Does not go through push, because text and upper must both be the folded key.
            Token tok;
            tok.kind = TokenKind::Parameter;
            tok.text = parameterKey(parameterName(text, l));
            tok.upper = tok.text;
            tok.offset = start;
            out.push_back(std::move(tok));
            break;
        }
        case LexemeKind::LiteralColon:
            push(TokenKind::LiteralColon, ":", start);
            break;
        case LexemeKind::Symbol: {
            const char c = text[start];
            if (c == '(') {
                // (+) may carry blanks inside: ( + )
                size_t j = start + 1;
                // Only looks ahead: i moves once the closing parenthesis is found. In (+5) the
                // search fails, "(" is pushed alone and the next round reads the plus.
                while (j < n && lexAt(text, j).kind == LexemeKind::Blank)
                    j = lexAt(text, j).end;
                if (j < n && text[j] == '+') {
                    size_t k = j + 1;
                    while (k < n && lexAt(text, k).kind == LexemeKind::Blank)
                        k = lexAt(text, k).end;
                    if (k < n && text[k] == ')') {
                        push(TokenKind::OuterMark, "(+)", start);
                        i = k + 1;
                        // Leaves the switch, so that "(" is not pushed as well.
                        break;
                    }
                }
                push(TokenKind::Operator, "(", start);
            } else if (c == '|') {
                if (i < n && text[i] == '|') {
                    push(TokenKind::Operator, "||", start);
                    ++i;
                } else {
                    fail("unexpected '|'", start);
                }
            } else if (c == '<' || c == '>' || c == '=' || c == '!' || c == '^') {
                std::string op(1, c);
                if (i < n) {
                    std::string two = text.substr(start, 2);
                    if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "^=")
                        op = two;
                }
                if (op == "!" || op == "^")
                    fail("unexpected '" + op + "'", start);
                // Steps over the operator as written, one character or two, before its spelling is
                // changed.
                i = start + op.size();
                // Later stages see <> as the only form of "not equal".
                if (op == "!=" || op == "^=")
                    op = "<>";
                push(TokenKind::Operator, op, start);
            } else if (c == ':' && i < n && text[i] == '=') {
                // PL/SQL's assignment.
                push(TokenKind::Operator, ":=", start);
                ++i;
            } else if (c == ':') {
                fail("colon without a parameter name", start);
            } else if (c == '.' && i < n && text[i] == '.') {
                // The range of a FOR loop: 1..10.
                push(TokenKind::Operator, "..", start);
                ++i;
            } else if (c == ')' || c == ',' || c == ';' || c == '+' || c == '*' || c == '%' || c == '@' || c == '-' ||
                       c == '/' || c == '.') {
                push(TokenKind::Operator, std::string(1, c), start);
            } else {
                // fail does not return, so no character is dropped silently.
                fail("unexpected character", start);
            }
            break;
        }
        }
    }
    // Closes the list even for an empty text; its offset is the text's length, one past the last
    // character.
    Token end;
    end.kind = TokenKind::End;
    end.offset = n;
    out.push_back(end);
    return out;
}

// Lists each key once, in order of first appearance: ":b + :a + :B" gives B, A. Throws where
// tokenize does.
std::vector<std::string> parameterNames(const std::string& oracleSql)
{
    std::vector<std::string> names;
    for (const Token& t : tokenize(oracleSql))
        if (t.kind == TokenKind::Parameter && std::find(names.begin(), names.end(), t.text) == names.end())
            names.push_back(t.text);
    return names;
}

}  // namespace tavro::db::sql
