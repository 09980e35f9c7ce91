/*
 * Moves Database1 onto the connection passed in and rebuilds its parameters and language from rows
 * kept in the session. The handle is attached once to read those rows, detached while the
 * parameter list is replaced, then attached again. Reading also deletes the rows, so the returned
 * text is the only copy left.
 */
#include "plugin/session_sync.h"

#include "platform/db/database.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/query.h"
#include "platform/ui/qt_translations.h"
#include "runtime/data_module.h"

namespace tavro::plugin {

namespace {

const QString kPrefix = QStringLiteral("*BDE*");

}  // namespace

QString LeParametrosSessao(db::Session& session)
{
    db::Query q(QStringLiteral("Data_Base"), session);
    q.setSql(db::embeddedStatement(QStringLiteral("plugin/sessao_parametros")));
    q.open();
    QString text;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        // Takes out each occurrence, not just a leading one: "*BDE*LANGUAGE" becomes "LANGUAGE",
        // the name syncSession looks up.
        name.remove(kPrefix, Qt::CaseSensitive);
        text += name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString() + QStringLiteral("\r\n");
    }
    q.close();
    // Deleting comes after the whole text is built; an exception while reading leaves the rows in
    // place.
    q.setSql(db::embeddedStatement(QStringLiteral("plugin/sessao_apaga")));
    q.execSql();
    return text;
}

int languageOf(const QString& value)
{
    bool ok = false;
    const int language = value.trimmed().toInt(&ok);
    return ok ? language : 1;
}

void syncSession(runtime::TDataModule_Library& dataModule, db::Connection* handle)
{
    db::Database& database = *dataModule.Database1;
    database.closeDatasets();
    database.close();
    database.setHandle(handle);
    const QString params = LeParametrosSessao(database.session());
    database.setHandle(nullptr);
    QStringList lines = params.split(QStringLiteral("\r\n"));
    // The text ends in CR LF, so two rows split into three pieces, the last one empty. With no
    // rows the single empty piece goes and the list is empty.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    database.setParams(lines);
    database.setHandle(handle);
    const int language = languageOf(database.paramValue(QStringLiteral("LANGUAGE")));
    dataModule.siLangDispatcher_Main.setActiveLanguage(language);
    // Qt's own widgets (calendar, file dialog, standard buttons) follow the
    // session's language too, whatever the machine's locale or the host did.
    ui::adoptLanguage(language);
}

}  // namespace tavro::plugin
