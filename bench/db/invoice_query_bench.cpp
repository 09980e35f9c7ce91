// The outgoing-invoice search (one company, one month) on a demo database of
// any size: the engine layer against the client library alone running the
// very same translated statement, so the difference is what the layer itself
// costs. The same for the whole year of all companies (what the query
// screen's grid scrolls through), for that year's first screenful of rows
// (what the screen waits for), and the month's search with the host's SQLite
// routines preparing their look-ups on every call instead of once. The engine
// layer and the client library take turns round by round, so the ratio is not
// what changed on the machine between two benchmarks. The raw side opens its
// connection as the engine does and makes of every value what a consumer
// needs: a QString, a double, a QDateTime.
//
// TAVRO_BENCH_DB=PATH keeps the SQLite demo file between runs (it is made when
// missing, with TAVRO_BENCH_INVOICES invoices, 100,000 unless set).
// TAVRO_BENCH_PG=postgresql://... adds the PostgreSQL pairs; an empty
// database there gets the demo data first. TAVRO_BENCH_ROUNDS=N runs every
// benchmark N rounds (bench/callgrind_ratio counts instructions so).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_support/alternating_pair.h"
#include "bench_support/ratio_reporter.h"
#include "bench_support/raw_sqlite.h"
#include "bench_support/raw_values.h"
#include "dbhelpers/clause_switching.h"
#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "host/routines/sqlite_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/param.h"
#include "platform/db/params.h"
#include "platform/db/postgres/postgres_connection.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql/tokenizer.h"
#include "platform/db/sql/translator.h"
#include "platform/db/sqlite/oracle_functions.h"

namespace {

using namespace tavro;
using bench::Bound;
using bench::RawCase;
using bench::RawSqlite;
using bench::RawSqliteSearch;

// The rows a first screen of the search shows.
constexpr int kScreenRows = 40;

QString env(const char* name);

// Invoices of a demo database the benchmark makes itself.
int invoicesToMake()
{
    const int n = env("TAVRO_BENCH_INVOICES").toInt();
    return n > 0 ? n : 100000;
}

// Long rounds (a year's rows): this many unless TAVRO_BENCH_ROUNDS says.
constexpr int kLongRounds = 5;
// The server runs the routines for every row of a year: minutes a round.
constexpr int kPostgresYearRounds = 3;

double invoiceCount(db::Session& session, const QString& databaseName)
{
    db::Query q(databaseName, session);
    q.setSql(QStringLiteral("SELECT COUNT(*) QUANTAS FROM TAVRO_MAT.NOTA_SAIDA"));
    q.open();
    return q.fieldByName(QStringLiteral("QUANTAS")).asFloat();
}

// A year that does not fill two screens tells nothing of scrolling.
void checkYearRows(const char* engine, int rows)
{
    if (rows < 2 * kScreenRows)
        throw std::runtime_error(std::string(engine) + ": the year's search returns only " + std::to_string(rows) +
                                 " rows");
}

QString readStatement()
{
    QFile file(QStringLiteral(TAVRO_INVOICE_STATEMENT));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return QString::fromUtf8(file.readAll());
}

QString env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

// What the search screen binds for a search by company and month.
struct Search {
    double empresa = 0;
    bool allCompanies = false;
    QDateTime dataInicial;
    QDateTime dataFinal;
    static constexpr double notaSaida = 0;
    static constexpr double codigoCliente = 0;
};

// The screen's statement with its clauses switched for that search, the
// parameters bound first, as its before-open handler does.
void prepareSearch(db::Query& q, const QString& statement, const Search& s)
{
    q.setSql(statement);
    q.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(Search::notaSaida);
    q.paramByName(QStringLiteral("DATA_INICIAL")).setDateTime(s.dataInicial);
    q.paramByName(QStringLiteral("DATA_FINAL")).setDateTime(s.dataFinal);
    q.paramByName(QStringLiteral("EMPRESA")).setFloat(s.empresa);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setFloat(Search::codigoCliente);
    dbhelpers::AlternaClausulas(q,
                                {QStringLiteral("NOTA_SAIDA"), QStringLiteral("DATA_EMISSAO"),
                                 QStringLiteral("EMPRESA"), QStringLiteral("CODIGO_CLIENTE")},
                                false);
    dbhelpers::AlternaClausulas(q, {QStringLiteral("DATA_EMISSAO")}, true);
    if (!s.allCompanies)
        dbhelpers::AlternaClausulas(q, {QStringLiteral("EMPRESA")}, true);
}

// Every invoice of one year, all companies.
Search wholeYear(int year)
{
    Search s;
    s.allCompanies = true;
    s.dataInicial = QDateTime(QDate(year, 1, 1), QTime(0, 0));
    s.dataFinal = QDateTime(QDate(year, 12, 31), QTime(0, 0));
    return s;
}

// The year of most invoices: a demo database made up to another day spans
// other years.
int busiestYear(db::Session& session, const QString& databaseName)
{
    db::Query q(databaseName, session);
    q.setSql(QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'YYYY') ANO, COUNT(*) QUANTAS FROM TAVRO_MAT.NOTA_SAIDA "
                            "GROUP BY TO_CHAR(DATA_EMISSAO, 'YYYY') ORDER BY 2 DESC, 1"));
    q.open();
    if (q.eof())
        throw std::runtime_error("the demo database holds no invoices");
    const int year = q.fieldByName(QStringLiteral("ANO")).asString().toInt();
    std::printf("year %d, %.0f invoices\n", year, q.fieldByName(QStringLiteral("QUANTAS")).asFloat());
    return year;
}

