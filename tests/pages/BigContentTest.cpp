// The fake service's big content, which the big-content benchmark and the
// list tests feed the client: records where the pages read their fields,
// pictures of their own addresses, long texts, and pictures that never come.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "service/Record.h"
#include "support/BigContent.h"
#include "support/FakeService.h"
#include "support/Loopback.h"
#include "text/Utf.h"

namespace tandemlark {
namespace {

using service::Record;
using testing::BigContent;
using testing::BigContentService;
using testing::FakeService;

// Every record has the operation's fields, and the named fields are all
// different from record to record.
void expectRecords(const std::vector<std::string>& texts, std::size_t count,
                   std::size_t fieldsPerRecord, std::vector<std::size_t> distinct) {
    ASSERT_EQ(texts.size(), count);
    std::vector<std::set<std::string>> seen(distinct.size());
    for (const std::string& text : texts) {
        const Record record(text);
        ASSERT_EQ(record.size(), fieldsPerRecord) << text;
        for (std::size_t i = 0; i < distinct.size(); ++i) seen[i].emplace(record.text(distinct[i]));
    }
    for (std::size_t i = 0; i < distinct.size(); ++i)
        EXPECT_EQ(seen[i].size(), count) << "field " << distinct[i] << " repeats";
}

TEST(BigContentTest, EveryListHasItsRecordsWithTheirOwnIdentifiersAndPictures) {
    FakeService fake;
    BigContentService content(fake, {.records = 1000, .thumbnailsArriving = 9});
    namespace f = service::field;
    expectRecords(content.news(), 1000, f::news::COUNT_OF_FIELDS, {f::news::ID, f::news::PHOTO});
    expectRecords(content.albums(), 1000, f::album::COUNT_OF_FIELDS,
                  {f::album::ID, f::album::THUMB});
    expectRecords(content.albumImages(), 1000, f::albumImage::COUNT_OF_FIELDS,
                  {f::albumImage::THUMB, f::albumImage::LARGE});
    expectRecords(content.groups(), 1000, f::group::COUNT_OF_FIELDS,
                  {f::group::ID, f::group::ICON});
    expectRecords(content.clubs(), 1000, f::club::COUNT_OF_FIELDS, {f::club::ID, f::club::LOGO});
    expectRecords(content.table(), 1000, f::table::COUNT_OF_FIELDS, {f::table::CLUB_ID});
    expectRecords(content.reportLines(), 1000, f::report::COUNT_OF_FIELDS, {});
    const FakeService::Answer live = content.liveMatches(4);
    expectRecords(live.items, 1000, f::liveMatch::COUNT_OF_FIELDS,
                  {f::liveMatch::ID, f::liveMatch::HOST_LOGO, f::liveMatch::GUEST_LOGO});
    for (const std::string& text : live.items)
        ASSERT_EQ(Record(text).text(f::liveMatch::HOST_GOALS), "4");

    // The first nine thumbnails come from the service, the others from the
    // host that never answers; every photo comes.
    const std::vector<std::string> photos = content.albumImages();
    const std::string service = "http://" + fake.hostPort() + "/";
    EXPECT_EQ(Record(photos[8]).text(f::albumImage::THUMB).rfind(service, 0), 0u);
    EXPECT_NE(Record(photos[9]).text(f::albumImage::THUMB).rfind(service, 0), 0u);
    EXPECT_EQ(Record(photos[999]).text(f::albumImage::LARGE).rfind(service, 0), 0u);
}

TEST(BigContentTest, LongTextsAreParagraphsOfTheirSize) {
    FakeService fake;
    for (std::size_t bytes : {std::size_t(1000), std::size_t(1) << 20}) {
        BigContentService content(fake, {.textBytes = bytes});
        const std::string article{Record(content.article()).text(service::field::article::TEXT)};
        const std::string club{Record(content.clubDetail()).text(service::field::clubDetail::TEXT)};
        for (const std::string& text : {article, club}) {
            EXPECT_EQ(text.size(), bytes);
            EXPECT_TRUE(text::utf8ToUtf16(text).has_value()) << "whole characters only";
            EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 0) << "paragraphs";
            EXPECT_EQ(text.back(), '.');
        }
    }
}

// A connection to a picture's host with its request sent; -1 on failure.
int requestOn(const std::string& url) {
    const auto portAt = url.find(':', 7) + 1;
    const int port = std::stoi(url.substr(portAt));
    const std::string path = url.substr(url.find('/', portAt));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) return -1;
    // A guard against a host that neither answers nor hangs up.
    timeval guard{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    return fd;
}

// Requests for unanswered pictures get nothing while the service answers
// others; they end, unanswered, when the service goes.
TEST(BigContentTest, UnansweredPicturesEndOnlyWithTheService) {
    auto fake = std::make_unique<FakeService>();
    std::vector<int> held;
    for (int i = 0; i < 40; ++i) {
        held.push_back(requestOn(fake->unansweredPicture("logo" + std::to_string(i) + ".png")));
        ASSERT_GE(held.back(), 0);
    }
    httplib::Client client("127.0.0.1", std::stoi(fake->hostPort().substr(10)));
    const auto picture = client.Get("/pic/ok1.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    char byte;
    for (int fd : held) {
        const auto got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        EXPECT_TRUE(got == -1 && (errno == EAGAIN || errno == EWOULDBLOCK))
            << "no answer, no hang-up yet";
    }
    fake.reset();
    for (int fd : held) {
        // Closed or reset, whether the host had taken the connection yet or
        // not; never answered, and not left open.
        const auto got = ::recv(fd, &byte, 1, 0);
        EXPECT_TRUE(got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK));
        ::close(fd);
    }
}

}  // namespace
}  // namespace tandemlark
