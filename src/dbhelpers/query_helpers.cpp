/*
 * Reads single values from the database and does small chores on records and text. A lookup fills
 * a local Query, either from an embedded statement or from SQL joined out of names that
 * requireIdentifier has passed, binds what it needs, opens it and reads one field of the first
 * row. BuscaValor takes its SQL from BuscaValorSql, so the text can be looked at without running
 * it. RegistroAlterado works on the caller's query and leaves its state alone. The functions share
 * no data, so they can be called in any order.
 */
#include "dbhelpers/query_helpers.h"

#include <QBuffer>
#include <QRegularExpression>

#include "platform/db/embedded_statement.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

namespace tavro::dbhelpers {

namespace {

using db::DatabaseError;
using db::ErrorCategory;
using db::Query;

// A plain or schema-qualified identifier, or a quoted one: what calling code
// passes as a table or column name. Keeps a mistaken value out of the SQL.
void requireIdentifier(const QString& name, const char* what)
{
    // One to three parts joined by dots, with blanks allowed around the parts: TAVRO.CONFIG_TAVRO
    // passes, while "A, B" and "A.B.C.D" do not. A quoted part must hold at least one character
    // and no quote inside, so a name with doubled quotes is refused here.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:[A-Za-z_][A-Za-z0-9_$#]*|"[^"]+")(?:\s*\.\s*(?:[A-Za-z_][A-Za-z0-9_$#]*|"[^"]+")){0,2}\s*$)"));
    if (!pattern.match(name).hasMatch())
        throw DatabaseError(ErrorCategory::Syntax, std::string("Invalid ") + what + " name: " + name.toStdString());
}

// Upper-case of the ASCII letters only; accented letters stay.
QString asciiUpper(QString s)
{
    // Works on the by-value copy. 'a' (97) becomes 'A' (65), and "São" becomes "SãO".
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

// Delphi-like Trim: everything up to and including the blank goes.
QString trimControl(const QString& s)
{
    // Character 0x20 and all below it count as blank, so tabs and line breaks go too. With nothing
    // but blanks, b reaches e, the second loop stops at once and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

}  // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.setSql(db::embeddedStatement(QStringLiteral("dbhelpers/nome_empresa")));
    q.paramByName(QStringLiteral("empresa")).setFloat(codigoEmpresa);
    q.open();
    // An unknown code gives an empty string, which callers can tell apart from the "<Todas>" of a
    // code <= 0.
    if (q.isEmpty())
        return QString();
    return asciiUpper(q.fieldByName(QStringLiteral("NOME")).asString());
}

QImage LogotipoEmpresa()
{
    // The whole lookup sits in the try, so a failing statement or a missing field ends as a null
    // image just like a company without a logo.
    try {
        Query q;
        q.setSql(db::embeddedStatement(QStringLiteral("dbhelpers/logotipo_empresa")));
        q.open();
        if (q.isEmpty())
            return QImage();
        const QVariant v = q.fieldByName(QStringLiteral("LOGOTIPO")).value();
        if (!v.isValid() || v.isNull())
            return QImage();
        QImage image;
        // BMP is tried first; if that fails, Qt is left to detect the format from the bytes. When
        // both attempts fail the image stays null.
        if (!image.loadFromData(v.toByteArray(), "BMP"))
            image.loadFromData(v.toByteArray());
        return image;
    } catch (const std::exception&) {
        return QImage();
    }
}

QString BuscaValorSql(const QString& table, const QString& column, const QString& keyColumn,
                      const QString& extraCondition)
{
    requireIdentifier(table, "table");
    requireIdentifier(column, "column");
    requireIdentifier(keyColumn, "key column");
    // Table T, column C, key column K and extra condition "X = 1 OR Y = 2" give "SELECT C FROM T
    // WHERE K = :1", a line break and "AND (X = 1 OR Y = 2)". Without the parentheses the OR would
    // also let in rows whose key does not match.
    QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                  keyColumn + QStringLiteral(" = :1");
    if (!extraCondition.isEmpty())
        sql += QStringLiteral("\r\nAND (") + extraCondition + u')';
    return sql;
}

QString quotedIdentifier(QString name)
{
    // The name is taken by value because replace changes it in place: A"B becomes "A""B".
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QVariant BuscaValor(const QString& table, const QString& column, const QString& keyColumn,
                    const QString& extraCondition, const QVariant& key)
{
    Query q;
    q.setSql(BuscaValorSql(table, column, keyColumn, extraCondition));
    // The parameter is called "1" after the ":1" that BuscaValorSql writes; the two must change
    // together.
    q.paramByName(QStringLiteral("1")).setText(key.isValid() && !key.isNull() ? key.toString() : QString());
    q.open();
    if (q.isEmpty())
        return QVariant();
    // Read by position, since column may be qualified or quoted and then need not equal the
    // field's name.
    return q.field(0).value();
}

QVariant ValorConfig(const QString& column)
{
    // The name is joined into the SQL text, where it cannot be bound as a parameter, so it is
    // checked first.
    requireIdentifier(column, "column");
    Query q;
    q.setSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TAVRO.CONFIG_TAVRO"));
    q.open();
    if (q.isEmpty())
        return QVariant();
    // The select list may qualify or quote the name; the field is the first one.
    if (db::Field* f = q.findField(column.trimmed()))
        return f->value();
    return q.field(0).value();
}

QVariant EmpresaAtual()
{
    Query q;
    q.setSql(db::embeddedStatement(QStringLiteral("dbhelpers/empresa_atual")));
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("EMPRESA")).value();
    if (!v.isValid() || v.isNull())
        throw DatabaseError(ErrorCategory::Other, "Could not convert variant of type (Null) into type (Integer)");
    // Goes through double, so numeric text converts as well as a number. The result is rounded to
    // the nearest whole: 7.0 gives 7 and 2.5 gives 3. A value that is not a number raises an error
    // naming its type.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(ErrorCategory::Other, "Could not convert variant of type (" + std::string(v.typeName()) +
                                                      ") into type (Integer)");
    return QVariant(int(qRound64(d)));
}

QDateTime DataHoraServidor()
{
    Query q;
    q.setSql(db::embeddedStatement(QStringLiteral("dbhelpers/data_hora_servidor")));
    q.open();
    QDateTime t = q.fieldByName(QStringLiteral("Data")).asDateTime();
    // QTime built from hour, minute and second has zero milliseconds, so the time is cut, not
    // rounded: 10:15:30.987 becomes 10:15:30. An invalid time is returned as it came.
    if (t.isValid())
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

bool RegistroAlterado(const db::Query* query)
{
    if (!query || !query->active())
        return false;
    // The position is tested in Browse alone, so a record being inserted is still judged by its
    // fields.
    if (query->state() == Query::State::Browse && query->recNo() == 0)
        return false;
    // Null and the empty string both turn into "", so an edit from one to the other is no change.
    const auto text = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); };
    for (int i = 0; i < query->fieldCount(); ++i) {
        const db::Field& f = query->field(i);
        // An absent value and an empty one both read as an empty byte array, which is why validity
        // is compared as well.
        if (f.type() == db::FieldType::Blob) {
            // A BLOB counts as changed when its content differs from what was
            // fetched, whatever the state.
            if (f.value().toByteArray() != f.oldValue().toByteArray() || f.value().isValid() != f.oldValue().isValid())
                return true;
            continue;
        }
        // While editing, the new text is held against the old. While inserting there is nothing to
        // compare with, so one non-null value is enough, including one filled in by code. In the
        // other states no field but a BLOB can report a change.
        switch (query->state()) {
        case Query::State::Edit:
            if (text(f.newValue()) != text(f.oldValue()))
                return true;
            break;
        case Query::State::Insert:
            if (f.value().isValid() && !f.value().isNull())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty search text would be found at each position without from moving on, and the loop
    // would not end.
    if (oldText.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        // The search runs over the source and not over result, so it ends even when newText
        // contains oldText. Replacing "aa" by "a" in "aaa" copies "a" for the first two letters,
        // goes on at 2, finds nothing and adds the last "a": "aa".
        const qsizetype at = text.indexOf(oldText, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += newText;
        from = at + oldText.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString JuntaLinhas(const QString& text)
{
    // The two-character break comes first in the pattern; otherwise "\r\n" would count as two
    // breaks with an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // Text ending in a break leaves one empty piece after it, which is not a line. " a \r\nb\r\n"
    // splits into " a ", "b" and "", is joined as "a b " and returned as "a b".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const QString& line : lines)
        joined += trimControl(line) + u' ';
    return trimControl(joined);
}

QString RamoAtividade(double codigoEmpresa)
{
    // A code <= 0 gets no special treatment here, unlike in NomeEmpresa: it is bound and looked
    // up. The text comes back in the letter case the field gives.
    Query q;
    q.setSql(db::embeddedStatement(QStringLiteral("dbhelpers/ramo_atividade")));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(codigoEmpresa);
    q.open();
    if (q.isEmpty())
        return QString();
    return q.fieldByName(QStringLiteral("RAMO_ATIVIDADE")).asString();
}

}  // namespace tavro::dbhelpers
