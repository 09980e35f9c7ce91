#include "dbhelpers/clause_switching.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "dbhelpers/query_helpers.h"
#include "platform/db/query.h"

namespace tavro::dbhelpers {

namespace {

// The four markers of a tag: active opening and closing, remarked opening and
// closing.
std::array<QString, 4> markersOf(const QString& tag)
{
    return {QStringLiteral("/*") + tag + QStringLiteral("(I)*/"), QStringLiteral("/*") + tag + QStringLiteral("(F)*/"),
            QStringLiteral("/*") + tag + QStringLiteral("(R)"), tag + QStringLiteral("(R)*/")};
}

// True when two markers share characters in the text, for example
// "/*T(R)*/", which reads as a remarked opening and a remarked closing marker
// at once. Such a text has no single reading, so switching it could not be
// undone or repeated consistently.
bool markersOverlap(QStringView text, const std::vector<std::array<QString, 4>>& markers)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (const auto& ofTag : markers)
        for (const QString& marker : ofTag)
            for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1))
                spans.emplace_back(at, at + marker.size());
    std::sort(spans.begin(), spans.end());
    qsizetype end = -1;
    for (const auto& [from, to] : spans) {
        if (from < end)
            return true;
        end = std::max(end, to);
    }
    return false;
}

}  // namespace

QString AlternaClausulas(const QString& sql, const QStringList& tags, bool Ativar)
{
    std::vector<std::array<QString, 4>> markers;
    qsizetype longest = 0;
    for (const QString& tag : tags) {
        markers.push_back(markersOf(tag));
        longest = std::max(longest, markers.back()[0].size());
    }
    if (markersOverlap(sql, markers))
        return sql;
    QString s = sql;
    for (const auto& [active1, active2, remarked1, remarked2] : markers) {
        const QString& a = Ativar ? remarked1 : active1;
        const QString& b = Ativar ? remarked2 : active2;
        const QString& a2 = Ativar ? active1 : remarked1;
        const QString& b2 = Ativar ? active2 : remarked2;
        const QString colonFrom = Ativar ? QStringLiteral("::") : QStringLiteral(":");
        const QString colonTo = Ativar ? QStringLiteral(":") : QStringLiteral("::");
        for (;;) {
            const qsizetype p = s.indexOf(a);
            const qsizetype q = s.indexOf(b);
            // A closing marker in front of (or inside) the opening one: the
            // pair is malformed; leave this tag alone so the loop ends.
            if (p < 0 || q < 0 || q < p + a.size())
                break;
            const qsizetype end = q + b.size();
            QString middle = s.mid(p, end - p);
            middle = SubstituiTexto(middle, a, a2);
            middle = SubstituiTexto(middle, b, b2);
            middle = SubstituiTexto(middle, colonFrom, colonTo);
            const QString next = s.left(p) + middle + s.mid(end);
            if (next == s)
                break;
            // The new markers must not run into the clause's own text or
            // its neighbours (a body ending in "/*" makes "/*T(R)*/"): such a
            // pair is as malformed as the ones above. Only the rewritten span
            // and a marker's length either side can hold a new overlap.
            const qsizetype from = std::max<qsizetype>(0, p - 2 * longest);
            if (markersOverlap(QStringView(next).mid(from, p - from + middle.size() + 2 * longest), markers))
                break;
            s = next;
        }
    }
    return s;
}

void AlternaClausulas(db::Query& query, const QStringList& tags, bool Ativar)
{
    const QString text = AlternaClausulas(query.sqlText(), tags, Ativar);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    query.setSqlLines(lines);
}

}  // namespace tavro::dbhelpers
