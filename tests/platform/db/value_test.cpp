#include <gtest/gtest.h>

#include "platform/db/value.h"

namespace tavro::db {
namespace {

struct DayCase {
    QDateTime dateTime;
    double days;
};

class DayCount : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayCount, BothWays)
{
    EXPECT_DOUBLE_EQ(toDayCount(GetParam().dateTime), GetParam().days);
    EXPECT_EQ(fromDayCount(GetParam().days), GetParam().dateTime);
}

INSTANTIATE_TEST_SUITE_P(Table, DayCount,
                         ::testing::Values(DayCase{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
                                           DayCase{QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
                                           DayCase{QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25},
                                           DayCase{QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}));

TEST(FloatToString, GeneralFormatWithSeparator)
{
    const QChar saved = decimalSeparator();
    setDecimalSeparator(u',');
    EXPECT_EQ(floatToString(12.0), "12");
    EXPECT_EQ(floatToString(-1.5), "-1,5");
    EXPECT_EQ(floatToString(0.1 + 0.2), "0,3");
    setDecimalSeparator(u'.');
    EXPECT_EQ(floatToString(1234.25), "1234.25");
    setDecimalSeparator(saved);
}

}  // namespace
}  // namespace tavro::db
