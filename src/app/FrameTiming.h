#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tandemlark::app {

// Frame times of a session on the real clock, per named section of its
// script and for the whole run: the work of each frame (its phases and its
// drawing), not the rest that paces it to 60 a second.
class FrameTiming {
  public:
    static constexpr double kBudgetMs = 1000.0 / 60.0;

    struct Summary {
        std::string name;
        std::size_t frames = 0;
        double medianMs = 0, p99Ms = 0, worstMs = 0;
        std::size_t overBudget = 0;  // frames that took longer than a 60 Hz frame
        std::size_t redraws = 0;     // frames that drew something
        double elapsedMs = 0;        // real time from the section's start to its end
        double cpuMs = 0;            // processor time of the process meanwhile
    };

    // Frames before the first section count in one named "start".
    FrameTiming();

    // Ends the current section at `nowMs` (real time; `cpuMs`: the
    // process's processor time) and starts another.
    void section(const std::string& name, double nowMs, double cpuMs);
    void frame(double workMs, bool drew);
    // Ends the last section.
    void finish(double nowMs, double cpuMs);

    std::vector<Summary> sections() const;
    Summary whole() const;

    // One line per section and one for the whole run, e.g.
    //   frames section=news frames=84 median_ms=0.41 p99_ms=9.8 worst_ms=12.1 over_16.7ms=0
    //   elapsed_ms=1402
    void report(std::ostream& out) const;

    // Nearest-rank percentile (0-100) of unsorted samples; 0 for none.
    static double percentile(std::vector<double> samples, double p);

  private:
    struct Section {
        std::string name;
        std::vector<double> samples;
        std::size_t redraws = 0;
        double startMs = 0, endMs = -1;
        double startCpu = 0, endCpu = -1;
    };
    static Summary summarize(const Section& s, const std::vector<double>& samples);
    std::vector<Section> sections_;
};

}  // namespace tandemlark::app
