/*
 * Carries out Oracle's SQL functions as SQLite callbacks: arguments are read from sqlite3_value,
 * computed on as plain C++ values, and handed back as a result or an error on the context. SQLite
 * has no date type here, so dates travel as text in the stored form, and dateOf decides by parsing
 * whether a text is one. A nullopt from a reader can mean null or unreadable input, so callbacks
 * test isNull where the two must differ. Scalar callbacks keep nothing between calls, while the
 * LISTAGG pair shares a heap state hung from SQLite's aggregate context. registerOracleFunctions
 * binds the callbacks to a connection, taking arities from the translator's table and throwing
 * when the two disagree.
 */
#include "platform/db/sqlite/oracle_functions.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/sql/functions.h"
#include "platform/db/sqlite/oracle_formats.h"

namespace tavro::db::sqlite {
namespace {

// ---- values -------------------------------------------------------------

bool isNull(sqlite3_value* v)
{
    // An empty string of type text is not null to this test. Functions that must treat '' as null
    // check for it themselves, as fnLength does, or leave it to resultText.
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Oracle's implicit conversion of a value to text; nullopt for null.
std::optional<std::string> textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oracleNumberText(sqlite3_value_double(v));
    default: {
        // The text is asked for before its byte count, because the first call may convert the
        // value and the count must describe the converted bytes. Building from pointer and length
        // also keeps embedded zero bytes.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
    }
    }
}

// '' is null in Oracle, so an empty text result is returned as null.
void resultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass strings that die
    // with their own frame, so a static lifetime would leave SQLite with a dangling pointer.
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A whole number that fits goes back as an integer, like Oracle's NUMBER would print.
void resultNumber(sqlite3_context* ctx, double d)
{
    // The bound lies just under 2^53 (about 9.007e15), so whole numbers that pass are exact in a
    // double and the cast cannot overflow. 4.0 goes back as the integer 4, while 4.5 and 1e16 stay
    // doubles.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// Returns nullopt both for null and for text that does not read as a number; a caller that reports
// errors has to tell them apart with isNull, as numberArg does. Integers become doubles, so beyond
// 2^53 the low digits can be lost.
std::optional<double> numberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return parseNumber(*textOf(v));
    }
}

// Storage type comes first: a number is not tried as a date, even if its digits look like one.
// Nullopt thus covers null, numbers and text not in the stored form, and callers check for null
// separately.
std::optional<DateTime> dateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseStored(*textOf(v));
}

// ---- the functions --------------------------------------------------------

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Null arguments are skipped instead of making the whole result null: 'a', null, 'b' gives
    // 'ab'. With nothing but nulls s stays empty and resultText returns null.
    std::string s;
    for (int i = 0; i < argc; ++i)
        if (auto t = textOf(argv[i]))
            s += *t;
    resultText(ctx, s);
}

// Code points of UTF-8 text, as byte offsets.
std::vector<size_t> charOffsets(const std::string& s)
{
    std::vector<size_t> offs;
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx; a byte without it starts a
    // character. 'aç' is the three bytes 61 C3 A7 and yields the offsets 0 and 1.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            offs.push_back(i);
    return offs;
}

// Counts in characters and turns to byte offsets for the final cut. For 'abcdef' with position -3
// and length 2, p becomes 6 - 3 + 1 = 4, n becomes min(3, 2) = 2, and the result is 'de'.
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    auto pos = numberOf(argv[1]);
    // An omitted length means up to the end of the text, but a length given as null makes the
    // result null, hence the test on argc before the one on the value.
    if (!s || !pos || (argc > 2 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    auto offs = charOffsets(*s);
    const long long len = static_cast<long long>(offs.size());
    long long p = static_cast<long long>(std::trunc(*pos));
    // Truncation has already happened, so 0.9 and -0.9 count as position 1 just as 0 does.
    if (p == 0)
        p = 1;
    if (p < 0)
        p = len + p + 1;
    // A start outside the text gives null, and empty text leaves here for any position because len
    // is 0. Past this point offs[p - 1] exists.
    if (p < 1 || p > len)
        return sqlite3_result_null(ctx);
    long long n = len - p + 1;
    if (argc > 2) {
        auto count = numberOf(argv[2]);
        if (!count)
            return sqlite3_result_null(ctx);
        n = std::min(n, static_cast<long long>(std::trunc(*count)));
    }
    if (n < 1)
        return sqlite3_result_null(ctx);
    size_t from = offs[static_cast<size_t>(p - 1)];
    // A slice that reaches the last character has no following offset to stop at, so its end is
    // the byte size of the text.
    size_t to = p - 1 + n < len ? offs[static_cast<size_t>(p - 1 + n)] : s->size();
    resultText(ctx, s->substr(from, to - from));
}

// Left and Right choose the ends to trim, giving TRIM, LTRIM and RTRIM from one body. The second
// argument is a set, not a word: trimming 'xyxab' on the left by 'xy' leaves 'ab'.
template <bool Left, bool Right>
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    std::string set = " ";
    if (argc > 1) {
        auto t = textOf(argv[1]);
        if (!t)
            return sqlite3_result_null(ctx);
        set = *t;
    }
    if (!s)
        return sqlite3_result_null(ctx);
    size_t b = Left ? s->find_first_not_of(set) : 0;
    if (b == std::string::npos)
        return sqlite3_result_null(ctx);
    // When Right alone is set and everything is trimmed, e is npos and e - b + 1 wraps round to 0,
    // so the slice is empty and comes back as null. With Left set, the character found at b
    // guarantees that a last one exists.
    size_t e = Right ? s->find_last_not_of(set) : s->size() - 1;
    resultText(ctx, s->substr(b, e - b + 1));
}

// UPPER and LOWER on every letter, not only ASCII ones as SQLite's own.
template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s)
        return sqlite3_result_null(ctx);
    // Case mapping goes through QString because one letter can change its byte length or become
    // several, as 'ß' does in upper case, which rules out editing the bytes in place.
    const QString q = QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size()));
    resultText(ctx, (Upper ? q.toUpper() : q.toLower()).toStdString());
}

