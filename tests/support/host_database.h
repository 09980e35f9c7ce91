#pragma once
// A new, empty host database file on the default session the plug-in uses,
// with the host's connection set-up installed on that session once.
#include <QString>
#include <utility>

#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace tavro::test {

inline db::Connection* openHostDatabase(const QString& file)
{
    static bool hooks = false;
    if (!std::exchange(hooks, true))
        host::routines::installConnectionSetup(db::Session::defaultSession());
    db::Connection* connection =
        db::Session::defaultSession().open({QStringLiteral("DATABASE NAME=") + file, QStringLiteral("CREATE=TRUE")});
    host::schema::createHostSchema(*connection);
    return connection;
}

}  // namespace tavro::test
