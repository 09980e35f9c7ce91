/*
 * Converts between the value forms the database layer uses: date-times and day counts, UTF-8 bytes
 * and QString, doubles and decimal text, and QVariants and field types. Day counts become
 * date-times through a small per-thread cache of days, while the two separators are process-wide
 * settings that number formatting reads at each call. Decimal texts are compared by first reducing
 * both sides to one canonical spelling, so no precision is lost by parsing the text into a double.
 */
#include "platform/db/value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tavro::db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double toDayCount(const QDateTime& dateTime)
{
    // An invalid date-time gives the same 0.0 as midnight of the epoch day, so callers that must
    // tell them apart have to check validity first.
    if (!dateTime.isValid())
        return 0.0;
    const double days = static_cast<double>(kEpoch.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction still counts forward within the day, as
    // the original's day numbers did (-1.25 is 29/12/1899 06:00).
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromDayCount(double days)
{
    // Truncating toward zero and taking the fraction's magnitude mirrors toDayCount: -1.25 splits
    // into day -1 and 0.25, which is 06:00 on 29/12/1899. Counts strictly between -1 and 0 land on
    // the epoch day itself, so -0.25 and 0.25 both give 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 dayOffset = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {  // rounding reached midnight
        ms = 0;
        dayOffset += days < 0 ? -1 : 1;
    }
    return localDateTime(kEpoch.addDays(dayOffset), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString textFromUtf8(const char* bytes, qsizetype size)
{
    // Eight bytes at a time: one with its top bit set is not ASCII.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    // Collects the bits of all bytes and tests them once after the loops, which keeps the loops
    // free of branches. Byte order doesn't matter because the mask covers the top bit of each
    // byte.
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // memcpy because the bytes need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + i, 8);
        high |= word;
    }
    for (; i < size; ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    if (high & kHighBits)
        return QString::fromUtf8(bytes, size);
    // ASCII codes are the same in Latin-1, so this widening gives what decoding UTF-8 would.
    return QString::fromLatin1(bytes, size);
}

QDateTime localDateTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    struct Day {
        qint64 julian = std::numeric_limits<qint64>::min();
        qint64 midnight = 0;   // its instant, in ms since the epoch
        bool uniform = false;  // one offset from UTC all day long
    };
    // A month's or a year's rows spread over many days: kept by day number.
    thread_local std::array<Day, 64> days;
    const qint64 julian = date.toJulianDay();
    // Days 64 apart share a slot and replace each other, which costs only a recomputation, since
    // the stored day number is compared before use.
    Day& day = days[static_cast<size_t>(julian) % days.size()];
    if (day.julian != julian) {
        const QDateTime start(date, QTime(0, 0));
        const QDateTime end(date, QTime(23, 59, 59, 999));
        day.julian = julian;
        day.uniform = start.isValid() && end.isValid() && start.offsetFromUtc() == end.offsetFromUtc();
        day.midnight = start.toMSecsSinceEpoch();
    }
    if (!day.uniform)
        return QDateTime(date, time);
    // Adding wall-clock milliseconds to midnight's instant is right only while the offset stays
    // put: 08:30 is midnight plus 30,600,000 ms. On a day with a switch the sum would be off by
    // the change.
    return QDateTime::fromMSecsSinceEpoch(day.midnight + time.msecsSinceStartOfDay(), Qt::LocalTime);
}

namespace {
QChar& separatorSetting()
{
    // A local static is initialised on first use, so the setter and getter work even when called
    // during another file's static initialisation.
    static QChar separator = u',';
    return separator;
}
QChar& thousandSetting()
{
    static QChar separator = u'.';
    return separator;
}
}  // namespace

void setThousandSeparator(QChar separator)
{
    thousandSetting() = separator;
}

QChar thousandSeparator()
{
    return thousandSetting();
}

void setDecimalSeparator(QChar separator)
{
    separatorSetting() = separator;
}

QChar decimalSeparator()
{
    return separatorSetting();
}

QString floatToString(double value)
{
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 gives "0.3". QString::number writes a full
    // stop whatever the locale, hence the replacement below.
    QString text = QString::number(value, 'g', 15);
    if (decimalSeparator() != u'.')
        text.replace(u'.', decimalSeparator());
    return text;
}

bool isDecimalText(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps to 0-9.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.')
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
            ++digits;
    // Needing a digit rejects "", "-" and "."; needing the end of the text rejects "1.2.3" and
    // "1e5".
    return digits > 0 && i == text.size();
}

namespace {

// A plain decimal without its sign, leading zeros of the whole part and
// trailing zeros of the fraction: "007.50" is "7.5", "0.0" is "".
std::string canonicalDecimal(std::string digits)
{
    // Zeros are cut from the end only when there is a point; otherwise "100" would become "1".
    if (digits.find('.') != std::string::npos) {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (!digits.empty() && digits.back() == '.')
            digits.pop_back();
    }
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    return digits.substr(lead);
}

}  // namespace

QString canonicalDecimal(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    const qsizetype sign = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    std::string digits = canonicalDecimal(text.mid(sign).toStdString());
    // Nothing left means zero, returned before the sign is looked at so that "-0.0" does not
    // become "-0".
    if (digits.empty())
        return QStringLiteral("0");
    // The helper also strips the single zero before a point, so "0.50" arrives as ".5" and gets
    // its zero back here.
    if (digits.front() == '.')
        digits.insert(0, "0");
    return (negative ? QStringLiteral("-") : QString()) + QString::fromStdString(digits);
}

bool sameDecimal(const QString& text, double value)
{
    if (!std::isfinite(value))
        return false;
    std::string written = text.toStdString();
    const bool negative = !written.empty() && written.front() == '-';
    if (!written.empty() && (written.front() == '-' || written.front() == '+'))
        written.erase(0, 1);
    written = canonicalDecimal(written);
    // Fixed notation of a double needs at most about 330 characters, reached by the tiniest values
    // with their long run of zeros after the point, so 400 is enough.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    const std::string shortest = canonicalDecimal(std::string(buffer, r.ptr));
    // "0.10" and 0.1 both reduce to ".1" and match, while "0.1000000000000000055" does not, though
    // it would parse to the same double. Signs are ignored for zero, so "-0" equals 0.0.
    return written == shortest && (written.empty() || negative == std::signbit(value));
}

FieldType fieldTypeOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return FieldType::Unknown;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Float;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        // Types not listed, bool among them, get the same answer as null, so Unknown alone does
        // not prove a value is null.
        return FieldType::Unknown;
    }
}

}  // namespace tavro::db
