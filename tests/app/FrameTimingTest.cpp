/*
 * Checks the frame-timing recorder and the option rules that turn it on. The first test expects
 * nearest-rank percentiles on unsorted samples. The second feeds frames into named sections, then
 * reads the per-section summaries, the whole-run summary and one report line. The last two check
 * how parseOptions combines --frame-timing, --script and --window into the frameTiming, headless
 * and manualClock flags.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameTiming.h"
#include "app/Options.h"

namespace tandemlark::app {
namespace {

// Nearest rank takes the sample at rank ceil(p/100·n) in sorted order, with no interpolation:
// {1,2,3,4} at p50 gives rank 2, so 2 and not 2.5; p0 gives the smallest sample; no samples gives
// 0.
TEST(FrameTimingTest, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> samples;
        double p, expected;
    };
    std::vector<double> hundred;
    // Pushing 100 down to 1 means percentile must sort the samples itself; p99 then lands on 99
    // and p100 on 100.
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    const Case cases[] = {
        {{}, 50, 0},       {{7}, 99, 7},        {{3, 1, 2}, 50, 2}, {{1, 2, 3, 4}, 50, 2},
        {hundred, 99, 99}, {hundred, 100, 100}, {hundred, 0, 1},    {hundred, 50, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameTiming::percentile(c.samples, c.p), c.expected)
            << c.samples.size() << " samples, p" << c.p;
    }
}

// The two numbers after a section name and in finish are running clock and CPU readings, so each
// section gets the difference to the next reading: menu elapsed 50−0 and cpu 10−5, list elapsed
// 120−50 and cpu 40−10.
TEST(FrameTimingTest, SectionsAndTheWholeRun) {
    FrameTiming t;
    t.section("menu", 0, 5);
    for (double ms : {1.0, 2.0, 3.0}) t.frame(ms, false);
    t.section("list", 50, 10);
    // The flag passed here is true for 20, 17 and 16 ms, which gives the three redraws. The sorted
    // list {4,16,17,20} has its median at rank 2, which is 16.
    for (double ms : {20.0, 4.0, 17.0, 16.0}) t.frame(ms, ms > 10);
    t.finish(120, 40);
    const auto s = t.sections();
    ASSERT_EQ(s.size(), 2u) << "an empty start before the first section is left out";
    EXPECT_EQ(s[0].name, "menu");
    EXPECT_EQ(s[0].frames, 3u);
    EXPECT_EQ(s[0].medianMs, 2);
    EXPECT_EQ(s[0].overBudget, 0u);
    EXPECT_EQ(s[0].elapsedMs, 50);
    EXPECT_EQ(s[0].redraws, 0u);
    EXPECT_EQ(s[0].cpuMs, 5);
    EXPECT_EQ(s[1].redraws, 3u);
    EXPECT_EQ(s[1].cpuMs, 30);
    EXPECT_EQ(s[1].worstMs, 20);
    EXPECT_EQ(s[1].overBudget, 2u) << "17 and 20 ms miss a 60 Hz frame, 16 does not";
    EXPECT_EQ(s[1].elapsedMs, 70);
    const auto all = t.whole();
    EXPECT_EQ(all.frames, 7u);
    // All seven frames sorted are {1,2,3,4,16,17,20}, and rank ceil(3.5)=4 gives 4.
    EXPECT_EQ(all.medianMs, 4);
    EXPECT_EQ(all.elapsedMs, 120);
    EXPECT_EQ(all.cpuMs, 40) << "from the start of the session";
    std::ostringstream out;
    t.report(out);
    EXPECT_NE(out.str().find("frames section=list frames=4 median_ms=16.00 p99_ms=20.00 "
                             "worst_ms=20.00 over_16.7ms=2 redraws=3 elapsed_ms=70 cpu_ms=30\n"),
              std::string::npos)
        << out.str();
}

// A plain --script run gets manualClock, but --frame-timing keeps the real clock, because it
// measures real frame times.
TEST(FrameTimingTest, FrameTimingRunsAScriptOnTheRealClock) {
    auto r = parseOptions({"--service-host", "h", "--frame-timing"});
    EXPECT_NE(r.error.find("--frame-timing needs --script"), std::string::npos) << r.error;
    r = parseOptions({"--service-host", "h", "--frame-timing", "--script", "s.txt"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.frameTiming);
    EXPECT_FALSE(r.options.manualClock);
    EXPECT_TRUE(r.options.headless);
}

// --window is the only way to get a drawn window, and only together with --frame-timing; with
// --script alone it is refused too.
TEST(FrameTimingTest, WindowDrawsATimedScriptInAWindowAndNothingElse) {
    auto r =
        parseOptions({"--service-host", "h", "--frame-timing", "--script", "s.txt", "--window"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.frameTiming);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.manualClock);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--service-host", "h", "--window"},
             {"--service-host", "h", "--script", "s.txt", "--window"}}) {
        r = parseOptions(args);
        EXPECT_NE(r.error.find("--window is for --frame-timing"), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace tandemlark::app
