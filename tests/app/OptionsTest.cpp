/*
 * Tests parseOptions: where each setting comes from (flag, environment, config file, default
 * config), the flag and config syntax, and the wording of every error. A fixture gives each test
 * its own config directory and clears the relevant environment. Errors are checked by substrings,
 * so wording may change as long as it still names the value and its source. The file also checks
 * how --script, --headless and --scale combine.
 */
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
    // The variables are cleared so a setting in the developer's shell cannot leak into a case.
    // XDG_CONFIG_HOME points at the temp directory, so the default config file is looked up under
    // dir/sorvan.
    void SetUp() override {
        for (const char* name : {"SORVAN_SERVICE_HOST", "SORVAN_ACCESS_TEXT", "SORVAN_MAKER_SITE"})
            unsetenv(name);
        // The process id in the name keeps parallel test processes apart.
        dir = std::filesystem::temp_directory_path() /
              ("sorvan-options-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Each call overwrites the same given.conf. The temporary stream is closed at the end of the
    // statement, so the file is complete before parseOptions reads it.
    std::string config(const std::string& text) {
        const auto path = dir / "given.conf";
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path dir;
};

// Each setting shows one level of precedence: host comes only from the file, access text from the
// environment beats the file, and the maker site from a flag beats the file.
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

    // --script without a window implies both headless and the manual clock.
    r = parseOptions({"--service-host", "127.0.0.1:8080", "--script", "s.txt"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.manualClock);
}

TEST_F(OptionsTest, ValuesFollowTheirFlagOrAnEqualsSign) {
    // Only the first '=' splits flag from value, so "?a=b" stays in the maker site.
    auto r = parseOptions({"--service-host=127.0.0.1:8080", "--maker-site=https://m/?a=b"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.settings.host, "127.0.0.1:8080");
    EXPECT_EQ(r.options.settings.makerSite, "https://m/?a=b");

    // The '=' form is the way to pass a value that starts with dashes; a separate argument like
    // that counts as the next flag, as the --headless case below shows.
    r = parseOptions({"--access-text=--starts-with-dashes", "--service-host", "h"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.settings.accessText, "--starts-with-dashes");
}

// '#' starts a comment only after a space or tab ("a#b" is kept) and never inside quotes. The
// quotes themselves are stripped, and "" gives an empty value.
TEST_F(OptionsTest, ConfigValuesLoseTheirQuotesAndComments) {
    struct Case {
        const char* line;
        const char* accessText;
    } cases[] = {
        {"access_text = plain", "plain"},
        {"access_text = \"double quoted\"", "double quoted"},
        {"access_text = 'single quoted'  # with a comment", "single quoted"},
        {"access_text = ' # kept inside quotes '", " # kept inside quotes "},
        {"access_text = value # a comment", "value"},
        {"access_text = value\t# a comment after a tab", "value"},
        {"access_text = a#b", "a#b"},
        {"access_text = \"\"", ""},
    };
    for (const auto& c : cases) {
        const auto r = parseOptions(
            {"--config", config(std::string("service_host = h:1  # the usual\n") + c.line + "\n")});
        ASSERT_TRUE(r.error.empty()) << c.line << ": " << r.error;
        EXPECT_EQ(r.options.settings.host, "h:1") << c.line;
        EXPECT_EQ(r.options.settings.accessText, c.accessText) << c.line;
    }
}

// Errors name the offending value in quotes and its source: the flag, the environment variable or
// file:line. For example, port 99999 is reported against the 65535 limit.
TEST_F(OptionsTest, ProblemsAreExplained) {
    struct Case {
        std::vector<std::string> args;
        std::string configText;  // written to CONFIG when given
        std::vector<std::string> said;
    } cases[] = {
        {{}, "", {"no service host"}},
        {{"--service-host", "evil.example/x?y"},
         "",
         {"bad service host", "\"evil.example/x?y\"", "--service-host"}},
        {{"--service-host=a:99999"}, "", {"\"a:99999\"", "from --service-host", "65535"}},
        {{"--config", "CONFIG"},
         "# settings\naccess_text = x\nservice_host = bad host\n",
         {"\"bad host\"", "given.conf:3"}},
        {{"--service-host"}, "", {"--service-host needs a value"}},
        {{"--service-host="}, "", {"--service-host needs a value"}},
        {{"--service-host", "--headless"}, "", {"--service-host needs a value", "--headless"}},
        {{"--config", "--script", "s.txt"}, "", {"--config needs a value"}},
        {{"--headless=yes"}, "", {"--headless takes no value", "yes"}},
        {{"--frobnicate"}, "", {"unknown option --frobnicate"}},
        {{"--frobnicate=1"}, "", {"unknown option --frobnicate"}},
        {{"--config", "/nonexistent/sorvan.conf"}, "", {"/nonexistent/sorvan.conf", "not exist"}},
        {{"--config", "DIR"}, "", {"is a directory"}},
        {{"--config", "CONFIG"}, "\nservice_host 127.0.0.1\n", {"given.conf:2", "key = value"}},
        {{"--config", "CONFIG"},
         "service_host = h\nacces_text = x\n",
         {"given.conf:2", "unknown setting \"acces_text\""}},
        {{"--config", "CONFIG"}, "access_text = \"open\n", {"given.conf:1", "unclosed quote"}},
    };
    // The loop runs by reference because the CONFIG and DIR placeholders are rewritten in place
    // with the real paths.
    for (auto& c : cases) {
        const std::string file = config(c.configText);
        for (auto& a : c.args) {
            if (a == "CONFIG") a = file;
            if (a == "DIR") a = dir.string();
        }
        const auto r = parseOptions(c.args);
        for (const auto& s : c.said)
            EXPECT_NE(r.error.find(s), std::string::npos)
                << "\"" << s << "\" in \"" << r.error << "\"";
    }

    // A host from the environment names the variable as its source.
    setenv("SORVAN_SERVICE_HOST", "two words", 1);
    auto fromEnvironment = parseOptions({});
    EXPECT_NE(fromEnvironment.error.find("\"two words\" (from SORVAN_SERVICE_HOST)"),
              std::string::npos)
        << fromEnvironment.error;
    unsetenv("SORVAN_SERVICE_HOST");

    // The default config file is skipped when missing, never when unreadable.
    std::filesystem::create_directories(dir / "sorvan" / "sorvan.conf");
    // Even with a valid --service-host, a default config path that exists but cannot be read as a
    // file stops the parse.
    const auto r = parseOptions({"--service-host", "h"});
    EXPECT_NE(r.error.find("sorvan.conf is a directory"), std::string::npos) << r.error;
}

// Whatever is wrong with a line (no '=', an unclosed quote, a misspelt key), the error gives only
// the file and line number, so a secret typed there is never printed.
TEST_F(OptionsTest, ConfigErrorsNeverRepeatTheLine) {
    for (const char* text : {"the-secret-access-text\n", "access_text = 'the-secret-access-text\n",
                             "acess_text = the-secret-access-text\n"}) {
        const auto r = parseOptions({"--config", config(text)});
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_EQ(r.error.find("the-secret"), std::string::npos) << r.error;
    }
}

TEST_F(OptionsTest, HelpNeedsNothingElse) {
    // --help passes even with no service host, which would otherwise be an error.
    const auto r = parseOptions({"--help"});
    EXPECT_TRUE(r.options.help);
    EXPECT_TRUE(r.error.empty());
    EXPECT_NE(usage().find("SORVAN_ACCESS_TEXT"), std::string::npos);
}

}  // namespace
TEST_F(OptionsTest, AnHttpAddressForTheServiceHostIsTakenAndSaidSo) {
    // A scheme and a trailing slash are stripped, with one note naming the host that was used and
    // the flag. A real path is still an error and adds no note.
    const auto r = parseOptions({"--service-host", "http://127.0.0.1:8080/", "--headless"});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.settings.host, "127.0.0.1:8080");
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("127.0.0.1:8080"), std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[0].find("--service-host"), std::string::npos) << r.notes[0];
    const auto path = parseOptions({"--service-host", "127.0.0.1:8080/uploads"});
    EXPECT_NE(path.error.find("a path (/uploads)"), std::string::npos) << path.error;
    EXPECT_TRUE(path.notes.empty());
}

TEST_F(OptionsTest, ScaleIsForRunsWithoutAWindow) {
    // Here --script implies headless, so --scale is allowed. 0, 5, 0.4, nan and words are all
    // refused; without headless, even 2 is refused.
    auto r = parseOptions({"--service-host", "h", "--script", "s.txt", "--scale", "2"});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.scale, 2);
    for (const char* bad : {"0", "5", "two", "nan", "0.4"}) {
        r = parseOptions({"--service-host", "h", "--headless", "--scale", bad});
        EXPECT_NE(r.error.find("--scale"), std::string::npos) << bad;
    }
    r = parseOptions({"--service-host", "h", "--scale", "2"});
    EXPECT_NE(r.error.find("without a window"), std::string::npos) << r.error;
}

}  // namespace tandemlark::app
