#pragma once
// Two ways of doing the same work, timed round by round in turn on this
// thread's CPU clock and on the wall clock. Timed as two benchmarks one after
// the other, the pair's ratio also measures whatever changed on the machine
// in between (another process, the clock rate); alternating puts such changes
// on both sides alike.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>

namespace tavro::bench {

// Seconds of CPU this thread has used.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Pages this thread has faulted in without reading a disk: memory the C
// library took from the system afresh, paid for in kernel time.
inline double threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt);
}

// Runs `first` then `second` once per round; each returns false to stop the
// benchmark (after calling SkipWithError). Sets the counters first_cpu_ms,
// second_cpu_ms, first_wall_ms, second_wall_ms, first_faults, second_faults
// (per round), cpu_ratio and wall_ratio (first over second).
template <typename First, typename Second>
void alternate(benchmark::State& state, First&& first, Second&& second)
{
    using Clock = std::chrono::steady_clock;
    double cpu[2] = {0, 0}, wall[2] = {0, 0}, faults[2] = {0, 0};
    long rounds = 0;
    for (auto _ : state) {
        const double f0 = threadMinorFaults();
        const double c0 = threadCpuSeconds();
        const auto w0 = Clock::now();
        if (!first())
            return;
        const double c1 = threadCpuSeconds();
        const auto w1 = Clock::now();
        const double f1 = threadMinorFaults();
        if (!second())
            return;
        faults[0] += f1 - f0;
        faults[1] += threadMinorFaults() - f1;
        cpu[0] += c1 - c0;
        cpu[1] += threadCpuSeconds() - c1;
        wall[0] += std::chrono::duration<double>(w1 - w0).count();
        wall[1] += std::chrono::duration<double>(Clock::now() - w1).count();
        ++rounds;
    }
    if (rounds == 0 || cpu[1] <= 0 || wall[1] <= 0)
        return;
    const double ms = 1000.0 / double(rounds);
    state.counters["first_cpu_ms"] = cpu[0] * ms;
    state.counters["second_cpu_ms"] = cpu[1] * ms;
    state.counters["first_wall_ms"] = wall[0] * ms;
    state.counters["second_wall_ms"] = wall[1] * ms;
    state.counters["first_faults"] = faults[0] / double(rounds);
    state.counters["second_faults"] = faults[1] / double(rounds);
    state.counters["cpu_ratio"] = cpu[0] / cpu[1];
    state.counters["wall_ratio"] = wall[0] / wall[1];
}

}  // namespace tavro::bench
