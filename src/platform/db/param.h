#pragma once
// One named parameter of a statement: a name, the type it was bound as and
// its value. A parameter that was never bound has no value at all, which is
// different from a parameter bound to null.
#include <QString>
#include <QVariant>

#include "platform/db/value.h"

namespace tavro::db {

class Param {
public:
    enum class State { Unbound, Bound };

    explicit Param(QString name = {});

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    State state() const { return state_; }
    bool isBound() const { return state_ == State::Bound; }
    // True for a parameter bound to null and for one never bound.
    bool isNull() const { return !value_.isValid(); }
    const QVariant& value() const { return value_; }

    void setFloat(double value);
    // A number bound exactly: a 64-bit integer as it is, a plain decimal
    // text ("-12.50", ".5") digit for digit (PostgreSQL's numeric takes it
    // whole; SQLite takes it as an integer when whole, as a double when that
    // reads back the same, and refuses it otherwise, when the statement runs).
    // setNumber throws DatabaseError (Parameter) for a text that is not a
    // plain decimal.
    void setInteger(qint64 value);
    void setNumber(const QString& decimalText);
    void setText(const QString& value);
    void setDateTime(const QDateTime& value);
    // Bound, to SQL null, keeping the type it had.
    void setNull();
    // Bound to a value of any API type, the type following the value
    // (double, QString, QDateTime, QByteArray; null binds as null).
    void setValue(const QVariant& value);
    // Back to unbound: running a statement that uses it fails.
    void clear();

    // Takes type, state and value of another parameter (name stays).
    void assignValue(const Param& other);

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    State state_ = State::Unbound;
    QVariant value_;
};

}  // namespace tavro::db
