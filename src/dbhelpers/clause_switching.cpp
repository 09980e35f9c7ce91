#include "dbhelpers/clause_switching.h"

#include "dbhelpers/query_helpers.h"
#include "platform/db/query.h"

namespace tavro::dbhelpers {

QString AlternaClausulas(const QString& sql, const QStringList& tags, bool Ativar)
{
    QString s = sql;
    for (const QString& tag : tags) {
        const QString active1 = QStringLiteral("/*") + tag + QStringLiteral("(I)*/");
        const QString active2 = QStringLiteral("/*") + tag + QStringLiteral("(F)*/");
        const QString remarked1 = QStringLiteral("/*") + tag + QStringLiteral("(R)");
        const QString remarked2 = tag + QStringLiteral("(R)*/");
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
