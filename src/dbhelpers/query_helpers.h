#pragma once
// Small lookups in the host database and two text chores. Every database
// helper runs one statement on a query of its own on "Data_Base" and frees it,
// also when the statement fails; database errors reach the caller unchanged
// (LogotipoEmpresa alone swallows them).
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

namespace tavro::db {
class Query;
}

namespace tavro::dbhelpers {

// Upper-cased name of the company; "<Todas>" for a code <= 0, without a query.
QString NomeEmpresa(double codigoEmpresa);
// Logo of the session's current company; a null image when there is none or it
// cannot be read. The caller owns the returned image.
QImage LogotipoEmpresa();
// First column of the row whose keyColumn equals key (bound as text, a null
// key binds ""), with an optional extra condition ANDed in parentheses. Null
// when no row matches. table, column and keyColumn are identifiers of the
// calling code; anything else there is refused before SQL is built.
QVariant BuscaValor(const QString& table, const QString& column, const QString& keyColumn,
                    const QString& extraCondition, const QVariant& key);
// A column of the host's configuration table; null when the table has no row.
QVariant ValorConfig(const QString& column);
// The session's current company as an int variant; a null company is an error.
QVariant EmpresaAtual();
// The database server's clock, to the second.
QDateTime DataHoraServidor();
// Does the current record of the query carry changes? False for no query, an
// inactive one or one without a current record.
bool RegistroAlterado(const db::Query* query);
// Every non-overlapping occurrence of oldText (case-sensitive) replaced, left
// to right; inserted text is never searched again. Empty oldText: unchanged.
QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText);
// A name as an SQL quoted identifier (embedded quotes doubled), so a field
// name from a grid or a list can only ever name a column.
QString quotedIdentifier(QString name);
// Lines trimmed and joined by single blanks, the whole trimmed again.
QString JuntaLinhas(const QString& text);
// Line of business of a company; empty when there is no such company.
QString RamoAtividade(double codigoEmpresa);

// The statement BuscaValor runs, for inspection.
QString BuscaValorSql(const QString& table, const QString& column, const QString& keyColumn,
                      const QString& extraCondition);

}  // namespace tavro::dbhelpers
