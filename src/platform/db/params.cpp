#include "platform/db/params.h"

#include <algorithm>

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

}  // namespace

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
                i += 2;  // a literal colon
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

namespace {

std::vector<Param>::iterator findIn(std::vector<Param>& list, const QString& name)
{
    return std::find_if(list.begin(), list.end(),
                        [&name](const Param& p) { return p.name().compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

Param* Params::find(const QString& name)
{
    if (auto it = findIn(items_, name); it != items_.end())
        return &*it;
    if (auto it = findIn(hidden_, name); it != hidden_.end())
        return &*it;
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
        if (const Param* known = find(name))
            param.assignValue(*known);
        next.push_back(std::move(param));
    }
    for (const QString& name : names)
        if (auto it = findIn(hidden_, name); it != hidden_.end())
            hidden_.erase(it);
    for (Param& old : items_)
        if (!names.contains(old.name(), Qt::CaseInsensitive))
            hidden_.push_back(std::move(old));
    items_ = std::move(next);
}

void Params::clear()
{
    items_.clear();
    hidden_.clear();
}

}  // namespace tavro::db
