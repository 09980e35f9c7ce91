// tavro-host sql: one Oracle-dialect statement through the engine layer, as the
// library would run it.
#include <QMap>

#include "host/cli/commands.h"
#include "host/cli/value_text.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql/translator.h"

namespace tavro::host::cli {

int runSql(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString dbPath, statement;
    QMap<QString, QString> values;  // by upper-case name
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--db") && i + 1 < args.size()) {
            dbPath = args[++i];
        } else if (a == QLatin1String("--param") && i + 1 < args.size()) {
            const QString nv = args[++i];
            const int eq = nv.indexOf('=');
            if (eq <= 0) {
                err << "tavro-host sql: --param wants NAME=VALUE, got '" << nv << "'\n";
                return 2;
            }
            QString name = nv.left(eq);
            if (name.startsWith(':'))
                name.remove(0, 1);
            values.insert(name.toUpper(), nv.mid(eq + 1));
        } else if (statement.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            statement = a;
        } else {
            err << "tavro-host sql: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (dbPath.isEmpty() || statement.isEmpty()) {
        err << "usage: tavro-host sql --db PATH [--param NAME=VALUE]... STATEMENT\n";
        return 2;
    }

    try {
        tavro::db::Session session;
        routines::installConnectionSetup(session);
        tavro::db::Database database(session);
        database.setParams({QStringLiteral("DATABASE NAME=") + dbPath});
        database.open();

        tavro::db::Query query(database.databaseName(), session);
        query.setSql(statement);
        auto& params = query.params();
        for (int i = 0; i < params.count(); ++i) {
            auto& p = params.at(i);
            const auto it = values.constFind(p.name().toUpper());
            if (it != values.constEnd())
                bindFromText(p, *it);
        }
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (!params.find(it.key()))
                err << "tavro-host sql: the statement has no parameter " << it.key() << "; ignored\n";

        const auto translation = tavro::db::sql::translate(query.sqlText().toStdString(), database.handle()->dialect());
        if (translation->returnsRows) {
            query.open();
            QStringList header;
            for (int c = 0; c < query.fieldCount(); ++c)
                header << query.field(c).name();
            out << header.join('\t') << "\n";
            for (query.first(); !query.eof(); query.next()) {
                QStringList row;
                for (int c = 0; c < query.fieldCount(); ++c)
                    row << valueText(query.field(c).value());
                out << row.join('\t') << "\n";
            }
            query.close();
        } else {
            out << query.execSql() << "\n";
        }
        out.flush();
        database.close();
    } catch (const tavro::db::DatabaseError& e) {
        out.flush();
        err << QString::fromStdString(e.what()) << "\n";
        err.flush();
        return 1;
    }
    return 0;
}

}  // namespace tavro::host::cli
