#include "platform/db/sql/translator.h"

#include <map>
#include <mutex>

#include "platform/db/error.h"
#include "platform/db/sql/parser.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/printer_postgres.h"
#include "platform/db/sql/printer_sqlite.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::shared_ptr<const Translation> translateUncached(const std::string& oracleSql, Dialect target)
{
    Context ctx;
    ctx.target = target;
    Statement st = parseStatement(ctx, tokenize(oracleSql));
    resolveNames(ctx, st);
    rewriteOuterJoins(ctx, st);
    rewriteEmptyStrings(ctx, st);
    rewriteDecode(ctx, st);
    rewriteConcatenation(ctx, st);
    resolveOrderBy(ctx, st);

    auto result = std::make_shared<Translation>();
    if (target == Dialect::SQLite) {
        SqlitePrinter printer(ctx);
        result->statements = printer.print(st);
    } else {
        PostgresPrinter printer(ctx);
        result->statements = printer.print(st);
    }
    result->parameters = ctx.parameters;
    result->returnsRows = st.kind == StatementKind::Query;
    return result;
}

struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::shared_ptr<const Translation>> entries;
};

Cache& cache()
{
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<const Translation> translate(const std::string& oracleSql, Dialect target)
{
    auto key = std::make_pair(oracleSql, static_cast<int>(target));
    {
        std::lock_guard<std::mutex> lock(cache().mutex);
        auto it = cache().entries.find(key);
        if (it != cache().entries.end())
            return it->second;
    }
    // Translated outside the lock: two threads may both translate one new text,
    // which is harmless, and nobody waits on a long statement of someone else.
    auto result = translateUncached(oracleSql, target);
    std::lock_guard<std::mutex> lock(cache().mutex);
    return cache().entries.emplace(std::move(key), std::move(result)).first->second;
}

}  // namespace tavro::db::sql