// Opens, walks every row (the first `limit` when not 0) reading every field
// as a grid does, closes. Returns the rows seen.
[[gnu::noinline]] int runEngineSearch(db::Query& q, int limit)
{
    q.open();
    int rows = 0;
    const int fields = q.fieldCount();
    // Past the last row wanted no next(): it would fetch the rows after it,
    // which a screen showing the first ones does not ask for.
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 0; c < fields; ++c) {
            QVariant v = q.field(c).value();
            benchmark::DoNotOptimize(v);
        }
        if (++rows == limit)
            break;
    }
    q.close();
    return rows;
}

// The company and month of a typical search: among all (company, month)
// groups of invoices, the one with the median count.
Search pickSearch(db::Session& session, const QString& databaseName)
{
    db::Query q(databaseName, session);
    q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, TO_CHAR(DATA_EMISSAO, 'YYYYMM') MES, COUNT(*) QUANTAS "
                            "FROM TAVRO_MAT.NOTA_SAIDA GROUP BY CODIGO_EMPRESA, TO_CHAR(DATA_EMISSAO, 'YYYYMM') "
                            "ORDER BY 3, 1, 2"));
    q.open();
    if (q.recordCount() == 0)
        throw std::runtime_error("the demo database holds no invoices");
    q.moveTo((q.recordCount() + 1) / 2);
    Search s;
    s.empresa = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    const QString month = q.fieldByName(QStringLiteral("MES")).asString();
    const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    s.dataInicial = QDateTime(first, QTime(0, 0));
    s.dataFinal = QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0));
    std::printf("search: company %.0f, %s to %s; %d (company, month) groups, this one with %.0f invoices\n", s.empresa,
                qPrintable(s.dataInicial.date().toString(Qt::ISODate)),
                qPrintable(s.dataFinal.date().toString(Qt::ISODate)), q.recordCount(),
                q.fieldByName(QStringLiteral("QUANTAS")).asFloat());
    return s;
}

// Runs the search once through the engine layer (its first `limit` rows when
// not 0) and keeps what the raw side needs.
RawCase rawCase(db::Session& session, db::Database& database, const QString& statement, const Search& search,
                db::Dialect dialect, int limit = 0)
{
    db::Query q(database.databaseName(), session);
    prepareSearch(q, statement, search);
    return bench::rawCaseOf(q, database, dialect, limit);
}

// The search on the engine layer, its parameters bound once; each run opens
// it, reads every row and closes it.
class EngineSearch {
public:
    EngineSearch(db::Session& session, db::Database& database, const QString& statement, const Search& search)
        : q_(database.databaseName(), session)
    {
        prepareSearch(q_, statement, search);
    }
    int run(int limit) { return runEngineSearch(q_, limit); }

private:
    db::Query q_;
};

// Opens the search on the engine layer for every iteration; `expected` rows.
void engineSearch(benchmark::State& state, db::Session& session, db::Database& database, const QString& statement,
                  const Search& search, int expected)
{
    EngineSearch engine(session, database, statement, search);
    int rows = 0;
    for (auto _ : state)
        rows = engine.run(0);
    if (rows != expected)
        state.SkipWithError("the engine layer returned another number of rows");
    state.counters["rows"] = rows;
}

