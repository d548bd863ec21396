// The match report's lines as the reference service writes them: a
// description fits the report's two lines of 35 characters as the client
// wraps them, and a goal's ends with the running score.
#include <gtest/gtest.h>

#include <regex>

#include "refservice/LivePlay.h"
#include "refservice/PlainText.h"
#include "refservice/Store.h"
#include "text/Utf.h"

namespace tandemlark::refservice {
namespace {

// Two lines of 35 characters as the client pre-wraps them, and no word
// longer than a line (the client does not break words).
bool fitsTwoLines(const std::string& text) {
    if (plain::linesAt(text, 35) > 2) return false;
    std::size_t word = 0;
    for (char16_t c : text::utf8ToUtf16Lossy(text)) {
        word = c == u' ' ? 0 : word + 1;
        if (word > 35) return false;
    }
    return true;
}

TEST(ReportLines, EveryDescriptionFitsTwoLinesWithTheRunningScore) {
    std::string error;
    auto store = Store::open("", error);
    ASSERT_TRUE(store) << error;
    const std::regex score(R"(\((\d+) بر (\d+)\)$)");
    std::size_t checked = 0;
    std::vector<std::string> tooLong;
    // Every match, each live one at full time in four of its cycles, the
    // lines drawn from several seeds.
    for (std::uint64_t seed : {1404u, 1u, 2u, 7u, 99u, 2024u}) {
        ManualServiceClock clock;
        LivePlay live(*store, clock, seed);
        for (const Match& m : store->allMatches()) {
            for (int cycle = 0; cycle < (m.mode == MatchMode::Live ? 4 : 1); ++cycle) {
                clock.set(
                    (m.kickoffOffsetMinutes + LivePlay::kFullTime + 1 + cycle * LivePlay::kCycle) *
                    60);
                const MatchState s = live.state(m);
                int host = 0, guest = 0;
                // Oldest first, to follow the score.
                for (auto line = s.report.rbegin(); line != s.report.rend(); ++line) {
                    ++checked;
                    if (!fitsTwoLines(line->description)) tooLong.push_back(line->description);
                    if (line->kind != 5) continue;
                    std::smatch found;
                    ASSERT_TRUE(std::regex_search(line->description, found, score))
                        << line->description;
                    const int h = std::stoi(found[1].str()), g = std::stoi(found[2].str());
                    EXPECT_EQ(h + g, host + guest + 1) << "one goal more: " << line->description;
                    host = h, guest = g;
                }
                if (m.mode != MatchMode::Scheduled) {
                    EXPECT_EQ(host, s.hostGoals) << m.id;
                    EXPECT_EQ(guest, s.guestGoals) << m.id;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(tooLong.empty()) << tooLong.size() << " of " << checked
                                 << " descriptions do not fit, the first: " << tooLong.front();
}

}  // namespace
}  // namespace tandemlark::refservice
