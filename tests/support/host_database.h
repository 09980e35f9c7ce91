#pragma once
// A new, empty host database file on the default session the plug-in uses,
// with the host's connection set-up installed on that session once; and a
// test fixture that attaches it as "Data_Base".
#include <QBuffer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/params.h"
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

class HostDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = openHostDatabase(dir.filePath(QStringLiteral("h.db")));
        database.setHandle(connection);
    }
    void TearDown() override
    {
        database.setHandle(nullptr);
        db::Session::defaultSession().close(connection);
    }
    void native(const QString& sql) { connection->driver().executeNative(sql.toStdString()); }
    // The session's current company, as the host's package keeps it.
    void setCurrentCompany(double code)
    {
        db::Params p;
        p.rebuild({"e"});
        p.byName("e").setFloat(code);
        connection->run("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:e); END;", p);
    }

    QTemporaryDir dir;
    db::Database database{db::Session::defaultSession()};
    db::Connection* connection = nullptr;
};

// A red picture of width x height in BMP: a company logo.
inline QByteArray redBitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

}  // namespace tavro::test
