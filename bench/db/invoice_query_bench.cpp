// The outgoing-invoice search (one company, one month) on 100,000 demo invoices:
// the engine layer against the client library alone running the very same
// translated statement, so the difference is what the layer itself costs.
// The same for the whole year of all companies (100,000 rows and more, what
// the query screen's grid scrolls through), and the month's search with the
// host's SQLite routines preparing their look-ups on every call instead of once.
// The engine layer and the client library take turns round by round, so the
// ratio is not what changed on the machine between two benchmarks.
//
// TAVRO_BENCH_DB=PATH keeps the SQLite demo file between runs (it is made when
// missing). TAVRO_BENCH_PG=postgresql://... adds the PostgreSQL pair; an empty
// database there gets the demo data first.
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

// The search lists only invoices of categories that go into the fiscal book,
// about 85 % of the demo's; every demo invoice is issued within one year. So
// many invoices that the year's search returns at least kYearRows.
constexpr int kInvoices = 118100;
constexpr int kYearRows = 100000;

// A demo database of another size gives other searches: refused, not measured.
void checkInvoiceCount(double count, const QString& where)
{
    if (count != kInvoices)
        throw std::runtime_error(QStringLiteral("%1 holds %2 invoices, the benchmark needs %3: give it another one")
                                     .arg(where)
                                     .arg(count, 0, 'f', 0)
                                     .arg(kInvoices)
                                     .toStdString());
}

double invoiceCount(db::Session& session, const QString& databaseName)
{
    db::Query q(databaseName, session);
    q.setSql(QStringLiteral("SELECT COUNT(*) QUANTAS FROM TAVRO_MAT.NOTA_SAIDA"));
    q.open();
    return q.fieldByName(QStringLiteral("QUANTAS")).asFloat();
}

