#pragma once
// The raw side of a benchmark against the engine layer: one statement the
// engine translated, run on a connection of its own through sqlite3 alone,
// every value made what a consumer needs (bench_support/raw_values.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QVariant>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support/raw_values.h"
#include "host/routines/sqlite_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/param.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/db/sql/tokenizer.h"
#include "platform/db/sql/translator.h"
#include "platform/db/sqlite/oracle_functions.h"

namespace tavro::bench {

// The values and types in the order of the translation's placeholders, taken
// from the query's parameters as the engine binds them.
struct Bound {
    std::vector<QVariant> values;
    std::vector<db::FieldType> types;
};

// One search as the raw side runs it: the translated text, its values, the
// type of each column, the rows it reads (all when `limit` is 0) and how many
// the engine layer returned for it.
struct RawCase {
    std::string translated;
    Bound bound;
    std::vector<db::FieldType> columns;
    int limit = 0;
    int rows = 0;
};

inline Bound boundFor(const db::sql::Translation& t, db::Query& q)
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

// What the raw side needs to run `q`'s statement (prepared, closed) as the
// engine layer runs it, read through the engine layer once (its first
// `limit` rows when not 0).
inline RawCase rawCaseOf(db::Query& q, db::Database& database, db::Dialect dialect, int limit = 0)
{
    RawCase c;
    c.limit = limit;
    q.open();
    for (int i = 0; i < q.fieldCount(); ++i)
        c.columns.push_back(q.field(i).type());
    for (q.first(); !q.eof(); q.next())
        if (++c.rows == limit)
            break;
    q.close();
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

// A connection of its own with what the engine puts on every SQLite connection
// and what the host adds, so both sides run identical SQL.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path)
    {
        // The engine's flags: its connections are used by one thread at a
        // time, so SQLite's own lock on every call is left out.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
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

// A column's value as its consumer needs it: a number as a double, a date as
// a QDateTime, a text as a QString (NULL as nothing).
inline void readSqliteValue(sqlite3_stmt* stmt, int c, db::FieldType type)
{
    if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
        return;
    if (type == db::FieldType::Float) {
        benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    const int size = sqlite3_column_bytes(stmt, c);
    if (type == db::FieldType::DateTime) {
        QDateTime d = bench::isoDateTime(text, size);
        benchmark::DoNotOptimize(d);
    } else {
        QString t = QString::fromUtf8(text, size);
        benchmark::DoNotOptimize(t);
    }
}

// One search on the raw side: binds, steps through every row (the first
// `limit` when not 0) reading every column, returns the rows or -1 on an
// error. Out of line so a profiler can count one search on each side
// (runEngineSearch is the other).
[[gnu::noinline]] inline int runRawSqliteSearch(sqlite3_stmt* stmt, const Bound& bound,
                                                const std::vector<QByteArray>& texts,
                                                const std::vector<db::FieldType>& columns, int limit)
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
    const int count = sqlite3_column_count(stmt);
    if (count != static_cast<int>(columns.size()))
        return -1;
    int rc = SQLITE_DONE;
    while ((limit == 0 || rows < limit) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < count; ++c)
            readSqliteValue(stmt, c, columns[c]);
        ++rows;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return -1;
    // Done with the statement: its read transaction ends here, not at the next search.
    sqlite3_reset(stmt);
    return rows;
}

// The raw side of one SQLite search: its own connection and statement.
class RawSqliteSearch {
public:
    RawSqliteSearch(const QString& path, const RawCase& c)
        : raw_(path), bound_(c.bound), columns_(c.columns), limit_(c.limit)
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
        const int rows = runRawSqliteSearch(stmt_, bound_, texts_, columns_, limit_);
        if (rows < 0)
            error = sqlite3_errmsg(raw_.handle());
        return rows;
    }

private:
    RawSqlite raw_;
    Bound bound_;
    std::vector<db::FieldType> columns_;
    int limit_ = 0;
    std::vector<QByteArray> texts_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace tavro::bench
