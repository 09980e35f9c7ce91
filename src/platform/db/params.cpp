/*
 * Finds the parameters a statement text declares and keeps their values while the text is
 * rewritten. scanParameters turns the text into a list of names, and Params::rebuild takes such a
 * list and sorts the known parameters into declared ones (items_) and ones the text no longer
 * names (hidden_). Lookup covers both lists, so a value bound while its clause is switched off is
 * there when the clause returns.
 */
#include "platform/db/params.h"

#include <algorithm>

#include "platform/db/error.h"
#include "platform/db/sql/lexer.h"

namespace tavro::db {

QStringList scanParameters(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // This view points into utf8, so utf8 has to outlive the whole scan.
    const std::string_view text(utf8.constData(), static_cast<size_t>(utf8.size()));
    QStringList names;
    auto declare = [&names](std::string_view name) {
        const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (!names.contains(n, Qt::CaseInsensitive))
            names.append(n);
    };
    for (const sql::Lexeme& l : sql::lexAll(text)) {
        if (l.kind == sql::LexemeKind::Parameter) {
            declare(sql::parameterName(text, l));
        } else if (l.kind == sql::LexemeKind::LineComment || l.kind == sql::LexemeKind::BlockComment) {
            for (std::string_view name : sql::parameterMarksInComment(text, l))
                declare(name);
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

// The pointer leads into a vector element, so a later rebuild() or clear() leaves it dangling.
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
    // The new list is filled while both old lists are still whole, because find() reads them.
    // Going from {a, b} to {b} parks a in hidden_; going back to {a, b} copies its value out
    // again.
    std::vector<Param> next;
    next.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        Param param(name);
        if (const Param* known = find(name))
            param.assignValue(*known);
        next.push_back(std::move(param));
    }
    // A name that is declared again leaves hidden_, so it lives in one list only.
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
