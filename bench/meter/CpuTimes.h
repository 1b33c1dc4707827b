// A console reporter that also keeps the CPU time per iteration of every benchmark, keyed by its
// name and argument ("open/float/512"), for the ratios a program prints at its end. CPU time,
// not wall time: on a shared machine the wall clock also counts the time other processes ran.
// When runs are repeated (best with --benchmark_enable_random_interleaving, so that every
// benchmark meets the same mix of other load), the fastest repetition is kept: the cost with the
// least disturbance from outside, which is what a ratio between two loops should compare.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class CpuTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            const double time = run.GetAdjustedCPUTime();
            const auto found = nanoseconds.find(name);
            if (found == nanoseconds.end() || time < found->second) {
                nanoseconds[name] = time;
            }
        }
    }
    // Nanoseconds per iteration, 0 when the benchmark did not run.
    double operator[](const std::string& name) const {
        const auto found = nanoseconds.find(name);
        return found == nanoseconds.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> nanoseconds;
};

// Runs the registered benchmarks with the command line's options, then hands their figures to
// `report` (a program's table of ratios).
template <typename Report>
int runBenchmarks(int argc, char** argv, Report report) {
    benchmark::Initialize(&argc, argv);
    CpuTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    report(times);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
