// The client's connection limits, its queue and the delivery of what it
// fetched: which request gets a connection, when, and what waiting costs.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpClient.h"
#include "platform/Tracked.h"
#include "support/Loopback.h"

using namespace tandemlark;
using net::Priority;
using tandemlark::testing::GatedServer;
using tandemlark::testing::pumpUntil;
using tandemlark::testing::RawServer;

namespace {

struct Owner : platform::Tracked {};

// Open descriptors of this process.
int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    int n = 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n - 1;  // the directory's own
}

class QueueTest : public ::testing::Test {
  protected:
    // Sends a GET; its completion records the answer's body (or "error: ...").
    net::RequestHandle get(const std::string& url, Priority priority = Priority::Visible,
                           const platform::Tracked* by = nullptr) {
        net::Request r;
        r.url = url;
        r.priority = priority;
        return http.send(by ? *by : owner, r, [this](const net::Response& res) {
            done.push_back(res.completed() ? res.body : "error: " + res.error);
        });
    }
    bool pumpUntilDone(std::size_t n) {
        return pumpUntil(session, [&] { return done.size() >= n; });
    }
    // Frames until n requests have reached the host.
    bool pumpUntilArrived(GatedServer& host, std::size_t n) {
        return pumpUntil(session, [&] { return host.arrived().size() >= n; });
    }
    // Fills a host's six download connections with held requests h0..h5.
    void fillDownloads(GatedServer& host) {
        for (int i = 0; i < 6; ++i) get(host.url("/hold/h" + std::to_string(i)));
        ASSERT_TRUE(pumpUntilArrived(host, 6));
    }
    std::vector<std::string> arrivedAfter(GatedServer& host, std::size_t first) {
        const auto all = host.arrived();
        return {all.begin() + std::ptrdiff_t(std::min(first, all.size())), all.end()};
    }

    tandemlark::testing::NetSession session;
    net::HttpClient& http = session.http;
    platform::Runtime& runtime = session.runtime;
    platform::ManualClock* clock = session.clock.get();
    Owner owner;
    std::vector<std::string> done;
};

TEST_F(QueueTest, RequestsBeyondTheLimitsWaitWithoutADescriptor) {
    std::vector<std::unique_ptr<RawServer>> hosts;  // accept at the TCP level, never answer
    for (int h = 0; h < 5; ++h) hosts.push_back(std::make_unique<RawServer>());
    const int before = openDescriptors();
    std::vector<std::vector<net::RequestHandle>> sent(5);
    for (int h = 0; h < 5; ++h) {
        for (int i = 0; i < 10; ++i)
            sent[h].push_back(get(hosts[h]->url("/" + std::to_string(i)), Priority::Background));
    }
    session.frames(3);
    // Six per host, 24 in all: the first four hosts fill them.
    auto started = [&](int h) {
        int n = 0;
        for (const auto& r : sent[h]) n += r.active() && !r.waiting();
        return n;
    };
    for (int h = 0; h < 5; ++h) EXPECT_EQ(started(h), h < 4 ? 6 : 0) << "host " << h;
    EXPECT_EQ(http.running(), 24u);
    EXPECT_LE(openDescriptors() - before, 24);

    // The urgent set has connections of its own, also to a host whose
    // download connections are all taken.
    const auto call = get(hosts[4]->url("/call"), Priority::Service);
    const auto photo = get(hosts[0]->url("/photo"), Priority::Foreground);
    EXPECT_FALSE(call.waiting());
    EXPECT_FALSE(photo.waiting());
    EXPECT_LE(openDescriptors() - before, 26);

    // A download cancelled in flight hands its connection to the first in
    // line: host 0's seventh, sent before every other waiting request.
    sent[0][0].cancel();
    EXPECT_FALSE(sent[0][6].waiting());
    EXPECT_TRUE(sent[0][7].waiting());
    // A waiting download raised to Foreground moves to the urgent set.
    sent[4][9].setPriority(Priority::Foreground);
    EXPECT_FALSE(sent[4][9].waiting());
    EXPECT_TRUE(sent[4][9].active());
    // A waiting request cancelled leaves the queue and lets go of its
    // completion (and what that holds) at once.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    net::Request r;
    r.url = hosts[4]->url("/x");
    r.priority = Priority::Background;
    auto waiting = http.send(owner, r, [held](const net::Response&) {});
    held.reset();
    EXPECT_TRUE(waiting.waiting());
    EXPECT_FALSE(watch.expired());
    waiting.cancel();
    EXPECT_FALSE(waiting.waiting());
    EXPECT_FALSE(waiting.active());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(http.running(), 27u);
    EXPECT_EQ(http.inFlight(), 51u) << "fifty downloads and two urgent, less one cancelled";
}

