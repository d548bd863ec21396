/*
 * Checks HttpClient against in-process loopback servers: what a response carries, size, scheme and
 * redirect limits, time-outs, cancellation, and how transfers fit around the runtime's frame loop.
 * A request goes out through send with an owner and a completion. Completions never run inside
 * send, only when the runtime ticks, so each test pumps frames until its completion has fired.
 * Time-outs are measured on the session's manual clock, which tests advance by hand. Socket
 * waiting in rest and waitForActivity happens in real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "net/HttpClient.h"
#include "platform/Runtime.h"
#include "platform/Tracked.h"
#include "support/Loopback.h"

using namespace tandemlark;
using tandemlark::testing::LoopbackServer;
using tandemlark::testing::pumpUntil;
using tandemlark::testing::RawServer;

namespace {

// Owns requests; once an owner is destroyed, its requests give no completion, as the cancellation
// test shows.
struct Owner : platform::Tracked {};

class NetTest : public ::testing::Test {
  protected:
    // Sends and pumps until the completion has run; checks it did not run
    // inside send.
    net::Response fetch(net::Request req) {
        // Captured by reference, so the completion must have run before fetch returns, which
        // pumpUntil ensures unless it gives up.
        std::optional<net::Response> got;
        http.send(owner, std::move(req), [&](const net::Response& r) { got = r; });
        EXPECT_FALSE(got) << "completions run from the frame loop, not inside send";
        EXPECT_TRUE(pumpUntil(session, [&] { return got.has_value(); }));
        // When the completion never came, a default Response lets the caller's checks fail instead
        // of throwing.
        return got.value_or(net::Response{});
    }
    net::Response get(const std::string& url, std::size_t maxBytes = net::DEFAULT_MAX_BYTES) {
        net::Request req;
        req.url = url;
        req.maxBytes = maxBytes;
        return fetch(std::move(req));
    }

    tandemlark::testing::NetSession session;
    net::HttpClient& http = session.http;
    platform::Runtime& runtime = session.runtime;
    platform::ManualClock* clock = session.clock.get();
    Owner owner;
};

// /bytes/N answers with N bytes and a length. /chunked/N streams N bytes with no length announced.
// /hop/N redirects N times before answering, and the last two routes redirect to other schemes.
LoopbackServer makeServer() {
    return LoopbackServer([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("SOAPAction") + "|" + req.body,
                            "text/plain");
        });
        s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    // Each call writes up to 65536 bytes from the offset; returning sink.write's
                    // result stops the stream if the client has hung up.
                    const std::string block(std::min<std::size_t>(65536, total - offset), 'y');
                    return sink.write(block.data(), block.size());
                });
        });
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            // /hop/5 takes five redirects, 5→4→3→2→1→0, before the answer.
            if (left == 0) return res.set_content("arrived", "text/plain");
            res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
    });
}

TEST_F(NetTest, GetDeliversStatusHeadersAndBodyBetweenFrames) {
    auto server = makeServer();
    const auto r = get(server.url("/hello"));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    // Header lookup ignores case, and an absent header reads as an empty string.
    EXPECT_EQ(r.header("x-answer"), "42");
    EXPECT_EQ(r.header("X-Missing"), "");
}

TEST_F(NetTest, PostCarriesBodyAndHeaders) {
    auto server = makeServer();
    net::Request req;
    req.url = server.url("/echo");
    req.method = "POST";
    req.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:a\""}};
    req.body = std::string(5000, 'b');  // large enough for libcurl to consider 100-continue
    const auto r = fetch(std::move(req));
    EXPECT_EQ(r.body, "text/xml; charset=utf-8|\"urn:a\"|" + std::string(5000, 'b'));
}

TEST_F(NetTest, HttpErrorStatusCompletesWithThatStatus) {
    auto server = makeServer();
    const auto r = get(server.url("/fail"));
    // completed means an HTTP answer arrived, whatever its status; ok also needs a success status.
    EXPECT_TRUE(r.completed());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "broken");
}

TEST_F(NetTest, AnswersOverTheLimitAreRefused) {
    auto server = makeServer();
    // The third case, accepted at exactly 8 MiB, shows DEFAULT_MAX_BYTES is 8 MiB. 20 MiB is
    // refused whether announced up front or found while streaming, and a larger limit passed per
    // request admits 9 MiB.
    constexpr std::size_t MiB = 1u << 20;
    struct Case {
        std::string path;
        std::size_t limit;
        bool accepted;
    } cases[] = {
        {"/bytes/" + std::to_string(20 * MiB), net::DEFAULT_MAX_BYTES, false},  // announced length
        {"/chunked/" + std::to_string(20 * MiB), net::DEFAULT_MAX_BYTES, false},  // no length
        {"/chunked/" + std::to_string(8 * MiB), net::DEFAULT_MAX_BYTES, true},  // exactly the limit
        {"/bytes/" + std::to_string(9 * MiB), 16 * MiB, true},                  // a picture's limit
    };
    for (const auto& c : cases) {
        const auto r = get(server.url(c.path), c.limit);
        EXPECT_EQ(r.ok(), c.accepted) << c.path << ": " << r.error;
        // A refusal names the cause as "larger than" and keeps no more body than the limit.
        if (!c.accepted) {
            EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
            EXPECT_TRUE(r.body.size() <= c.limit);
        }
    }
}

TEST_F(NetTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Each of these fails without an answer: not completed, an error set and no body, the empty
    // URL included.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/",
                            "dict://127.0.0.1:11211/stat", "not an address", ""}) {
        const auto r = get(url);
        EXPECT_FALSE(r.completed()) << url;
        EXPECT_FALSE(r.error.empty()) << url;
        EXPECT_TRUE(r.body.empty()) << url;
    }
}

TEST_F(NetTest, RedirectsAreFollowedFiveTimesAndNeverToAnotherScheme) {
    auto server = makeServer();
    const auto five = get(server.url("/hop/5"));
    EXPECT_TRUE(five.ok()) << five.error;
    EXPECT_EQ(five.body, "arrived");
    // A sixth redirect is one too many. Redirects to ftp or file are refused, and nothing read
    // from a local file reaches the body.
    EXPECT_FALSE(get(server.url("/hop/6")).completed());
    EXPECT_FALSE(get(server.url("/to-ftp")).completed());
    const auto file = get(server.url("/to-file"));
    EXPECT_FALSE(file.completed());
    EXPECT_EQ(file.body.find("root:"), std::string::npos);
}

TEST_F(NetTest, ConnectionClosedWithoutAnswerIsAnError) {
    // The handler reads the request head and writes nothing back.
    RawServer closing([](int fd) { tandemlark::testing::readRequestHead(fd); });
    const auto r = get(closing.url("/"));
    EXPECT_FALSE(r.completed());
    EXPECT_FALSE(r.error.empty());
}

TEST_F(NetTest, SilentServerTimesOutAfterThirtySecondsOfRuntimeClock) {
    RawServer silent;  // accepts at the TCP level, never answers
    std::optional<net::Response> got;
    net::Request req;
    req.url = silent.url("/");
    http.send(owner, req, [&](const net::Response& r) { got = r; });
    // The first tick starts the transfer, and the runtime reports busy while it is in flight.
    runtime.tick();
    EXPECT_TRUE(runtime.busy());
    // At 29999 ms on the manual clock nothing is delivered; one more millisecond gives a timed-out
    // error and clears busy.
    clock->advance(30000 - 1);  // thirty seconds
    runtime.tick();
    EXPECT_FALSE(got) << "not before the limit";
    clock->advance(1);
    runtime.tick();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->completed());
    EXPECT_NE(got->error.find("timed out"), std::string::npos);
    EXPECT_FALSE(runtime.busy());
}

TEST_F(NetTest, CancelledRequestsAndDeadOwnersGetNoCompletion) {
    std::atomic<int> served{0};
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/n", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content("n", "text/plain");
            ++served;
        });
    });
    net::Request req;
    req.url = server.url("/n");
    int calls = 0;
    // The first request is cancelled, and the second's owner is destroyed before any frame; the
    // third is a marker. Once the marker completes, three more frames show the first two never
    // call back.
    auto handle = http.send(owner, req, [&](const net::Response&) { ++calls; });
    auto doomed = std::make_unique<Owner>();
    auto kept = http.send(*doomed, req, [&](const net::Response&) { ++calls; });
    bool third = false;
    http.send(owner, req, [&](const net::Response&) { third = true; });
    EXPECT_TRUE(handle.active());
    handle.cancel();
    doomed.reset();
    EXPECT_FALSE(handle.active());
    EXPECT_FALSE(kept.active());
    ASSERT_TRUE(pumpUntil(session, [&] { return third; }));
    session.frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(runtime.busy());
}

TEST_F(NetTest, BusyWhileInFlightAndCompletionsMaySendAgain) {
    auto server = makeServer();
    net::Request req;
    req.url = server.url("/hello");
    std::vector<std::string> bodies;
    // A completion may send again. The follow-up's completion runs on a later frame, and busy
    // clears only after both.
    http.send(owner, req, [&](const net::Response& r) {
        bodies.push_back(r.body);
        net::Request again;
        again.url = server.url("/bytes/3");
        http.send(owner, again, [&](const net::Response& r2) { bodies.push_back(r2.body); });
    });
    EXPECT_TRUE(runtime.busy());
    ASSERT_TRUE(pumpUntil(session, [&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "xxx"}));
    EXPECT_FALSE(runtime.busy());
}

TEST_F(NetTest, RequestsLeaveAtOnceAndTransfersGoOnWhileTheLoopRests) {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> arrived;
    LoopbackServer server(
        [&](httplib::Server& s) {
            s.set_keep_alive_max_count(2);  // closes after the second: a quick stop
            s.Get(R"(/n/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(m);
                    arrived.push_back(req.matches[1]);
                }
                cv.notify_all();
                res.set_content("ok", "text/plain");
            });
        },
        true);
    auto arrivedCount = [&](std::size_t n) {
        std::unique_lock lock(m);
        // Waits in real time, up to 10 s, because requests reach the server on its own threads,
        // not the test's.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived.size() >= n; });
    };
    auto arrivedNow = [&](std::size_t n) {
        std::lock_guard lock(m);
        return arrived.size() >= n;
    };
    auto send = [&](int n, net::Completion done) {
        net::Request req;
        req.url = server.url("/n/" + std::to_string(n));
        http.send(owner, req, std::move(done));
    };
    int completions = 0;
    // The second request is sent from inside the first's completion and reaches the server without
    // another frame; its completion still waits for one.
    send(1, [&](const net::Response&) {
        ++completions;
        // Made inside a completion, on the kept connection: no frame needed.
        send(2, [&](const net::Response&) { ++completions; });
    });
    ASSERT_TRUE(pumpUntil(session, [&] { return completions == 1; }));
    EXPECT_TRUE(arrivedCount(2)) << "the second request waited for a frame";
    EXPECT_EQ(completions, 1) << "completions wait for a frame";

    // A new connection: the rest between frames carries it to the server.
    LoopbackServer other([&](httplib::Server& s) {
        s.Get("/x", [&](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(m);
                arrived.push_back("x");
            }
            cv.notify_all();
            res.set_content("ok", "text/plain");
        });
    });
    net::Request req;
    req.url = other.url("/x");
    http.send(owner, req, [&](const net::Response&) { ++completions; });
    // Rests of 5 ms with no tick carry the new connection to the server, yet nothing completes,
    // because only a tick delivers.
    for (int i = 0; i < 100 && !arrivedNow(3); ++i) runtime.rest(5);
    EXPECT_TRUE(arrivedCount(3));
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(pumpUntil(session, [&] { return completions == 3; }));

    // An answer that came in during a rest is waiting for delivery: waiting
    // for network activity returns at once rather than for its whole bound.
    net::Request again;
    again.url = other.url("/x");
    http.send(owner, again, [&](const net::Response&) { ++completions; });
    // Sixty rests let the answer arrive undelivered. waitForActivity with a 20000 bound then
    // returns at once because an answer is waiting, and one tick delivers it.
    for (int i = 0; i < 60; ++i) runtime.rest(5);
    EXPECT_EQ(completions, 3);
    const auto before = std::chrono::steady_clock::now();
    http.waitForActivity(20000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    clock->advance(1);
    runtime.tick();
    EXPECT_EQ(completions, 4);
}

}  // namespace