// Counts characters, not bytes, so 'ç' has length 1. Empty text gives null, not 0, in keeping with
// '' being null.
void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s || s->empty())
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(charOffsets(*s).size()));
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s)
        return sqlite3_result_null(ctx);
    auto what = textOf(argv[1]);
    // Nothing to search for returns the text unchanged. The empty case must not reach the loop
    // below, where find would hit at i again and again without advancing.
    if (!what || what->empty())
        return resultText(ctx, *s);
    // A missing or null replacement becomes the empty string, which deletes the matches.
    std::string with = argc > 2 ? textOf(argv[2]).value_or(std::string()) : std::string();
    std::string out;
    size_t i = 0;
    // The search resumes after the matched text in the source, so inserted text is not searched
    // again: replacing 'aa' by 'a' in 'aaa' gives 'aa', not 'a'.
    for (size_t hit; (hit = s->find(*what, i)) != std::string::npos; i = hit + what->size())
        out += s->substr(i, hit - i) + with;
    out += s->substr(i);
    resultText(ctx, out);
}

// One body for ROUND and TRUNC of both kinds: the first argument's value decides at run time. Text
// in the stored form takes the date path, anything else must read as a number, and the second
// argument is a unit model or a count of places accordingly.
void fnRoundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool truncate)
{
    // Nulls leave before either path, so textOf(argv[1]) has a value to dereference when the unit
    // is read.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    if (auto d = dateOf(argv[0])) {
        // Without a model a date is rounded or cut to the day. An empty unit is dateUnit's way of
        // saying that it does not know the model, which is an error here and not a fallback to the
        // day.
        const std::string unit = argc > 1 ? dateUnit(*textOf(argv[1])) : std::string("day");
        if (unit.empty())
            return sqlite3_result_error(ctx, "ROUND/TRUNC: unsupported date format", -1);
        return resultText(ctx, format(truncate ? truncateDate(*d, unit) : roundDate(*d, unit)));
    }
    auto x = numberOf(argv[0]);
    if (!x)
        return sqlite3_result_error(ctx, truncate ? "TRUNC: not a number or date" : "ROUND: not a number", -1);
    int places = 0;
    if (argc > 1) {
        auto p = numberOf(argv[1]);
        if (!p)
            return sqlite3_result_error(ctx, "ROUND/TRUNC: places must be a number", -1);
        // A fractional count of places is cut toward zero, so 1.9 means one place.
        places = static_cast<int>(std::trunc(*p));
    }
    resultNumber(ctx, decimalRound(*x, places, truncate));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    fnRoundOrTrunc(ctx, argc, argv, false);
}
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    fnRoundOrTrunc(ctx, argc, argv, true);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto a = numberOf(argv[0]);
    auto b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    if (*b == 0)
        return resultNumber(ctx, *a);  // Oracle: MOD(a, 0) is a
    // std::fmod gives the remainder the sign of the first operand: MOD(-7, 3) is -1, not 2.
    resultNumber(ctx, std::fmod(*a, *b));
}

// REMAINDER: m less n times the whole number nearest m / n (the even one
// between two).
void fnRemainder(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto a = numberOf(argv[0]);
    auto b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    if (*b == 0)
        return sqlite3_result_error(ctx, "REMAINDER: division by zero", -1);
    // std::remainder uses the nearest whole quotient, where MOD cuts it. For 7 and 2 the quotient
    // 3.5 goes to the even 4, giving 7 - 8 = -1, while MOD gives 1; for 5 and 2 it goes to 2,
    // giving 1.
    resultNumber(ctx, std::remainder(*a, *b));
}

// With a model the storage type of the first argument picks the path: text has to be a date, and a
// number goes to formatNumber. The one-argument form is looser and returns text that is no date as
// it is.
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (argc == 1) {
        if (auto d = dateOf(argv[0]))
            return resultText(ctx, format(*d));
        return resultText(ctx, *textOf(argv[0]));
    }
    const std::string mask = *textOf(argv[1]);
    char decimal = '.', group = ',';
    bool dateLanguage = false, portuguese = false;
    // The NLS argument either sets the two number characters or turns out to be a date language,
    // reported through dateLanguage. The branches below use that flag to see whether it suits the
    // kind of value.
    if (argc > 2 && !numericCharacters(*textOf(argv[2]), decimal, group, dateLanguage, &portuguese))
        return sqlite3_result_error(ctx, "TO_CHAR: unsupported NLS argument", -1);
    if (type == SQLITE_TEXT) {
        auto d = dateOf(argv[0]);
        if (!d)
            return sqlite3_result_error(ctx, "TO_CHAR: text is not a date", -1);
        // A date accepts a language but not number characters.
        if (argc > 2 && !dateLanguage)
            return sqlite3_result_error(ctx, "TO_CHAR: unsupported NLS argument for a date", -1);
        auto s = formatDate(*d, mask, portuguese);
        if (!s)
            return sqlite3_result_error(ctx, "TO_CHAR: unsupported date format", -1);
        return resultText(ctx, *s);
    }
    auto s = formatNumber(*numberOf(argv[0]), mask);
    if (!s)
        return sqlite3_result_error(ctx, "TO_CHAR: unsupported number format", -1);
    // The characters are exchanged in the finished text, not inside formatNumber. A date language
    // on a number is accepted and changes nothing.
    if (argc > 2 && !dateLanguage && mask.find_first_of("DdGg") != std::string::npos) {
        // D and G print as '.' and ','; the NLS argument names other characters.
        if (mask.find_first_of(".,") != std::string::npos)
            return sqlite3_result_error(ctx, "TO_CHAR: D or G mixed with '.' or ','", -1);
        // Both characters are replaced in a single pass, so a '.' just turned into ',' is not
        // turned back. With decimal ',' and group '.', '1,234.50' becomes '1.234,50'. This is also
        // why a literal '.' or ',' in the model is refused above: it could no longer be told from
        // D or G.
        for (auto& c : *s)
            c = c == '.' ? decimal : c == ',' ? group : c;
    }
    resultText(ctx, *s);
}