TEST_F(QueueTest, HigherPrioritiesStartFirstThenTheOrderSent) {
    GatedServer host;
    fillDownloads(host);
    auto b1 = get(host.url("/quick/b1"), Priority::Background);
    auto v1 = get(host.url("/quick/v1"), Priority::Visible);
    auto b2 = get(host.url("/quick/b2"), Priority::Background);
    auto v2 = get(host.url("/quick/v2"), Priority::Visible);
    auto b3 = get(host.url("/quick/b3"), Priority::Background);
    auto gone = get(host.url("/quick/gone"), Priority::Visible);
    for (const auto* r : {&b1, &v1, &b2, &v2, &b3, &gone}) EXPECT_TRUE(r->waiting());
    // Reprioritized requests take their place by the order they were sent.
    b3.setPriority(Priority::Visible);
    v1.setPriority(Priority::Background);
    gone.cancel();
    // One connection frees: the waiting requests pass through it one by one.
    host.release("h0");
    ASSERT_TRUE(pumpUntilDone(6));
    const std::vector<std::string> order = {"v2", "b3", "b1", "v1", "b2"};
    EXPECT_EQ(arrivedAfter(host, 6), order);
    EXPECT_EQ(done, (std::vector<std::string>{"h0", "v2", "b3", "b1", "v1", "b2"}));
    session.frames(2);
    EXPECT_EQ(done.size(), 6u) << "the cancelled request never runs";
}

TEST_F(QueueTest, ServiceCallsAndTheViewersPhotoNeverWaitBehindDownloads) {
    GatedServer host;
    fillDownloads(host);
    for (int i = 0; i < 4; ++i) get(host.url("/hold/s" + std::to_string(i)), Priority::Service);
    ASSERT_TRUE(pumpUntilArrived(host, 10)) << "four urgent connections beside six downloads";
    // The urgent set is full too: Service goes before Foreground, whatever
    // the order sent; downloads wait behind both.
    auto photo = get(host.url("/quick/photo"), Priority::Foreground);
    auto call = get(host.url("/quick/call"), Priority::Service);
    EXPECT_TRUE(photo.waiting());
    EXPECT_TRUE(call.waiting());
    host.release("s0");
    ASSERT_TRUE(pumpUntilDone(3));
    EXPECT_EQ(arrivedAfter(host, 10), (std::vector<std::string>{"call", "photo"}));
}

TEST_F(QueueTest, AnOwnerThatDiesWhileItsRequestsWaitSendsNothing) {
    GatedServer host;
    fillDownloads(host);
    auto doomed = std::make_unique<Owner>();
    for (const char* name : {"d1", "d2", "d3"})
        get(host.url("/quick/") + name, Priority::Visible, doomed.get());
    const auto kept = get(host.url("/quick/kept"), Priority::Background);
    doomed.reset();
    host.release("h0");
    ASSERT_TRUE(pumpUntilDone(2));
    EXPECT_EQ(arrivedAfter(host, 6), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(done, (std::vector<std::string>{"h0", "kept"}));
}

TEST_F(QueueTest, EveryAnswerThatHasComeIsDeliveredInOnePoll) {
    GatedServer host;
    for (int i = 0; i < 10; ++i) get(host.url("/quick/q" + std::to_string(i)));
    // Rests carry all ten through the host's six connections but deliver
    // nothing. (Once an answer waits, a rest only looks at the sockets and
    // ends: the bound is in real time.)
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.running() > 0 && std::chrono::steady_clock::now() < giveUp) runtime.rest(5);
    ASSERT_EQ(http.running(), 0u);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(host.arrived().size(), 10u);
    clock->advance(1);
    runtime.tick();
    EXPECT_EQ(done.size(), 10u);
}

TEST_F(QueueTest, TheRestBetweenFramesEndsWhenAnAnswerIsReady) {
    GatedServer host;
    RawServer silent;
    get(silent.url("/never"));  // keeps a transfer going throughout
    get(host.url("/quick/a"));
    const auto before = std::chrono::steady_clock::now();
    runtime.rest(20'000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_TRUE(done.empty()) << "delivered by the next frame, not by the rest";
    clock->advance(1);
    runtime.tick();
    EXPECT_EQ(done, (std::vector<std::string>{"a"}));
}

TEST_F(QueueTest, TransferTimeRunsFromLeavingTheQueue) {
    RawServer silent;
    for (int i = 0; i < 6; ++i) get(silent.url("/" + std::to_string(i)));
    const auto late = get(silent.url("/late"));
    ASSERT_TRUE(late.waiting());
    clock->advance(net::TRANSFER_TIMEOUT_MS);
    runtime.tick();
    ASSERT_EQ(done.size(), 6u);
    EXPECT_NE(done[0].find("timed out"), std::string::npos) << done[0];
    EXPECT_FALSE(late.waiting()) << "started on a connection the timed-out ones freed";
    clock->advance(net::TRANSFER_TIMEOUT_MS - 1);
    runtime.tick();
    EXPECT_EQ(done.size(), 6u) << "its thirty seconds count from its start";
    clock->advance(1);
    runtime.tick();
    ASSERT_EQ(done.size(), 7u);
    EXPECT_NE(done[6].find("timed out"), std::string::npos) << done[6];
}

TEST_F(QueueTest, ARequestThatNeverGetsAConnectionFailsAfterFiveMinutes) {
    RawServer silent;
    for (int i = 0; i < 6; ++i) {
        net::Request r;
        r.url = silent.url("/" + std::to_string(i));
        r.timeoutMs = 10 * 60'000;
        http.send(owner, r, [this](const net::Response&) { done.push_back("long"); });
    }
    const auto late = get(silent.url("/late"));
    clock->advance(5 * 60'000 - 1);
    runtime.tick();
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(late.waiting());
    clock->advance(1);
    runtime.tick();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].find("error: no connection"), std::string::npos) << done[0];
    EXPECT_EQ(http.running(), 6u);
}

}  // namespace
