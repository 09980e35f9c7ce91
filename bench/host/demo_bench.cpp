// Building the demo database of the reference host: schema, rows through the
// bulk writers, indexes. Counts invoices per second. With TAVRO_BENCH_PG set
// (a server URI) the same invoices also go into a new PostgreSQL database
// each round, and the ratio of the two times is printed;
// TAVRO_BENCH_INVOICES sets how many (default 10,000).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support/ratio_reporter.h"
#include "host/demo/demo_data.h"
#include "platform/db/postgres_server.h"

namespace {

int benchInvoices()
{
    const char* n = std::getenv("TAVRO_BENCH_INVOICES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 10000;
}

void count(benchmark::State& state, const tavro::host::demo::DemoOptions& options, long long rows)
{
    state.SetItemsProcessed(state.iterations() * options.invoices);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void DemoSqlite(benchmark::State& state)
{
    QTemporaryDir dir;
    tavro::host::demo::DemoOptions options;
    options.invoices = benchInvoices();
    long long rows = 0;
    for (auto _ : state) {
        const auto summary = tavro::host::demo::createDemoDatabase(dir.filePath("demo.db"), options);
        for (const auto& [table, n] : summary)
            rows += n;
    }
    count(state, options, rows);
}

void DemoPostgres(benchmark::State& state)
{
    const std::string server = std::getenv("TAVRO_BENCH_PG");
    tavro::host::demo::DemoOptions options;
    options.invoices = benchInvoices();
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<tavro::db::testing::ScratchPostgresDatabase>(server);
        state.ResumeTiming();
        const auto summary = tavro::host::demo::createDemoDatabase(database->qUri(), options);
        for (const auto& [table, n] : summary)
            rows += n;
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    count(state, options, rows);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("DemoSqlite", DemoSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);
    const bool postgres = std::getenv("TAVRO_BENCH_PG") != nullptr;
    if (postgres)
        benchmark::RegisterBenchmark("DemoPostgres", DemoPostgres)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tavro::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (postgres)
        reporter.printRatio("demo database, postgresql over sqlite", "DemoPostgres", "DemoSqlite");
    return 0;
}
