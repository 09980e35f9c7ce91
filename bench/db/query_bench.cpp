// Engine layer throughput on SQLite: the small keyed look-ups screens run by the
// hundred, opening a large result into memory, and applying cached updates.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/update_sql.h"

namespace {

using namespace tavro::db;

// Each benchmark builds its own SQLite file in a temporary directory, fills it with numbered
// items, then runs one Query against that session inside the timed loop. Setup stays outside the
// loop, so table creation is not measured. The row count given to Scratch must agree with the key
// range or item count its benchmark uses.
class Scratch {
public:
    explicit Scratch(int rows) : database_(session_)
    {
        database_.setParams({"DATABASE NAME=" + dir_.filePath("bench.db"), "CREATE=TRUE"});
        database_.open();
        auto& driver = database_.handle()->driver();
        driver.executeNative("CREATE TABLE item (id NUMERIC(10) PRIMARY KEY, name VARCHAR(40), "
                             "price NUMERIC(12,2), born TIMESTAMP)");
        // The recursion stops once i reaches rows, giving ids 1 to rows without gaps; id 4 gets
        // price 6. A count below 1 still inserts one row, since the seed is unconditional.
        driver.executeNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(rows) +
                             ") INSERT INTO item SELECT i, 'name ' || i, i * 1.5, '2024-01-02 03:04:05' FROM n");
    }

    Session& session() { return session_; }

private:
    // Members are destroyed in reverse, so the database goes before its session, and the directory
    // holding the file goes last.
    QTemporaryDir dir_;
    Session session_;
    Database database_;
};

void KeyedLookup(benchmark::State& state)
{
    Scratch scratch(1000);
    Query q("Data_Base", scratch.session());
    q.setSql("SELECT name, price, born FROM item WHERE id = :ID");
    double id = 0;
    for (auto _ : state) {
        q.close();
        // Keys run 1, 2, up to 1000, then back to 1, so every look-up hits an existing row.
        q.paramByName("ID").setFloat(id = id >= 1000 ? 1 : id + 1);
        q.open();
        benchmark::DoNotOptimize(q.fieldByName("PRICE").asFloat());
    }
}
BENCHMARK(KeyedLookup);

void OpenLargeResult(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Scratch scratch(rows);
    Query q("Data_Base", scratch.session());
    q.setSql("SELECT id, name, price, born FROM item ORDER BY id");
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    // Counts rows, not opens: 10 iterations at 5000 rows report 50,000 items.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(OpenLargeResult)->Arg(5000);

void ApplyCachedUpdates(benchmark::State& state)
{
    Scratch scratch(200);
    // Declared before the query that is given its address, so it outlives that query.
    UpdateSql update;
    update.modifySql() = {"UPDATE item SET price = :PRICE WHERE id = :OLD_ID"};
    Query q("Data_Base", scratch.session());
    q.setSql("SELECT id, price FROM item ORDER BY id");
    q.setCachedUpdates(true);
    q.setUpdateObject(&update);
    q.open();
    double bump = 0;
    for (auto _ : state) {
        // A new price each round makes every post a real change: the first replaces 1.5, 3, 4.5
        // with 1, the second replaces 1 with 2.
        ++bump;
        for (q.first(); !q.eof(); q.next()) {
            q.edit();
            q.fieldByName("PRICE").setValue(bump);
            q.post();
        }
        q.applyUpdates();
        q.commitUpdates();
    }
    // The 200 repeats the row count passed to Scratch above; change both together.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(ApplyCachedUpdates);

}  // namespace