// A numeric first argument is accepted through its digits, since textOf converts it. The result is
// the stored form, which dateOf of the other functions can read again.
void fnToDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const std::optional<DateTime> t = parseWithMask(*s, *textOf(argv[1]));
    if (!t)
        return sqlite3_result_error(ctx, "TO_DATE: text does not match the format", -1);
    resultText(ctx, format(*t));
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    // Without a model an integer or float passes through, and text must be readable by
    // parseNumber; the NLS argument has a part to play only beside a model.
    if (argc == 1) {
        auto d = numberOf(argv[0]);
        if (!d)
            return sqlite3_result_error(ctx, "TO_NUMBER: invalid number", -1);
        return resultNumber(ctx, *d);
    }
    char decimal = '.', group = ',';
    bool dateLanguage = false;
    // The call fills decimal and group for the parse below. A date language is refused, as it
    // means nothing for a number.
    if (argc > 2 && (!numericCharacters(*textOf(argv[2]), decimal, group, dateLanguage) || dateLanguage))
        return sqlite3_result_error(ctx, "TO_NUMBER: unsupported NLS argument", -1);
    auto d = parseWithNumberMask(*textOf(argv[0]), *textOf(argv[1]), decimal, group);
    if (!d)
        return sqlite3_result_error(ctx, "TO_NUMBER: text does not match the format", -1);
    resultNumber(ctx, *d);
}

void fnAddDays(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto d = dateOf(argv[0]);
    auto n = numberOf(argv[1]);
    // A number of days that is null or unreadable gives null, whereas a first argument that is
    // present but no date is an error. The null test therefore has to come before the test of d.
    if (isNull(argv[0]) || !n)
        return sqlite3_result_null(ctx);
    if (!d)
        return sqlite3_result_error(ctx, "date arithmetic on a value that is not a date", -1);
    // Days may be fractional: 0.5 adds 43200 seconds. Rounding to the nearest second keeps a
    // fraction such as 1/24, inexact in binary, from ending one second short.
    long long secs = toSeconds(*d) + static_cast<long long>(std::llround(*n * 86400.0));
    resultText(ctx, format(fromSeconds(secs)));
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto d = dateOf(argv[0]);
    auto n = numberOf(argv[1]);
    if (isNull(argv[0]) || !n)
        return sqlite3_result_null(ctx);
    if (!d)
        return sqlite3_result_error(ctx, "ADD_MONTHS: not a date", -1);
    DateTime t = *d;
    // Must be read before year and month change below. It makes 2023-02-28 plus one month
    // 2023-03-31 and not 2023-03-28.
    bool lastDay = t.day == daysInMonth(t.year, t.month);
    // Months are counted from year 0 with January as 0, so year carries come out of plain
    // division. 2024-01-31 plus 1 is 24289 months, giving year 2024 and remainder 1, February,
    // where the day is then brought down to 29.
    long long months = t.year * 12LL + (t.month - 1) + static_cast<long long>(std::trunc(*n));
    t.year = static_cast<int>(months / 12);
    t.month = static_cast<int>(months % 12) + 1;
    // Oracle: the last day of a month maps to the last day of the result month.
    if (lastDay || t.day > daysInMonth(t.year, t.month))
        t.day = daysInMonth(t.year, t.month);
    resultText(ctx, format(t));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    auto d = dateOf(argv[0]);
    if (!d)
        return sqlite3_result_error(ctx, "LAST_DAY: not a date", -1);
    DateTime t = *d;
    // The day alone changes; the time of day stays in the result.
    t.day = daysInMonth(t.year, t.month);
    resultText(ctx, format(t));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    auto a = dateOf(argv[0]);
    auto b = dateOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, "date difference of a value that is not a date", -1);
    // The first date less the second, in days: twelve hours apart gives 0.5. Whole days go back as
    // an integer through resultNumber.
    resultNumber(ctx, static_cast<double>(toSeconds(*a) - toSeconds(*b)) / 86400.0);
}

// + and - whose operand types the translator could not see: a date side means
// days, two dates (for -) give the days between, otherwise numbers.
void addOrSubtract(sqlite3_context* ctx, sqlite3_value** argv, bool subtract)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    // The operands are told apart by their values: text that parses in the stored form counts as a
    // date, whatever column it came from.
    auto da = dateOf(argv[0]);
    auto db = dateOf(argv[1]);
    if (da && db) {
        if (!subtract)
            return sqlite3_result_error(ctx, "a date cannot be added to a date", -1);
        return resultNumber(ctx, static_cast<double>(toSeconds(*da) - toSeconds(*db)) / 86400.0);
    }
    if (da || db) {
        // A number plus a date is allowed in either order, but subtraction needs the date on the
        // left.
        if (db && subtract)
            return sqlite3_result_error(ctx, "a date cannot be subtracted from a number", -1);
        auto n = numberOf(argv[da ? 1 : 0]);
        if (!n)
            return sqlite3_result_error(ctx, "invalid number", -1);
        // Exactly one side is a date here, so the other one is the number of days. A date minus
        // 1.5 moves by -129600 seconds.
        long long secs =
            toSeconds(da ? *da : *db) + static_cast<long long>(std::llround((subtract ? -*n : *n) * 86400.0));
        return resultText(ctx, format(fromSeconds(secs)));
    }
    // Two integers are computed in 64 bits, which keeps digits that a double would lose above
    // 2^53. If that overflows, control falls through to the double arithmetic below instead of
    // wrapping.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]), r = 0;
        if (!(subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    auto a = numberOf(argv[0]);
    auto b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, "invalid number", -1);
    sqlite3_result_double(ctx, subtract ? *a - *b : *a + *b);
}

// The divisor of a division: Oracle raises an error for zero, where SQLite
// would answer null.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A zero is an error, including text that reads as zero. Null and text that is no number are
    // not judged here.
    auto n = numberOf(argv[0]);
    if (n && *n == 0)
        return sqlite3_result_error(ctx, "division by zero", -1);
    // The argument goes back as the value it came in as, so an integer stays an integer and null
    // stays null.
    sqlite3_result_value(ctx, argv[0]);
}

void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, false);
}
void fnSubtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, true);
}

// ---- more of Oracle's functions ---------------------------------------------

// A number argument; false (and the error set) when it is text that is no
// number, true with nullopt for null.
bool numberArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, std::optional<double>& out)
{
    // On false the caller must return at once, because setting another result would replace the
    // error.
    out = numberOf(v);
    if (!out && !isNull(v)) {
        sqlite3_result_error(ctx, (std::string(fn) + ": invalid number").c_str(), -1);
        return false;
    }
    return true;
}

// The operation and its name are template arguments, so each use yields a plain function pointer
// that fits Registration and needs no user data from SQLite.
template <double (*F)(double), const char* Name>
void fnNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<double> x;
    if (!numberArg(ctx, argv[0], Name, x))
        return;
    if (!x)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, F(*x));
}

