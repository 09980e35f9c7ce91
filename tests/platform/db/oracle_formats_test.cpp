// Oracle's format models and calendar rules on their own, without a database:
// dates and numbers written and read by a model, two-digit years, the units
// of ROUND and TRUNC.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/sqlite/oracle_formats.h"

namespace tavro::db::sqlite {
namespace {

// Checks Oracle's date and number format models, two-digit years and date units as plain function
// calls, mostly through tables of input and expected text. The helper here builds a DateTime from
// plain numbers, with the time defaulting to midnight. A null expected text marks a row whose
// function must return an empty optional, with one exception in the date-reading table. Dates that
// come back as DateTime are compared through format, so a mismatch prints as readable text.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

TEST(OracleFormats, DatesWrittenByAModel)
{
    // Month, minute and second have one digit, so the rows tell padded output from FM output: MI
    // writes 05, but FMHH24:MI gives 13:5. It is day 75 of the year, and (75 - 1) / 7 + 1 gives
    // the 11 expected of WW.
    const DateTime friday = at(2024, 3, 15, 13, 5, 9);
    struct Case {
        const char* model;
        bool portuguese;
        const char* written;  // null: refused
    } const cases[] = {
        {"DD/MM/YYYY HH24:MI:SS", false, "15/03/2024 13:05:09"},
        {"RRRR-MM", false, "2024-03"},
        {"DD/MM/RR", false, "15/03/24"},
        {"YY", false, "24"},
        {"HH12 AM", false, "01 PM"},
        {"FMDD/FMMM", false, "15/03"},
        {"FMHH24:MI", false, "13:5"},
        {"Month", false, "March    "},
        {"FMMonth", false, "March"},
        {"MON", true, "MAR"},
        {"FMDAY", true, "SEXTA-FEIRA"},
        {"Dy", false, "Fri"},
        {"D Q DDD WW IW", false, "6 1 075 11 11"},
        {"\"dia\" DD", false, "dia 15"},
        {"ZZ", false, nullptr},
        {"\"open", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto got = formatDate(friday, c.model, c.portuguese);
        if (c.written)
            EXPECT_EQ(got.value_or("<refused>"), c.written) << c.model;
        else
            EXPECT_FALSE(got) << c.model << " gave " << got.value_or("");
    }
}

TEST(OracleFormats, DatesReadByAModel)
{
    // RR and YY read two digits by the current year; these hold from 2000 to 2049.
    struct Case {
        const char* text;
        const char* model;
        const char* stored;  // null: refused
    } const cases[] = {
        {"31/12/2024", "DD/MM/YYYY", "2024-12-31 00:00:00"},
        {"31-12-2024 23:59:58", "DD/MM/YYYY HH24:MI:SS", "2024-12-31 23:59:58"},
        {"31/12/99", "DD/MM/RR", "1999-12-31 00:00:00"},
        {"01/01/49", "DD/MM/RR", "2049-01-01 00:00:00"},
        {"31/12/99", "DD/MM/YY", "2099-12-31 00:00:00"},
        {"31/12/99", "DD/MM/RRRR", "1999-12-31 00:00:00"},
        {"31/12/1899", "DD/MM/RRRR", "1899-12-31 00:00:00"},
        {"15/06/2024", "DD/MM/RR", "2024-06-15 00:00:00"},
        {"05 MAR 2024", "DD MON YYYY", "2024-03-05 00:00:00"},
        {"01:30 PM", "HH:MI AM", nullptr},  // no date: the day is the current month's first, checked apart
        {"31/02/2024", "DD/MM/YYYY", nullptr},
        {"15/13/2024", "DD/MM/YYYY", nullptr},
        {"15/03/2024 x", "DD/MM/YYYY", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = parseWithMask(c.text, c.model);
        if (!c.stored) {
            // This row has a null stored text yet must parse: its date depends on the day the test
            // runs, so only the time is compared, 01 PM becoming hour 13.
            if (std::string(c.text) == "01:30 PM") {
                ASSERT_TRUE(got) << c.text;
                EXPECT_EQ(got->hour, 13);
                EXPECT_EQ(got->minute, 30);
            } else {
                EXPECT_FALSE(got) << c.text << " gave " << (got ? format(*got) : std::string());
            }
            continue;
        }
        // ASSERT leaves the test here, because the next line dereferences the optional.
        ASSERT_TRUE(got) << c.text << " " << c.model;
        EXPECT_EQ(format(*got), c.stored) << c.text << " " << c.model;
    }
}

// Both the two digits and the current year's last two are split at 50. In 2026, 49 stays in this
// century and 50 goes to the previous one; in 2060, 10 goes to the next century and 70 stays.
TEST(OracleFormats, TwoDigitYearsGoToTheNearestCentury)
{
    EXPECT_EQ(roundRrYear(99, 2026), 1999);
    EXPECT_EQ(roundRrYear(49, 2026), 2049);
    EXPECT_EQ(roundRrYear(50, 2026), 1950);
    EXPECT_EQ(roundRrYear(10, 2060), 2110);
    EXPECT_EQ(roundRrYear(70, 2060), 2070);
}

TEST(OracleFormats, NumbersWrittenAndReadByAModel)
{
    // Without FM a place is kept for the sign, so 7 under 999 takes four characters. A value too
    // wide fills that same width with #: 12345 under 9,999 gives five plus one.
    struct Written {
        double value;
        const char* model;
        const char* text;
    } const written[] = {
        {1234.5, "9,999.99", " 1,234.50"}, {-7, "999", "  -7"},    {0.5, "0.99", " 0.50"},
        {12345, "9,999", "######"},        {12345, "999", "####"}, {42, "FM9999", "42"},
    };
    for (const Written& c : written)
        EXPECT_EQ(formatNumber(c.value, c.model).value_or("<refused>"), c.text) << c.model;
    // The decimal character is passed before the group character, so here the comma starts the
    // fraction.
    EXPECT_EQ(parseWithNumberMask("1.234,5", "9G999D9", ',', '.').value_or(-1), 1234.5);
    EXPECT_EQ(parseWithNumberMask("-12", "999", '.', ',').value_or(-1), -12);
    EXPECT_FALSE(parseWithNumberMask("123", "99", '.', ','));
    EXPECT_FALSE(parseWithNumberMask("12a", "999", '.', ','));
}

TEST(OracleFormats, RoundAndTruncUnits)
{
    // Rounding goes up from the midpoint on: day 16 for MM, 1 July for YYYY, the 16th of the
    // middle month for Q. IW weeks start on Monday and turn at Thursday noon; D and DAY weeks
    // start on Sunday and turn at Wednesday noon, so Wednesday 11:00 goes back to the 10th.
    struct Case {
        const char* model;
        bool truncate;
        DateTime from;
        const char* result;
    } const cases[] = {
        {"DD", false, at(2024, 3, 15, 12), "2024-03-16 00:00:00"},
        {"MM", false, at(2024, 3, 16), "2024-04-01 00:00:00"},
        {"YYYY", false, at(2024, 7, 1), "2025-01-01 00:00:00"},
        {"HH24", true, at(2024, 3, 15, 13, 45), "2024-03-15 13:00:00"},
        {"Q", true, at(2024, 3, 15), "2024-01-01 00:00:00"},
        {"Q", false, at(2024, 2, 16), "2024-04-01 00:00:00"},
        {"IW", true, at(2024, 3, 17), "2024-03-11 00:00:00"},
        {"IW", false, at(2024, 3, 14, 12), "2024-03-18 00:00:00"},
        {"D", true, at(2024, 3, 16), "2024-03-10 00:00:00"},
        {"DAY", false, at(2024, 3, 13, 11), "2024-03-10 00:00:00"},
    };
    for (const Case& c : cases) {
        const std::string unit = dateUnit(c.model);
        ASSERT_FALSE(unit.empty()) << c.model;
        EXPECT_EQ(format(c.truncate ? truncateDate(c.from, unit) : roundDate(c.from, unit)), c.result) << c.model;
    }
    // WW is refused as a unit here, although formatDate writes it.
    EXPECT_TRUE(dateUnit("WW").empty());
}

}  // namespace
}  // namespace tavro::db::sqlite