// The search on one engine and the client library `Raw` opened on `where` (a
// file or a server), round by round in turn (alternating_pair.h); both must
// return `c.rows` rows.
template <typename Raw, typename Setup>
void alternating(benchmark::State& state, Setup& setup, const QString& where, const Search& search, const RawCase& c)
{
    EngineSearch engine(setup.session, *setup.database, setup.statement, search);
    Raw raw(where, c);
    bench::alternate(
        state,
        [&] {
            if (engine.run(c.limit) == c.rows)
                return true;
            state.SkipWithError("the engine layer returned another number of rows");
            return false;
        },
        [&] {
            std::string error;
            const int rows = raw.run(error);
            if (rows == c.rows)
                return true;
            state.SkipWithError(rows < 0 ? error.c_str() : "the client library returned another number of rows");
            return false;
        });
    state.counters["rows"] = c.rows;
}

// ------------------------------------------------------------------ SQLite

struct SqliteSetup {
    QTemporaryDir dir;
    QString path;
    QString statement;
    Search search;
    int busyYear = 0;
    RawCase month;

    db::Session session;
    std::unique_ptr<db::Database> database;

    SqliteSetup()
    {
        path = env("TAVRO_BENCH_DB");
        if (path.isEmpty())
            path = dir.filePath(QStringLiteral("invoices.db"));
        if (!QFileInfo::exists(path)) {
            std::printf("building the demo database (%d invoices) at %s\n", invoicesToMake(), qPrintable(path));
            std::fflush(stdout);
            host::demo::DemoOptions options;
            options.invoices = invoicesToMake();
            host::demo::createDemoDatabase(path, options);
        }
        host::routines::installConnectionSetup(session);
        database = std::make_unique<db::Database>(session);
        database->setParams({QStringLiteral("DATABASE NAME=") + path});
        database->open();

        std::printf("sqlite: %s holds %.0f invoices\n", qPrintable(path),
                    invoiceCount(session, database->databaseName()));
        statement = readStatement();
        search = pickSearch(session, database->databaseName());
        busyYear = busiestYear(session, database->databaseName());

        month = rawCase(session, *database, statement, search, db::Dialect::SQLite);
        std::printf("sqlite: the search returns %d rows\n", month.rows);
        std::fflush(stdout);
    }

    // Read when a year's benchmark first asks: it takes seconds.
    const RawCase& year()
    {
        if (!year_) {
            year_ = rawCase(session, *database, statement, wholeYear(busyYear), db::Dialect::SQLite);
            std::printf("sqlite: the year returns %d rows\n", year_->rows);
            std::fflush(stdout);
            checkYearRows("sqlite", year_->rows);
        }
        return *year_;
    }

    // The year's first screenful: the engine layer's first rows only.
    const RawCase& screen()
    {
        if (!screen_)
            screen_ = rawCase(session, *database, statement, wholeYear(busyYear), db::Dialect::SQLite, kScreenRows);
        checkYearRows("sqlite", 2 * screen_->rows);
        return *screen_;
    }

    static SqliteSetup& instance()
    {
        static SqliteSetup setup;
        return setup;
    }

private:
    std::optional<RawCase> year_;
    std::optional<RawCase> screen_;
};

void SqliteEngineSearch(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    engineSearch(state, setup.session, *setup.database, setup.statement, setup.search, setup.month.rows);
}

// The same search with the routines preparing their look-ups on every call,
// as they did before they kept them.
void SqliteEngineSearchPerCallLookups(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    db::Session session;
    session.addConnectionSetup([](db::Connection& connection) {
        host::routines::setUpConnection(connection);
        host::routines::installSqliteRoutines(static_cast<sqlite3*>(connection.driver().nativeHandle()),
                                              host::routines::LookupStatements::PreparedPerCall);
    });
    db::Database database(session);
    database.setParams({QStringLiteral("DATABASE NAME=") + setup.path});
    database.open();
    engineSearch(state, session, database, setup.statement, setup.search, setup.month.rows);
}

void SqliteSearchAlternating(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    alternating<RawSqliteSearch>(state, setup, setup.path, setup.search, setup.month);
}

void SqliteYearAlternating(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    alternating<RawSqliteSearch>(state, setup, setup.path, wholeYear(setup.busyYear), setup.year());
}

void SqliteFirstScreenAlternating(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    alternating<RawSqliteSearch>(state, setup, setup.path, wholeYear(setup.busyYear), setup.screen());
}

