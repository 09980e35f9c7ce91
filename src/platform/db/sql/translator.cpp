#include "platform/db/sql/translator.h"

#include <map>
#include <mutex>

#include "platform/db/error.h"
#include "platform/db/sql/catalog.h"
#include "platform/db/sql/parser.h"
#include "platform/db/sql/passes.h"
#include "platform/db/sql/printer_postgres.h"
#include "platform/db/sql/printer_sqlite.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

std::shared_ptr<const Translation> translateUncached(const std::string& oracleSql, Dialect target,
                                                     const TranslationInputs& inputs)
{
    Context ctx;
    ctx.target = target;
    ctx.catalog = inputs.catalog.get();
    ctx.parameterTypes = inputs.parameterTypes;
    Statement st = parseStatement(ctx, tokenize(oracleSql));
    resolveNames(ctx, st);
    rewriteOuterJoins(ctx, st);
    rewriteEmptyStrings(ctx, st);
    rewriteDecode(ctx, st);
    rewriteConcatenation(ctx, st);
    inferTypes(ctx, st);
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
    result->unknownTables = ctx.unknownTables;
    return result;
}

struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Translation>> entries;
};

Cache& cache()
{
    static Cache c;
    return c;
}

// Everything besides the text a translation depends on.
std::string inputsKey(Dialect target, const TranslationInputs& inputs)
{
    std::string key = std::to_string(static_cast<int>(target));
    key += '|';
    if (inputs.catalog)
        key += inputs.catalog->version;
    for (const auto& [name, type] : inputs.parameterTypes)
        key += '|' + name + '=' + std::to_string(static_cast<int>(type));
    return key;
}

}  // namespace

std::shared_ptr<const Translation> translate(const std::string& oracleSql, Dialect target,
                                             const TranslationInputs& inputs)
{
    auto key = std::make_pair(oracleSql, inputsKey(target, inputs));
    {
        std::lock_guard<std::mutex> lock(cache().mutex);
        auto it = cache().entries.find(key);
        if (it != cache().entries.end())
            return it->second;
    }
    // Translated outside the lock: two threads may both translate one new text,
    // which is harmless, and nobody waits on a long statement of someone else.
    auto result = translateUncached(oracleSql, target, inputs);
    std::lock_guard<std::mutex> lock(cache().mutex);
    return cache().entries.emplace(std::move(key), std::move(result)).first->second;
}

}  // namespace tavro::db::sql
