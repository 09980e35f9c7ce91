// The functions the drivers create on a connection are the ones the
// translator's table describes, with the same arities and, on SQLite, the same
// determinism: read back from the running engines, not from the driver's code.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine_fixture.h"
#include "platform/db/driver.h"
#include "platform/db/sql/functions.h"

namespace tavro::db::testing {
namespace {

// What an engine holds of a function: its arities (-1: any) and whether every
// registration is deterministic.
struct Held {
    std::set<int> arities;
    bool deterministic = true;
};
using Functions = std::map<std::string, Held>;

Functions sqliteFunctions(sqlite3* db)
{
    Functions out;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT name, narg, flags FROM pragma_function_list WHERE builtin = 0";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        Held& h = out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))];
        h.arities.insert(sqlite3_column_int(st, 1));
        h.deterministic = h.deterministic && (sqlite3_column_int(st, 2) & SQLITE_DETERMINISTIC) != 0;
    }
    sqlite3_finalize(st);
    return out;
}

// SQLite's own extensions (FTS, R*Tree) are not built in either, nor LIKE
// once made case sensitive as the driver does: what a bare connection so set
// has is left out.
Functions registeredOnSqlite(sqlite3* db)
{
    sqlite3* bare = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &bare), SQLITE_OK);
    sqlite3_exec(bare, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    const Functions own = sqliteFunctions(bare);
    sqlite3_close(bare);
    Functions out = sqliteFunctions(db);
    for (const auto& [name, held] : own)
        out.erase(name);
    return out;
}

// Each overload's arities: from its count less its defaults to its count, any
// for a variadic one.
Functions createdOnPostgres(PGconn* conn)
{
    Functions out;
    PGresult* r = PQexec(conn, "SELECT proname, pronargs, pronargdefaults, provariadic <> 0 FROM pg_proc "
                               "WHERE pronamespace = pg_my_temp_schema()");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    for (int i = 0; i < PQntuples(r); ++i) {
        Held& h = out[PQgetvalue(r, i, 0)];
        const int count = std::stoi(PQgetvalue(r, i, 1));
        if (std::string(PQgetvalue(r, i, 3)) == "t") {
            h.arities.insert(-1);
            continue;
        }
        for (int n = count - std::stoi(PQgetvalue(r, i, 2)); n <= count; ++n)
            h.arities.insert(n);
    }
    PQclear(r);
    return out;
}

Functions described(const std::vector<sql::RuntimeFunction>& table)
{
    Functions out;
    for (const auto& f : table) {
        Held& h = out[f.name];
        h.deterministic = f.deterministic;
        if (f.maxArgs < 0)
            h.arities.insert(-1);
        for (int n = f.minArgs; n <= f.maxArgs; n += f.step)
            h.arities.insert(n);
    }
    return out;
}

std::string text(const std::set<int>& arities)
{
    std::string s;
    for (int n : arities)
        s += (s.empty() ? "" : ",") + std::to_string(n);
    return s;
}

// One line a difference: a function held and not described, described and not
// held, or held with other arities or another determinism.
std::vector<std::string> differences(const Functions& held, const Functions& wanted, bool withDeterminism)
{
    std::vector<std::string> out;
    for (const auto& [name, h] : held)
        if (!wanted.count(name))
            out.push_back(name + " is created but not described");
    for (const auto& [name, w] : wanted) {
        auto it = held.find(name);
        if (it == held.end()) {
            out.push_back(name + " is described but not created");
            continue;
        }
        if (it->second.arities != w.arities)
            out.push_back(name + " takes " + text(it->second.arities) + " arguments, described " + text(w.arities));
        if (withDeterminism && it->second.deterministic != w.deterministic)
            out.push_back(name + (w.deterministic ? " is described deterministic" : " is described as varying"));
    }
    return out;
}

class RuntimeFunctions : public EngineTest {};

TEST_P(RuntimeFunctions, TheEngineHoldsWhatTheTableDescribes)
{
    void* handle = database_->handle()->driver().nativeHandle();
    ASSERT_NE(handle, nullptr);
    const std::vector<std::string> found = GetParam() == Engine::SQLite
                                               ? differences(registeredOnSqlite(static_cast<sqlite3*>(handle)),
                                                             described(sql::sqliteRuntimeFunctions()), true)
                                               : differences(createdOnPostgres(static_cast<PGconn*>(handle)),
                                                             described(sql::postgresRuntimeFunctions()), false);
    EXPECT_EQ(found, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Engines, RuntimeFunctions, TAVRO_ALL_ENGINES);

// Every Oracle function SQLite carries out through a registered one is
// described there with each arity the translator lets through.
TEST(RuntimeFunctionTable, EveryFunctionSqliteCallsIsRegistered)
{
    std::vector<std::string> missing;
    for (const auto& f : sql::functionTable()) {
        if (f.sqlite.rfind("ora_", 0) != 0)
            continue;
        const sql::RuntimeFunction* r = sql::findRuntimeFunction(sql::sqliteRuntimeFunctions(), f.sqlite);
        const int last = f.maxArgs < 0 ? f.minArgs : f.maxArgs;
        for (int n = f.minArgs; n <= last; ++n) {
            const bool takes =
                r && (r->maxArgs < 0 || (n >= r->minArgs && n <= r->maxArgs && (n - r->minArgs) % r->step == 0));
            if (!takes)
                missing.push_back(f.name + " with " + std::to_string(n) + " arguments (" + f.sqlite + ")");
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
}  // namespace tavro::db::testing
