/*
 * Converts between a query's column values and the types callers ask for. Reads switch on the type
 * of the value found, not on the column's; writes normalise the value, turn text into the column's
 * type and hand it to the query's buffer. A field stores no value, just a reference to its query
 * and a column index, so the query must outlive it.
 */
#include "platform/db/field.h"

#include <cmath>

#include "platform/db/error.h"
#include "platform/db/null_value.h"
#include "platform/db/query.h"

namespace tavro::db {

namespace {

// Numbers and dates as they should sit in a field of the API.
QVariant normalized(const QVariant& value)
{
    // Null and the empty text both become an invalid QVariant, which is what isNull tests for.
    if (isNullValue(value))
        return {};
    switch (fieldTypeOf(value)) {
    case FieldType::Float:
        return value.toDouble();
    case FieldType::DateTime:
        return value.toDateTime();
    default:
        return value;
    }
}

QDateTime parseDateTime(const QString& text)
{
    // The whole text must match a format, so "05/03/2024" fails the first three and reads as 5
    // March by the last, while "2024-03-05 10:30", without seconds, matches none.
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"};
    const QString trimmed = text.trimmed();
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

}  // namespace

Field::Field(Query& query, QString name) : query_(query), name_(std::move(name)) {}

QVariant Field::oldValue() const
{
    return query_.originalValue(column_);
}

void Field::setValue(const QVariant& value)
{
    // Only text is converted to the column's type below; a number set on a date field is passed on
    // as a number.
    QVariant v = normalized(value);
    // Text written into a number or date field is converted as the field
    // would read it, so the cache holds one type per column.
    if (fieldTypeOf(v) == FieldType::Text && (type_ == FieldType::Float || type_ == FieldType::DateTime)) {
        const QString text = v.toString();
        // Spaces alone pass normalized() but mean null in a number or date column; a text column
        // keeps them.
        if (text.trimmed().isEmpty()) {
            v = QVariant();
        } else if (type_ == FieldType::Float) {
            // The point is tried first, then the comma as decimal mark, never as a thousands
            // separator: "12,5" gives 12.5 and "1,234" gives 1.234, while "1.234,5" turns into
            // "1.234.5" and is refused.
            bool ok = false;
            double number = text.trimmed().toDouble(&ok);
            if (!ok)
                number = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
            if (!ok)
                throw DatabaseError(ErrorCategory::Other,
                                    "'" + text.toStdString() + "' is not a valid floating point value");
            v = number;
        } else {
            const QDateTime dt = parseDateTime(text);
            if (!dt.isValid())
                throw DatabaseError(ErrorCategory::Other, "'" + text.toStdString() + "' is not a valid date and time");
            v = dt;
        }
    }
    // Reached only after a successful conversion, so refused text leaves the buffer unchanged.
    query_.setBufferValue(column_, v);
}

QString Field::asString() const
{
    const QVariant v = value();
    switch (fieldTypeOf(v)) {
    case FieldType::Unknown:
        return {};
    case FieldType::Float:
        return floatToString(v.toDouble());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A date without time of day shows as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Blob:
        // Latin-1 maps each byte to one character, so no byte is lost or merged.
        return QString::fromLatin1(v.toByteArray());
    case FieldType::Text:
        break;
    }
    return v.toString();
}

double Field::asFloat() const
{
    const QVariant v = value();
    switch (fieldTypeOf(v)) {
    case FieldType::Unknown:
        return 0.0;
    case FieldType::Float:
        return v.toDouble();
    case FieldType::DateTime:
        return toDayCount(v.toDateTime());
    default:
        break;
    }
    // Blank text reads as 0, other text follows setValue's point-then-comma rule. The replacement
    // changes this copy, so the error quotes the original.
    QString text = v.toString().trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok)
        number = text.replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw DatabaseError(ErrorCategory::Other,
                            "'" + v.toString().toStdString() + "' is not a valid floating point value");
    return number;
}

long long Field::asInteger() const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Going through double, whole
    // numbers beyond 2^53 may not come out exact.
    return std::llround(asFloat());
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    switch (fieldTypeOf(v)) {
    case FieldType::Unknown:
        return {};
    case FieldType::DateTime:
        return v.toDateTime();
    case FieldType::Float:
        return fromDayCount(v.toDouble());
    default:
        break;
    }
    // Text of spaces throws here, whereas asFloat reads it as 0.
    const QDateTime dt = parseDateTime(v.toString());
    if (!dt.isValid())
        throw DatabaseError(ErrorCategory::Other, "'" + v.toString().toStdString() + "' is not a valid date and time");
    return dt;
}

}  // namespace tavro::db