// The text the engine hands the translator on every open: after the first
// time it is a cache look-up, which should cost about what hashing the text does.
void TranslateCachedText(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    db::Query q(setup.database->databaseName(), setup.session);
    prepareSearch(q, setup.statement, setup.search);
    const std::string text = q.sqlText().toStdString();
    db::sql::TranslationInputs inputs;
    inputs.routines = setup.database->handle()->routines();
    db::sql::translate(text, db::Dialect::SQLite, inputs);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::sql::translate(text, db::Dialect::SQLite, inputs));
}

// The yardstick for the above: one look-up of the text in a hash table.
void HashLookupText(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    db::Query q(setup.database->databaseName(), setup.session);
    prepareSearch(q, setup.statement, setup.search);
    const std::string text = q.sqlText().toStdString();
    std::unordered_map<std::string, int> table{{text, 1}, {"SELECT 1 FROM DUAL", 2}};
    for (auto _ : state)
        benchmark::DoNotOptimize(table.find(text));
}

// A text seen for the first time: what the cache saves on every later open.
void TranslateNewText(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    db::Query q(setup.database->databaseName(), setup.session);
    prepareSearch(q, setup.statement, setup.search);
    const std::string text = q.sqlText().toStdString();
    db::sql::TranslationInputs inputs;
    inputs.routines = setup.database->handle()->routines();
    static long serial = 0;  // every text differs, so none is in the cache
    for (auto _ : state) {
        state.PauseTiming();
        const std::string fresh = text + "\n/* " + std::to_string(++serial) + " */";
        state.ResumeTiming();
        benchmark::DoNotOptimize(db::sql::translate(fresh, db::Dialect::SQLite, inputs));
    }
}

// -------------------------------------------------------------- PostgreSQL

// The server's own upkeep of freshly written tables (the autovacuum of a
// million new rows) would otherwise run beside the first minutes of timing,
// on the same cores: done here, before anything is timed.
void vacuum(const QString& uri)
{
    PGconn* conn = PQconnectdb(uri.toUtf8().constData());
    PGresult* result = PQexec(conn, "VACUUM ANALYZE");
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string error = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!ok)
        throw std::runtime_error("VACUUM ANALYZE: " + error);
}

struct PostgresSetup {
    QString uri;
    Search search;
    int busyYear = 0;
    RawCase month;

    db::Session session;
    std::unique_ptr<db::Database> database;
    QString statement;

    PostgresSetup()
    {
        uri = env("TAVRO_BENCH_PG");
        host::routines::installConnectionSetup(session);
        database = std::make_unique<db::Database>(session, QStringLiteral("Data_Base_PG"));
        database->setParams({QStringLiteral("DATABASE NAME=") + uri});
        database->open();
        if (!hasInvoices()) {
            database->close();
            std::printf("writing the demo data (%d invoices) to the PostgreSQL server\n", invoicesToMake());
            std::fflush(stdout);
            host::demo::DemoOptions options;
            options.invoices = invoicesToMake();
            host::demo::createDemoDatabase(uri, options);
            vacuum(uri);
            database->open();
        }
        std::printf("postgresql: the database holds %.0f invoices\n", invoiceCount(session, database->databaseName()));
        statement = readStatement();
        search = pickSearch(session, database->databaseName());
        busyYear = busiestYear(session, database->databaseName());

        month = rawCase(session, *database, statement, search, db::Dialect::PostgreSQL);
        std::printf("postgresql: the search returns %d rows\n", month.rows);
        std::fflush(stdout);
    }

    // Read when a year's benchmark first asks: the server takes minutes.
    const RawCase& year()
    {
        if (!year_) {
            year_ = rawCase(session, *database, statement, wholeYear(busyYear), db::Dialect::PostgreSQL);
            std::printf("postgresql: the year returns %d rows\n", year_->rows);
            std::fflush(stdout);
            checkYearRows("postgresql", year_->rows);
        }
        return *year_;
    }

    const RawCase& screen()
    {
        if (!screen_)
            screen_ = rawCase(session, *database, statement, wholeYear(busyYear), db::Dialect::PostgreSQL, kScreenRows);
        checkYearRows("postgresql", 2 * screen_->rows);
        return *screen_;
    }

    bool hasInvoices()
    {
        try {
            return invoiceCount(session, database->databaseName()) > 0;
        } catch (const db::DatabaseError&) {
            return false;
        }
    }

    static PostgresSetup& instance()
    {
        static PostgresSetup setup;
        return setup;
    }

private:
    std::optional<RawCase> year_;
    std::optional<RawCase> screen_;
};