double signOf(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}
double ceilOf(double x)
{
    return std::ceil(x);
}
double floorOf(double x)
{
    return std::floor(x);
}
// The names are arrays with static storage because a string literal cannot itself be a template
// argument.
constexpr char kSign[] = "SIGN";
constexpr char kCeil[] = "CEIL";
constexpr char kFloor[] = "FLOOR";

void fnSqrt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<double> x;
    if (!numberArg(ctx, argv[0], "SQRT", x))
        return;
    if (!x)
        return sqlite3_result_null(ctx);
    // std::sqrt would answer NaN, which SQLite turns into null and so would hide the mistake.
    if (*x < 0)
        return sqlite3_result_error(ctx, "SQRT: argument is negative", -1);
    resultNumber(ctx, std::sqrt(*x));
}

void fnPower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<double> m, n;
    if (!numberArg(ctx, argv[0], "POWER", m) || !numberArg(ctx, argv[1], "POWER", n))
        return;
    if (!m || !n)
        return sqlite3_result_null(ctx);
    // std::pow gives NaN for this case; testing first allows a message that says what is wrong,
    // not just that the result is out of range.
    if (*m < 0 && *n != std::floor(*n))
        return sqlite3_result_error(ctx, "POWER: a negative base needs a whole exponent", -1);
    const double r = std::pow(*m, *n);
    // Catches overflow, such as 10 to the 400th, and zero raised to a negative power, which is
    // infinite.
    if (!std::isfinite(r))
        return sqlite3_result_error(ctx, "POWER: result out of range", -1);
    resultNumber(ctx, r);
}

// The code points of UTF-8 text, each as its bytes.
std::vector<std::string> characters(const std::string& s)
{
    std::vector<std::string> out;
    auto offs = charOffsets(s);
    // Each character ends where the next one starts, and the last at the end of the text. Whole
    // characters as strings let callers compare, index and count without splitting a multi-byte
    // one.
    for (size_t i = 0; i < offs.size(); ++i)
        out.push_back(s.substr(offs[i], (i + 1 < offs.size() ? offs[i + 1] : s.size()) - offs[i]));
    return out;
}

// INSTR(text, search[, position[, occurrence]]): a negative position counts
// from the end and searches backwards; 0 when not found.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    std::optional<double> p = 1.0, o = 1.0;
    if ((argc > 2 && !numberArg(ctx, argv[2], "INSTR", p)) || (argc > 3 && !numberArg(ctx, argv[3], "INSTR", o)))
        return;
    const auto s = characters(*textOf(argv[0]));
    const auto t = characters(*textOf(argv[1]));
    const long long pos = static_cast<long long>(std::trunc(*p));
    const long long occ = static_cast<long long>(std::trunc(*o));
    // Checked before the search, since seen starts at 0 and is compared after being raised: an
    // occurrence below 1 would never be reached and would look like text not found.
    if (occ < 1)
        return sqlite3_result_error(ctx, "INSTR: occurrence is out of range", -1);
    if (s.empty() || t.empty())
        return sqlite3_result_null(ctx);
    const long long l = static_cast<long long>(s.size()), tl = static_cast<long long>(t.size());
    // at counts from 1, and the comparison reads as many characters as the search text has. The
    // loops keep at + tl - 1 within the text; a new caller must do the same.
    auto matches = [&](long long at) { return std::equal(t.begin(), t.end(), s.begin() + (at - 1)); };
    // Matches may overlap, since both loops move by one character: the second 'aa' in 'aaa' is at
    // 2.
    long long seen = 0;
    if (pos > 0) {
        for (long long i = pos; i + tl - 1 <= l; ++i)
            if (matches(i) && ++seen == occ)
                return sqlite3_result_int64(ctx, i);
    } else if (pos < 0) {
        // The start is the earlier of the position asked for and the last place where the search
        // text still fits. For 'bc' in 'abcabc' with -1 that is min(6, 5) = 5, which matches. A
        // search text longer than the text starts below 1 and ends the loop at once.
        for (long long i = std::min(l + 1 + pos, l - tl + 1); i >= 1; --i)
            if (matches(i) && ++seen == occ)
                return sqlite3_result_int64(ctx, i);
    }
    // Position 0 enters neither loop and so also ends here as not found.
    sqlite3_result_int64(ctx, 0);
}

// LPAD and RPAD: to n characters, cut when longer; n below 1 gives null.
template <bool Left>
void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    std::optional<double> n;
    if (!numberArg(ctx, argv[1], Left ? "LPAD" : "RPAD", n))
        return;
    const auto s = characters(*textOf(argv[0]));
    // The default fill is one space. An empty fill could not reach the width, and pad.size() is a
    // divisor below, so it gives null.
    const auto pad = characters(argc > 2 ? *textOf(argv[2]) : std::string(" "));
    const double width = std::trunc(*n);
    if (width < 1 || pad.empty() || s.empty())
        return sqlite3_result_null(ctx);
    // The result is held to a million characters, which bounds the memory a huge width can ask
    // for. The width is still a double here, so the limit is applied before the cast.
    const size_t w = static_cast<size_t>(std::min(width, 1.0e6));
    // Text longer than the width keeps its first characters for LPAD too: LPAD('abcdef', 3) is
    // 'abc'.
    std::vector<std::string> out(s.begin(), s.begin() + static_cast<long>(std::min(w, s.size())));
    std::vector<std::string> fill;
    // The fill repeats from its own start and is cut where the width is reached: LPAD('7', 5,
    // 'ab') makes the fill 'abab' and returns 'abab7'.
    for (size_t i = 0; out.size() + fill.size() < w; ++i)
        fill.push_back(pad[i % pad.size()]);
    if (Left)
        out.insert(out.begin(), fill.begin(), fill.end());
    else
        out.insert(out.end(), fill.begin(), fill.end());
    std::string r;
    for (const auto& c : out)
        r += c;
    resultText(ctx, r);
}

// INITCAP: the first letter of each word upper case, the rest lower case; words
// are runs of letters and digits, of any script.
void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s)
        return sqlite3_result_null(ctx);
    const QString q = QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size()));
    QString out;
    bool inWord = false;
    // inWord tells whether the previous character was a letter or digit, so it is updated after
    // use. "o'neil 2nd" becomes "O'Neil 2nd": the apostrophe ends a word, while the digit begins
    // one and keeps the n small.
    for (QChar c : q) {
        out += inWord ? c.toLower() : c.toUpper();
        inWord = c.isLetterOrNumber();
    }
    resultText(ctx, out.toStdString());
}

