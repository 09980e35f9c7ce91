#pragma once
// A host database in a temporary SQLite file, opened on a session of its own
// (or the default one), with helpers to leave "*BDE*" rows as the host does.
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/params.h"
#include "platform/db/session.h"

namespace tavro::test {

class HostDb {
public:
    // With setupHooks false the session already has the host's hooks.
    explicit HostDb(db::Session& session, bool setupHooks = true) : session_(session)
    {
        if (setupHooks)
            host::routines::installConnectionSetup(session_);
        path_ = dir_.filePath(QStringLiteral("host.db"));
        connection_ = session_.open({QStringLiteral("DATABASE NAME=") + path_, QStringLiteral("CREATE=TRUE")});
        host::schema::createHostSchema(*connection_);
    }
    ~HostDb() { session_.close(connection_); }

    db::Connection* connection() const { return connection_; }
    const QString& path() const { return path_; }

    void addSessionRow(const QString& name, const QVariant& value, double order)
    {
        db::Params p;
        p.rebuild({QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("v")});
        p.byName(QStringLiteral("n")).setText(name);
        if (value.isValid())
            p.byName(QStringLiteral("c")).setText(value.toString());
        else
            p.byName(QStringLiteral("c")).setNull();
        p.byName(QStringLiteral("v")).setFloat(order);
        connection_->run(QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) values (:n, :c, :v)"),
                         p);
    }

    // NAMEs of the session rows left, in N_VALUE order.
    QStringList sessionRowNames()
    {
        QStringList names;
        auto st =
            connection_->run(QStringLiteral("select name from tavro.tavro_session order by n_value"), db::Params());
        while (st->fetch())
            names << st->value(0).toString();
        return names;
    }

private:
    db::Session& session_;
    QTemporaryDir dir_;
    QString path_;
    db::Connection* connection_ = nullptr;
};

}  // namespace tavro::test
