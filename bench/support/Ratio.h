#pragma once

// Benchmarks compared by the ratio of their times. Both sides run interleaved
// (Google Benchmark's random interleaving) and repeated, so that a change in
// the machine's load falls on both; each repetition of one side is paired
// with the same repetition of the other and the median of those ratios is
// reported with the lowest and the highest.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tandemlark::bench {

// The middle of some figures (the mean of the two middle ones for an even
// count); 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || !run.aggregate_name.empty()) continue;
            times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
        }
    }

    // The median time of a benchmark over its repetitions (0 when it did not run).
    double median(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return 0;
        return bench::median(it->second);
    }

    // Prints "ratio KEY median=.. min=.. max=.. pairs=.." (read by the table
    // of `make bench`) and a line for people.
    void printRatio(const std::string& key, const std::string& what, const std::string& top,
                    const std::string& bottom, const std::string& goal) const {
        const auto a = times_.find(top), b = times_.find(bottom);
        if (a == times_.end() || b == times_.end()) return;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i)
            if (b->second[i] > 0) ratios.push_back(a->second[i] / b->second[i]);
        if (ratios.empty()) return;
        const double lo = *std::min_element(ratios.begin(), ratios.end());
        const double hi = *std::max_element(ratios.begin(), ratios.end());
        const double mid = bench::median(ratios);
        std::printf("ratio %s median=%.3f min=%.3f max=%.3f pairs=%zu\n", key.c_str(), mid, lo, hi,
                    ratios.size());
        std::printf("  %-56s %6.2fx (%.2f-%.2f over %zu interleaved pairs; goal: %s)\n",
                    what.c_str(), mid, lo, hi, ratios.size(), goal.c_str());
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};

// Initializes Google Benchmark with the benchmarks interleaved at random and
// repeated `repetitions` times, unless the command line says otherwise.
inline bool initializeInterleaved(int& argc, char**& argv, int repetitions) {
    static std::vector<std::string> store;
    static std::vector<char*> args;
    store = {"--benchmark_enable_random_interleaving=true",
             "--benchmark_repetitions=" + std::to_string(repetitions)};
    args = {argv[0]};
    for (auto& s : store) args.push_back(s.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

}  // namespace tandemlark::bench