// TRANSLATE: each character of from becomes the one at its place in to, or
// goes when to is shorter.
void fnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    const auto s = characters(*textOf(argv[0]));
    const auto from = characters(*textOf(argv[1]));
    const auto to = characters(*textOf(argv[2]));
    std::string r;
    for (const auto& c : s) {
        // The first place in from wins when a character is listed twice. TRANSLATE('abc', 'ab',
        // 'x') gives 'xc': a maps to x, b has no partner and is dropped, and c is not listed and
        // stays.
        auto it = std::find(from.begin(), from.end(), c);
        if (it == from.end())
            r += c;
        else if (static_cast<size_t>(it - from.begin()) < to.size())
            r += to[static_cast<size_t>(it - from.begin())];
    }
    resultText(ctx, r);
}

// CHR and ASCII speak of a character's bytes in the database character set
// (UTF-8): CHR(50087) is 'ç', ASCII('ç') 50087.
void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<double> n;
    if (!numberArg(ctx, argv[0], "CHR", n))
        return;
    if (!n)
        return sqlite3_result_null(ctx);
    // The upper limit is the largest value of four bytes, the longest a UTF-8 character can be.
    if (*n < 0 || *n > 4294967295.0)
        return sqlite3_result_error(ctx, "CHR: argument out of range", -1);
    unsigned long long v = static_cast<unsigned long long>(std::trunc(*n));
    std::string bytes;
    // The lowest byte comes off first and is put in front, so the bytes end up highest first:
    // 50087 is 195 * 256 + 167, giving C3 A7. The loop tests at its end so that 0 still yields one
    // byte.
    do {
        bytes.insert(bytes.begin(), static_cast<char>(v & 0xFF));
        v >>= 8;
    } while (v);
    // Bytes that are not valid UTF-8 decode to a replacement character and no longer match when
    // encoded again. The count then refuses valid bytes of more than one character, such as 16706,
    // which would be 'AB'.
    const QString check = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (check.toUtf8().toStdString() != bytes || charOffsets(bytes).size() != 1)
        return sqlite3_result_error(ctx, "CHR: not a character of the database character set", -1);
    resultText(ctx, bytes);
}

void fnAscii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto s = textOf(argv[0]);
    if (!s || s->empty())
        return sqlite3_result_null(ctx);
    const std::string first = characters(*s).front();
    sqlite3_int64 v = 0;
    // Reads the bytes highest first, the reverse of fnChr. The unsigned type matters: bytes above
    // 127 could otherwise be added as negative numbers.
    for (unsigned char c : first)
        v = v * 256 + c;
    sqlite3_result_int64(ctx, v);
}

// A date argument: false (and the error set) when it is no date.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, std::optional<DateTime>& out)
{
    // Follows numberArg's contract: null returns true with out empty, and after false the caller
    // must return without setting a result.
    out = dateOf(v);
    if (!out && !isNull(v)) {
        sqlite3_result_error(ctx, (std::string(fn) + ": not a date").c_str(), -1);
        return false;
    }
    return true;
}

