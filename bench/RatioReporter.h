#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>

// Prints the usual table and keeps each benchmark's time per iteration (in the benchmark's own
// unit) by name, with a "/real_time" or "/manual_time" suffix dropped; where repetitions ran, the
// median stands for the benchmark. Each bench prints its ratio against the baseline it ran beside.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            std::string name = run.benchmark_name();
            for (const char* suffix : { "/real_time", "/manual_time" })
                name = name.substr(0, name.find(suffix));
            if (median || !m_medians.count(name))
                m_times[name] = run.GetAdjustedRealTime();
            if (median)
                m_medians.insert(name);
        }
    }
    double time(const std::string& name) const
    {
        auto found = m_times.find(name);
        return found == m_times.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};
