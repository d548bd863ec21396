// Scripted sessions as a user writes them: the README's example and the tour
// of the main screens that `make screenshots` takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LiveFixture.h"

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
}  // namespace tandemlark
