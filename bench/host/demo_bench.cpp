// Building the demo database: schema, rows through the prepared bulk writers,
// indexes. Counts invoices per second.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "host/demo/demo_data.h"

namespace {

void BM_DemoDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    tavro::host::demo::DemoOptions options;
    options.invoices = int(state.range(0));
    long long rows = 0;
    for (auto _ : state) {
        const auto summary = tavro::host::demo::createDemoDatabase(dir.filePath("demo.db"), options);
        for (const auto& [table, count] : summary)
            rows += count;
    }
    state.SetItemsProcessed(state.iterations() * options.invoices);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoDatabase)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
