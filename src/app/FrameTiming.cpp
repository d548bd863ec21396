/*
 * Collects per-frame work times into named sections of a scripted run and prints one summary line
 * per section and one for the whole run. The constructor opens an unnamed 'start' section.
 * section() closes the current section at the given wall and CPU times and opens the next, frame()
 * records into whichever section is open, and finish() closes the last one. An end time of -1
 * marks a section that is still open.
 */
#include "app/FrameTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tandemlark::app {

FrameTiming::FrameTiming() {
    sections_.push_back({"start", {}, 0, 0, -1, 0, -1});
}

void FrameTiming::section(const std::string& name, double nowMs, double cpuMs) {
    sections_.back().endMs = nowMs;
    sections_.back().endCpu = cpuMs;
    sections_.push_back({name, {}, 0, nowMs, -1, cpuMs, -1});
}

void FrameTiming::frame(double workMs, bool drew) {
    sections_.back().samples.push_back(workMs);
    if (drew) ++sections_.back().redraws;
}

void FrameTiming::finish(double nowMs, double cpuMs) {
    if (sections_.back().endMs < 0) {
        sections_.back().endMs = nowMs;
        sections_.back().endCpu = cpuMs;
    }
}

// With 10 samples and p = 99 the rank is ceil(9.9) = 10, the largest sample; p = 50 gives rank 5,
// the fifth smallest; p = 0 gives rank 0, clamped to the first sample.
double FrameTiming::percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample with at least p % at or below it.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(samples.size()));
    const std::size_t i = rank < 1 ? 0 : std::size_t(rank) - 1;
    return samples[std::min(i, samples.size() - 1)];
}

FrameTiming::Summary FrameTiming::summarize(const Section& from,
                                            const std::vector<double>& samples) {
    Summary s;
    s.name = from.name;
    s.frames = samples.size();
    s.medianMs = percentile(samples, 50);
    s.p99Ms = percentile(samples, 99);
    s.worstMs = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    s.overBudget = std::size_t(
        std::count_if(samples.begin(), samples.end(), [](double v) { return v > kBudgetMs; }));
    s.redraws = from.redraws;
    // A section that was never closed still has an end of -1, so the difference is negative and is
    // reported as 0.
    s.elapsedMs = std::max(0.0, from.endMs - from.startMs);
    s.cpuMs = std::max(0.0, from.endCpu - from.startCpu);
    return s;
}

std::vector<FrameTiming::Summary> FrameTiming::sections() const {
    std::vector<Summary> out;
    for (const auto& s : sections_) {
        // The unnamed start is left out when the script named its first section at once.
        if (s.name == "start" && s.samples.empty() && &s == &sections_.front()) continue;
        out.push_back(summarize(s, s.samples));
    }
    return out;
}

FrameTiming::Summary FrameTiming::whole() const {
    // The whole run spans from the first section's start to the last section's end, pooling every
    // section's samples and redraws.
    Section whole{"all",
                  {},
                  0,
                  sections_.front().startMs,
                  sections_.back().endMs,
                  sections_.front().startCpu,
                  sections_.back().endCpu};
    for (const auto& s : sections_) {
        whole.samples.insert(whole.samples.end(), s.samples.begin(), s.samples.end());
        whole.redraws += s.redraws;
    }
    return summarize(whole, whole.samples);
}

void FrameTiming::report(std::ostream& out) const {
    auto line = [&](const Summary& s) {
        char buf[256];
        // snprintf cuts off any line longer than the 255 characters the buffer can hold.
        std::snprintf(buf, sizeof buf,
                      "frames section=%s frames=%zu median_ms=%.2f p99_ms=%.2f worst_ms=%.2f "
                      "over_16.7ms=%zu redraws=%zu elapsed_ms=%.0f cpu_ms=%.0f\n",
                      s.name.c_str(), s.frames, s.medianMs, s.p99Ms, s.worstMs, s.overBudget,
                      s.redraws, s.elapsedMs, s.cpuMs);
        out << buf;
    };
    for (const auto& s : sections()) line(s);
    line(whole());
}

}  // namespace tandemlark::app
