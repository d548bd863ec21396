// The live scores against the reference service, whose matches play on a
// clock the test moves: a score changes on screen after a refresh, in a test
// and in a scripted session, and the screens are written for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "assets/ClassNames.h"
#include "pages/Requester.h"
#include "platform/TextField.h"
#include "refservice/Clock.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLive.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"
#include "support/LiveFixture.h"
#include "support/StageServiceClock.h"

namespace tandemlark {
namespace {

using testing::LiveFixture;

// The reference service's first group: six live matches at different points
// of their play, and four that are scheduled or over.
constexpr double kLeagueGroup = 1;
// A match of that group that is over, with a written report of every kind of
// event.
constexpr double kFinishedMatch = 109;

class LivePlayTest : public LiveFixture {
  protected:
    ScoreLive& liveOn() { return dynamic_cast<ScoreLive&>(*shell().currentPage()); }
    void waitUntilReady(const pages::ListBox& box) {
        waitFor([&] { return box.rows() > 0 && box.picturesDone(); });
        session->advance(1020);
        ASSERT_TRUE(box.ready());
    }
    // The scores of the shown cards, as shown: "host-guest" per card.
    std::vector<std::u16string> scores() {
        std::vector<std::u16string> out;
        for (const auto* cell : testing::rowCells(liveOn().list())) {
            out.push_back(cell->child<platform::TextField>("hostRe_txt")->text() + u"-" +
                          cell->child<platform::TextField>("guestRe_txt")->text());
        }
        return out;
    }
};

TEST_F(LivePlayTest, AGoalShowsOnTheScoreCardsAfterTheNextRefresh) {
    auto clock = std::make_shared<refservice::ManualServiceClock>();
    startClient({}, testing::kAccessText, clock);
    openPage(service::page::LIVE_MATCHES, kLeagueGroup);
    waitUntilReady(liveOn().list());
    const auto before = scores();
    ASSERT_EQ(before.size(), 10u);
    screenshot("scores-live-list.png");

    // Twenty minutes of play pass at the service before the page asks again.
    clock->advance(20 * 60);
    const platform::Liveness shown(*liveOn().list().cells());
    elapse(60000);
    // The refresh shows its cards ready at once; their logos fill in.
    waitFor([&] { return !shown.alive() && liveOn().list().ready(); });
    const auto after = scores();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "a goal in twenty minutes of six live matches";
    screenshot("scores-live-list-later.png");
}

TEST_F(LivePlayTest, AMatchReportWithItsEventPicturesUnderTheScoreboard) {
    startClient();
    openPage(service::page::MATCH_DETAILS, kFinishedMatch);
    auto& page = dynamic_cast<ScoreLiveInfo&>(*shell().currentPage());
    MatchTimeBar& board = *page.scoreboard();
    waitFor([&] { return page.list().ready() && !board.time_txt->text().empty(); });
    session->advance(1100);
    // The report is newest first: the last whistle on top.
    ASSERT_GE(page.list().rows(), 10u);
    std::set<int> kinds;
    for (std::size_t i = 0; i < page.list().rows(); ++i) {
        const auto* line =
            dynamic_cast<const platform::DisplayObjectContainer*>(page.list().cell(i));
        kinds.insert(line->child<platform::MovieClip>("icons_mc")->currentFrame());
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(board.host_txt->text().empty());
    EXPECT_FALSE(board.status_txt->text().empty());
    screenshot("scores-match-report.png");
}

// The scripted session: the service plays on stage time, twenty match
// minutes to a minute of stage time; the script goes from the main menu to
// the first group's live matches, waits for a refresh and dumps the screen
// before and after.
TEST_F(LivePlayTest, AScriptedSessionShowsTheScoreChangeAfterARefresh) {
    auto clock = std::make_shared<testing::StageServiceClock>(20);
    startClient({}, testing::kAccessText, clock);
    clock->follow(context().runtime());

    const std::string out = std::string(SORVAN_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(out);
    std::ifstream in(std::string(SORVAN_SCORES_FIXTURES) + "/live-refresh.script");
    ASSERT_TRUE(in);
    std::stringstream script;
    script << std::regex_replace(std::string(std::istreambuf_iterator<char>(in), {}),
                                 std::regex("@OUT@"), out);
    std::ostringstream said, complaints;
    ASSERT_EQ(session->runScript(script, said, complaints), 0) << complaints.str();
    EXPECT_EQ(complaints.str(), "");

    // The goals of every card, in order, as the dumps show them.
    auto goals = [](const std::string& file) {
        std::ifstream dump(file);
        std::string line, shown;
        const std::regex goal(R"re((hostRe_txt|guestRe_txt) .* visible=1 .*text="([^"]*)")re");
        std::smatch m;
        while (std::getline(dump, line))
            if (std::regex_search(line, m, goal)) shown += m[2].str() + ";";
        return shown;
    };
    const std::string before = goals(out + "/scores-live-before.txt");
    const std::string after = goals(out + "/scores-live-after.txt");
    EXPECT_FALSE(before.empty());
    EXPECT_NE(before, after);
}

}  // namespace
}  // namespace tandemlark
