/*
 * Cuts SQL text into lexemes that follow one another without gaps, blanks and comments included,
 * so joining them gives the text back. lexAll calls lexAt at the end of the previous lexeme until
 * the text is used up, and lexAt picks the kind from the first characters and leaves the end to a
 * scanner for names, quotes or numbers. Nothing throws: an open quote or comment runs to the end
 * of the text and is flagged. Positions are byte offsets into UTF-8, and no state is kept between
 * calls.
 */
#include "platform/db/sql/lexer.h"

#include <QChar>
#include <algorithm>

namespace tavro::db::sql {
namespace {

// Lies above 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point at `pos` and its length in bytes; an invalid or cut sequence
// is one invalid byte.
char32_t decodeAt(std::string_view text, size_t pos, size_t* length)
{
    // Reads without a bounds test, so pos must be below text.size(). The length is set to 1 before
    // any early return, which lets callers step over a bad byte.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    *length = 1;
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return kInvalid;
    }
    // The last byte needed must lie inside the text. For C3 A9, extra is 1 and cp starts as 3; the
    // loop then makes (3 << 6) | 0x29 = 0xE9.
    if (pos + static_cast<size_t>(extra) >= text.size())
        return kInvalid;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80)
            return kInvalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by the number of extra bytes: a value below its entry was written longer than
    // needed, as C0 80 for 0, and is refused along with surrogates.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    *length = static_cast<size_t>(extra) + 1;
    return cp;
}

bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c != kInvalid && QChar::isLetter(c);
}

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// Wider than isLetter: digits, _, $ and # may continue a name though they do not begin a Word,
// except for _, which lexAt admits itself.
bool continuesName(char32_t c)
{
    if (c < 0x80)
        return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#';
    if (c == kInvalid)
        return false;
    if (QChar::isLetterOrNumber(c))
        return true;
    // Combining accents of decomposed text belong to the letter before them.
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

bool isBlank(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    return c != kInvalid && QChar::isSpace(c);
}

// Returns pos itself when no name character stands there, which callers use to detect an empty
// name.
size_t nameEnd(std::string_view text, size_t pos)
{
    size_t len = 0;
    while (pos < text.size() && isNameCharacterAt(text, pos, &len))
        pos += len;
    return pos;
}

// End of a run quoted by text[pos]; a doubled quote stays inside.
size_t quotedEnd(std::string_view text, size_t pos, bool* unterminated)
{
    // In 'it''s' the quote at 3 is followed by another, so the scan goes on at 5 and returns 7,
    // just past the closing quote. Comparing bytes is enough, as no byte of a multi-byte UTF-8
    // character equals a quote.
    const char quote = text[pos];
    size_t i = pos + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    *unterminated = true;
    return text.size();
}

size_t numberEnd(std::string_view text, size_t i)
{
    const size_t n = text.size();
    auto digit = [&](size_t k) { return k < n && isDigit(static_cast<unsigned char>(text[k])); };
    while (digit(i))
        ++i;
    // A second point right after the first means a range, so 1..10 yields the number 1 and leaves
    // both points.
    if (i < n && text[i] == '.' && !(i + 1 < n && text[i + 1] == '.')) {
        ++i;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        // The exponent is taken only if a digit follows, so in 1e or 1e+ the number ends before
        // the e.
        if (digit(j)) {
            i = j;
            while (digit(i))
                ++i;
        }
    }
    return i;
}

}  // namespace

bool isNameCharacterAt(std::string_view text, size_t pos, size_t* length)
{
    return continuesName(decodeAt(text, pos, length));
}

