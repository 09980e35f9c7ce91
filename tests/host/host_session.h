#pragma once
// A host database session as the tests open it, and the per-session state the
// two-session tests write and read back: shared by the PostgreSQL host tests
// and the child program they start (helpers/session_child.cpp).
#include <QStringList>
#include <map>
#include <memory>

#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::host::testing {

// A session with the host's connection setup and one database component on `name`.
struct HostSession {
    explicit HostSession(const QString& name) : database(session)
    {
        routines::installConnectionSetup(session);
        database.setParams({QStringLiteral("DATABASE NAME=") + name, QStringLiteral("CREATE=TRUE")});
        database.open();
    }

    std::unique_ptr<db::Query> query(const QString& sql)
    {
        auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"), session);
        q->setSql(sql);
        return q;
    }

    // The first column of every row, as text; null as <null>.
    QStringList column(const QString& sql, const std::map<QString, double>& floats = {})
    {
        auto q = query(sql);
        for (const auto& [name, value] : floats)
            q->paramByName(name).setFloat(value);
        q->open();
        QStringList out;
        for (; !q->eof(); q->next())
            out << (q->field(0).isNull() ? QStringLiteral("<null>") : q->field(0).asString());
        return out;
    }

    void exec(const QString& sql, const std::map<QString, double>& floats = {},
              const std::map<QString, QString>& texts = {})
    {
        auto q = query(sql);
        for (const auto& [name, value] : floats)
            q->paramByName(name).setFloat(value);
        for (const auto& [name, value] : texts)
            q->paramByName(name).setText(value);
        q->execSql();
    }

    db::Session session;
    db::Database database;
};

// What one session wrote, as that session reads it back.
struct SessionView {
    QStringList empresa, bde, clausula, pending;
};

inline SessionView viewOf(HostSession& s)
{
    return {
        s.column(QStringLiteral("SELECT TAVRO.PKG_TAVRO.GET_EMPRESA FROM DUAL")),
        s.column(QStringLiteral("select c_value from tavro.tavro_session where name like '*BDE*%' order by n_value")),
        s.column(QStringLiteral("SELECT NUMERO FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO")),
        s.column(QStringLiteral("SELECT CHAVE FROM TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE > 800 "
                                "ORDER BY CHAVE"))};
}

// Writes one session's state; the last insert stays in an open transaction.
inline void writeSessionState(HostSession& s, int tag)
{
    s.exec(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), tag}});
    s.exec(QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) values (:N, :V, 1)"), {},
           {{QStringLiteral("N"), QStringLiteral("*BDE*USER NAME")},
            {QStringLiteral("V"), QStringLiteral("user%1").arg(tag)}});
    for (int i = 1; i <= 2; ++i)
        s.exec(QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (:N, 1)"),
               {{QStringLiteral("N"), tag * 100 + i}});
    s.database.startTransaction();
    s.exec(QStringLiteral("INSERT INTO TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) "
                          "VALUES (1, :C)"),
           {{QStringLiteral("C"), 800 + tag}});
}

}  // namespace tavro::host::testing
