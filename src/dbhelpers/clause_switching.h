#pragma once
// Optional clauses of a statement template are framed by tagged comment
// markers. Switching a tag off turns each of its clauses into one comment
// (doubling its colons so it declares no parameters); switching it on undoes
// exactly that. Only comments change; the query is never opened here.
//
//   active:   /*T(I)*/ clause /*T(F)*/
//   remarked: /*T(R) clause T(R)*/
#include <QString>
#include <QStringList>

namespace tavro::db {
class Query;
}

namespace tavro::dbhelpers {

// Switches the tagged clauses of the query's SQL, tags in list order, and
// stores the text again (which closes the query and re-derives parameters;
// bound values of parameters still present are kept).
void AlternaClausulas(db::Query& query, const QStringList& tags, bool Ativar);

// The same on a text.
QString AlternaClausulas(const QString& sql, const QStringList& tags, bool Ativar);

}  // namespace tavro::dbhelpers
