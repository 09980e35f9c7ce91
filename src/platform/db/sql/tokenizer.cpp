#include "platform/db/sql/tokenizer.h"

#include <array>

#include "platform/db/error.h"

namespace tavro::db::sql {
namespace {

enum class CharClass : unsigned char {
    Invalid,
    Blank,
    Letter,
    Digit,
    Quote,
    DoubleQuote,
    Colon,
    Minus,
    Slash,
    Dot,
    OpenParen,
    Pipe,
    Compare,
    Bang,
    Other
};

// One entry per byte; bytes of UTF-8 sequences count as letters so accented
// names pass through whole.
constexpr std::array<CharClass, 256> makeTable()
{
    std::array<CharClass, 256> t{};
    for (auto& c : t)
        c = CharClass::Invalid;
    for (int c : {' ', '\t', '\r', '\n', '\f', '\v'})
        t[c] = CharClass::Blank;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = CharClass::Letter;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = CharClass::Letter;
    for (int c = 0x80; c < 256; ++c)
        t[c] = CharClass::Letter;
    t['_'] = CharClass::Letter;
    t['$'] = CharClass::Letter;
    t['#'] = CharClass::Letter;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = CharClass::Digit;
    t['\''] = CharClass::Quote;
    t['"'] = CharClass::DoubleQuote;
    t[':'] = CharClass::Colon;
    t['-'] = CharClass::Minus;
    t['/'] = CharClass::Slash;
    t['.'] = CharClass::Dot;
    t['('] = CharClass::OpenParen;
    t['|'] = CharClass::Pipe;
    t['<'] = CharClass::Compare;
    t['>'] = CharClass::Compare;
    t['='] = CharClass::Compare;
    t['!'] = CharClass::Bang;
    t['^'] = CharClass::Bang;
    for (int c : {')', ',', ';', '+', '*', '%', '@'})
        t[c] = CharClass::Other;
    return t;
}
constexpr auto kClass = makeTable();

CharClass classOf(char c)
{
    return kClass[static_cast<unsigned char>(c)];
}

[[noreturn]] void fail(const std::string& what, size_t offset)
{
    throw DatabaseError(ErrorCategory::Syntax, what + " at offset " + std::to_string(offset));
}

bool isNameChar(char c)
{
    auto k = classOf(c);
    return k == CharClass::Letter || k == CharClass::Digit;
}

bool foldsLikeUnquoted(const std::string& s)
{
    if (s.empty() || !(s[0] >= 'A' && s[0] <= 'Z'))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

}  // namespace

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

std::vector<Token> tokenize(const std::string& text)
{
    std::vector<Token> out;
    const size_t n = text.size();
    size_t i = 0;
    auto push = [&](TokenKind kind, std::string t, size_t at) {
        Token tok;
        tok.kind = kind;
        tok.upper = asciiUpper(t);
        tok.text = std::move(t);
        tok.offset = at;
        out.push_back(std::move(tok));
    };
    while (i < n) {
        const char c = text[i];
        const size_t start = i;
        switch (classOf(c)) {
        case CharClass::Blank:
            ++i;
            break;
        case CharClass::Letter: {
            while (i < n && isNameChar(text[i]))
                ++i;
            push(TokenKind::Identifier, text.substr(start, i - start), start);
            break;
        }
        case CharClass::Digit:
        case CharClass::Dot: {
            if (classOf(c) == CharClass::Dot && !(i + 1 < n && classOf(text[i + 1]) == CharClass::Digit)) {
                push(TokenKind::Operator, ".", start);
                ++i;
                break;
            }
            while (i < n && classOf(text[i]) == CharClass::Digit)
                ++i;
            if (i < n && text[i] == '.' && !(i + 1 < n && text[i + 1] == '.')) {
                ++i;
                while (i < n && classOf(text[i]) == CharClass::Digit)
                    ++i;
            }
            if (i < n && (text[i] == 'e' || text[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (text[j] == '+' || text[j] == '-'))
                    ++j;
                if (j < n && classOf(text[j]) == CharClass::Digit) {
                    i = j;
                    while (i < n && classOf(text[i]) == CharClass::Digit)
                        ++i;
                }
            }
            push(TokenKind::Number, text.substr(start, i - start), start);
            break;
        }
        case CharClass::Quote: {
            std::string value;
            ++i;
            for (;;) {
                if (i >= n)
                    fail("unterminated string literal", start);
                if (text[i] == '\'') {
                    if (i + 1 < n && text[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            push(TokenKind::String, value, start);
            break;
        }
        case CharClass::DoubleQuote: {
            std::string value;
            ++i;
            for (;;) {
                if (i >= n)
                    fail("unterminated quoted name", start);
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            if (value.empty())
                fail("empty quoted name", start);
            push(foldsLikeUnquoted(value) ? TokenKind::Identifier : TokenKind::QuotedIdentifier, value, start);
            break;
        }
        case CharClass::Colon: {
            if (i + 1 < n && text[i + 1] == ':') {
                push(TokenKind::LiteralColon, ":", start);
                i += 2;
            } else if (i + 1 < n && isNameChar(text[i + 1])) {
                ++i;
                while (i < n && isNameChar(text[i]))
                    ++i;
                Token tok;
                tok.kind = TokenKind::Parameter;
                tok.text = asciiUpper(text.substr(start + 1, i - start - 1));
                tok.upper = tok.text;
                tok.offset = start;
                out.push_back(tok);
            } else {
                fail("colon without a parameter name", start);
            }
            break;
        }
        case CharClass::Minus:
            if (i + 1 < n && text[i + 1] == '-') {
                while (i < n && text[i] != '\n')
                    ++i;
            } else {
                push(TokenKind::Operator, "-", start);
                ++i;
            }
            break;
        case CharClass::Slash:
            if (i + 1 < n && text[i + 1] == '*') {
                size_t end = text.find("*/", i + 2);
                if (end == std::string::npos)
                    fail("unterminated comment", start);
                i = end + 2;
            } else {
                push(TokenKind::Operator, "/", start);
                ++i;
            }
            break;
        case CharClass::OpenParen: {
            // (+) may carry blanks inside: ( + )
            size_t j = i + 1;
            while (j < n && classOf(text[j]) == CharClass::Blank)
                ++j;
            if (j < n && text[j] == '+') {
                size_t k = j + 1;
                while (k < n && classOf(text[k]) == CharClass::Blank)
                    ++k;
                if (k < n && text[k] == ')') {
                    push(TokenKind::OuterMark, "(+)", start);
                    i = k + 1;
                    break;
                }
            }
            push(TokenKind::Operator, "(", start);
            ++i;
            break;
        }
        case CharClass::Pipe:
            if (i + 1 < n && text[i + 1] == '|') {
                push(TokenKind::Operator, "||", start);
                i += 2;
            } else {
                fail("unexpected '|'", start);
            }
            break;
        case CharClass::Compare:
        case CharClass::Bang: {
            std::string op(1, c);
            if (i + 1 < n) {
                std::string two = text.substr(i, 2);
                if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "^=")
                    op = two;
            }
            if (op == "!" || op == "^")
                fail("unexpected '" + op + "'", start);
            i += op.size();
            if (op == "!=" || op == "^=")
                op = "<>";
            push(TokenKind::Operator, op, start);
            break;
        }
        case CharClass::Other:
            push(TokenKind::Operator, std::string(1, c), start);
            ++i;
            break;
        case CharClass::Invalid:
        default:
            fail("unexpected character", start);
        }
    }
    Token end;
    end.kind = TokenKind::End;
    end.offset = n;
    out.push_back(end);
    return out;
}

}  // namespace tavro::db::sql
