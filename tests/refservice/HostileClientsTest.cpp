// Clients that try to exhaust the reference service: slow senders, endless
// bodies, many ranges, many spellings of one picture, a taken port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "RawClient.h"
#include "refservice/HttpServer.h"
#include "refservice/Pictures.h"
#include "refservice/Server.h"
#include "refservice/Soap.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {
namespace {

// Starts a RefService on a port the system chooses, or a bare HttpServer, and sends it the traffic
// a hostile client might, expecting it to stay responsive. Slow or unfinished requests must not
// block ordinary SOAP calls, and they must be cut off at the request deadline with a single log
// line. Oversized bodies get 413 whether chunked or sent with a length, only XML content types are
// taken, and a thousand ranges collapse into one full answer. Zero-padded picture paths share one
// cache entry, a taken port makes start fail, and huge namespace and body counts still parse.
constexpr const char* kAccess = "tk-4f9a2c7e1b8d3f6a0c5e9b2d7a1";

// A GetNews SOAP envelope with the access text and page 0: the ordinary call that must still be
// answered.
std::string getNews() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<GetNews xmlns=\"http://tempuri.org/\"><accessText>") +
           kAccess +
           "</accessText><pageIndex>0</pageIndex><version>2.0</version></GetNews>"
           "</soap:Body></soap:Envelope>";
}

class HostileClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceOptions options;
        // Port 0 lets the system pick a free port, which port() reads back once start has
        // succeeded.
        options.listenPort = 0;
        options.accessText = kAccess;
        service_ = std::make_unique<RefService>(options);
        const auto error = service_->start();
        // start returns an error text only on failure.
        ASSERT_FALSE(error) << *error;
        service_->serveInBackground();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
        // A two-second read timeout turns a service that stops answering into a failed request
        // rather than a hung test.
        client_->set_read_timeout(2, 0);
    }
    httplib::Result post(const std::string& body, const char* type = "text/xml; charset=utf-8") {
        return client_->Post(RefService::kServicePath, body, type);
    }

    std::unique_ptr<RefService> service_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(HostileClientsTest, SlowClientsDoNotStarveOthers) {
    // Each holds a connection with a request that never ends its headers.
    std::vector<std::unique_ptr<RawClient>> slow;
    // Each of the eight headers lacks the blank line that ends them, so each request stays open.
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawClient>(service_->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(std::string("POST ") + RefService::kServicePath +
                                      " HTTP/1.1\r\nHost: x\r\nX-Slow: 1\r\n"));
    }
    // Three ordinary calls must each get 200 while all eight connections are still held.
    for (int i = 0; i < 3; ++i) {
        auto res = post(getNews());
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
    }
}

TEST(HostileConnectionTest, ARequestMustArriveWithinItsDeadline) {
    HttpLimits limits;
    // 200 ms for a whole request, well inside the 3000 ms each stuck client is given to see its
    // connection closed.
    limits.requestDeadline = std::chrono::milliseconds(200);
    std::vector<std::string> lines;
    std::mutex linesMutex;
    OnceLog log([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    HttpServer::Hooks hooks;
    hooks.handler = [](const HttpRequest&) { return HttpAnswer::text(200, "text/plain", "ok"); };
    HttpServer server(limits, hooks, log);
    ASSERT_FALSE(server.bind("127.0.0.1", 0));
    std::thread serving([&] { server.run(); });

    // Two clients that never finish their request, each sending a header
    // line while the other waits: both are cut off, and the log says so
    // once.
    RawClient stuck(server.port()), alsoStuck(server.port());
    ASSERT_TRUE(stuck.send("GET / HTTP/1.1\r\nHost: x\r\n"));
    ASSERT_TRUE(alsoStuck.send("GET / HTTP/1.1\r\nHost: x\r\n"));
    std::string received;
    EXPECT_TRUE(stuck.closedWithin(3000, received)) << "the connection is still held";
    EXPECT_TRUE(alsoStuck.closedWithin(3000, received)) << "the connection is still held";
    // Each cut-off counts under the request-deadline key, so the count here is two, while the
    // check at the end expects only one written line.
    EXPECT_EQ(log.count("request-deadline"), 2u);

    // A request that completes in time is served on a connection kept alive,
    // the second one sent right behind the first.
    RawClient quick(server.port());
    ASSERT_TRUE(
        quick.send("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n"
                   "Connection: close\r\n\r\n"));
    received.clear();
    EXPECT_TRUE(quick.closedWithin(3000, received));
    std::size_t answers = 0;
    // Searching again from at + 1 moves past each match, so every status line is counted once.
    for (auto at = received.find("HTTP/1.1 200"); at != std::string::npos;
         at = received.find("HTTP/1.1 200", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u) << received;
    // stop ends run on the serving thread, which is joined before lines is read.
    server.stop();
    serving.join();
    std::lock_guard lock(linesMutex);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("limit: a request") == 0; }),
              1)
        << "one line for the limit, however often it is hit";
}

