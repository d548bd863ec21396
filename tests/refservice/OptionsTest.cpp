/*
 * Checks parseCommandLine, which turns an argument list and an environment lookup into a
 * ParseResult holding ServiceOptions, a ShowHelp request or an error string. The local parse
 * helper stands a map in for the process environment, so each case fixes its own variables. The
 * cases cover where the access text comes from, every flag reaching its field, bad values refused
 * with a non-empty reason, and the defaults and help text when no content flags are given.
 */
#include <gtest/gtest.h>

#include "refservice/Options.h"

namespace tandemlark::refservice {
namespace {

using Env = std::map<std::string, std::string>;

// The lambda captures env by reference, which stays valid for the whole parseCommandLine call. A
// name absent from the map reads as unset (nullopt), not as an empty value.
ParseResult parse(std::vector<std::string> args, Env env = {}) {
    return parseCommandLine(args, [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

TEST(RefServiceOptions, AccessTextComesFromTheFlagOrTheEnvironmentAndIsRequired) {
    auto none = parse({});
    ASSERT_TRUE(std::holds_alternative<std::string>(none));
    // With neither the flag nor the variable set, the error must name the environment variable, so
    // the message tells a user what to set.
    EXPECT_NE(std::get<std::string>(none).find("SORVAN_ACCESS_TEXT"), std::string::npos);

    auto fromEnv = parse({}, {{"SORVAN_ACCESS_TEXT", "from-env"}});
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(fromEnv));
    EXPECT_EQ(std::get<ServiceOptions>(fromEnv).accessText, "from-env");

    // When both sources are set, the flag must take precedence over the environment.
    auto flagWins = parse({"--access-text", "from-flag"}, {{"SORVAN_ACCESS_TEXT", "from-env"}});
    EXPECT_EQ(std::get<ServiceOptions>(flagWins).accessText, "from-flag");
}

TEST(RefServiceOptions, ReadsEveryFlag) {
    auto r = parse({"--listen",
                    "0.0.0.0:0",
                    "--access-text",
                    "a",
                    "--current-version",
                    "2.1",
                    "--update-link",
                    "http://example.test/get",
                    "--delay-ms",
                    "250",
                    "--fault-rate",
                    "0.25",
                    "--db",
                    "/tmp/x.db",
                    "--speed",
                    "30",
                    "--seed",
                    "7",
                    "--connections-per-address",
                    "12",
                    "--fault-operation",
                    "GetNews",
                    "--fault-operation",
                    "GetAlbums",
                    "--news-feed",
                    "https://varzesh.example/football.rss",
                    "--news-feed",
                    "club.xml",
                    "--photos",
                    "/srv/albums",
                    "--fixtures",
                    "fixtures.json",
                    "--refresh-minutes",
                    "5"});
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(r));
    const auto& o = std::get<ServiceOptions>(r);
    EXPECT_EQ(o.listenHost, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 0);
    EXPECT_EQ(o.currentVersion, "2.1");
    EXPECT_EQ(o.updateLink, "http://example.test/get");
    EXPECT_EQ(o.delayMs, 250);
    EXPECT_DOUBLE_EQ(o.faultRate, 0.25);
    EXPECT_EQ(o.dbPath, "/tmp/x.db");
    EXPECT_DOUBLE_EQ(o.speed, 30);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.connectionsPerAddress, 12);
    EXPECT_EQ(o.faultOperations, (std::vector<std::string>{"GetNews", "GetAlbums"}));
    EXPECT_EQ(o.newsFeeds,
              (std::vector<std::string>{"https://varzesh.example/football.rss", "club.xml"}));
    EXPECT_EQ(o.photosFolder, "/srv/albums");
    EXPECT_EQ(o.fixturesFile, "fixtures.json");
    EXPECT_EQ(o.refreshInterval, std::chrono::minutes(5));
    // --help alone, with no access text, still yields ShowHelp rather than the missing-access
    // error.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse({"--help"})));
}

TEST(RefServiceOptions, RejectsBadValuesWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "127.0.0.1:99999"},
        {"--listen", "127.0.0.1:x"},
        {"--delay-ms", "-1"},
        {"--fault-rate", "1.5"},
        {"--fault-rate", "nan"},
        {"--speed", "0"},
        {"--speed", "fast"},
        {"--connections-per-address", "0"},
        {"--bogus", "1"},
        {"--db"},
        {"--fault-operation", "GetNothing"},
        {"--news-feed", ""},
        {"--photos", ""},
        {"--fixtures", ""},
        {"--refresh-minutes", "-1"},
        {"--refresh-minutes", "0.5"},
        {"--refresh-minutes", "10081"},
    };
    // args is a copy, so inserting into it leaves bad untouched. A valid access text is put first
    // so the only fault is the case's own flag, which sits at args[2] after the insert and is
    // printed on failure. '--db' with no value checks a flag that lacks its argument. 0.5 shows
    // that fractional minutes are refused, and 10081 shows the interval has an upper bound.
    for (auto args : bad) {
        args.insert(args.begin(), {"--access-text", "a"});
        auto r = parse(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << args[2];
        EXPECT_FALSE(std::get<std::string>(r).empty());
    }
}

TEST(RefServiceOptions, WithoutContentFlagsTheBuiltInContentStays) {
    auto r = parse({"--access-text", "a"});
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(r));
    const auto& o = std::get<ServiceOptions>(r);
    EXPECT_TRUE(o.newsFeeds.empty());
    EXPECT_TRUE(o.photosFolder.empty());
    EXPECT_TRUE(o.fixturesFile.empty());
    // With no content flags, the lists and paths stay empty and the refresh interval defaults to
    // 15 minutes.
    EXPECT_EQ(o.refreshInterval, std::chrono::minutes(15));
    // The help text must document each content flag with its argument placeholder spelled exactly
    // as listed.
    for (const char* flag :
         {"--news-feed URL_OR_FILE", "--photos DIR", "--fixtures FILE", "--refresh-minutes N"})
        EXPECT_NE(helpText().find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace tandemlark::refservice
