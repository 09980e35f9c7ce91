/*
 * Keeps a parameter's type, bound state and value together. The setters mark it Bound even for
 * null, so a parameter set to null differs from one without a value, and clear() takes it back to
 * Unbound.
 */
#include "platform/db/param.h"

#include "platform/db/error.h"

namespace tavro::db {

Param::Param(QString name) : name_(std::move(name)) {}

void Param::setFloat(double value)
{
    type_ = FieldType::Float;
    state_ = State::Bound;
    value_ = value;
}

void Param::setInteger(qint64 value)
{
    // Shares the Float type with setFloat but stores a 64-bit integer, which keeps digits a double
    // would round beyond 2^53.
    type_ = FieldType::Float;
    state_ = State::Bound;
    value_ = QVariant::fromValue<qlonglong>(value);
}

void Param::setNumber(const QString& decimalText)
{
    // Checked before any member changes, so a refused text leaves the earlier binding intact. An
    // accepted one stays text under the Float type, with its digits unrounded.
    if (!isDecimalText(decimalText))
        throw DatabaseError(ErrorCategory::Parameter, "parameter '" + name_.toStdString() + "': '" +
                                                          decimalText.left(200).toStdString() + "' is not a number");
    type_ = FieldType::Float;
    state_ = State::Bound;
    value_ = decimalText;
}

void Param::setText(const QString& value)
{
    type_ = FieldType::Text;
    state_ = State::Bound;
    // As in Oracle, the empty text is null.
    value_ = value.isEmpty() ? QVariant() : QVariant(value);
}

void Param::setDateTime(const QDateTime& value)
{
    type_ = FieldType::DateTime;
    state_ = State::Bound;
    value_ = value.isValid() ? QVariant(value) : QVariant();
}

void Param::setNull()
{
    // type_ is left alone: after setFloat(1) and setNull() the parameter is a null of type Float.
    state_ = State::Bound;
    value_ = QVariant();
}

void Param::setValue(const QVariant& value)
{
    switch (fieldTypeOf(value)) {
    case FieldType::Float:
        // Numbers pass through double here; setInteger and setNumber are the ways to keep longer
        // ones exact.
        setFloat(value.toDouble());
        break;
    case FieldType::Text:
        setText(value.toString());
        break;
    case FieldType::DateTime:
        setDateTime(value.toDateTime());
        break;
    case FieldType::Blob:
        type_ = FieldType::Blob;
        state_ = State::Bound;
        value_ = value.toByteArray();
        break;
    case FieldType::Unknown:
        setNull();
        break;
    }
}

void Param::clear()
{
    state_ = State::Unbound;
    value_ = QVariant();
}

void Param::assignValue(const Param& other)
{
    // Everything but the name is copied, so an Unbound source makes this parameter Unbound too.
    type_ = other.type_;
    state_ = other.state_;
    value_ = other.value_;
}

}  // namespace tavro::db
