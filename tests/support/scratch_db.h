#pragma once
// A scratch SQLite database on a private session with a connected database
// component named "Data_Base", for tests of screens and views.
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::test {

class ScratchDb {
public:
    explicit ScratchDb(db::Session& session) : session_(session)
    {
        database_ = std::make_unique<db::Database>(session_);
        database_->setParams({QStringLiteral("DATABASE NAME=") + dir_.filePath(QStringLiteral("scratch.db")),
                              QStringLiteral("CREATE=TRUE")});
        database_->open();
    }
    ~ScratchDb() { database_.reset(); }

    // Statements in SQLite's own dialect, for set-up.
    void native(const std::string& sql) { database_->handle()->driver().executeNative(sql); }
    db::Database& database() { return *database_; }
    db::Session& session() { return session_; }

    std::unique_ptr<db::Query> query(const QString& sql)
    {
        auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"), session_);
        q->setSql(sql);
        return q;
    }

private:
    db::Session& session_;
    QTemporaryDir dir_;
    std::unique_ptr<db::Database> database_;
};

}  // namespace tavro::test