std::string numberText(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Runs a statement without rows; false with `error` set when it fails.
bool command(PGconn* conn, const char* sql, std::string& error)
{
    PGresult* result = PQexec(conn, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        error = PQresultErrorMessage(result);
    PQclear(result);
    return ok;
}

// One search on the raw side: runs the text, makes of every value of every
// row what a consumer needs (a double, a QDateTime, a QString), returns the
// rows or -1 with `error` set. With `limit` not 0 it reads that many rows
// only, through a cursor, as a screen showing the first rows of a long result
// would. Out of line, as runRawSqliteSearch.
[[gnu::noinline]] int runRawPostgresSearch(PGconn* conn, const std::string& sql, const std::vector<Oid>& oids,
                                           const std::vector<const char*>& pointers,
                                           const std::vector<db::FieldType>& types, int limit, std::string& error)
{
    PGresult* result = nullptr;
    if (limit == 0) {
        result = PQexecParams(conn, sql.c_str(), static_cast<int>(oids.size()), oids.data(), pointers.data(), nullptr,
                              nullptr, 0);
    } else {
        if (!command(conn, "BEGIN", error))
            return -1;
        const std::string declare = "DECLARE first_screen NO SCROLL CURSOR FOR " + sql;
        PGresult* declared = PQexecParams(conn, declare.c_str(), static_cast<int>(oids.size()), oids.data(),
                                          pointers.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(declared) == PGRES_COMMAND_OK;
        if (!ok)
            error = PQresultErrorMessage(declared);
        PQclear(declared);
        if (!ok) {
            command(conn, "ROLLBACK", error);
            return -1;
        }
        const std::string fetch = "FETCH " + std::to_string(limit) + " FROM first_screen";
        result = PQexec(conn, fetch.c_str());
    }
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        error = PQresultErrorMessage(result);
        PQclear(result);
        if (limit != 0)
            command(conn, "ROLLBACK", error);
        return -1;
    }
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    if (columns != static_cast<int>(types.size())) {
        error = "another number of columns";
        PQclear(result);
        return -1;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                continue;
            const char* v = PQgetvalue(result, r, c);
            const int n = PQgetlength(result, r, c);
            if (types[c] == db::FieldType::Float) {
                benchmark::DoNotOptimize(bench::numberFromText(v, n));
            } else if (types[c] == db::FieldType::DateTime) {
                QDateTime d = bench::isoDateTime(v, n);
                benchmark::DoNotOptimize(d);
            } else {
                QString t = QString::fromUtf8(v, n);
                benchmark::DoNotOptimize(t);
            }
        }
    }
    PQclear(result);
    if (limit != 0 && !command(conn, "COMMIT", error))
        return -1;
    return rows;
}

// The raw side of one PostgreSQL search: its own connection, with the
// settings and helpers the driver gives each of its connections.
class RawPostgresSearch {
public:
    RawPostgresSearch(const QString& uri, const RawCase& c) : sql_(c.translated), types_(c.columns), limit_(c.limit)
    {
        const std::string name = uri.toStdString();
        const char* keys[] = {"dbname", "client_encoding", "options", nullptr};
        const char* vals[] = {name.c_str(), "UTF8", "-c DateStyle=ISO,YMD -c IntervalStyle=postgres", nullptr};
        conn_ = PQconnectdbParams(keys, vals, 1);
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string error = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw std::runtime_error(error);
        }
        PQclear(PQexec(conn_, tavro::db::postgres::kTextHelpersSql));
        // Parameter types and texts as the driver sends them: numbers as
        // numeric, dates as timestamp.
        const Bound& bound = c.bound;
        const size_t n = bound.values.size();
        oids_.resize(n);
        texts_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (bound.types[i] == db::FieldType::DateTime) {
                oids_[i] = 1114;
                texts_[i] =
                    bound.values[i].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
            } else {
                oids_[i] = 1700;
                texts_[i] = numberText(bound.values[i].toDouble());
            }
        }
        for (const std::string& text : texts_)
            pointers_.push_back(text.c_str());
    }
    ~RawPostgresSearch() { PQfinish(conn_); }
    RawPostgresSearch(const RawPostgresSearch&) = delete;
    RawPostgresSearch& operator=(const RawPostgresSearch&) = delete;

    int run(std::string& error) { return runRawPostgresSearch(conn_, sql_, oids_, pointers_, types_, limit_, error); }

private:
    PGconn* conn_ = nullptr;
    std::string sql_;
    std::vector<db::FieldType> types_;
    int limit_ = 0;
    std::vector<Oid> oids_;
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

void PostgresSearchAlternating(benchmark::State& state)
{
    auto& setup = PostgresSetup::instance();
    alternating<RawPostgresSearch>(state, setup, setup.uri, setup.search, setup.month);
}

