#pragma once
// A console reporter that also keeps each benchmark's times, so a program can
// print the ratios between pairs of benchmarks at the end of one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavro::bench {

// Prints as usual and keeps each benchmark's wall and CPU time in seconds (the
// medians when repeated) to print the ratios at the end. The machine may be
// shared, so both are shown: CPU time is the steadier one then.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times t{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
            const std::string& name = run.run_name.function_name;
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median")
                counters_[name] = run.counters;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians_[name] = t;
            } else {
                auto& [sum, count] = single_[name];
                sum.wall += t.wall;
                sum.cpu += t.cpu;
                ++count;
            }
        }
    }

    void printRatio(const char* label, const std::string& a, const std::string& b) const
    {
        const auto ta = times(a), tb = times(b);
        if (!ta || !tb || tb->wall <= 0 || tb->cpu <= 0)
            return;
        std::printf("%s: %s / %s = %.3f wall (%+.1f%%), %.3f CPU (%+.1f%%)\n", label, a.c_str(), b.c_str(),
                    ta->wall / tb->wall, (ta->wall / tb->wall - 1) * 100, ta->cpu / tb->cpu,
                    (ta->cpu / tb->cpu - 1) * 100);
    }

    // The ratios an alternating benchmark (alternating_pair.h) counted.
    void printAlternated(const char* label, const std::string& name) const
    {
        const auto it = counters_.find(name);
        if (it == counters_.end() || !it->second.count("cpu_ratio"))
            return;
        const auto& c = it->second;
        const double rounds = c.count("rounds") ? double(c.at("rounds")) : 0;
        std::printf("%s: %.3f CPU (%.2f / %.2f ms), %.3f wall (%.1f / %.1f ms), medians of %.0f rounds alternated "
                    "in %s\n",
                    label, double(c.at("cpu_ratio")), double(c.at("first_cpu_ms")), double(c.at("second_cpu_ms")),
                    double(c.at("wall_ratio")), double(c.at("first_wall_ms")), double(c.at("second_wall_ms")), rounds,
                    name.c_str());
    }

    // What each screen after the first costs while scrolling to the end: the
    // whole walk less its first screen, over the screens after the first
    // (two alternating benchmarks, the walk's counting its rows).
    void printFurtherScreens(const char* label, const std::string& first, const std::string& walk, int screenRows) const
    {
        const auto f = counters_.find(first), w = counters_.find(walk);
        if (f == counters_.end() || w == counters_.end() || !f->second.count("cpu_ratio") ||
            !w->second.count("cpu_ratio") || !w->second.count("rows"))
            return;
        const double screens = double(w->second.at("rows")) / screenRows - 1;
        if (screens <= 0)
            return;
        auto per = [&](const char* key) { return (double(w->second.at(key)) - double(f->second.at(key))) / screens; };
        std::printf("%s, each further screen of %d rows to the end (%.0f of them): %.3f ms wall, %.3f ms CPU on the "
                    "engine layer; %.3f ms wall, %.3f ms CPU raw; %.3f CPU\n",
                    label, screenRows, screens, per("first_wall_ms"), per("first_cpu_ms"), per("second_wall_ms"),
                    per("second_cpu_ms"), per("first_cpu_ms") / per("second_cpu_ms"));
    }

private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };

    std::optional<Times> times(const std::string& name) const
    {
        if (auto it = medians_.find(name); it != medians_.end())
            return it->second;
        if (auto it = single_.find(name); it != single_.end() && it->second.second > 0)
            return Times{it->second.first.wall / it->second.second, it->second.first.cpu / it->second.second};
        return std::nullopt;
    }

    std::map<std::string, Times> medians_;
    std::map<std::string, std::pair<Times, int>> single_;
    std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace tavro::bench
