#pragma once
// The private PostgreSQL server of the test run (TAVRO_TEST_PG, set by
// scripts/with-postgres). Each fixture gets a database of its own so test
// programs can run in parallel on one server.
#include <libpq-fe.h>

#include <QString>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tavro::db::testing {

// The server's URI, or empty when PostgreSQL tests are to be skipped.
inline std::string postgresServerUri()
{
    const char* uri = std::getenv("TAVRO_TEST_PG");
    return uri ? std::string(uri) : std::string();
}

// The server URI with another database name in place of the last path part.
inline std::string postgresUriFor(const std::string& serverUri, const std::string& database)
{
    const size_t scheme = serverUri.find("://");
    const size_t slash = serverUri.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const size_t query = serverUri.find('?');
    std::string base = slash == std::string::npos ? serverUri.substr(0, query) : serverUri.substr(0, slash);
    const std::string rest = query == std::string::npos ? std::string() : serverUri.substr(query);
    return base + "/" + database + rest;
}

// Runs administrative statements on the server's maintenance database.
inline void postgresAdmin(const std::string& serverUri, const std::string& sql)
{
    PGconn* conn = PQconnectdb(serverUri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("test server: " + message);
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string message = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        throw std::runtime_error("test server: " + message);
}

// Drops a test role once its sessions have ended: a closed connection's
// server process ends on its own time, and until then the temporary
// functions it made still belong to the role. The server waits, polling,
// up to half a minute.
inline void postgresDropRole(const std::string& serverUri, const std::string& role)
{
    postgresAdmin(serverUri, "DO $$ BEGIN FOR i IN 1..600 LOOP EXIT WHEN NOT EXISTS (SELECT 1 FROM pg_stat_activity "
                             "WHERE usename = '" +
                                 role + "'); PERFORM pg_sleep(0.05); END LOOP; END $$");
    postgresAdmin(serverUri, "DROP ROLE IF EXISTS " + role);
}

// A database created for one fixture and dropped with it.
class ScratchPostgresDatabase {
public:
    explicit ScratchPostgresDatabase(std::string serverUri) : serverUri_(std::move(serverUri))
    {
        static std::atomic<int> counter{0};
        name_ = "tavro_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        postgresAdmin(serverUri_, "CREATE DATABASE " + name_);
        uri_ = postgresUriFor(serverUri_, name_);
    }
    ~ScratchPostgresDatabase()
    {
        try {
            postgresAdmin(serverUri_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (const std::exception&) {
            // The server is gone already; nothing to clean.
        }
    }
    ScratchPostgresDatabase(const ScratchPostgresDatabase&) = delete;
    ScratchPostgresDatabase& operator=(const ScratchPostgresDatabase&) = delete;

    const std::string& uri() const { return uri_; }
    const std::string& name() const { return name_; }
    QString qUri() const { return QString::fromStdString(uri_); }

private:
    std::string serverUri_;
    std::string name_;
    std::string uri_;
};

}  // namespace tavro::db::testing