void PostgresYearAlternating(benchmark::State& state)
{
    auto& setup = PostgresSetup::instance();
    alternating<RawPostgresSearch>(state, setup, setup.uri, wholeYear(setup.busyYear), setup.year());
}

void PostgresFirstScreenAlternating(benchmark::State& state)
{
    auto& setup = PostgresSetup::instance();
    alternating<RawPostgresSearch>(state, setup, setup.uri, wholeYear(setup.busyYear), setup.screen());
}

}  // namespace

int main(int argc, char** argv)
{
    // The C library gives freed memory back to the system once the top of
    // its heap is free, and takes it again page by page on the next use, in
    // kernel time. Taking turns, whichever side frees last would make the
    // other pay for that (on PostgreSQL's year, about 48,000 page faults a
    // round fell on the engine layer for what the raw side had freed). Both
    // sides keep their memory here, so each pays only for its own work.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // TAVRO_BENCH_ROUNDS fixes every benchmark's rounds; otherwise short
    // benchmarks run for the library's usual minimum time, long ones kLongRounds.
    const int fixedRounds = bench::rounds(0);
    auto add = [&](const char* name, void (*fn)(benchmark::State&), int rounds = 0) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (fixedRounds > 0)
            b->Iterations(fixedRounds);
        else if (rounds > 0)
            b->Iterations(rounds);
        return b;
    };
    // Pairs of short rounds: seconds of them, for a median of many rounds
    // at any size (a month's search on a million invoices takes a second a side).
    auto addPair = [&](const char* name, void (*fn)(benchmark::State&)) {
        auto* b = add(name, fn);
        if (fixedRounds == 0)
            b->MinTime(5);
        return b;
    };
    addPair("SqliteSearchAlternating", SqliteSearchAlternating);
    add("SqliteEngineSearch", SqliteEngineSearch);
    add("SqliteEngineSearchPerCallLookups", SqliteEngineSearchPerCallLookups);
    addPair("SqliteFirstScreenAlternating", SqliteFirstScreenAlternating);
    add("SqliteYearAlternating", SqliteYearAlternating, kLongRounds);
    add("TranslateCachedText", TranslateCachedText)->Unit(benchmark::kNanosecond);
    add("HashLookupText", HashLookupText)->Unit(benchmark::kNanosecond);
    add("TranslateNewText", TranslateNewText, 20)->Unit(benchmark::kMicrosecond);
    const bool postgres = !env("TAVRO_BENCH_PG").isEmpty();
    if (postgres) {
        // The server does the work: run for wall time, as the client's CPU time
        // hardly grows and would keep the loop going for minutes.
        addPair("PostgresSearchAlternating", PostgresSearchAlternating)->UseRealTime();
        addPair("PostgresFirstScreenAlternating", PostgresFirstScreenAlternating)->UseRealTime();
        add("PostgresYearAlternating", PostgresYearAlternating, kPostgresYearRounds);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tavro::bench::RatioReporter reporter;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "invoice query benchmark: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    reporter.printAlternated("sqlite, engine layer over raw sqlite3", "SqliteSearchAlternating");
    reporter.printRatio("sqlite, look-ups prepared per call over kept per connection",
                        "SqliteEngineSearchPerCallLookups", "SqliteEngineSearch");
    reporter.printAlternated("sqlite year's first screen, engine layer over raw sqlite3",
                             "SqliteFirstScreenAlternating");
    reporter.printAlternated("sqlite year (all companies), engine layer over raw sqlite3", "SqliteYearAlternating");
    reporter.printFurtherScreens("sqlite", "SqliteFirstScreenAlternating", "SqliteYearAlternating", kScreenRows);
    reporter.printRatio("translation cache hit over a hash look-up", "TranslateCachedText", "HashLookupText");
    reporter.printRatio("translating a new text over a cache hit", "TranslateNewText", "TranslateCachedText");
    if (postgres) {
        reporter.printAlternated("postgresql, engine layer over raw libpq", "PostgresSearchAlternating");
        reporter.printAlternated("postgresql year's first screen, engine layer over raw libpq",
                                 "PostgresFirstScreenAlternating");
        reporter.printAlternated("postgresql year (all companies), engine layer over raw libpq",
                                 "PostgresYearAlternating");
        reporter.printFurtherScreens("postgresql", "PostgresFirstScreenAlternating", "PostgresYearAlternating",
                                     kScreenRows);
    }
    return 0;
}
