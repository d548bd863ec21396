// Fetching feeds and pictures: bounded in size, time and redirects, and never
// pointed inwards unless the operator named the host.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FeedServer.h"
#include "TempFolder.h"
#include "refservice/Fetch.h"

namespace tandemlark::refservice {
namespace {

using namespace std::chrono_literals;

// Checks the fetch functions against a local FeedServer and fixed inputs, comparing exact error
// texts through errorOf. Hosts listed in the last argument of fetchAddress may be reached at any
// address, while other hosts and redirect targets must be public. server.requests shows whether a
// refused address was ever contacted. Further cases cover the redirect, size and time limits, the
// accepted schemes, the isPublicAddress table, resolving references against a feed, and
// readFileBounded on sparse files, folders and pipes.
const std::string kFeed = "<rss version=\"2.0\"><channel><title>t</title></channel></rss>";

// Caps the body at 64 KiB by default (64 << 10 = 65536 bytes) and the time at five seconds; every
// other FetchLimits field keeps its default.
FetchLimits small(std::size_t bytes = 64 << 10, std::chrono::milliseconds time = 5000ms) {
    FetchLimits l;
    l.maxBytes = bytes;
    l.time = time;
    return l;
}

// Gives the error string when the outcome holds one, and otherwise the word fetched, so an
// unexpected success fails as a text mismatch instead of throwing from std::get.
std::string errorOf(const FetchOutcome& outcome) {
    if (const auto* why = std::get_if<std::string>(&outcome)) return *why;
    return "fetched";
}

TEST(Fetch, TheHostTheOperatorNamedIsReachedWhereverItIs) {
    FeedServer server;
    server.put("feed.xml", kFeed);
    const auto got = fetchAddress(server.address("/doc/feed.xml"), small(), {"127.0.0.1"});
    ASSERT_TRUE(std::holds_alternative<Fetched>(got)) << errorOf(got);
    EXPECT_EQ(std::get<Fetched>(got).bytes, kFeed);
    EXPECT_EQ(std::get<Fetched>(got).contentType, "application/rss+xml");
}

TEST(Fetch, AnyOtherHostOnlyAtAPublicAddressAndNothingIsSentInwards) {
    FeedServer server;
    server.put("feed.xml", kFeed);
    // A picture address a feed names, on a host nobody named.
    EXPECT_EQ(errorOf(fetchAddress(server.address("/doc/feed.xml"), small(), {})),
              "refused: 127.0.0.1 is not at a public address (only the feeds' own hosts may be)");
    EXPECT_EQ(
        errorOf(fetchAddress("http://localhost:" + std::to_string(server.port()) + "/doc/feed.xml",
                             small(), {"127.0.0.1"})),
        "refused: localhost is not at a public address (only the feeds' own hosts may be)");
    EXPECT_EQ(server.requests("/doc/feed.xml"), 0) << "refused before a connection is made";

    // A named host that redirects elsewhere inwards: the redirect is refused.
    EXPECT_EQ(errorOf(fetchAddress(server.address("/inwards"), small(), {"127.0.0.1"})),
              "refused: 127.0.0.2 is not at a public address (only the feeds' own hosts may be)");
    EXPECT_EQ(server.requests("/inwards"), 1);
    EXPECT_EQ(server.requests("/doc/feed.xml"), 0);
}

TEST(Fetch, RedirectsAreFollowedUpToTheLimit) {
    FeedServer server;
    server.put("feed.xml", kFeed);
    FetchLimits limits = small();
    limits.maxRedirects = 3;
    // With maxRedirects at 3, /hop/2 is expected to end at /doc/feed.xml, and the returned address
    // is the final one rather than the one asked for.
    const auto three = fetchAddress(server.address("/hop/2"), limits, {"127.0.0.1"});
    ASSERT_TRUE(std::holds_alternative<Fetched>(three)) << errorOf(three);
    EXPECT_EQ(std::get<Fetched>(three).address, server.address("/doc/feed.xml"));
    // /hop/3 needs one hop more than the limit allows, and the error quotes the limit.
    EXPECT_EQ(errorOf(fetchAddress(server.address("/hop/3"), limits, {"127.0.0.1"})),
              "refused: more than 3 redirects");
    EXPECT_EQ(server.requests("/doc/feed.xml"), 1) << "the fourth redirect is not followed";
}

TEST(Fetch, ABodyPastTheLimitIsRefusedWhetherItSaysItsLengthOrNot) {
    FeedServer server;
    // 200 KiB against a 64 KiB cap. /endless below gives no length, so the cap must also hold
    // while the body is being read.
    server.put("big.xml", std::string(200 << 10, 'x'));  // says its length
    EXPECT_EQ(errorOf(fetchAddress(server.address("/doc/big.xml"), small(64 << 10), {"127.0.0.1"})),
              "refused: longer than 64 KiB");
    EXPECT_EQ(errorOf(fetchAddress(server.address("/endless"), small(64 << 10), {"127.0.0.1"})),
              "refused: longer than 64 KiB");
}

TEST(Fetch, AServerThatStallsIsLeftWithinTheTimeLimit) {
    FeedServer server;
    EXPECT_EQ(
        errorOf(fetchAddress(server.address("/stall"), small(64 << 10, 300ms), {"127.0.0.1"})),
        "no complete answer within 300 ms");
}

TEST(Fetch, OnlyWebAddresses) {
    // Other schemes, a bare file name and an empty text are refused on the scheme alone, with the
    // address echoed after the prefix.
    for (const char* address :
         {"file:///etc/passwd", "ftp://example.com/feed.xml", "gopher://x/", "feed.xml", ""})
        EXPECT_EQ(errorOf(fetchAddress(address, small(), {})),
                  std::string("not an http or https address: ") + address);
}

TEST(Fetch, AddressesThatArePublic) {
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"93.184.216.34", true},
        {"8.8.8.8", true},
        {"127.0.0.1", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.32.0.1", true},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"198.18.0.1", false},
        {"2606:4700::1111", true},
        {"::1", false},
        {"::", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:8.8.8.8", true},
        {"fe80::1", false},
        {"fd00::1", false},
        {"ff02::1", false},
        {"64:ff9b::a00:1", false},
        {"2002:a00:1::", false},
        {"2001:db8::1", false},
    };
    for (const auto& c : cases) {
        sockaddr_storage storage{};
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        // Text that is not dotted IPv4 must parse as IPv6; otherwise the table itself is wrong,
        // and the failure names the address.
        if (inet_pton(AF_INET, c.address, &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1) << c.address;
            v6->sin6_family = AF_INET6;
        }
        EXPECT_EQ(isPublicAddress(reinterpret_cast<sockaddr*>(&storage)), c.isPublic) << c.address;
    }
}

TEST(Fetch, ReferencesResolveAgainstTheirFeed) {
    const std::string base = "http://news.example/sport/feed.xml";
    // A relative reference takes the feed's folder, ../ climbs one level above it, a leading slash
    // starts at the host root, and an absolute address passes through unchanged.
    EXPECT_EQ(resolveAddress(base, "img/a.jpg"), "http://news.example/sport/img/a.jpg");
    EXPECT_EQ(resolveAddress(base, "../img/a.jpg"), "http://news.example/img/a.jpg");
    EXPECT_EQ(resolveAddress(base, "/a.jpg"), "http://news.example/a.jpg");
    EXPECT_EQ(resolveAddress(base, "https://cdn.example/b.png"), "https://cdn.example/b.png");
    EXPECT_FALSE(resolveAddress(base, "javascript:alert(1)"));
    EXPECT_FALSE(resolveAddress(base, "file:///etc/passwd"));
    // hostOf lowercases the host and drops the port. A path with no scheme has no host.
    EXPECT_EQ(hostOf("http://News.Example:8080/x"), "news.example");
    EXPECT_FALSE(hostOf("/etc/passwd"));
}

TEST(Fetch, AFileLargerThanTheLimitOrNotARegularFileIsRefusedBeforeItIsRead) {
    TempFolder folder;
    // 50 MB without writing them: a sparse file.
    const std::string huge = folder.file("huge.xml");
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // 50 << 20 bytes makes the file report 50 MiB, so only a check of its size before reading
    // keeps the test quick.
    ASSERT_EQ(::ftruncate(fd, 50 << 20), 0);
    ::close(fd);
    EXPECT_EQ(errorOf(readFileBounded(huge, 8 << 20)),
              "refused: " + huge + " is longer than 8 MiB");

    const auto small = readFileBounded(folder.write("feed.xml", kFeed), 8 << 20);
    ASSERT_TRUE(std::holds_alternative<Fetched>(small)) << errorOf(small);
    EXPECT_EQ(std::get<Fetched>(small).bytes, kFeed);
    // A folder is refused by its type, and unlike the size error the message has no refused:
    // prefix.
    EXPECT_EQ(errorOf(readFileBounded(folder.path().string(), 8 << 20)),
              folder.path().string() + " is not a regular file");
    // A pipe nobody writes to: refused at once, not waited on.
    const std::string pipe = folder.file("pipe.xml");
    // A blocking open for reading on a FIFO waits for a writer, and none ever appears here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(errorOf(readFileBounded(pipe, 8 << 20)), pipe + " is not a regular file");
}

}  // namespace
}  // namespace tandemlark::refservice
