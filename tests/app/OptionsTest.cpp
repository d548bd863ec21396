#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Options.h"

namespace tandemlark::app {
namespace {

// Each case runs with a clean environment and its own config file.
class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"SORVAN_SERVICE_HOST", "SORVAN_ACCESS_TEXT", "SORVAN_MAKER_SITE"})
            unsetenv(name);
        dir = std::filesystem::temp_directory_path() /
              ("sorvan-options-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string config(const std::string& text) {
        const auto path = dir / "given.conf";
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path dir;
};

TEST_F(OptionsTest, FlagsThenEnvironmentThenConfigFile) {
    const std::string file = config(
        "service_host = config.example:81\naccess_text = from-config\nmaker_site = https://c/\n");
    setenv("SORVAN_ACCESS_TEXT", "from-env", 1);
    auto r = parseOptions({"--config", file, "--maker-site", "https://flag/"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.settings.host, "config.example:81");
    EXPECT_EQ(r.options.settings.accessText, "from-env");
    EXPECT_EQ(r.options.settings.makerSite, "https://flag/");
    EXPECT_FALSE(r.options.manualClock);

    r = parseOptions({"--service-host", "127.0.0.1:8080", "--script", "s.txt"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.manualClock);
}

TEST_F(OptionsTest, ProblemsAreExplained) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{}, "no service host"},
        {{"--service-host", "evil.example/x?y"}, "bad service host"},
        {{"--service-host", "a:99999"}, "bad service host"},
        {{"--service-host"}, "needs a value"},
        {{"--frobnicate"}, "unknown option"},
        {{"--config", "/nonexistent/sorvan.conf"}, "cannot read"},
        {{"--config", "CONFIG"}, "expected key = value"},
    };
    const std::string bad = config("service_host 127.0.0.1\n");
    for (auto& c : cases) {
        for (auto& a : c.args)
            if (a == "CONFIG") a = bad;
        const auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.expected << ": " << r.error;
    }
}

TEST_F(OptionsTest, HelpNeedsNothingElse) {
    const auto r = parseOptions({"--help"});
    EXPECT_TRUE(r.options.help);
    EXPECT_TRUE(r.error.empty());
    EXPECT_NE(usage().find("SORVAN_ACCESS_TEXT"), std::string::npos);
}

}  // namespace
}  // namespace tandemlark::app