// Needs pos below text.size(). The order of the tests matters: q'[ has to be tried before words,
// or the q would become a Word on its own. Every branch ends past pos, without which lexAll would
// not finish.
Lexeme lexAt(std::string_view text, size_t pos)
{
    const size_t n = text.size();
    Lexeme l;
    l.begin = pos;
    const char c = text[pos];
    size_t len = 0;
    const char32_t cp = decodeAt(text, pos, &len);
    if (isBlank(cp)) {
        l.kind = LexemeKind::Blank;
        size_t i = pos + len;
        while (i < n && isBlank(decodeAt(text, i, &len)))
            i += len;
        l.end = i;
    } else if (c == '-' && pos + 1 < n && text[pos + 1] == '-') {
        l.kind = LexemeKind::LineComment;
        const size_t eol = text.find('\n', pos);
        // The line break is left out and opens the next Blank.
        l.end = eol == std::string_view::npos ? n : eol;
    } else if (c == '/' && pos + 1 < n && text[pos + 1] == '*') {
        l.kind = LexemeKind::BlockComment;
        const size_t close = text.find("*/", pos + 2);
        l.unterminated = close == std::string_view::npos;
        l.end = l.unterminated ? n : close + 2;
    } else if ((c == 'q' || c == 'Q') && pos + 2 < n && text[pos + 1] == '\'' &&
               static_cast<unsigned char>(text[pos + 2]) > ' ' && static_cast<unsigned char>(text[pos + 2]) < 0x80 &&
               text[pos + 2] != '\'') {
        // Oracle's alternative quoting, q'[it's]': the text runs to the closing
        // delimiter followed by a quote, quotes inside left alone.
        l.kind = LexemeKind::String;
        l.alternative = true;
        const char open = text[pos + 2];
        const char close = open == '[' ? ']' : open == '{' ? '}' : open == '(' ? ')' : open == '<' ? '>' : open;
        const char closing[] = {close, '\''};
        // For q'[it's]' the pair ]' is found at 7, so the lexeme ends at 9 and the inner quote is
        // passed over.
        const size_t at = text.find(std::string_view(closing, 2), pos + 3);
        l.unterminated = at == std::string_view::npos;
        l.end = l.unterminated ? n : at + 2;
    } else if (c == '\'' || c == '"') {
        l.kind = c == '\'' ? LexemeKind::String : LexemeKind::QuotedName;
        l.end = quotedEnd(text, pos, &l.unterminated);
    } else if (isLetter(cp) || c == '_') {
        l.kind = LexemeKind::Word;
        l.end = nameEnd(text, pos);
    } else if (c == '$' || c == '#') {
        l.kind = LexemeKind::DollarWord;
        l.end = nameEnd(text, pos);
    } else if (isDigit(cp) || (c == '.' && pos + 1 < n && isDigit(static_cast<unsigned char>(text[pos + 1])))) {
        l.kind = LexemeKind::Number;
        l.end = numberEnd(text, pos);
    } else if (c == ':' && pos + 1 < n && text[pos + 1] == ':') {
        l.kind = LexemeKind::LiteralColon;
        l.end = pos + 2;
    } else if (c == ':' && pos + 1 < n && nameEnd(text, pos + 1) > pos + 1) {
        // The name may begin with a digit, so :1 is a parameter; in := the colon falls through to
        // Symbol.
        l.kind = LexemeKind::Parameter;
        l.end = nameEnd(text, pos + 1);
    } else {
        l.kind = LexemeKind::Symbol;
        // Takes one whole character, so two-character operators such as <= come out as two
        // symbols.
        l.end = pos + len;
    }
    return l;
}

std::vector<Lexeme> lexAll(std::string_view text)
{
    std::vector<Lexeme> out;
    for (size_t pos = 0; pos < text.size();) {
        out.push_back(lexAt(text, pos));
        pos = out.back().end;
    }
    return out;
}

// Starts after the two opening characters and cuts names at the comment's end. Names are listed in
// order, repeats included, as views into text, which must outlive them. In "-- :a ::b" only a is
// found, since a doubled colon is skipped as lexAt does.
std::vector<std::string_view> parameterMarksInComment(std::string_view text, const Lexeme& comment)
{
    std::vector<std::string_view> names;
    size_t i = comment.begin + 2;
    const size_t end = comment.end;
    while (i < end) {
        if (text[i] != ':') {
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == ':') {
            i += 2;
            continue;
        }
        const size_t stop = std::min(end, nameEnd(text, i + 1));
        if (stop > i + 1)
            names.push_back(text.substr(i + 1, stop - i - 1));
        i = std::max(stop, i + 1);
    }
    return names;
}

}  // namespace tavro::db::sql