int dayOfWeek(const DateTime& t)  // 0 Sunday
{
    const long long d = daysFromCivil(t.year, t.month, t.day);
    // Day 0 gives 11 % 7 = 4, Thursday. Adding 11 and not 4 keeps the sum positive for days before
    // 1970, where d % 7 can be as low as -6: day -1 gives 10 % 7 = 3, Wednesday.
    return static_cast<int>(((d % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

// NEXT_DAY: the first later day of that name (its first three letters count),
// at the same time of day.
void fnNextDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<DateTime> d;
    if (!dateArg(ctx, argv[0], "NEXT_DAY", d))
        return;
    auto name = textOf(argv[1]);
    if (!d || !name)
        return sqlite3_result_null(ctx);
    // The order has to match dayOfWeek, with Sunday at 0, because the index found is used in
    // arithmetic with it.
    static const char* const days[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    int wanted = -1;
    for (int i = 0; i < 7 && wanted < 0; ++i)
        if (startsWithCi(*name, 0, days[i]))
            wanted = i;
    if (wanted < 0)
        return sqlite3_result_error(ctx, ("NEXT_DAY: " + *name + " is not a day of the week").c_str(), -1);
    // Falls between 1 and 7, so the date itself is not returned. Wednesday to Friday is (5 - 3 +
    // 6) % 7 + 1 = 2; a Wednesday asked for on a Wednesday is 6 + 1 = 7.
    const int ahead = (wanted - dayOfWeek(*d) + 6) % 7 + 1;
    resultText(ctx, format(fromSeconds(toSeconds(*d) + ahead * 86400LL)));
}

// MONTHS_BETWEEN: whole months for equal days of the month or two last days,
// else the rest in days of a 31-day month, times of day included.
void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<DateTime> a, b;
    if (!dateArg(ctx, argv[0], "MONTHS_BETWEEN", a) || !dateArg(ctx, argv[1], "MONTHS_BETWEEN", b))
        return;
    if (!a || !b)
        return sqlite3_result_null(ctx);
    // Signed, so it is negative when the first date is the earlier one. 2024-03-31 against
    // 2024-02-29, both last days, stays exactly 1.
    double months = (a->year - b->year) * 12.0 + (a->month - b->month);
    const bool lastDays = a->day == daysInMonth(a->year, a->month) && b->day == daysInMonth(b->year, b->month);
    // Equal days of the month ignore the times of day altogether. Otherwise 2024-03-15 against
    // 2024-01-10 at the same time gives 2 + 5 / 31, about 2.161.
    if (a->day != b->day && !lastDays) {
        auto inMonth = [](const DateTime& t) {
            return (t.day - 1) * 86400.0 + t.hour * 3600 + t.minute * 60 + t.second;
        };
        months += (inMonth(*a) - inMonth(*b)) / (31 * 86400.0);
    }
    resultNumber(ctx, months);
}

void fnExtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::optional<DateTime> d;
    if (!dateArg(ctx, argv[1], "EXTRACT", d))
        return;
    // The field name is the first argument and the date the second. The comparisons below are
    // case-sensitive, so it must arrive in upper case.
    auto field = textOf(argv[0]);
    if (!d || !field)
        return sqlite3_result_null(ctx);
    if (*field == "YEAR")
        return sqlite3_result_int64(ctx, d->year);
    if (*field == "MONTH")
        return sqlite3_result_int64(ctx, d->month);
    if (*field == "DAY")
        return sqlite3_result_int64(ctx, d->day);
    sqlite3_result_error(ctx, "EXTRACT: unsupported field", -1);
}

// LISTAGG: each row's value and sort keys, sorted and joined at the end.
struct ListaggRow {
    std::string value;
    std::vector<sqlite3_value*> keys;  // copies, freed with the state
};
struct ListaggState {
    std::string separator;
    // Runs parallel to each row's keys: flags[k] tells how to compare keys[k]. It is filled once
    // for the group.
    std::vector<int> flags;  // per key: 1 descending, 2 nulls first
    std::vector<ListaggRow> rows;
};
// SQLite's aggregate context is zeroed memory: it holds only the pointer.
struct ListaggSlot {
    // SQLite releases this block without running destructors, so the strings and vectors live
    // behind the pointer and listaggFinal deletes them. Zeroed memory makes it null until the
    // first row.
    ListaggState* state;
};

// Oracle's order of two key values: numbers by value, text by bytes, a number
// before text; nulls where the flags put them.
int compareKeys(sqlite3_value* a, sqlite3_value* b, int flags)
{
    const bool an = sqlite3_value_type(a) == SQLITE_NULL;
    const bool bn = sqlite3_value_type(b) == SQLITE_NULL;
    if (an || bn) {
        if (an && bn)
            return 0;
        // The descending bit is not applied to nulls, as this returns before it is looked at.
        // Nulls come last unless bit 2 is set, so a descending key with nulls first needs the
        // flags 3.
        return (an ? 1 : -1) * ((flags & 2) ? -1 : 1);
    }
    int c = 0;
    const bool anum = sqlite3_value_type(a) == SQLITE_INTEGER || sqlite3_value_type(a) == SQLITE_FLOAT;
    const bool bnum = sqlite3_value_type(b) == SQLITE_INTEGER || sqlite3_value_type(b) == SQLITE_FLOAT;
    if (anum && bnum) {
        const double x = sqlite3_value_double(a);
        const double y = sqlite3_value_double(b);
        c = x < y ? -1 : x > y ? 1 : 0;
    } else if (anum != bnum) {
        c = anum ? -1 : 1;
    } else {
        const std::string x = *textOf(a);
        const std::string y = *textOf(b);
        c = x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
    }
    return (flags & 1) ? -c : c;
}

void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite hands back the same block for every row of a group, allocated and zeroed at the first
    // call.
    auto* slot = static_cast<ListaggSlot*>(sqlite3_aggregate_context(ctx, sizeof(ListaggSlot)));
    if (!slot)
        return sqlite3_result_error_nomem(ctx);
    // The separator and the flags are taken from the group's first row and later rows' values are
    // not read. This comes before the null test below, so a first row with a null value still sets
    // them up.
    if (!slot->state) {
        slot->state = new ListaggState;
        ListaggState* state = slot->state;
        if (!isNull(argv[1]))
            state->separator = *textOf(argv[1]);
        // The arguments are the value, the separator, then pairs of sort key and flags: keys sit
        // at 2, 4 and so on, their flags at 3, 5 and so on.
        for (int i = 3; i < argc; i += 2)
            state->flags.push_back(sqlite3_value_int(argv[i]));
    }
    if (isNull(argv[0]))
        return;  // Oracle leaves nulls out
    ListaggRow row;
    row.value = *textOf(argv[0]);
    // The values SQLite passes in are valid during this call alone, so the keys are duplicated to
    // last until the sort. listaggFinal has to free them.
    for (int i = 2; i < argc; i += 2)
        row.keys.push_back(sqlite3_value_dup(argv[i]));
    slot->state->rows.push_back(std::move(row));
}

void listaggFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the block without allocating one, so a group in which no row was stepped
    // gets a null pointer and a null result.
    auto* slot = static_cast<ListaggSlot*>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !slot->state) {
        sqlite3_result_null(ctx);
        return;
    }
    // Ownership moves to the smart pointer, and the slot is cleared so that it does not keep
    // pointing at freed memory.
    const std::unique_ptr<ListaggState> state(slot->state);
    slot->state = nullptr;
    auto& rows = state->rows;
    // The first key that differs decides. The sort is stable, so rows equal in all keys, or
    // without keys, stay in the order in which they arrived.
    std::stable_sort(rows.begin(), rows.end(), [&](const ListaggRow& a, const ListaggRow& b) {
        for (size_t k = 0; k < a.keys.size(); ++k)
            if (const int c = compareKeys(a.keys[k], b.keys[k], state->flags[k]))
                return c < 0;
        return false;
    });
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i)
        out += (i ? state->separator : std::string()) + rows[i].value;
    // ListaggRow has no destructor for its raw keys, so they are freed by hand, and not before the
    // sort, which reads them.
    for (auto& r : rows)
        for (sqlite3_value* k : r.keys)
            sqlite3_value_free(k);
    if (out.empty())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, out);
}

// ---- regular expressions ------------------------------------------------------

// The pattern of argument `at` with Oracle's match parameter; nullopt (and the
// error set) when it does not compile. '.' stops at a newline unless n; ^ and $
// match at lines with m; the last of i and c wins.
std::optional<QRegularExpression> patternOf(sqlite3_context* ctx, const char* fn, const std::string& pattern,
                                            sqlite3_value* parameter)
{
    // The Unicode option makes classes such as \w and \d cover accented letters and other scripts,
    // not just ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    const std::string flags = parameter && !isNull(parameter) ? *textOf(parameter) : std::string();
    // Letters are applied in order, so 'ic' ends up case-sensitive and 'ci' does not. A letter
    // that is not listed is ignored.
    for (char c : flags) {
        if (c == 'i')
            options |= QRegularExpression::CaseInsensitiveOption;
        else if (c == 'c')
            options &= ~QRegularExpression::PatternOptions(QRegularExpression::CaseInsensitiveOption);
        else if (c == 'n')
            options |= QRegularExpression::DotMatchesEverythingOption;
        else if (c == 'm')
            options |= QRegularExpression::MultilineOption;
        else if (c == 'x')
            options |= QRegularExpression::ExtendedPatternSyntaxOption;
    }
    QRegularExpression re(QString::fromStdString(pattern), options);
    if (!re.isValid()) {
        const std::string message = std::string(fn) + ": invalid regular expression: " + re.errorString().toStdString();
        sqlite3_result_error(ctx, message.c_str(), -1);
        return std::nullopt;
    }
    return re;
}

