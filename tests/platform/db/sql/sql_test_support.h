#pragma once
// Shared helpers of the translator tests: the statement corpus, and an in-memory
// SQLite database with the Oracle functions and the host tables.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dbhelpers/clause_switching.h"
#include "host/routines/declared_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/sql/routines.h"
#include "platform/db/sql/translator.h"
#include "platform/db/sqlite/oracle_functions.h"
#include "support/statements.h"

namespace tavro::db::sql::testing {

inline std::filesystem::path testDataDir()
{
    return std::filesystem::path(__FILE__).parent_path();
}

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The host's tables as the host installs them, so every statement of the
// corpus meets the columns and types it meets in use; the worked example's
// table T comes on top.
inline std::string joinStatements(const std::vector<std::vector<std::string>>& groups)
{
    std::string sql;
    for (const auto& group : groups)
        for (const auto& s : group)
            sql += s + ";\n";
    return sql;
}

inline std::string sqliteTables()
{
    namespace schema = host::schema;
    return "CREATE TABLE T (codigo_empresa);\n" +
           joinStatements({schema::sqliteCreateTables(), schema::sqliteCreateConnectionTables()});
}

inline std::string postgresTables()
{
    namespace schema = host::schema;
    return joinStatements({schema::postgresCreateSchemas(), schema::postgresCreateTables()});
}

// The corpus: the translator's own statement files, plus every statement of
// the system (tests/support/statements.h).
inline std::vector<std::string> corpusNames()
{
    std::set<std::string> names;
    for (const auto& p : test::statementFiles())
        names.insert(p.stem().string());
    // A clause the layouts append to the window's header query, not a statement
    // of its own; espelho_selecao holds the whole text.
    names.erase("selecao_clausula_in");
    for (const auto& e : std::filesystem::directory_iterator(testDataDir() / "statements"))
        if (e.path().extension() == ".sql")
            names.insert(e.path().stem().string());
    return {names.begin(), names.end()};
}

inline std::string corpusText(const std::string& name)
{
    const auto own = testDataDir() / "statements" / (name + ".sql");
    return std::filesystem::exists(own) ? readFile(own) : test::statementText(name);
}

// Switches a tagged optional clause off the way the query screen does before
// translation.
inline std::string remarkClause(const std::string& text, const std::string& tag)
{
    return dbhelpers::AlternaClausulas(QString::fromStdString(text), {QString::fromStdString(tag)}, false)
        .toStdString();
}

// An in-memory SQLite connection set up as the driver sets its own up.
class MemoryDb {
public:
    MemoryDb()
    {
        sqlite3_open(":memory:", &db_);
        sqlite::registerOracleFunctions(db_);
        exec("PRAGMA case_sensitive_like = ON");
    }
    ~MemoryDb() { sqlite3_close(db_); }
    MemoryDb(const MemoryDb&) = delete;
    MemoryDb& operator=(const MemoryDb&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs SQL that must succeed; returns the error text, empty on success.
    std::string exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
            return {};
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        return msg;
    }

    // Prepares without running; returns the error text, empty on success.
    std::string prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        std::string msg = rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return msg;
    }

    // Runs a query and returns its rows as text ("NULL" for null), cells joined by '|'.
    std::vector<std::string> rows(const std::string& sql, const std::vector<std::string>& textParams = {})
    {
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            out.push_back("ERROR: " + std::string(sqlite3_errmsg(db_)));
            return out;
        }
        for (size_t i = 0; i < textParams.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i) + 1, textParams[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c)
                    row += '|';
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    row += "NULL";
                else
                    row += reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            }
            out.push_back(row);
        }
        if (rc != SQLITE_DONE)
            out.push_back("ERROR: " + std::string(sqlite3_errmsg(db_)));
        sqlite3_finalize(st);
        return out;
    }

    // One value of a one-row, one-column query.
    std::string value(const std::string& sql)
    {
        auto r = rows(sql);
        return r.size() == 1 ? r[0] : (r.empty() ? std::string("<no row>") : r.back());
    }

    // Stand-ins for the host's routines the statements call, so they prepare.
    void stubRoutines(const std::string& translatedSql)
    {
        static const std::regex routine(R"(\b(tavro\w*__\w+)\()");
        for (std::sregex_iterator it(translatedSql.begin(), translatedSql.end(), routine), end; it != end; ++it) {
            std::string name = (*it)[1];
            if (!stubbed_.insert(name).second)
                continue;
            sqlite3_create_function_v2(
                db_, name.c_str(), -1, SQLITE_UTF8, nullptr,
                [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr, nullptr, nullptr);
        }
    }

private:
    sqlite3* db_ = nullptr;
    std::set<std::string> stubbed_;
};

// The host's routines, as every connection to its database declares them,
// and two of a package the translator's own cases call.
inline std::shared_ptr<const Routines> testRoutines()
{
    static const auto routines = [] {
        std::vector<Routine> all = host::routines::declaredRoutines()->all();
        all.push_back({"TAVRO", "PKG", "F", 1, true});
        all.push_back({"TAVRO", "PKG", "PROC", 1, false});
        return std::make_shared<const Routines>(std::move(all));
    }();
    return routines;
}

// translate() with the test routines unless the inputs name their own.
inline std::shared_ptr<const Translation> translateWithRoutines(const std::string& oracle, Dialect target,
                                                                TranslationInputs inputs = {})
{
    if (!inputs.routines)
        inputs.routines = testRoutines();
    return translate(oracle, target, inputs);
}

// Translates for SQLite and returns the single statement.
inline std::string sqliteText(const std::string& oracle)
{
    auto t = translateWithRoutines(oracle, Dialect::SQLite);
    return t->statements.size() == 1 ? t->statements[0] : std::string("<several statements>");
}

inline std::string postgresText(const std::string& oracle)
{
    auto t = translateWithRoutines(oracle, Dialect::PostgreSQL);
    return t->statements.size() == 1 ? t->statements[0] : std::string("<several statements>");
}

}  // namespace tavro::db::sql::testing

namespace tavro::db::sql {
using testing::testRoutines;
using testing::translateWithRoutines;
}  // namespace tavro::db::sql
