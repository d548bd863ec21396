// Scripted sessions as a user writes them: the README's example and the tour
// of the main screens that `make screenshots` takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pages/ListPage.h"
#include "support/LiveFixture.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

class ScriptTest : public testing::LiveFixture {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sorvan-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);  // screenshots land here
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
        LiveFixture::TearDown();
    }
    int run(const std::string& script) {
        std::istringstream in(script);
        out.str(""), err.str("");
        return session->runScript(in, out, err);
    }
    std::filesystem::path dir, previous;
    std::ostringstream out, err;
};

TEST_F(ScriptTest, CommentsMayFollowACommand) {
    startClient();
    EXPECT_EQ(run("# start\n"
                  "idle            # log in; the splash pages pass\n"
                  "state  # where we are\n"),
              0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().rfind("page=2 ", 0), 0u) << out.str();
}

TEST_F(ScriptTest, TourOfTheMainScreensRunsCleanly) {
    startClient();
    std::ifstream file(SORVAN_SOURCE_DIR "/scripts/tour/screens.txt");
    ASSERT_TRUE(file);
    // Each screenshot is followed by the shell's state, to see which page it shows.
    std::stringstream tour;
    std::vector<std::string> shots;
    for (std::string line; std::getline(file, line);) {
        tour << line << "\n";
        std::istringstream words(line);
        std::string command, shot;
        if (words >> command >> shot && command == "screenshot") {
            tour << "state\n";
            shots.push_back(shot);
        }
    }
    EXPECT_EQ(run(tour.str()), 0);
    EXPECT_EQ(err.str(), "") << "every line of the tour is understood and settles";

    std::vector<int> pages;
    std::istringstream states(out.str());
    for (std::string line; std::getline(states, line);)
        pages.push_back(std::stoi(line.substr(line.find("page=") + 5)));
    EXPECT_EQ(pages, (std::vector<int>{2, 6, 12, 3, 9, 15, 5, 4, 10, 7, 13, 8}))
        << "main menu, news, article, groups, live matches, match, table, clubs, club, albums, "
           "photos, about";
    for (const auto& shot : shots)
        EXPECT_GT(std::filesystem::file_size(dir / shot), 10000u) << shot;
}

}  // namespace
// Keys by name with their modifiers, and wheel turns: the news list moves by
// two notches (80 pixels each), the back key steps back, Ctrl+Q ends it.
TEST_F(ScriptTest, KeysAndTheWheelByName) {
    startClient();
    EXPECT_EQ(run("idle\n"
                  "tap 180 516\n"
                  "idle\n"
                  "wait 1100\n"
                  "wheel 320 557 0 2\n"
                  "wait 3000\n"
                  "key pagedown\n"
                  "wait 3000\n"),
              0)
        << err.str();
    auto* page = shell().currentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->name(), "com.tandemlark.NewsList");
    const auto* scroller = dynamic_cast<ListPage&>(*page).scrollMotion();
    ASSERT_NE(scroller, nullptr);
    EXPECT_NEAR(scroller->scrollPosition(), 160 + 540, 0.01);
    EXPECT_EQ(run("key alt+left\nwait 1100\nstate\n"), 0) << err.str();
    EXPECT_EQ(out.str().rfind("page=2 ", 0), 0u) << out.str();
    EXPECT_EQ(run("key ctrl+q\nwait 1000\n"), 0);
    EXPECT_TRUE(context().platform().system().exitRequested());
}

// `until A/B` waits for an object of class B below one of class A; the
// other way round never holds.
TEST_F(ScriptTest, UntilWaitsForAClassBelowAnother) {
    startClient();
    EXPECT_EQ(run("idle\ntap 180 516\nuntil NewsList/ScrollMOTION 20000\n"), 0) << err.str();
    EXPECT_EQ(run("until ScrollMOTION/NewsList 200\n"), 2);
    EXPECT_NE(err.str().find("no ScrollMOTION/NewsList after 200 ms"), std::string::npos)
        << err.str();
    EXPECT_EQ(run("until NewsList\n"), 0) << err.str();
}

TEST_F(ScriptTest, AStepThatRunsOutOfTimeStopsTheScriptWithTwo) {
    startClient();
    // The login answer is on its way; nothing more comes in 0 ms.
    EXPECT_EQ(run("idle 0\nscreenshot never.png\n"), 2);
    EXPECT_NE(err.str().find("sorvan: script line 1: still busy after 0 ms"), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    EXPECT_EQ(run("until NoSuchClass 100\n"), 2);
    EXPECT_NE(err.str().find("no NoSuchClass after 100 ms"), std::string::npos) << err.str();
    EXPECT_EQ(run("key ctrl+nothing\n"), 2);
    EXPECT_NE(err.str().find("key [ctrl+|alt+|shift+]NAME|CODE"), std::string::npos) << err.str();
}

}  // namespace tandemlark