// The occurrence-th match (1-based) at or after character `from`; no match when none.
QRegularExpressionMatch nthMatch(const QRegularExpression& re, const QString& s, qsizetype from, long long occurrence)
{
    auto it = re.globalMatch(s, from);
    QRegularExpressionMatch m;
    for (long long i = 0; i < occurrence && it.hasNext(); ++i)
        m = it.next();
    return m;
}

// The lower limit is tested before the fraction is cut, so 0.5 fails a limit of 1. Callers pass 1
// for positions and occurrences that count from 1, and 0 where zero has a meaning, as for the
// whole match as a group.
bool regexCounts(sqlite3_context* ctx, const char* fn, sqlite3_value* v, long long& out, long long least)
{
    auto n = numberOf(v);
    if (!n || *n < static_cast<double>(least)) {
        const std::string message = std::string(fn) + ": argument out of range";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return false;
    }
    out = static_cast<long long>(*n);
    return true;
}

void fnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    auto re = patternOf(ctx, "REGEXP_LIKE", *textOf(argv[1]), argc > 2 ? argv[2] : nullptr);
    // Without a compiled pattern patternOf has already set the error, so nothing more may be set
    // here.
    if (re)
        sqlite3_result_int(ctx, re->match(QString::fromStdString(*textOf(argv[0]))).hasMatch() ? 1 : 0);
}

void fnRegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The test stops before the fourth argument: a null match parameter means no options, which
    // patternOf handles, and not a null result.
    for (int i = 0; i < std::min(argc, 3); ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    long long from = 1;
    if (argc > 2 && !regexCounts(ctx, "REGEXP_COUNT", argv[2], from, 1))
        return;
    auto re = patternOf(ctx, "REGEXP_COUNT", *textOf(argv[1]), argc > 3 ? argv[3] : nullptr);
    if (!re)
        return;
    long long n = 0;
    // Positions count from 1 in SQL and from 0 in Qt, hence from - 1. Matches do not overlap, so
    // 'aa' is counted twice in 'aaaa'.
    for (auto it = re->globalMatch(QString::fromStdString(*textOf(argv[0])), from - 1); it.hasNext(); it.next())
        ++n;
    sqlite3_result_int64(ctx, n);
}

void fnRegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Argument 4 is the match parameter, the one that may be null without making the result null.
    for (int i = 0; i < argc; ++i)
        if (i != 4 && isNull(argv[i]))
            return sqlite3_result_null(ctx);
    long long from = 1, occurrence = 1, group = 0;
    if ((argc > 2 && !regexCounts(ctx, "REGEXP_SUBSTR", argv[2], from, 1)) ||
        (argc > 3 && !regexCounts(ctx, "REGEXP_SUBSTR", argv[3], occurrence, 1)) ||
        (argc > 5 && !regexCounts(ctx, "REGEXP_SUBSTR", argv[5], group, 0)))
        return;
    auto re = patternOf(ctx, "REGEXP_SUBSTR", *textOf(argv[1]), argc > 4 ? argv[4] : nullptr);
    if (!re)
        return;
    const auto m = nthMatch(*re, QString::fromStdString(*textOf(argv[0])), from - 1, occurrence);
    // Group 0 is the whole match. For 'ab12' and ([a-z]+)(\d+), group 2 gives '12'; a group beyond
    // the last one captured gives an empty string and so null.
    const QString found =
        m.hasMatch() && group <= m.lastCapturedIndex() ? m.captured(static_cast<int>(group)) : QString();
    if (found.isEmpty())
        return sqlite3_result_null(ctx);
    resultText(ctx, found.toStdString());
}

void fnRegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Here the match parameter is argument 5, since the choice between start and end takes a place
    // before it.
    for (int i = 0; i < argc; ++i)
        if (i != 5 && isNull(argv[i]))
            return sqlite3_result_null(ctx);
    long long from = 1, occurrence = 1, after = 0, group = 0;
    if ((argc > 2 && !regexCounts(ctx, "REGEXP_INSTR", argv[2], from, 1)) ||
        (argc > 3 && !regexCounts(ctx, "REGEXP_INSTR", argv[3], occurrence, 1)) ||
        (argc > 4 && !regexCounts(ctx, "REGEXP_INSTR", argv[4], after, 0)) ||
        (argc > 6 && !regexCounts(ctx, "REGEXP_INSTR", argv[6], group, 0)))
        return;
    auto re = patternOf(ctx, "REGEXP_INSTR", *textOf(argv[1]), argc > 5 ? argv[5] : nullptr);
    if (!re)
        return;
    const auto m = nthMatch(*re, QString::fromStdString(*textOf(argv[0])), from - 1, occurrence);
    if (!m.hasMatch() || group > m.lastCapturedIndex())
        return sqlite3_result_int64(ctx, 0);
    const int g = static_cast<int>(group);
    // Adding 1 turns Qt's offset into a position from 1. For 'ab' in 'xxab' the start 2 gives 3
    // and the end 4 gives 5, the place just after the match. A group that took no part has offset
    // -1 and so gives 0.
    sqlite3_result_int64(ctx, (after ? m.capturedEnd(g) : m.capturedStart(g)) + 1);
}

