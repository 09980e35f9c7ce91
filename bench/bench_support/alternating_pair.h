#pragma once
// Two ways of doing the same work, timed round by round in turn on this
// thread's CPU clock and on the wall clock. Timed as two benchmarks one after
// the other, the pair's ratio also measures whatever changed on the machine
// in between (another process, the clock rate); alternating puts such changes
// on both sides alike. The ratios are the medians of the rounds' own ratios,
// so one round disturbed by the machine does not move them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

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

// Rounds for a benchmark whose rounds are long: TAVRO_BENCH_ROUNDS when set
// (bench/callgrind_ratio sets it, a round under valgrind being some fifty
// times slower), otherwise `fallback`.
inline int rounds(int fallback)
{
    const char* value = std::getenv("TAVRO_BENCH_ROUNDS");
    const int n = value ? std::atoi(value) : 0;
    return n > 0 ? n : fallback;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `first` then `second` once per round; each returns false to stop the
// benchmark (after calling SkipWithError). Sets the counters first_cpu_ms,
// second_cpu_ms, first_wall_ms, second_wall_ms (medians of the rounds),
// first_faults, second_faults (per round), cpu_ratio and wall_ratio (medians
// of the rounds' first over second) and rounds.
template <typename First, typename Second>
void alternate(benchmark::State& state, First&& first, Second&& second)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> cpu[2], wall[2], cpuRatio, wallRatio;
    double faults[2] = {0, 0};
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
        const double c2 = threadCpuSeconds();
        const auto w2 = Clock::now();
        faults[0] += f1 - f0;
        faults[1] += threadMinorFaults() - f1;
        cpu[0].push_back(c1 - c0);
        cpu[1].push_back(c2 - c1);
        wall[0].push_back(std::chrono::duration<double>(w1 - w0).count());
        wall[1].push_back(std::chrono::duration<double>(w2 - w1).count());
        if (cpu[1].back() > 0)
            cpuRatio.push_back(cpu[0].back() / cpu[1].back());
        if (wall[1].back() > 0)
            wallRatio.push_back(wall[0].back() / wall[1].back());
    }
    const auto rounds = double(cpu[0].size());
    if (rounds == 0 || cpuRatio.empty() || wallRatio.empty())
        return;
    state.counters["first_cpu_ms"] = median(cpu[0]) * 1000;
    state.counters["second_cpu_ms"] = median(cpu[1]) * 1000;
    state.counters["first_wall_ms"] = median(wall[0]) * 1000;
    state.counters["second_wall_ms"] = median(wall[1]) * 1000;
    state.counters["first_faults"] = faults[0] / rounds;
    state.counters["second_faults"] = faults[1] / rounds;
    state.counters["cpu_ratio"] = median(cpuRatio);
    state.counters["wall_ratio"] = median(wallRatio);
    state.counters["rounds"] = rounds;
}

}  // namespace tavro::bench
