/*
 * Turns one Oracle-dialect text into statements of the target database and remembers the result. A
 * text is tokenized and parsed once, then the passes edit the tree in place and a printer writes
 * it out, all sharing one Context that collects parameters, literals and error sites on the way. A
 * PL/SQL program goes through the same passes, one inner statement at a time, by way of a
 * callback. Finished translations are immutable and shared between threads through a single cache
 * guarded by a mutex.
 */
#include "platform/db/sql/translator.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>

#include "platform/db/error.h"
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/parser.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/printer_postgres.h"
#include "platform/db/sql/printer_sqlite.h"
#include "platform/db/sql/program.h"
#include "platform/db/sql/routines.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::vector<std::string> translateStatement(Context& ctx, Statement& st);

std::shared_ptr<const Translation> translateUncached(const std::string& oracleSql, Dialect target,
                                                     const TranslationInputs& inputs)
{
    Context ctx;
    ctx.target = target;
    ctx.catalog = inputs.catalog.get();
    ctx.routines = inputs.routines.get();
    ctx.parameterTypes = inputs.parameterTypes;
    // Only a pointer is kept, so the context must not outlive the caller's text; here both end
    // with this call.
    ctx.source = &oracleSql;
    Statement st = parseStatement(ctx, tokenize(oracleSql));
    auto result = std::make_shared<Translation>();
    if (st.kind == StatementKind::Program) {
        result->program =
            translateProgram(ctx, *st.program, [&](Statement& inner) { return translateStatement(ctx, inner); });
        result->statements = {"SELECT 1 WHERE 1 = 0"};
    } else {
        result->statements = translateStatement(ctx, st);
    }
    // Taken from the context only now, so that whatever the passes and the printer recorded there
    // is included.
    result->parameters = ctx.parameters;
    result->boundLiterals = std::move(ctx.boundLiterals);
    result->returnsRows = st.kind == StatementKind::Query;
    result->unknownTables = ctx.unknownTables;
    // Sites are recorded in the order the tree is worked through, not in text order. The stable
    // sort keeps that order for sites with equal offsets.
    std::stable_sort(ctx.sites.begin(), ctx.sites.end(),
                     [](const RuntimeSite& a, const RuntimeSite& b) { return a.offset < b.offset; });
    result->sites = std::move(ctx.sites);
    return result;
}

// The passes and the printer for one statement.
std::vector<std::string> translateStatement(Context& ctx, Statement& st)
{
    const Dialect target = ctx.target;
    rewriteRownum(ctx, st);
    resolveNames(ctx, st);
    placeSequences(ctx, st);
    rewriteOuterJoins(ctx, st);
    rewriteEmptyStrings(ctx, st);
    rewriteDecode(ctx, st);
    rewriteConcatenation(ctx, st);
    // Types are inferred after the rewrites above, so the nodes those passes put into the tree are
    // typed as well.
    inferTypes(ctx, st);
    resolveOrderBy(ctx, st);
    if (target == Dialect::PostgreSQL)
        rewriteForPostgres(ctx, st);

    if (target == Dialect::SQLite) {
        SqlitePrinter printer(ctx);
        return printer.print(st);
    }
    PostgresPrinter printer(ctx);
    return printer.print(st);
}

// Bounded like the drivers' statement caches: a program that builds texts at
// run time must not grow the process without end. The least recently used
// translation goes first.
struct Cache {
    using Key = std::pair<std::string, std::string>;  // text, everything else it depends on
    using Entry = std::pair<Key, std::shared_ptr<const Translation>>;
    std::mutex mutex;
    std::list<Entry> recent;  // most recently used first
    // Holds iterators into `recent`, so list and map must change together under the mutex. Each
    // list entry repeats its key so that eviction can find the map entry.
    std::map<Key, std::list<Entry>::iterator> entries;
};

Cache& cache()
{
    static Cache c;
    return c;
}

// Everything besides the text a translation depends on.
std::string inputsKey(Dialect target, const TranslationInputs& inputs)
{
    // With target number 1, no catalog, no routines and a parameter ID of type 2 the key is
    // "1|||ID=2". A catalog counts by its version alone, so changed contents need a new version.
    std::string key = std::to_string(static_cast<int>(target));
    key += '|';
    if (inputs.catalog)
        key += inputs.catalog->version;
    key += '|';
    if (inputs.routines)
        key += inputs.routines->version();
    for (const auto& [name, type] : inputs.parameterTypes)
        key += '|' + name + '=' + std::to_string(static_cast<int>(type));
    return key;
}

}  // namespace

std::shared_ptr<const Translation> translate(const std::string& oracleSql, Dialect target,
                                             const TranslationInputs& inputs)
{
    Cache& c = cache();
    Cache::Key key(oracleSql, inputsKey(target, inputs));
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.entries.find(key);
        if (it != c.entries.end()) {
            // Splicing moves the node without invalidating its iterator, so the map needs no
            // update.
            c.recent.splice(c.recent.begin(), c.recent, it->second);
            return it->second->second;
        }
    }
    // Translated outside the lock: two threads may both translate one new text,
    // which is harmless, and nobody waits on a long statement of someone else.
    auto result = translateUncached(oracleSql, target, inputs);
    std::lock_guard<std::mutex> lock(c.mutex);
    // Another thread may have stored the same text meanwhile. Its entry wins, which keeps one list
    // entry per key.
    auto it = c.entries.find(key);
    if (it != c.entries.end())
        return it->second->second;
    c.recent.emplace_front(key, std::move(result));
    c.entries.emplace(std::move(key), c.recent.begin());
    if (c.recent.size() > kTranslationCacheSize) {
        // The map entry goes first, because its key is read from the list node that is dropped
        // next.
        c.entries.erase(c.recent.back().first);
        c.recent.pop_back();
    }
    return c.recent.front().second;
}

}  // namespace tavro::db::sql
