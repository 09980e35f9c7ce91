/*
 * Converts dates and numbers to and from text by Oracle format masks, and truncates or rounds
 * dates by a unit. Dates travel as DateTime fields; whatever needs arithmetic, such as weekdays,
 * weeks and rounding, goes through a count of days or seconds from 1970-01-01 and back. The date
 * mask functions read their mask from left to right through a chain of tests in which a longer
 * element must come before its own prefix. Text that does not fit, or a mask element that is not
 * supported, gives an empty result instead of an exception. The only shared data are constant name
 * tables, but parsing with a mask also reads the clock for its defaults.
 */
#include "platform/db/sqlite/oracle_formats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace tavro::db::sqlite {

// Parses a number the way TO_NUMBER does (blanks around allowed, nothing else).
std::optional<double> parseNumber(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    // Trailing blanks are cut here because strtod stops before them, and the test for the end of
    // the text below would then refuse the number.
    size_t e = s.find_last_not_of(" \t");
    std::string t = s.substr(b, e - b + 1);
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // Refuses both text without any number at its start and text with something left after it,
    // such as "12a".
    if (end == t.c_str() || *end != '\0')
        return std::nullopt;
    return d;
}

// Rounds through the shortest decimal form first, so 1.005 rounds like the
// decimal it stands for and not like its binary neighbour.
double decimalRound(double x, int places, bool truncate)
{
    // For 1.005 and two places the product is 100.49999999999999. Printed with 15 digits it reads
    // 100.5, which rounds to 101 and gives 1.01. Negative places work too: 1250 with -2 becomes
    // 12.5, then 13, then 1300. Halves round away from zero.
    double scale = std::pow(10.0, places);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", x * scale);
    double v = std::strtod(buf, nullptr);
    v = truncate ? std::trunc(v) : std::round(v);
    std::snprintf(buf, sizeof buf, "%.15g", v / scale);
    return std::strtod(buf, nullptr);
}

// ---- dates --------------------------------------------------------------

long long daysFromCivil(int y, int m, int d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year. 2024-03-01 is then day 0 of year 24 in era 5: 5 * 146097 +
    // 8766 - 719468 = 19783 days after 1970-01-01.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off a negative year first to get the era
    // below it. That keeps the year within the era between 0 and 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same 400-year eras of 146097 days and years starting in
// March. Day 0 gives 1970-01-01, and negative days give earlier dates.
void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days passed so far out of the day count before dividing by 365; otherwise the
    // last days of a long era would fall into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 were counted with the March-based year before them, so the calendar year is
    // one more.
    y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2);
}

// The month must be 1 to 12, as it indexes the table unchecked. Years divisible by 100 are leap
// years only when 400 divides them: 2000 has a February 29th, 1900 does not.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