// The replacement with \1 ... \9 standing for what the groups caught.
QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& m)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // One digit is read, so \10 is group 1 followed by a 0, and \0 is the whole match. A
        // backslash at the end or before anything else is copied as it stands. With groups 'ab'
        // and '12', '\2-\1' gives '12-ab'.
        if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1].isDigit()) {
            out += m.captured(replacement[i + 1].digitValue());
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void fnRegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A null pattern matches nothing, so the text comes back unchanged. A null replacement,
    // further down, deletes what matched.
    if (isNull(argv[1]))
        return resultText(ctx, *textOf(argv[0]));
    for (int i = 3; i < std::min(argc, 5); ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    // Occurrence 0, the default, replaces every match; a positive number replaces that one alone.
    long long from = 1, occurrence = 0;
    if ((argc > 3 && !regexCounts(ctx, "REGEXP_REPLACE", argv[3], from, 1)) ||
        (argc > 4 && !regexCounts(ctx, "REGEXP_REPLACE", argv[4], occurrence, 0)))
        return;
    auto re = patternOf(ctx, "REGEXP_REPLACE", *textOf(argv[1]), argc > 5 ? argv[5] : nullptr);
    if (!re)
        return;
    const QString s = QString::fromStdString(*textOf(argv[0]));
    const QString replacement = argc > 2 && !isNull(argv[2]) ? QString::fromStdString(*textOf(argv[2])) : QString();
    QString out;
    qsizetype done = 0;
    long long seen = 0;
    for (auto it = re->globalMatch(s, from - 1); it.hasNext();) {
        const auto m = it.next();
        ++seen;
        if (occurrence != 0 && seen != occurrence)
            continue;
        // done marks how far the source has been copied, and a skipped match leaves it alone, so
        // that match is carried along as ordinary text. Replacing the second \d by '#' in 'a1b2c3'
        // copies 'a1b', adds '#', sets done to 4, and the tail gives 'a1b#c3'.
        out += s.mid(done, m.capturedStart() - done) + expandReplacement(replacement, m);
        done = m.capturedEnd();
        if (occurrence != 0)
            break;
    }
    out += s.mid(done);
    if (out.isEmpty())
        return sqlite3_result_null(ctx);
    resultText(ctx, out.toStdString());
}

// Ties an SQL name to its callback. The name must be spelled exactly as in the translator's table,
// where registration looks it up.
struct Registration {
    const char* name;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

std::string oracleNumberText(double value)
{
    // Below 1e18 the value fits a long long and prints in full digits without an exponent. Going
    // through an integer also turns -0.0 into '0'.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e18) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return buf;
    }
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, and then as '.3' once
    // the leading zero is dropped below. In '-0.5' it is the character after the sign that goes,
    // leaving '-.5'.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    if (s.compare(0, 2, "0.") == 0)
        s.erase(0, 1);
    else if (s.compare(0, 3, "-0.") == 0)
        s.erase(1, 1);
    return s;
}

void registerOracleFunctions(sqlite3* db)
{
    // The arities and whether each is deterministic come from the translator's
    // table of runtime functions; here only what carries each one out.
    static const Registration functions[] = {
        {"ora_concat", fnConcat},
        {"ora_substr", fnSubstr},
        {"ora_trim", fnTrim<true, true>},
        {"ora_upper", fnCase<true>},
        {"ora_lower", fnCase<false>},
        {"ora_ltrim", fnTrim<true, false>},
        {"ora_rtrim", fnTrim<false, true>},
        {"ora_length", fnLength},
        {"ora_replace", fnReplace},
        {"ora_sign", fnNumber<signOf, kSign>},
        {"ora_ceil", fnNumber<ceilOf, kCeil>},
        {"ora_floor", fnNumber<floorOf, kFloor>},
        {"ora_sqrt", fnSqrt},
        {"ora_power", fnPower},
        {"ora_instr", fnInstr},
        {"ora_lpad", fnPad<true>},
        {"ora_rpad", fnPad<false>},
        {"ora_initcap", fnInitcap},
        {"ora_translate", fnTranslate},
        {"ora_chr", fnChr},
        {"ora_ascii", fnAscii},
        {"ora_next_day", fnNextDay},
        {"ora_months_between", fnMonthsBetween},
        {"ora_extract", fnExtract},
        {"ora_round", fnRound},
        {"ora_trunc", fnTrunc},
        {"ora_mod", fnMod},
        {"ora_remainder", fnRemainder},
        {"ora_regexp_like", fnRegexpLike},
        {"ora_regexp_count", fnRegexpCount},
        {"ora_regexp_substr", fnRegexpSubstr},
        {"ora_regexp_instr", fnRegexpInstr},
        {"ora_regexp_replace", fnRegexpReplace},
        {"ora_to_char", fnToChar},
        {"ora_to_date", fnToDate},
        {"ora_to_number", fnToNumber},
        {"ora_add_days", fnAddDays},
        {"ora_add_months", fnAddMonths},
        {"ora_last_day", fnLastDay},
        {"ora_date_diff", fnDateDiff},
        {"ora_add", fnAdd},
        {"ora_divisor", fnDivisor},
        {"ora_subtract", fnSubtract},
    };
    // Throws, so it does not return to the loops. Functions registered before the failure stay on
    // the connection.
    auto fail = [](const std::string& name, const std::string& why, int rc) {
        throw DatabaseError(ErrorCategory::Connection, "cannot register " + name + ": " + why, rc);
    };
    // Run before anything is registered: a callback missing from the table would otherwise be
    // passed over in silence by the loop below, which goes by the table.
    for (const auto& f : functions)
        if (!sql::findRuntimeFunction(sql::sqliteRuntimeFunctions(), f.name))
            fail(f.name, "it has no description", SQLITE_MISUSE);
    // The callbacks read arguments by position and many ignore argc, so the table's minArgs has to
    // cover what each one reads unconditionally.
    for (const auto& d : sql::sqliteRuntimeFunctions()) {
        // LISTAGG is absent from the list above because it needs a step and a final function,
        // where Registration holds a single callback.
        const bool aggregate = d.name == "ora_listagg";
        const auto* f = std::find_if(std::begin(functions), std::end(functions),
                                     [&](const Registration& r) { return d.name == r.name; });
        if (!aggregate && f == std::end(functions))
            continue;  // another part of the driver's (sequences)
        // The deterministic flag lets SQLite reuse a result for the same arguments, so it must not
        // be set for a function whose answer can change.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int last = d.maxArgs < 0 ? d.minArgs : d.maxArgs;
        // Each permitted count is registered by itself, so SQLite refuses the others: 2 to 6 in
        // steps of 2 registers 2, 4 and 6. A negative maxArgs means no upper limit; the loop then
        // runs once and a scalar function is registered with -1, any count. The step must be
        // positive for the loop to end.
        for (int n = d.minArgs; n <= last; n += d.step) {
            const int rc = aggregate ? sqlite3_create_function_v2(db, d.name.c_str(), n, flags, nullptr, nullptr,
                                                                  listaggStep, listaggFinal, nullptr)
                                     : sqlite3_create_function_v2(db, d.name.c_str(), d.maxArgs < 0 ? -1 : n, flags,
                                                                  nullptr, f->fn, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                fail(d.name, sqlite3_errstr(rc), rc);
        }
    }
}

}  // namespace tavro::db::sqlite
