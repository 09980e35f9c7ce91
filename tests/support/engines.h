#pragma once
// The engines the library drives, listed once: the engine-layer tests, the
// driver contract and the screens' tests run once per entry. A new engine is
// added here (and its scratch database below) and every such test runs on it.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/db/postgres_server.h"

namespace tavro::db::testing {

enum class Engine { SQLite, PostgreSQL };

struct EngineEntry {
    Engine engine;
    const char* name;    // in test names
    const char* driver;  // the registered driver's dialect name
};

inline constexpr EngineEntry kEngines[] = {
    {Engine::SQLite, "SQLite", "sqlite"},
    {Engine::PostgreSQL, "PostgreSQL", "postgresql"},
};

inline const EngineEntry& engineEntry(Engine engine)
{
    for (const EngineEntry& e : kEngines)
        if (e.engine == engine)
            return e;
    throw std::logic_error("engine missing from kEngines");
}

inline std::vector<Engine> allEngines()
{
    std::vector<Engine> engines;
    for (const EngineEntry& e : kEngines)
        engines.push_back(e.engine);
    return engines;
}

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return engineEntry(info.param).name;
}

#define TAVRO_ALL_ENGINES ::testing::ValuesIn(::tavro::db::testing::allEngines()), ::tavro::db::testing::engineName

// An empty database of one engine, alive as long as this object: a file in a
// temporary folder, or a database of its own on the test server. Without a
// server (TAVRO_TEST_PG unset) a PostgreSQL one is unavailable: name() is
// empty.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine, const QString& fileName = QStringLiteral("test.db")) : engine_(engine)
    {
        if (engine == Engine::PostgreSQL) {
            if (postgresServerUri().empty())
                return;
            server_ = std::make_unique<ScratchPostgresDatabase>(postgresServerUri());
            name_ = server_->qUri();
        } else {
            dir_ = std::make_unique<QTemporaryDir>();
            name_ = dir_->filePath(fileName);
        }
    }

    Engine engine() const { return engine_; }
    bool available() const { return !name_.isEmpty(); }
    // A file or a URI, what DATABASE NAME takes.
    const QString& name() const { return name_; }
    // The parameters of a database component that opens it (creating the file).
    QStringList params() const
    {
        QStringList p{QStringLiteral("DATABASE NAME=") + name_};
        if (engine_ == Engine::SQLite)
            p << QStringLiteral("CREATE=TRUE");
        return p;
    }
    // The server's URI of the database (PostgreSQL only).
    const std::string& serverUri() const { return server_->uri(); }

private:
    Engine engine_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScratchPostgresDatabase> server_;
    QString name_;
};

}  // namespace tavro::db::testing
