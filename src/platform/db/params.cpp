#include "platform/db/params.h"

#include "platform/db/error.h"

namespace tavro::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted run starting at `start` (the opening quote); a
// doubled quote inside stays inside. An unterminated run ends the text.
qsizetype skipQuoted(const QString& sql, qsizetype start)
{
    const QChar quote = sql.at(start);
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

QStringList scanParameters(const QString& sql)
{
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i);
        } else if (c == u':') {
            if (i + 1 < n && sql.at(i + 1) == u':') {
                i += 2;   // a literal colon
                continue;
            }
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            if (end > i + 1) {
                const QString name = sql.mid(i + 1, end - i - 1);
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
            }
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

Param* Params::find(const QString& name)
{
    for (Param& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw DatabaseError(ErrorCategory::Parameter, "Parameter '" + name.toStdString() + "' not found");
}

const Param& Params::byName(const QString& name) const
{
    return const_cast<Params*>(this)->byName(name);
}

void Params::rebuild(const QStringList& names)
{
    std::vector<Param> next;
    next.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        Param param(name);
        if (const Param* old = find(name))
            param.assignValue(*old);
        next.push_back(std::move(param));
    }
    items_ = std::move(next);
}

} // namespace tavro::db
