#include "platform/db/connection_params.h"

namespace tavro::db {

namespace {

// The name part of a name=value line, or a null string for a line without '='.
QString nameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

}  // namespace

bool ConnectionParams::contains(const QString& name) const
{
    for (const QString& line : lines_)
        if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ConnectionParams::value(const QString& name) const
{
    for (const QString& line : lines_)
        if (!nameOf(line).isNull() && nameOf(line).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(line.indexOf(u'=') + 1);
    return {};
}

bool ConnectionParams::isTrue(const QString& name) const
{
    const QString v = value(name).trimmed().toUpper();
    return v == u"TRUE" || v == u"YES" || v == u"ON" || v == u"1";
}

}  // namespace tavro::db
