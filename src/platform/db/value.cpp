#include "platform/db/value.h"

#include <cmath>

namespace tavro::db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double toDayCount(const QDateTime& dateTime)
{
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
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 dayOffset = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {  // rounding reached midnight
        ms = 0;
        dayOffset += days < 0 ? -1 : 1;
    }
    return QDateTime(kEpoch.addDays(dayOffset), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

namespace {
QChar& separatorSetting()
{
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
    QString text = QString::number(value, 'g', 15);
    if (decimalSeparator() != u'.')
        text.replace(u'.', decimalSeparator());
    return text;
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
        return FieldType::Unknown;
    }
}

}  // namespace tavro::db
