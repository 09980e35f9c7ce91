#pragma once
// A host database on either engine (SQLite in a temporary file, PostgreSQL in a
// scratch database of the test server), opened through the engine layer with
// the host's connection setup, plus a way to run a statement and read its rows.
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/engine_fixture.h"
#include "platform/db/session.h"

namespace tavro::host::testing {

struct Rows {
    QStringList columns;
    std::vector<std::vector<QVariant>> values;

    int size() const { return int(values.size()); }
    int column(const QString& name) const;  // -1 when absent
    QVariant at(int row, const QString& name) const;
    QString text(int row, const QString& name) const { return at(row, name).toString(); }
    double number(int row, const QString& name) const { return at(row, name).toDouble(); }
    // Every value of one column, as text.
    QStringList texts(const QString& name) const;
};

// Parameter values by name: double binds as float, QString as text,
// QDateTime as date, an invalid QVariant as null.
using Bindings = std::map<QString, QVariant>;

using tavro::db::testing::Engine;

class HostDb {
public:
    // An empty host database (schema and indexes, no rows). PostgreSQL needs
    // the test server (TAVRO_TEST_PG).
    explicit HostDb(Engine engine = Engine::SQLite);
    ~HostDb();

    tavro::db::Session& session() { return session_; }
    tavro::db::Database& database() { return *database_; }
    tavro::db::Connection& connection() { return *database_->handle(); }
    Engine engine() const { return engine_; }
    // What a second database component names to reach the same database.
    QString path() const { return path_; }

    Rows query(const QString& sql, const Bindings& bindings = {});
    long long exec(const QString& sql, const Bindings& bindings = {});
    // The parameter names the text declares.
    QStringList parameters(const QString& sql);

private:
    Engine engine_;
    QTemporaryDir dir_;
    std::unique_ptr<tavro::db::testing::ScratchPostgresDatabase> postgres_;
    QString path_;
    tavro::db::Session session_;
    std::unique_ptr<tavro::db::Database> database_;
};

// The hand-made invoices every statement test reads; see host_fixture.cpp.
void loadFixture(tavro::db::Connection& connection);

// A statement of the system (tests/support/statements.h).
QString statement(const QString& name);

QDateTime at(int y, int m, int d, int h = 0, int min = 0);

}  // namespace tavro::host::testing
