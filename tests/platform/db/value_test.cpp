#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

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

// Made from each day's offset, a local date-time must be the one the
// constructor makes, also on the days the clocks change (São Paulo moved them
// at midnight, so that midnight never happened) and at the hour that repeats.
TEST(LocalDateTime, IsWhatTheConstructorMakes)
{
    struct Zone {
        const char* tz;
        QDate from;  // days not used by other tests, so no offset of another zone is kept for them
        int days;
    };
    const Zone zones[] = {
        {"America/Sao_Paulo", QDate(2018, 10, 30), 10},  // summer time from 4 November 00:00
        {"America/Sao_Paulo", QDate(2019, 2, 12), 10},   // back on 17 February, 00:00 twice
        {"Europe/Berlin", QDate(2029, 3, 22), 7},
        {"Europe/Berlin", QDate(2029, 10, 25), 7},
        {"UTC", QDate(2031, 1, 1), 3},
    };
    const QByteArray saved = qgetenv("TZ");
    for (const Zone& zone : zones) {
        qputenv("TZ", zone.tz);
        tzset();
        for (int d = 0; d < zone.days; ++d) {
            const QDate date = zone.from.addDays(d);
            for (int minute = 0; minute < 24 * 60; minute += 10) {
                const QTime time = QTime(0, 0).addSecs(minute * 60).addMSecs(minute % 1000);
                const QDateTime expected(date, time);
                const QDateTime made = localDateTime(date, time);
                const auto shown = [](const QDateTime& t) { return t.toString(Qt::ISODateWithMs).toStdString(); };
                ASSERT_EQ(made, expected) << zone.tz << ' ' << shown(expected) << " made " << shown(made);
                ASSERT_EQ(made.date(), expected.date()) << zone.tz << ' ' << shown(expected);
                ASSERT_EQ(made.time(), expected.time()) << zone.tz << ' ' << shown(expected);
                ASSERT_EQ(made.timeSpec(), Qt::LocalTime);
                ASSERT_EQ(made.offsetFromUtc(), expected.offsetFromUtc()) << zone.tz << ' ' << shown(expected);
            }
        }
    }
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

// Plain ASCII takes the short way; anything else must still decode, wherever
// in the text its first byte above 127 falls (a whole word of eight or the tail).
TEST(TextFromUtf8, IsWhatFromUtf8Makes)
{
    const std::vector<std::string> texts = {"",
                                            "a",
                                            "SAO PAULO",
                                            "0123456789abcdefg",
                                            "São Paulo",
                                            "Ação",
                                            "12345678é",
                                            "abcdefgh12345678ç",
                                            "\xF0\x9F\x98\x80 emoji",
                                            "tail\xC3",
                                            "\x80 lone continuation",
                                            std::string("nul\0inside", 10)};
    for (const std::string& text : texts) {
        const QString expected = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        EXPECT_EQ(textFromUtf8(text.data(), static_cast<qsizetype>(text.size())), expected) << text;
    }
}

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