// The month is tested before the day, and the order matters: daysInMonth is not reached with a
// month outside its table. The year is not limited here.
bool valid(const DateTime& t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 &&
           t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

// Seconds from 1970-01-01 00:00:00 of the fields as they stand, with no time zone applied. The
// long long factor keeps dates far from 1970 from overflowing an int.
long long toSeconds(const DateTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600 + t.minute * 60 + t.second;
}

// Days are rounded down, not toward zero, so the rest of the day stays between 0 and 86399. For -1
// the day is -1 and the rest 86399, which is 1969-12-31 23:59:59.
DateTime fromSeconds(long long s)
{
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// Writes the full form that parseStored reads. Its fixed width makes texts sort in date order for
// years 0 to 9999.
std::string format(const DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

// The stored form 'YYYY-MM-DD[ HH:MM[:SS[.fff]]]' (a T may separate the time).
std::optional<DateTime> parseStored(const std::string& s)
{
    DateTime t;
    int n = 0;
    // The date part must fill exactly ten characters, so "2024-1-05", which ends at nine, is
    // refused although sscanf reads three numbers from it.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &n) != 3 || n != 10)
        return std::nullopt;
    const char* rest = s.c_str() + n;
    if (*rest == ' ' || *rest == 'T') {
        int m = 0;
        // Once a separator is there, hour and minute are both required; only the seconds may be
        // left out. The count starts after the separator, hence the extra 1 when `rest` moves on.
        if (std::sscanf(rest + 1, "%2d:%2d%n", &t.hour, &t.minute, &m) != 2)
            return std::nullopt;
        rest += 1 + m;
        if (*rest == ':') {
            if (std::sscanf(rest + 1, "%2d%n", &t.second, &m) != 1)
                return std::nullopt;
            rest += 1 + m;
            // Fractional digits are read over and dropped, not rounded: 10:30:59.9 keeps second
            // 59.
            if (*rest == '.')
                for (++rest; *rest >= '0' && *rest <= '9'; ++rest) {}
        }
    }
    // Anything after the recognised form refuses the whole text, and so does a date that does not
    // exist, such as February 30th.
    if (*rest != '\0' || !valid(t))
        return std::nullopt;
    return t;
}

// Namespace-scope constants are private to one source by default in C++; extern makes these tables
// visible to others. The first three letters of an English name also serve as its abbreviation.
extern const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Only the text is upper-cased, so `word` must be given in upper case. A word running past the end
// of the text does not match.
bool startsWithCi(const std::string& s, size_t at, const char* word)
{
    size_t n = std::strlen(word);
    if (at + n > s.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i])
            return false;
    return true;
}

// Day and month names of the date languages TO_CHAR takes, upper case.
extern const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
extern const char* const kDiasPt[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                      "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
// Abbreviations have their own table because names are UTF-8: the first three bytes of SÁBADO are
// only SÁ, while SÁB takes four.
extern const char* const kDiasPtAbrev[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
extern const char* const kMesesPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                       "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
extern const char* const kMesesPtAbrev[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                            "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

// Counts characters by skipping UTF-8 continuation bytes. TERÇA-FEIRA has 12 bytes but 11 letters,
// and padding has to go by the letters.
size_t utf8Length(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A name in the case its format element is written in: DAY upper, day lower,
// Day capitalised (after every non-letter, as INITCAP). The names hold ASCII
// and upper-case Latin-1 letters only.
std::string nameInCase(const std::string& upperName, const std::string& element)
{
    // The first two letters of the element decide the case: "day" gives lower case, "Day" capitals
    // at word starts, and "DAY" or "DAy" the name unchanged.
    const bool lowerAll = std::islower(static_cast<unsigned char>(element[0]));
    const bool initcap = !lowerAll && element.size() > 1 && std::islower(static_cast<unsigned char>(element[1]));
    if (!lowerAll && !initcap)
        return upperName;
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < upperName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(upperName[i]);
        const bool lower = lowerAll || !wordStart;
        // An accented letter takes two bytes and only the second changes: Ç is C3 87 and ç is C3
        // A7. Both are consumed here, so the ASCII branch never sees half a letter. 0x97 is the
        // multiplication sign, which has no lower case.
        if (c == 0xC3 && i + 1 < upperName.size()) {  // À..Þ: lower case is 0x20 further
            const unsigned char next = static_cast<unsigned char>(upperName[i + 1]);
            out += static_cast<char>(c);
            out += static_cast<char>(lower && next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
            ++i;
            wordStart = false;
            continue;
        }
        out += static_cast<char>(lower ? std::tolower(c) : c);
        // A hyphen starts a new word, so "Day" turns SEGUNDA-FEIRA into Segunda-Feira.
        wordStart = !std::isalpha(c);
    }
    return out;
}

// The ISO 8601 week of a day: weeks start on Monday, and week 1 holds the
// year's first Thursday, so a day may fall in a week of the year before or after.
int isoWeek(long long days, int weekday, int year)
{
    // The Thursday of a week decides its year. For Friday 2021-01-01 it is 2020-12-31, so the year
    // becomes 2020; 365 days after January 1st gives 365 / 7 + 1 = week 53.
    const long long thursday = days - (weekday + 6) % 7 + 3;
    int weekYear = year;
    if (thursday < daysFromCivil(year, 1, 1))
        weekYear = year - 1;
    else if (thursday >= daysFromCivil(year + 1, 1, 1))
        weekYear = year + 1;
    return static_cast<int>((thursday - daysFromCivil(weekYear, 1, 1)) / 7) + 1;
}

// Oracle date masks: YYYY YY RR MM MON MONTH DD DAY DY HH24 HH12 HH MI SS AM
// PM, Q (quarter), DDD (day of the year), D (day of the week, Sunday 1 as in
// Brazil's territory), WW (week of the year, week 1 from January 1st), IW (ISO
// week), FM (fill mode, on and off again: no padding of names, no leading zeros),
// "quoted text" and punctuation as is. Names in English or, for portuguese,
// Brazilian Portuguese; MONTH and DAY are padded to the language's longest name.
std::optional<std::string> formatDate(const DateTime& t, const std::string& mask, bool portuguese)
{
    std::string out;
    bool fill = false;
    const long long days = daysFromCivil(t.year, t.month, t.day);
    // Adding 11 before the second remainder keeps the result from 0 to 6 for days before 1970 too:
    // day 0 gives 4, Thursday, and day -1 gives 3, Wednesday.
    const int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 0 Sunday; 1970-01-01 was a Thursday
    const int dayOfYear = static_cast<int>(days - daysFromCivil(t.year, 1, 1)) + 1;
    for (size_t i = 0; i < mask.size();) {
        // Writes a number padded with zeros to `width` unless fill mode is on, then steps over its
        // mask element. A longer number is not cut.
        auto number = [&](int v, int width, size_t len) {
            std::string digits = std::to_string(v);
            if (!fill && static_cast<int>(digits.size()) < width)
                digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
            out += digits;
            i += len;
        };
        // The name takes its case from the element as written in the mask. The min keeps the
        // unsigned difference from wrapping when the name is already as long as `padTo`;
        // abbreviations pass 0 and get no padding.
        auto name = [&](const std::string& upperName, size_t len, size_t padTo) {
            std::string n = nameInCase(upperName, mask.substr(i, len));
            if (!fill)
                n.append(padTo - std::min(padTo, utf8Length(n)), ' ');
            out += n;
            i += len;
        };
        // FM writes nothing and only flips the mode, so it affects the elements after it until the
        // next FM.
        if (startsWithCi(mask, i, "FM")) {
            fill = !fill;
            i += 2;
        } else if (startsWithCi(mask, i, "YYYY") || startsWithCi(mask, i, "RRRR"))
            number(t.year, 4, 4);
        else if (startsWithCi(mask, i, "YY") || startsWithCi(mask, i, "RR"))
            number(t.year % 100, 2, 2);
        else if (startsWithCi(mask, i, "MONTH"))
            name(portuguese ? kMesesPt[t.month - 1] : kMonths[t.month - 1], 5, 9);
        else if (startsWithCi(mask, i, "MON"))
            name(portuguese ? kMesesPtAbrev[t.month - 1] : std::string(kMonths[t.month - 1], 3), 3, 0);
        else if (startsWithCi(mask, i, "MM"))
            number(t.month, 2, 2);
        else if (startsWithCi(mask, i, "MI"))
            number(t.minute, 2, 2);
        else if (startsWithCi(mask, i, "DAY"))
            name(portuguese ? kDiasPt[weekday] : kDays[weekday], 3, portuguese ? 13 : 9);
        else if (startsWithCi(mask, i, "DY"))
            name(portuguese ? kDiasPtAbrev[weekday] : std::string(kDays[weekday], 3), 2, 0);
        else if (startsWithCi(mask, i, "DDD"))
            number(dayOfYear, 3, 3);
        else if (startsWithCi(mask, i, "DD"))
            number(t.day, 2, 2);
        else if (startsWithCi(mask, i, "D"))
            number(weekday + 1, 1, 1);
        else if (startsWithCi(mask, i, "Q"))
            number((t.month - 1) / 3 + 1, 1, 1);
        else if (startsWithCi(mask, i, "WW"))
            number((dayOfYear - 1) / 7 + 1, 2, 2);
        else if (startsWithCi(mask, i, "IW"))
            number(isoWeek(days, weekday, t.year), 2, 2);
        else if (startsWithCi(mask, i, "HH24"))
            number(t.hour, 2, 4);
        else if (startsWithCi(mask, i, "HH12"))
            number(t.hour % 12 == 0 ? 12 : t.hour % 12, 2, 4);
        else if (startsWithCi(mask, i, "HH"))
            number(t.hour % 12 == 0 ? 12 : t.hour % 12, 2, 2);
        else if (startsWithCi(mask, i, "SS"))
            number(t.second, 2, 2);
        else if (startsWithCi(mask, i, "AM") || startsWithCi(mask, i, "PM")) {
            // The hour alone decides the marker: AM in the mask still prints PM at 15:00, and
            // always in upper case.
            out += t.hour < 12 ? "AM" : "PM";
            i += 2;
        } else if (mask[i] == '"') {
            // Quoted text is copied without its quotes and is not searched for elements. A missing
            // closing quote makes the whole mask unusable.
            size_t end = mask.find('"', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            out += mask.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(mask[i]))) {
            // A letter or digit that begins no known element refuses the mask instead of being
            // printed as if it were punctuation.
            return std::nullopt;
        } else {
            out += mask[i++];
        }
    }
    return out;
}

// The year Oracle's RR reads two digits as: the century of the current year,
// or the one before or after so the year lies nearest the current one's half.
int roundRrYear(int twoDigits, int currentYear)
{
    // In 2024 the century is 2000: 30 reads as 2030 and 99 as 1999. In 2060, 70 reads as 2070 and
    // 30 as 2130. The caller passes 0 to 99.
    const int century = currentYear / 100 * 100;
    const bool lateHalf = currentYear % 100 >= 50;
    if (!lateHalf && twoDigits >= 50)
        return century - 100 + twoDigits;
    if (lateHalf && twoDigits < 50)
        return century + 100 + twoDigits;
    return century + twoDigits;
}

// TO_DATE: fields in mask order; any run of punctuation or blanks in the text
// matches any separator of the mask, as Oracle allows.
std::optional<DateTime> parseWithMask(const std::string& text, const std::string& mask)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime t;
    // Fields missing from the mask keep these defaults: the current local year and month, and day
    // 1. A mask of hours and minutes alone therefore gives the first of this month.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = 1;
    bool pm = false, twelve = false;
    size_t p = 0;
    auto skipSeparators = [&] {
        while (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p])))
            ++p;
    };
    // Reads one to `maxLen` digits after any separators and fails when there is none. The limit is
    // what splits 20240501 under YYYYMMDD into 2024, 05 and 01, while a single digit is enough
    // where a separator follows.
    auto digits = [&](int maxLen, int& out) {
        skipSeparators();
        int n = 0, v = 0;
        while (p < text.size() && n < maxLen && std::isdigit(static_cast<unsigned char>(text[p]))) {
            v = v * 10 + (text[p++] - '0');
            ++n;
        }
        if (!n)
            return false;
        out = v;
        return true;
    };
    for (size_t i = 0; i < mask.size();) {
        if (startsWithCi(mask, i, "FM") || startsWithCi(mask, i, "FX")) {
            i += 2;
        } else if (startsWithCi(mask, i, "YYYY")) {
            if (!digits(4, t.year))
                return std::nullopt;
            i += 4;
        } else if (startsWithCi(mask, i, "RRRR") || startsWithCi(mask, i, "RR") || startsWithCi(mask, i, "YY")) {
            // Separators are skipped before `start` is taken, so that the difference below counts
            // digits only.
            skipSeparators();
            const size_t start = p;
            int y = 0;
            if (!digits(4, y))
                return std::nullopt;
            const bool rr = startsWithCi(mask, i, "RR");
            // One or two digits get a century, by the RR rule or the current one for YY; three or
            // four digits are the year itself.
            if (p - start <= 2)
                t.year = rr ? roundRrYear(y, local.tm_year + 1900) : (local.tm_year + 1900) / 100 * 100 + y;
            else
                t.year = y;
            i += startsWithCi(mask, i, "RRRR") ? 4 : 2;
        } else if (startsWithCi(mask, i, "MONTH") || startsWithCi(mask, i, "MON")) {
            skipSeparators();
            bool found = false;
            // Both elements take a full English name or its first three letters. The full name is
            // tried first, otherwise JANUARY would leave UARY behind for the next field.
            for (int m = 0; m < 12 && !found; ++m) {
                size_t full = std::strlen(kMonths[m]);
                if (startsWithCi(text, p, kMonths[m])) {
                    t.month = m + 1;
                    p += full;
                    found = true;
                } else if (startsWithCi(text, p, std::string(kMonths[m], 3).c_str())) {
                    t.month = m + 1;
                    p += 3;
                    found = true;
                }
            }
            if (!found)
                return std::nullopt;
            i += startsWithCi(mask, i, "MONTH") ? 5 : 3;
        } else if (startsWithCi(mask, i, "MM")) {
            if (!digits(2, t.month))
                return std::nullopt;
            i += 2;
        } else if (startsWithCi(mask, i, "MI")) {
            if (!digits(2, t.minute))
                return std::nullopt;
            i += 2;
        } else if (startsWithCi(mask, i, "DD")) {
            if (!digits(2, t.day))
                return std::nullopt;
            i += 2;
        } else if (startsWithCi(mask, i, "HH24")) {
            if (!digits(2, t.hour))
                return std::nullopt;
            i += 4;
        } else if (startsWithCi(mask, i, "HH12") || startsWithCi(mask, i, "HH")) {
            if (!digits(2, t.hour))
                return std::nullopt;
            // The hour is converted only after the whole mask was read, because the AM or PM
            // marker may stand before or after it.
            twelve = true;
            i += startsWithCi(mask, i, "HH12") ? 4 : 2;
        } else if (startsWithCi(mask, i, "SS")) {
            if (!digits(2, t.second))
                return std::nullopt;
            i += 2;
        } else if (startsWithCi(mask, i, "AM") || startsWithCi(mask, i, "PM")) {
            // Either element accepts either marker in the text; the mask only says where one
            // stands.
            skipSeparators();
            if (startsWithCi(text, p, "PM"))
                pm = true;
            else if (!startsWithCi(text, p, "AM"))
                return std::nullopt;
            p += 2;
            i += 2;
        } else if (std::isalnum(static_cast<unsigned char>(mask[i]))) {
            return std::nullopt;
        } else {
            // A separator in the mask consumes nothing from the text, as the next field skips its
            // own. So 2024-05-01 fits YYYY/MM/DD and YYYYMMDD alike.
            ++i;
        }
    }
    skipSeparators();
    // Separators at the end are tolerated, but text the mask did not use refuses the date.
    if (p != text.size())
        return std::nullopt;
    if (twelve) {
        if (t.hour < 1 || t.hour > 12)
            return std::nullopt;
        // The remainder makes 12 AM hour 0 and 12 PM hour 12; 3 PM becomes 15. Without a marker
        // the hour counts as AM.
        t.hour = t.hour % 12 + (pm ? 12 : 0);
    }
    // Checked last because the day's limit depends on a month and year that may come later in the
    // mask, as in DD/MM/YYYY.
    if (!valid(t))
        return std::nullopt;
    return t;
}

// ---- number masks ---------------------------------------------------------

// TO_CHAR number masks of 9, 0, '.', 'D', ',', 'G' with an optional FM prefix.
std::optional<std::string> formatNumber(double value, std::string mask)
{
    bool fm = false;
    if (mask.size() >= 2 && (mask.compare(0, 2, "FM") == 0 || mask.compare(0, 2, "fm") == 0)) {
        fm = true;
        mask = mask.substr(2);
    }
    size_t dot = mask.find_first_of(".Dd");
    std::string intMask = mask.substr(0, dot);
    std::string fracMask = dot == std::string::npos ? std::string() : mask.substr(dot + 1);
    for (char c : intMask)
        if (c != '9' && c != '0' && c != ',' && c != 'G' && c != 'g')
            return std::nullopt;
    for (char c : fracMask)
        if (c != '9' && c != '0')
            return std::nullopt;
    const int places = static_cast<int>(fracMask.size());
    // The sign is set aside and the value rounded before its digits are counted, so 999.6 under
    // 999 becomes 1000 and no longer fits.
    double r = decimalRound(std::fabs(value), places, false);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", places, r);
    std::string num = buf;
    std::string intDigits = num.substr(0, num.find('.'));
    std::string fracDigits = places ? num.substr(num.find('.') + 1) : std::string();
    // A lone zero before the decimal character is not a digit to place. It shows only where the
    // mask has a 0: 0.5 gets ".50" under 9.99 and "0.50" under 0.99, each after its blanks.
    if (intDigits == "0")
        intDigits.clear();
    size_t digitSlots = 0;
    for (char c : intMask)
        digitSlots += (c == '9' || c == '0');
    // Counted against 9 and 0 only, not group characters. The extra '#' stands for the sign's
    // place: 1234 under 999 gives "####".
    if (intDigits.size() > digitSlots)
        return std::string(mask.size() + 1, '#');
    // Integer part, right to left.
    std::string intOut;
    size_t firstZero = intMask.find('0');
    size_t remaining = intDigits.size();
    for (size_t k = intMask.size(); k-- > 0;) {
        char c = intMask[k];
        // Every position from the first 0 of the mask to the right is filled with zeros, those
        // written as 9 included: 7 under 0999 gives 0007.
        bool zeroFill = firstZero != std::string::npos && k >= firstZero;
        if (c == '9' || c == '0') {
            if (remaining)
                intOut.insert(intOut.begin(), intDigits[--remaining]);
            else if (zeroFill)
                intOut.insert(intOut.begin(), '0');
            else
                intOut.insert(intOut.begin(), ' ');
        } else {
            // A group character appears only when a digit or a filling zero follows to its left.
            // 1234 under 999,999 gives "1,234" after its blanks, while 12 leaves a blank in the
            // comma's place.
            bool digitsLeft = remaining > 0 || (firstZero != std::string::npos && k > firstZero);
            intOut.insert(intOut.begin(), digitsLeft ? ',' : ' ');
        }
    }
    if (intMask.empty() && dot == std::string::npos)
        intOut = intDigits;
    std::string fracOut = fracDigits;
    if (fm) {
        // Fill mode: no padding, and 9 positions drop trailing zeros.
        size_t keep = fracOut.size();
        // Positions written as 0 keep their zeros: 1.5 under FM990.99 gives "1.5" and under
        // FM990.00 "1.50". With no fraction left the decimal character stays, so 2 under FM990.99
        // gives "2.".
        while (keep > 0 && fracMask[keep - 1] == '9' && fracOut[keep - 1] == '0')
            --keep;
        fracOut.resize(keep);
    }
    // The rounded value is tested too, so -0.001 with two places prints without a minus. Outside
    // fill mode a blank holds the sign's place.
    std::string sign = value < 0 && r != 0 ? "-" : (fm ? "" : " ");
    size_t firstNonBlank = intOut.find_first_not_of(' ');
    // The blanks are split off so that the sign lands directly before the first digit: -5 under
    // 999 gives "  -5".
    std::string lead = firstNonBlank == std::string::npos ? intOut : intOut.substr(0, firstNonBlank);
    std::string body = firstNonBlank == std::string::npos ? std::string() : intOut.substr(firstNonBlank);
    std::string out;
    if (!fm)
        out.append(lead);
    out.append(sign).append(body);
    if (dot != std::string::npos)
        out.append(1, '.').append(fracOut);
    // In fill mode a zero can leave nothing to print: 0 under FM999 builds an empty text, which
    // becomes "0".
    if (out.empty() || out == "-" || out == "." || out == "-.")
        out.assign(1, '0');
    return out;
}

// The decimal and group characters an NLS argument sets
// ("NLS_NUMERIC_CHARACTERS = ',.'"); false when it says anything else. A date
// language argument is accepted for English only.
bool numericCharacters(const std::string& nls, char& decimal, char& group, bool& dateLanguage, bool* portuguese)
{
    std::string u;
    // Blanks are dropped and letters upper-cased first, so spacing around the equals sign and the
    // case of the argument do not matter.
    for (char c : nls)
        if (c != ' ')
            u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dateLanguage = false;
    std::string language = u.compare(0, 18, "NLS_DATE_LANGUAGE=") == 0 ? u.substr(18) : std::string();
    if (language.size() > 2 && language.front() == '\'' && language.back() == '\'')
        language = language.substr(1, language.size() - 2);
    // Portuguese is accepted beside English. On this path `decimal` and `group` stay as the caller
    // set them, and `portuguese` may be null when the caller has no use for it.
    if (language == "AMERICAN" || language == "ENGLISH" || language == "BRAZILIANPORTUGUESE" ||
        language == "PORTUGUESE") {
        dateLanguage = true;
        if (portuguese)
            *portuguese = language == "BRAZILIANPORTUGUESE" || language == "PORTUGUESE";
        return true;
    }
    const std::string key = "NLS_NUMERIC_CHARACTERS='";
    // Exactly three characters must follow the opening quote: the decimal character, the group
    // character and the closing quote.
    if (u.compare(0, key.size(), key) != 0 || u.size() != key.size() + 3 || u.back() != '\'')
        return false;
    decimal = u[key.size()];
    group = u[key.size() + 1];
    // Both outputs are already written at this point, so a caller must not use them when the
    // result is false. Two equal characters or a digit would make numbers ambiguous.
    return decimal != group && !std::isdigit(static_cast<unsigned char>(decimal)) &&
           !std::isdigit(static_cast<unsigned char>(group));
}

// TO_NUMBER with a format of 9, 0, D, G, '.', ',' and '$' (FM allowed): the
// text may have at most the mask's digits on each side of the decimal
// character, group characters in its whole part and a leading sign.
std::optional<double> parseWithNumberMask(const std::string& text, std::string mask, char nlsDecimal, char nlsGroup)
{
    for (auto& c : mask)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (mask.compare(0, 2, "FM") == 0)
        mask.erase(0, 2);
    const bool usesD = mask.find_first_of("DG") != std::string::npos;
    // D and G follow the NLS characters while '.' and ',' are fixed, so a mask mixing the two
    // kinds is refused.
    if (usesD && mask.find_first_of(".,") != std::string::npos)
        return std::nullopt;
    const char decimal = usesD ? nlsDecimal : '.';
    const char group = usesD ? nlsGroup : ',';
    const size_t point = mask.find_first_of(".D");
    int intDigits = 0, fracDigits = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        // Only the number of digit positions on each side matters later; where the group
        // characters stand in the mask is not compared with the text.
        if (c == '9' || c == '0')
            (point != std::string::npos && i > point ? fracDigits : intDigits)++;
        else if (c != '.' && c != 'D' && c != ',' && c != 'G' && c != '$')
            return std::nullopt;
    }
    std::string t = text;
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    // The currency sign is optional in the text even when the mask has it, and it comes after the
    // sign, as in -$5.
    if (mask.find('$') != std::string::npos && !t.empty() && t[0] == '$')
        t.erase(0, 1);
    std::string whole, fraction;
    const size_t at = t.find(decimal);
    whole = t.substr(0, at);
    fraction = at == std::string::npos ? std::string() : t.substr(at + 1);
    // Group characters are removed from the whole part only; one after the decimal character fails
    // the digit test. With ',' as decimal and '.' as group, 1.234,5 under 9G999D9 becomes 1234 and
    // 5, which gives 1234.5.
    whole.erase(std::remove(whole.begin(), whole.end(), group), whole.end());
    auto digitsOnly = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // An empty side passes digitsOnly, so the sum of lengths refuses text without any digit.
    // Surplus fraction digits are refused, not rounded away.
    if (!digitsOnly(whole) || !digitsOnly(fraction) || whole.size() + fraction.size() == 0 ||
        static_cast<int>(whole.size()) > intDigits || static_cast<int>(fraction.size()) > fracDigits)
        return std::nullopt;
    const double v = std::strtod((whole + "." + fraction).c_str(), nullptr);
    return negative ? -v : v;
}

// The unit of a date format model of ROUND and TRUNC; empty when unsupported.
std::string dateUnit(std::string model)
{
    for (auto& c : model)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (model == "DD" || model == "DDD" || model == "J")
        return "day";
    if (model == "MM" || model == "MON" || model == "MONTH")
        return "month";
    if (model == "YYYY" || model == "YEAR" || model == "YY")
        return "year";
    if (model == "HH" || model == "HH12" || model == "HH24")
        return "hour";
    if (model == "MI")
        return "minute";
    if (model == "Q")
        return "quarter";
    // IW weeks start on Monday, while D, DY and DAY below start on Sunday, so they need different
    // units.
    if (model == "IW")
        return "week";
    if (model == "D" || model == "DY" || model == "DAY")
        return "sunday";
    return {};
}

DateTime truncateDate(DateTime t, const std::string& unit)
{
    if (unit == "week" || unit == "sunday") {
        const long long days = daysFromCivil(t.year, t.month, t.day);
        const int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 0 Sunday; 1970-01-01 was a Thursday
        // Days to step back to the week's first day. For Wednesday 2024-05-01 the weekday is 3:
        // "week" goes back 2 days to Monday April 29th, "sunday" goes back 3 to April 28th.
        const int back = unit == "week" ? (weekday + 6) % 7 : weekday;
        return fromSeconds((days - back) * 86400);
    }
    if (unit == "quarter") {
        // Integer division finds the first month of the quarter: August gives 7 / 3 * 3 + 1 = 7.
        t.month = (t.month - 1) / 3 * 3 + 1;
        t.day = 1;
        t.hour = t.minute = t.second = 0;
        return t;
    }
    // From here each finer field is cleared unless the unit is that fine. "day" has no test of its
    // own: it clears the time and keeps the date.
    t.second = 0;
    if (unit != "minute")
        t.minute = 0;
    if (unit != "minute" && unit != "hour")
        t.hour = 0;
    if (unit == "month" || unit == "year")
        t.day = 1;
    if (unit == "year")
        t.month = 1;
    return t;
}

// Days round up from noon, hours from half past, months from the 16th, years
// from July.
DateTime roundDate(const DateTime& t, const std::string& unit)
{
    // Adding half a unit and truncating does the rounding. Going through seconds carries it across
    // month and year ends: 2024-12-31 12:00 becomes 2025-01-01.
    if (unit == "day")
        return truncateDate(fromSeconds(toSeconds(t) + 12 * 3600), unit);
    if (unit == "hour")
        return truncateDate(fromSeconds(toSeconds(t) + 30 * 60), unit);
    if (unit == "minute")
        return truncateDate(fromSeconds(toSeconds(t) + 30), unit);
    // Weeks round up from the middle of their fourth day.
    if (unit == "week" || unit == "sunday")
        return truncateDate(fromSeconds(toSeconds(t) + 84 * 3600), unit);
    if (unit == "quarter") {
        // Up from the 16th day of the quarter's second month.
        DateTime r = truncateDate(t, unit);
        const int inQuarter = (t.month - 1) % 3;
        // May is month 1 of its quarter, counted from 0, so May 15th goes back to April 1st and
        // May 16th goes on to July 1st.
        if (inQuarter == 2 || (inQuarter == 1 && t.day >= 16)) {
            r.month += 3;
            // The fourth quarter starts in month 10, and 13 wraps to January of the next year.
            if (r.month > 12) {
                r.month -= 12;
                ++r.year;
            }
        }
        return r;
    }
    DateTime r = truncateDate(t, unit);
    // The 16th is the limit in every month, February included, whatever its length.
    if (unit == "month" && t.day >= 16) {
        r.month = r.month == 12 ? 1 : r.month + 1;
        // The month can be 1 here only after wrapping from December, so the comparison adds the
        // year exactly then.
        r.year += r.month == 1;
    } else if (unit == "year" && t.month >= 7) {
        ++r.year;
    }
    return r;
}

}  // namespace tavro::db::sqlite
