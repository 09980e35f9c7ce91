#pragma once
// The one place that decides where quotes, comments and parameter names begin
// and end in a statement text. The parameter scanner, the translator's
// tokenizer and the PostgreSQL driver's placeholder scan all read a text
// through it, so they cannot disagree on what is inside a literal or a comment.
//
// Texts are UTF-8. Names are made of Unicode letters and digits, `_`, `$` and
// `#`; Unicode spaces (the non-breaking space included) are blanks, and every
// other character is a symbol of its own, which ends a name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::db::sql {

enum class LexemeKind {
    Blank,         // spaces, tabs, line breaks, Unicode spaces
    LineComment,   // -- up to the end of the line (the line break not included)
    BlockComment,  // /* ... */, not nested
    String,        // '...' with '' inside
    QuotedName,    // "..." with "" inside
    Word,          // a name starting with a letter or `_`
    DollarWord,    // a name starting with `$` or `#` (not an Oracle identifier; $N in PostgreSQL)
    Number,        // 12, 1.5, .5, 2e3
    Parameter,     // :name
    LiteralColon,  // ::
    Symbol,        // any other single character (a lone colon included), or an invalid UTF-8 byte
};

struct Lexeme {
    LexemeKind kind = LexemeKind::Symbol;
    size_t begin = 0;  // byte offsets in the text
    size_t end = 0;
    bool unterminated = false;  // a String, QuotedName or BlockComment the text ends inside
    bool alternative = false;   // a String quoted as q'[...]': its value is between the delimiters
};

// The lexeme that starts at byte `pos` (< text.size()).
Lexeme lexAt(std::string_view text, size_t pos);

// Every lexeme of the text, blanks and comments included, in order.
std::vector<Lexeme> lexAll(std::string_view text);

// The name of a Parameter lexeme (without the colon), as written.
inline std::string_view parameterName(std::string_view text, const Lexeme& l)
{
    return text.substr(l.begin + 1, l.end - l.begin - 1);
}

// The parameter names written inside a comment, in order, repeats included. A
// comment hides quotes (an apostrophe there opens no literal) but not colons:
// `:name` in a comment still names a parameter, `::` is a literal colon.
std::vector<std::string_view> parameterMarksInComment(std::string_view text, const Lexeme& comment);

// Whether the text's character at `pos` may continue a name; `length` receives
// its length in bytes.
bool isNameCharacterAt(std::string_view text, size_t pos, size_t* length);

}  // namespace tavro::db::sql
