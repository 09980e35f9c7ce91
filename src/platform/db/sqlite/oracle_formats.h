#pragma once
// Oracle's format models and calendar rules as SQLite's Oracle functions apply
// them: TO_CHAR and TO_DATE of dates, TO_CHAR and TO_NUMBER of numbers, the
// units of ROUND and TRUNC. Plain C++ over values already read, so they are
// tested without a database; oracle_functions.cpp is only SQLite's glue.
#include <cstddef>
#include <optional>
#include <string>

namespace tavro::db::sqlite {

// A date and time of day as the functions read and write them.
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Month and day names, English and Brazilian Portuguese, upper case.
extern const char* const kMonths[];
extern const char* const kDays[];
extern const char* const kDiasPt[];
extern const char* const kDiasPtAbrev[];
extern const char* const kMesesPt[];
extern const char* const kMesesPtAbrev[];

// A number as TO_NUMBER reads it without a model; rounding as ROUND and TRUNC do.
std::optional<double> parseNumber(const std::string& s);
double decimalRound(double x, int places, bool truncate);
// The proleptic Gregorian calendar, seconds and days from 1970-01-01, and the
// stored form 'YYYY-MM-DD HH:MM:SS'.
long long daysFromCivil(int y, int m, int d);
void civilFromDays(long long z, int& y, int& m, int& d);
int daysInMonth(int y, int m);
bool valid(const DateTime& t);
long long toSeconds(const DateTime& t);
DateTime fromSeconds(long long s);
std::string format(const DateTime& t);
std::optional<DateTime> parseStored(const std::string& s);

bool startsWithCi(const std::string& s, size_t at, const char* word);

// Helpers of the models: case-insensitive words, UTF-8 lengths, a name in the
// case its element is written in, ISO weeks, RR's century.
size_t utf8Length(const std::string& s);
std::string nameInCase(const std::string& upperName, const std::string& element);
int isoWeek(long long days, int weekday, int year);
int roundRrYear(int twoDigits, int currentYear);
// TO_CHAR and TO_DATE of dates by a model; nullopt for a model or text they refuse.
std::optional<std::string> formatDate(const DateTime& t, const std::string& mask, bool portuguese = false);
std::optional<DateTime> parseWithMask(const std::string& text, const std::string& mask);
// TO_CHAR and TO_NUMBER of numbers by a model, the NLS argument's characters.
std::optional<std::string> formatNumber(double value, std::string mask);
bool numericCharacters(const std::string& nls, char& decimal, char& group, bool& dateLanguage,
                       bool* portuguese = nullptr);
std::optional<double> parseWithNumberMask(const std::string& text, std::string mask, char nlsDecimal, char nlsGroup);
// The unit a model of ROUND and TRUNC names (empty: none), and both on a date.
std::string dateUnit(std::string model);
DateTime truncateDate(DateTime t, const std::string& unit);
DateTime roundDate(const DateTime& t, const std::string& unit);

}  // namespace tavro::db::sqlite
