// tavro-host sql: one Oracle-dialect statement through the engine layer, as the
// library would run it.
#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include "host/cli/commands.h"
#include "host/cli/value_text.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/redaction.h"
#include "platform/db/session.h"
#include "platform/db/sql/translator.h"
#include "platform/db/value.h"

namespace tavro::host::cli {

namespace {

void declare(CommandLine& line)
{
    line.addOption({QStringLiteral("db")}, QStringLiteral("the host database: an SQLite file or a postgresql:// URI"),
                   QStringLiteral("PATH|URI"));
    // The final true lets the option be repeated; runSqlCommand reads it with values() and gets
    // one entry for each use.
    line.addOption({QStringLiteral("param")},
                   QStringLiteral("a parameter's value, bound as text (Oracle's conversion does the rest); "
                                  "NAME:number=VALUE and NAME:date=YYYY-MM-DD bind a number or a date"),
                   QStringLiteral("NAME=VALUE"), true);
    line.addPositional(QStringLiteral("STATEMENT"), QStringLiteral("one statement in Oracle's dialect"));
}

// The statement's first line, shortened, for messages: the translated text
// can run to kilobytes and says little to whoever wrote the Oracle one.
QString firstLine(const QString& statement)
{
    // The ellipses mark two different cuts: "..." directly after the text for a line over 100
    // characters, " ..." for further lines. "SELECT *\nFROM T" becomes "SELECT * ...".
    QString line = statement.trimmed().section(u'\n', 0, 0).trimmed();
    if (line.size() > 100)
        line = line.left(100) + QStringLiteral("...");
    if (statement.trimmed().contains(u'\n'))
        line += QStringLiteral(" ...");
    return tavro::db::redactSecrets(line);
}

// "at offset N" of a translator message as a line and column of the statement.
QString position(const QString& message, const QString& statement)
{
    static const QRegularExpression offset(QStringLiteral(R"(at offset (\d+))"));
    const auto m = offset.match(message);
    // Many errors, such as those of the database engine, need not carry an offset; the empty
    // result tells the caller to leave the position out.
    if (!m.hasMatch())
        return QString();
    const QByteArray utf8 = statement.toUtf8();
    // The cap keeps an offset beyond the end of the statement at its end.
    const qsizetype at = qMin<qsizetype>(m.captured(1).toLongLong(), utf8.size());
    const QString before = QString::fromUtf8(utf8.left(at));
    const qsizetype lastBreak = before.lastIndexOf(u'\n');
    return QStringLiteral("line %1, column %2").arg(before.count(u'\n') + 1).arg(at - lastBreak);
}

// INSERT, UPDATE, DELETE and MERGE count rows; after anything else (a block,
// DDL, SET ROLE) the engine's count is that of an earlier statement.
bool isDataChange(const QString& statement)
{
    static const QRegularExpression verb(QStringLiteral(R"(^(?:\s|--[^\n]*\n|/\*.*?\*/)*(\w+))"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString first = verb.match(statement).captured(1).toUpper();
    return first == QLatin1String("INSERT") || first == QLatin1String("UPDATE") || first == QLatin1String("DELETE") ||
           first == QLatin1String("MERGE");
}

// The text is kept as typed for every kind. It is checked while the arguments are read and
// converted when it is bound, so both places must agree on the format.
struct ParamValue {
    enum class Kind { Text, Number, Date } kind = Kind::Text;
    QString text;
};

}  // namespace

// Arguments are checked completely before the database is opened, so a usage error has no effect
// on it. After that, anything thrown while opening, binding, translating or running ends in the
// one catch below.
int runSqlCommand(CommandLine& line)
{
    const QStringList positional = line.positionalArguments();
    if (positional.isEmpty())
        return line.usageError(QStringLiteral("the STATEMENT is missing"));
    if (positional.size() > 1)
        return line.usageError(QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    if (!line.isSet(QStringLiteral("db")))
        return line.usageError(QStringLiteral("--db is required"));
    const QString& statement = positional.front();
    const QString dbPath = line.value(QStringLiteral("db"));

    QMap<QString, ParamValue> values;  // by upper-case name
    for (const QString& nv : line.values(QStringLiteral("param"))) {
        // The first equals sign separates name and value, so the value may contain more of them:
        // "F=a=b" binds "a=b" to F. A missing sign (-1) and an empty name (0) are both refused.
        const qsizetype eq = nv.indexOf(u'=');
        if (eq <= 0)
            return line.usageError(QStringLiteral("--param wants NAME=VALUE, got '%1'").arg(nv));
        QString name = nv.left(eq);
        ParamValue value;
        value.text = nv.mid(eq + 1);
        // A name may be written as in the statement, ":N=5". Its colon has to go before the search
        // for the type, or "N" would be taken for the type of a nameless parameter.
        if (name.startsWith(u':'))
            name.remove(0, 1);
        const qsizetype colon = name.indexOf(u':');
        if (colon >= 0) {
            const QString type = name.mid(colon + 1).toLower();
            name = name.left(colon);
            if (type == QLatin1String("number")) {
                bool ok = false;
                value.text.trimmed().toDouble(&ok);
                if (!ok)
                    return line.usageError(
                        QStringLiteral("--param %1:number: '%2' is not a number").arg(name, value.text));
                value.kind = ParamValue::Kind::Number;
            } else if (type == QLatin1String("date")) {
                if (!QDate::fromString(value.text.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
                    return line.usageError(
                        QStringLiteral("--param %1:date: '%2' is not a date YYYY-MM-DD").arg(name, value.text));
                value.kind = ParamValue::Kind::Date;
            } else {
                return line.usageError(
                    QStringLiteral("--param %1: unknown type '%2' (number or date)").arg(name, type));
            }
        }
        // Catches names that became empty through the cuts above: ":=5" passes the test on the
        // equals sign, then loses its colon.
        if (name.isEmpty())
            return line.usageError(QStringLiteral("--param wants NAME=VALUE, got '%1'").arg(nv));
        // Names are compared in upper case, so "n=1" and "N=2" count as the same parameter given
        // twice.
        if (values.contains(name.toUpper()))
            return line.usageError(QStringLiteral("--param %1 given more than once").arg(name));
        values.insert(name.toUpper(), value);
    }

    try {
        tavro::db::Session session;
        // The setup is installed on the session before the database is opened through it, so that
        // it is in place for the connection made there.
        routines::installConnectionSetup(session);
        tavro::db::Database database(session);
        routines::openHostDatabase(database, dbPath);

        tavro::db::Query query(database.databaseName(), session);
        query.setSql(statement);
        // The list belongs to the statement just set, so setSql has to come first. The loop goes
        // over the statement's parameters rather than the given values; one without a --param is
        // left as the query holds it.
        auto& params = query.params();
        for (int i = 0; i < params.count(); ++i) {
            auto& p = params.at(i);
            const auto it = values.constFind(p.name().toUpper());
            if (it == values.constEnd())
                continue;
            switch (it->kind) {
            case ParamValue::Kind::Text:
                p.setText(it->text);
                break;
            case ParamValue::Kind::Number:
                // Digit for digit where it is written as a plain decimal.
                if (tavro::db::isDecimalText(it->text.trimmed()))
                    p.setNumber(it->text.trimmed());
                else
                    p.setFloat(it->text.trimmed().toDouble());
                break;
            case ParamValue::Kind::Date:
                // Oracle's DATE carries a time of day, so the value is bound as midnight of the
                // day given.
                p.setDateTime(
                    QDateTime(QDate::fromString(it->text.trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0)));
                break;
            }
        }
        // A value that matches no parameter is a warning on the error stream, not a failure: the
        // statement still runs and the printed rows stay free of the message.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (!params.find(it.key()))
                line.err() << "tavro-host sql: the statement has no parameter " << it.key() << "; ignored\n";

        // The translation made here serves to learn whether the statement returns rows, which
        // decides between open and execSql; the query itself was given the original text. It needs
        // the connection's routines and dialect, so the database must be open by now.
        tavro::db::sql::TranslationInputs inputs;
        inputs.routines = database.handle()->routines();
        const auto translation =
            tavro::db::sql::translate(query.sqlText().toStdString(), database.handle()->dialect(), inputs);
        QTextStream& out = line.out();
        if (translation->returnsRows) {
            query.open();
            QStringList header;
            for (int c = 0; c < query.fieldCount(); ++c)
                header << tsvField(query.field(c).name());
            // The header is written before the first fetch loop, so a query without rows still
            // prints its column names.
            out << header.join('\t') << "\n";
            for (query.first(); !query.eof(); query.next()) {
                QStringList row;
                for (int c = 0; c < query.fieldCount(); ++c)
                    row << tsvField(valueText(query.field(c).value()));
                out << row.join('\t') << "\n";
            }
            query.close();
        } else {
            // The count is printed for the four data-changing verbs alone; other statements, such
            // as a block beginning with BEGIN, answer "done".
            const long long affected = query.execSql();
            if (isDataChange(statement))
                out << affected << " row(s) affected\n";
            else
                out << "done\n";
        }
        out.flush();
        database.close();
    } catch (const std::exception& e) {
        // Rows may already have been written when a later fetch fails; flushing them first keeps
        // them ahead of the error message.
        line.out().flush();
        const QString message = tavro::db::redactSecrets(QString::fromUtf8(e.what()), dbPath);
        QString where = QStringLiteral("in the statement: ") + firstLine(statement);
        const QString at = position(message, statement);
        if (!at.isEmpty())
            where += QStringLiteral(" (") + at + u')';
        return line.failure(message + QStringLiteral("\n  ") + where);
    }
    return 0;
}

const Command kSqlCommand{"sql", "run one Oracle-dialect statement and print its rows", declare, runSqlCommand};

}  // namespace tavro::host::cli
