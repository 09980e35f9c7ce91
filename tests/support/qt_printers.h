/*
 * Overloads of PrintTo that GoogleTest calls to show Qt values in failure messages, as quoted
 * text, ISO dates or a type name with its value.
 */
#pragma once
// Readable GoogleTest output for Qt values.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <ostream>

// Argument-dependent lookup finds the overloads only in the namespace of the Qt types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QDateTime& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (v.isNull())
        *os << "null";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
QT_END_NAMESPACE