TEST_F(HostileClientsTest, BodiesAreLimitedHoweverTheyAreSent) {
    // 64 MiB in chunks: refused once past the limit, without reading it all.
    const std::string block(64 << 10, 'x');
    std::size_t sent = 0;
    auto chunked = client_->Post(
        RefService::kServicePath,
        [&](std::size_t, httplib::DataSink& sink) {
            if (sent >= (64u << 20)) {
                sink.done();
                return true;
            }
            sent += block.size();
            return sink.write(block.data(), block.size());
        },
        "text/xml; charset=utf-8");
    // The service may close the connection before an answer is read, so the status is checked only
    // when there is a result. The byte count is checked either way.
    if (chunked) {
        EXPECT_EQ(chunked->status, 413);
    }
    // Less than 32 MiB, half of what the provider would send, shows that reading stopped early.
    EXPECT_LT(sent, 32u << 20) << "the service read the whole body";

    // A body one byte past 1 MiB with a declared length must get 413 too.
    auto withLength = post(std::string((1u << 20) + 1, 'x'));
    ASSERT_TRUE(withLength);
    EXPECT_EQ(withLength->status, 413);

    // A small request sent in chunks is served.
    const std::string body = getNews();
    bool given = false;
    auto small = client_->Post(
        RefService::kServicePath,
        [&](std::size_t, httplib::DataSink& sink) {
            if (given) {
                sink.done();
                return true;
            }
            given = true;
            return sink.write(body.data(), body.size());
        },
        "text/xml; charset=utf-8");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
}

TEST_F(HostileClientsTest, OnlySoapContentTypesAreTaken) {
    struct Case {
        const char* type;
        int status;
    } cases[] = {
        {"application/json", 415},        {"text/plain", 415}, {"text/xmlx", 415},
        {"text/xml; charset=utf-8", 200}, {"TEXT/XML", 200},
    };
    // TEXT/XML passing shows the type is compared without regard to case, and text/xmlx failing
    // shows it is not a prefix match.
    for (const auto& c : cases) {
        auto res = post(getNews(), c.type);
        ASSERT_TRUE(res) << c.type;
        EXPECT_EQ(res->status, c.status) << c.type;
    }
}

TEST_F(HostileClientsTest, ManyRangesGetTheContentOnce) {
    const char* path = "/pictures/news/517/list.jpg";
    auto whole = client_->Get(path);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    std::string ranges = "bytes=0-";
    // 1001 ranges, each covering the whole picture. The answer is 200 with the body once, not a
    // part per range.
    for (int i = 0; i < 1000; ++i) ranges += ",0-" + std::to_string(whole->body.size() - 1);
    auto many = client_->Get(path, {{"Range", ranges}});
    ASSERT_TRUE(many);
    EXPECT_EQ(many->status, 200);
    EXPECT_EQ(many->body, whole->body);

    auto one = client_->Get(path, {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(one);
    // A single range still gets 206 and exactly ten bytes.
    EXPECT_EQ(one->status, 206);
    EXPECT_EQ(one->body, whole->body.substr(0, 10));
}

TEST(HostilePicturesTest, EverySpellingOfAPictureIsOneEntry) {
    std::string error;
    auto store = Store::open("", error);
    ASSERT_TRUE(store) << error;
    PictureMaker pictures(*store);
    const auto first = pictures.get("albums/31/1/large.jpg");
    ASSERT_TRUE(first);
    // Leading zeros in either number name the same picture, so each spelling must return a result
    // equal to the first one.
    for (const char* spelling : {"albums/0031/001/large.jpg", "albums/000000031/1/large.jpg",
                                 "albums/31/00001/large.jpg"}) {
        EXPECT_EQ(pictures.get(spelling), first) << spelling;
    }
    EXPECT_EQ(pictures.cached(), 1u);
    // An unknown size and a path with no file name yield nothing, and the count staying at one
    // shows they add no entry.
    EXPECT_FALSE(pictures.get("albums/31/1/huge.jpg"));
    EXPECT_FALSE(pictures.get("albums/31/1"));
    EXPECT_EQ(pictures.cached(), 1u);
}

TEST(HostileServiceTest, ATakenPortIsRefused) {
    ServiceOptions options;
    options.listenPort = 0;
    options.accessText = kAccess;
    RefService first(options);
    ASSERT_FALSE(first.start());
    first.serveInBackground();

    // Reusing the first service's port must fail, and the error must name that port.
    options.listenPort = first.port();
    RefService second(options);
    const auto refused = second.start();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(std::to_string(first.port())), std::string::npos) << *refused;

    // Another program's listening socket, with the address reuse options a
    // server usually sets, is respected too.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // a is zeroed, so port 0 is bound, and getsockname reads back the port the system picked.
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(other, 4), 0);
    socklen_t len = sizeof a;
    getsockname(other, reinterpret_cast<sockaddr*>(&a), &len);
    options.listenPort = ntohs(a.sin_port);
    RefService third(options);
    // A truthy result is the error text, so this asserts that the third service also refuses the
    // port.
    EXPECT_TRUE(third.start());
    ::close(other);
}

// 50,000 namespace declarations and 40,000 bodies cost one pass, not one
// pass per body.
TEST(HostileServiceTest, ManyDeclarationsAndBodiesAreReadInOnePass) {
    // 50,000 declarations on the envelope and 40,000 empty bodies come before the one holding
    // GetNews. The call must still be found, with its first text argument equal to the access
    // text.
    std::string declarations;
    for (int i = 0; i < 50000; ++i)
        declarations += " xmlns:n" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
    std::string bodies;
    for (int i = 0; i < 40000; ++i) bodies += "<soap:Body/>";
    const std::string request =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"" + declarations +
        ">" + bodies + "<soap:Body><GetNews xmlns=\"http://tempuri.org/\"><accessText>" + kAccess +
        "</accessText><pageIndex>0</pageIndex><version>2.0</version></GetNews></soap:Body>"
        "</soap:Envelope>";
    const auto parsed = parseSoapCall(request, "");
    ASSERT_TRUE(std::holds_alternative<SoapCall>(parsed));
    EXPECT_EQ(std::get<SoapCall>(parsed).arguments.texts.at(0), std::string(kAccess));
}

}  // namespace
}  // namespace tandemlark::refservice
