/*
 * Runs Oracle's sequence calls as SQL functions inside SQLite. A NEXTVAL advances the sequence's
 * row through a nested UPDATE on the calling connection, so it belongs to that connection's
 * transaction, and then stores the number in a map that CURRVAL reads without touching the table.
 * Both functions reach the map through their user data, and it lives as long as ora_nextval stays
 * registered. Failures go back as SQL errors, which end the calling statement.
 */
#include "platform/db/sqlite/sequence_functions.h"

#include <sqlite3.h>

#include <map>
#include <string>

#include "platform/db/error.h"
#include "platform/db/sql/functions.h"

namespace tavro::db::sqlite {
namespace {

// The values this connection took, as Oracle's CURRVAL is of the session.
struct SessionValues {
    // Keyed by the first argument's exact text; a name has no entry until its first successful
    // NEXTVAL.
    std::map<std::string, sqlite3_int64> last;
};

std::string textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // The size is asked for after the text, so it counts UTF-8 bytes. An SQL NULL gives the empty
    // string.
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

void fail(sqlite3_context* ctx, const std::string& message)
{
    // SQLite copies the message, so a temporary string may be passed.
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* values = static_cast<SessionValues*>(sqlite3_user_data(ctx));
    const std::string name = textArg(argv[0]);
    const std::string missing = "NEXTVAL: sequence " + textArg(argv[1]) + " does not exist (ORA-02289)";
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    // Without the table no sequence was ever created here.
    if (sqlite3_prepare_v2(db,
                           "UPDATE ora_sequences SET next_value = next_value + increment WHERE name = ?1 "
                           "RETURNING next_value - increment",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(ctx, missing);
        return;
    }
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE without a row means that no sequence has this name. The message is copied
        // before finalize can change it.
        const std::string reason = rc == SQLITE_DONE ? missing : std::string("NEXTVAL: ") + sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        fail(ctx, reason);
        return;
    }
    // RETURNING sees the updated row, hence the subtraction: with next_value 10 and increment 5
    // the row becomes 15 and the caller gets 10.
    const sqlite3_int64 value = sqlite3_column_int64(stmt, 0);
    // The row arrives before the statement has ended; stepping on to SQLITE_DONE shows a late
    // failure before the value is remembered.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        fail(ctx, std::string("NEXTVAL: ") + sqlite3_errstr(rc));
        return;
    }
    values->last[name] = value;
    sqlite3_result_int64(ctx, value);
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* values = static_cast<SessionValues*>(sqlite3_user_data(ctx));
    auto it = values->last.find(textArg(argv[0]));
    if (it == values->last.end()) {
        fail(ctx, "CURRVAL: sequence " + textArg(argv[1]) + ".CURRVAL is not yet defined in this session (ORA-08002)");
        return;
    }
    sqlite3_result_int64(ctx, it->second);
}

// Checks nothing itself: the calling SQL must reach it only when the name is taken.
void fnSequenceExists(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    fail(ctx, "CREATE SEQUENCE: name " + textArg(argv[0]) + " is already used by an existing object (ORA-00955)");
}

void destroyValues(void* p)
{
    delete static_cast<SessionValues*>(p);
}

}  // namespace

void registerSequenceFunctions(sqlite3* db)
{
    auto* values = new SessionValues;
    // The arity and determinism from the translator's table of runtime functions.
    // A NEXTVAL changes the database: never run by a view or a trigger.
    auto reg = [db](const char* name, void* data, void (*fn)(sqlite3_context*, int, sqlite3_value**),
                    void (*destroy)(void*)) {
        const sql::RuntimeFunction* d = sql::findRuntimeFunction(sql::sqliteRuntimeFunctions(), name);
        const int rc = d ? sqlite3_create_function_v2(db, name, d->minArgs,
                                                      SQLITE_UTF8 | SQLITE_DIRECTONLY |
                                                          (d->deterministic ? SQLITE_DETERMINISTIC : 0),
                                                      data, fn, nullptr, nullptr, destroy)
                         : SQLITE_MISUSE;
        // SQLite was not called for an undeclared name, so the data is freed here, as a failed
        // registration would do.
        if (!d && destroy)
            destroy(data);
        if (rc != SQLITE_OK)
            throw DatabaseError(ErrorCategory::Connection,
                                std::string("cannot register ") + name + ": " + sqlite3_errstr(rc), rc);
    };
    // SQLite frees `values` with ora_nextval, even when the registration fails.
    reg("ora_nextval", values, fnNextval, destroyValues);
    // Registered second and without a destructor: the map is freed once, and a failed ora_nextval
    // throws before this line could use the freed map.
    reg("ora_currval", values, fnCurrval, nullptr);
    reg("ora_sequence_exists", nullptr, fnSequenceExists, nullptr);
}

}  // namespace tavro::db::sqlite
