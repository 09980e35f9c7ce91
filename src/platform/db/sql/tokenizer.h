#pragma once
// Stage one of the translator: Oracle-dialect text to tokens.
#include <string>
#include <string_view>
#include <vector>

namespace tavro::db::sql {

enum class TokenKind {
    Identifier,        // unquoted, or quoted all in upper case (folded like unquoted)
    QuotedIdentifier,  // quoted with other characters: kept exactly
    Number,
    String,        // value with '' already undone
    Parameter,     // :name, text is the upper-cased name
    LiteralColon,  // :: outside quotes
    OuterMark,     // (+)
    Operator,      // punctuation and operators, || <> != <= >= included
    End
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;   // as written (identifiers), value (strings), name (parameters)
    std::string upper;  // ASCII upper case of text, for keyword and name comparison
    size_t offset = 0;  // byte offset in the source, for messages
};

// Splits one Oracle text into tokens, dropping blanks and both kinds of comment.
// Unquoted identifiers keep their spelling in `text` and are compared through
// `upper`; a quoted identifier made only of upper-case letters, digits and
// underscores counts as unquoted. The list always ends with an End token.
// Quotes, comments and parameter names are decided by the shared lexer
// (lexer.h), which the parameter scanner and the PostgreSQL driver also read
// through. Throws DatabaseError(Syntax) with the offset on an unterminated
// string, quoted name or comment, on a name starting with `$` or `#` (so `$1`
// can never reach a target as its placeholder), and on a character that has no
// meaning in SQL.
std::vector<Token> tokenize(const std::string& text);

// The parameter names of a statement as the translator numbers them: in order
// of first appearance, each once, upper-cased (parameterKey). Comments declare
// none here, unlike the parameter scanner's rule for screen templates. Throws
// as tokenize() does.
std::vector<std::string> parameterNames(const std::string& oracleSql);

// The key one parameter name is known by: its Unicode upper case, so names that
// differ only in case, accented letters included, are one parameter.
std::string parameterKey(std::string_view name);

// ASCII upper case; other bytes (UTF-8 included) unchanged.
std::string asciiUpper(const std::string& s);
std::string asciiLower(const std::string& s);

}  // namespace tavro::db::sql
