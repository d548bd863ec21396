#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tandemlark::refservice {

// What one connection may take from the server.
struct ConnectionLimits {
    // The whole of one request (line, headers and body) must arrive within
    // this, however the client spaces its bytes: a client that sends a
    // header line every few seconds is cut off.
    std::chrono::milliseconds requestDeadline{10000};
    // And it may not be longer than this in all (its body has a limit of
    // its own, set by the routes).
    std::size_t requestBytes = 8u << 20;
    // Each write of an answer must make progress within this.
    std::chrono::milliseconds writeTimeout{5000};
    // How long an idle kept-alive connection waits for its next request.
    std::chrono::milliseconds keepAliveIdle{5000};
    std::size_t requestsPerConnection = 1000;
    // Connections served at once; more wait for a free worker.
    std::size_t maxWorkers = 256;
};

// Workers that grow with the connections, up to a cap: a connection held by
// a slow client costs one worker of many, never the service.
class ElasticWorkers : public httplib::TaskQueue {
  public:
    explicit ElasticWorkers(std::size_t maxWorkers) : max_(maxWorkers) {}
    ~ElasticWorkers() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

  private:
    void work();

    const std::size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

// An HTTP server whose connections keep to ConnectionLimits, and whose
// requests are capped before routing: more than one byte range is served as
// the whole answer (one range at most, so that an answer is never many times
// its content).
class GuardedServer : public httplib::Server {
  public:
    explicit GuardedServer(ConnectionLimits limits);

    // Lets more connections wait to be accepted than the library's five
    // (a burst of clients would otherwise see their connections stall).
    // Call after binding.
    void widenBacklog(int connections);

    // Asks that the connection serving the current request be closed after
    // its answer (its body was not read to the end). For handlers.
    static void closeAfterAnswer();

  private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
};

}  // namespace tandemlark::refservice