void checkYearRows(const char* engine, int rows)
{
    if (rows < kYearRows)
        throw std::runtime_error(std::string(engine) + ": the year's search returns " + std::to_string(rows) +
                                 " rows, fewer than " + std::to_string(kYearRows));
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

// Every invoice of the demo's year, all companies.
Search wholeYear()
{
    Search s;
    s.allCompanies = true;
    s.dataInicial = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    s.dataFinal = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    return s;
}

// Opens, walks every row reading every field as a grid does, closes.
// Returns the rows seen.
[[gnu::noinline]] int runEngineSearch(db::Query& q)
{
    q.open();
    int rows = 0;
    const int fields = q.fieldCount();
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 0; c < fields; ++c) {
            QVariant v = q.field(c).value();
            benchmark::DoNotOptimize(v);
        }
        ++rows;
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

// The values and types in the order of the translation's placeholders, taken
// from the query's parameters as the engine binds them.
struct Bound {
    std::vector<QVariant> values;
    std::vector<db::FieldType> types;
};

// One search as the raw side runs it: the translated text, its values, and
// the rows the engine layer returned for it.
struct RawCase {
    std::string translated;
    Bound bound;
    int rows = 0;
};

Bound boundFor(const db::sql::Translation& t, db::Query& q)
{
    Bound b;
    for (const std::string& name : t.parameters) {
        const db::Param* p = q.params().find(QString::fromStdString(name));
        if (!p || !p->isBound())
            throw std::runtime_error("no value for parameter " + name);
        if (p->type() != db::FieldType::Float && p->type() != db::FieldType::DateTime)
            throw std::runtime_error("the raw side binds numbers and dates only; " + name + " is neither");
        b.values.push_back(p->value());
        b.types.push_back(p->type());
    }
    return b;
}

// Runs the search once through the engine layer and keeps what the raw side needs.
RawCase rawCase(db::Session& session, db::Database& database, const QString& statement, const Search& search,
                db::Dialect dialect)
{
    db::Query q(database.databaseName(), session);
    prepareSearch(q, statement, search);
    RawCase c;
    c.rows = runEngineSearch(q);
    // Translated with what the engine layer gives the translator: the
    // catalog and the bound parameters' types.
    db::sql::TranslationInputs inputs;
    inputs.catalog = database.handle()->catalog();
    inputs.routines = database.handle()->routines();
    for (int i = 0; i < q.params().count(); ++i) {
        const db::Param& p = q.params().at(i);
        if (!p.isBound())
            continue;
        const db::FieldType t = p.type();
        inputs.parameterTypes[db::sql::parameterKey(p.name().toStdString())] =
            t == db::FieldType::Float      ? db::sql::ValueType::Number
            : t == db::FieldType::Text     ? db::sql::ValueType::Text
            : t == db::FieldType::DateTime ? db::sql::ValueType::Date
                                           : db::sql::ValueType::Unknown;
    }
    const auto translation = db::sql::translate(q.sqlText().toStdString(), dialect, inputs);
    if (translation->statements.size() != 1)
        throw std::runtime_error("the search translates into more than one statement");
    c.translated = translation->statements.front();
    c.bound = boundFor(*translation, q);
    return c;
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
    int run() { return runEngineSearch(q_); }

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
        rows = engine.run();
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
            if (engine.run() == c.rows)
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
    RawCase month;

    db::Session session;
    std::unique_ptr<db::Database> database;

    SqliteSetup()
    {
        path = env("TAVRO_BENCH_DB");
        if (path.isEmpty())
            path = dir.filePath(QStringLiteral("invoices.db"));
        if (!QFileInfo::exists(path)) {
            std::printf("building the demo database (%d invoices) at %s\n", kInvoices, qPrintable(path));
            std::fflush(stdout);
            host::demo::DemoOptions options;
            options.invoices = kInvoices;
            host::demo::createDemoDatabase(path, options);
        }
        host::routines::installConnectionSetup(session);
        database = std::make_unique<db::Database>(session);
        database->setParams({QStringLiteral("DATABASE NAME=") + path});
        database->open();

        checkInvoiceCount(invoiceCount(session, database->databaseName()), path);
        statement = readStatement();
        search = pickSearch(session, database->databaseName());

        month = rawCase(session, *database, statement, search, db::Dialect::SQLite);
        std::printf("sqlite: the search returns %d rows\n", month.rows);
        std::fflush(stdout);
    }

    // Read when a year's benchmark first asks: it takes seconds.
    const RawCase& year()
    {
        if (!year_) {
            year_ = rawCase(session, *database, statement, wholeYear(), db::Dialect::SQLite);
            std::printf("sqlite: the year returns %d rows\n", year_->rows);
            std::fflush(stdout);
            checkYearRows("sqlite", year_->rows);
        }
        return *year_;
    }

    static SqliteSetup& instance()
    {
        static SqliteSetup setup;
        return setup;
    }

private:
    std::optional<RawCase> year_;
};

// A connection of its own with what the engine puts on every SQLite connection
// and what the host adds, so both sides run identical SQL.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        exec("PRAGMA case_sensitive_like = ON");
        exec("PRAGMA foreign_keys = ON");
        db::sqlite::registerOracleFunctions(db_);
        host::routines::installSqliteRoutines(db_);
        for (const auto& ddl : host::schema::sqliteCreateConnectionTables())
            exec(ddl);
    }
    ~RawSqlite()
    {
        // The routines keep their look-up statements; finalize them first.
        while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr))
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql)
    {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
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

// One search on the raw side: binds, steps through every row reading every
// column, returns the rows or -1 on an error. Out of line so a profiler can
// count one search on each side (runEngineSearch is the other).
[[gnu::noinline]] int runRawSqliteSearch(sqlite3_stmt* stmt, const Bound& bound, const std::vector<QByteArray>& texts)
{
    sqlite3_reset(stmt);
    for (size_t i = 0; i < bound.values.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        if (texts[i].isNull())
            sqlite3_bind_double(stmt, slot, bound.values[i].toDouble());
        else
            sqlite3_bind_text(stmt, slot, texts[i].constData(), static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
                break;
            case SQLITE_BLOB:
                benchmark::DoNotOptimize(sqlite3_column_blob(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    return rc == SQLITE_DONE ? rows : -1;
}

// The raw side of one SQLite search: its own connection and statement.
class RawSqliteSearch {
public:
    RawSqliteSearch(const QString& path, const RawCase& c) : raw_(path), bound_(c.bound)
    {
        if (sqlite3_prepare_v2(raw_.handle(), c.translated.c_str(), static_cast<int>(c.translated.size()), &stmt_,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(raw_.handle()));
        // Bound as the driver binds them: numbers as doubles, dates as their stored text.
        for (size_t i = 0; i < bound_.values.size(); ++i)
            texts_.push_back(
                bound_.types[i] == db::FieldType::DateTime
                    ? bound_.values[i].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                    : QByteArray());
    }
    ~RawSqliteSearch() { sqlite3_finalize(stmt_); }
    RawSqliteSearch(const RawSqliteSearch&) = delete;
    RawSqliteSearch& operator=(const RawSqliteSearch&) = delete;

    // The rows, or -1 with `error` set.
    int run(std::string& error)
    {
        const int rows = runRawSqliteSearch(stmt_, bound_, texts_);
        if (rows < 0)
            error = sqlite3_errmsg(raw_.handle());
        return rows;
    }

private:
    RawSqlite raw_;
    Bound bound_;
    std::vector<QByteArray> texts_;
    sqlite3_stmt* stmt_ = nullptr;
};

void SqliteSearchAlternating(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    alternating<RawSqliteSearch>(state, setup, setup.path, setup.search, setup.month);
}

void SqliteYearAlternating(benchmark::State& state)
{
    auto& setup = SqliteSetup::instance();
    alternating<RawSqliteSearch>(state, setup, setup.path, wholeYear(), setup.year());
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
            std::printf("writing the demo data (%d invoices) to the PostgreSQL server\n", kInvoices);
            std::fflush(stdout);
            host::demo::DemoOptions options;
            options.invoices = kInvoices;
            host::demo::createDemoDatabase(uri, options);
            vacuum(uri);
            database->open();
        }
        checkInvoiceCount(invoiceCount(session, database->databaseName()), QStringLiteral("the PostgreSQL database"));
        statement = readStatement();
        search = pickSearch(session, database->databaseName());

        month = rawCase(session, *database, statement, search, db::Dialect::PostgreSQL);
        std::printf("postgresql: the search returns %d rows\n", month.rows);
        std::fflush(stdout);
    }

    // Read when a year's benchmark first asks: the server takes minutes.
    const RawCase& year()
    {
        if (!year_) {
            year_ = rawCase(session, *database, statement, wholeYear(), db::Dialect::PostgreSQL);
            std::printf("postgresql: the year returns %d rows\n", year_->rows);
            std::fflush(stdout);
            checkYearRows("postgresql", year_->rows);
        }
        return *year_;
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
};

std::string numberText(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// One search on the raw side: runs the text, reads every value of every row,
// returns the rows or -1 with `error` set. Out of line, as runRawSqliteSearch.
// A value is read, not only found: its first and last byte are loaded, which
// brings it from memory as any use of it would (over a year's rows the
// result is far larger than the processor's caches).
[[gnu::noinline]] int runRawPostgresSearch(PGconn* conn, const std::string& sql, const std::vector<Oid>& oids,
                                           const std::vector<const char*>& pointers, std::string& error)
{
    PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(oids.size()), oids.data(), pointers.data(),
                                    nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        error = PQresultErrorMessage(result);
        PQclear(result);
        return -1;
    }
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                continue;
            const char* v = PQgetvalue(result, r, c);
            const int n = PQgetlength(result, r, c);
            benchmark::DoNotOptimize(v[0] + v[n > 0 ? n - 1 : 0]);
        }
    }
    PQclear(result);
    return rows;
}

// The raw side of one PostgreSQL search: its own connection, with the
// settings and helpers the driver gives each of its connections.
class RawPostgresSearch {
public:
    RawPostgresSearch(const QString& uri, const RawCase& c) : sql_(c.translated)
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

    int run(std::string& error) { return runRawPostgresSearch(conn_, sql_, oids_, pointers_, error); }

private:
    PGconn* conn_ = nullptr;
    std::string sql_;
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
    alternating<RawPostgresSearch>(state, setup, setup.uri, wholeYear(), setup.year());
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
    benchmark::RegisterBenchmark("SqliteSearchAlternating", SqliteSearchAlternating)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SqliteEngineSearch", SqliteEngineSearch)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SqliteEngineSearchPerCallLookups", SqliteEngineSearchPerCallLookups)
        ->Unit(benchmark::kMillisecond);
    // 100,000 rows and more: a few rounds tell enough.
    benchmark::RegisterBenchmark("SqliteYearAlternating", SqliteYearAlternating)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TranslateCachedText", TranslateCachedText);
    benchmark::RegisterBenchmark("HashLookupText", HashLookupText);
    benchmark::RegisterBenchmark("TranslateNewText", TranslateNewText)->Iterations(20)->Unit(benchmark::kMicrosecond);
    const bool postgres = !env("TAVRO_BENCH_PG").isEmpty();
    if (postgres) {
        // The server does the work: run for wall time, as the client's CPU time
        // hardly grows and would keep the loop going for minutes.
        benchmark::RegisterBenchmark("PostgresSearchAlternating", PostgresSearchAlternating)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        // The server takes minutes over the year's rows (its routines run for
        // every row), the client a second or two of CPU: one round each.
        benchmark::RegisterBenchmark("PostgresYearAlternating", PostgresYearAlternating)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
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
    reporter.printAlternated("sqlite year (all companies), engine layer over raw sqlite3", "SqliteYearAlternating");
    reporter.printRatio("translation cache hit over a hash look-up", "TranslateCachedText", "HashLookupText");
    reporter.printRatio("translating a new text over a cache hit", "TranslateNewText", "TranslateCachedText");
    if (postgres) {
        reporter.printAlternated("postgresql, engine layer over raw libpq", "PostgresSearchAlternating");
        reporter.printAlternated("postgresql year (all companies), engine layer over raw libpq",
                                 "PostgresYearAlternating");
    }
    return 0;
}
