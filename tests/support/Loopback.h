#pragma once

// Real HTTP servers on the loopback interface for network tests, and a pump
// that drives a scheduler until something has happened.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The resolver's compatibility header (which the HTTP server's header
// includes) defines STATUS as a macro; it would rename the record fields of
// that name in whatever comes after.
#undef STATUS

#include "net/HttpClient.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"

namespace tandemlark::testing {

// A cpp-httplib server on 127.0.0.1 and a port of the system's choosing,
// serving from its own thread. Without keep-alive every answer closes its
// connection, so that stopping the server never waits for idle connections.
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes,
                            bool keepAlive = false) {
        if (!keepAlive) server_.set_keep_alive_max_count(1);
        server_.set_tcp_nodelay(true);  // answers are written in pieces
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + hostPort() + path; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A loopback server that answers /quick/NAME at once and /hold/NAME only when
// the test releases NAME (or the server goes); both answer NAME and close the
// connection. It keeps the names in the order the requests arrived. `more`
// adds routes of the test's own.
class GatedServer {
  public:
    explicit GatedServer(const std::function<void(httplib::Server&)>& more = nullptr)
        : server_([this, &more](httplib::Server& s) {
              if (more) more(s);
              s.new_task_queue = [] { return new httplib::ThreadPool(16); };
              s.Get(R"(/quick/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                  arrive(req.matches[1]);
                  res.set_content(req.matches[1], "text/plain");
              });
              s.Get(R"(/hold/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                  const std::string name = req.matches[1];
                  arrive(name);
                  std::unique_lock lock(m_);
                  cv_.wait(lock, [&] { return all_ || released_.count(name) > 0; });
                  res.set_content(name, "text/plain");
              });
          }) {}
    ~GatedServer() {
        std::lock_guard lock(m_);
        all_ = true;
        cv_.notify_all();
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    void release(const std::string& name) {
        std::lock_guard lock(m_);
        released_.insert(name);
        cv_.notify_all();
    }
    std::vector<std::string> arrived() {
        std::lock_guard lock(m_);
        return arrived_;
    }

  private:
    void arrive(const std::string& name) {
        std::lock_guard lock(m_);
        arrived_.push_back(name);
        cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> arrived_;
    std::set<std::string> released_;
    bool all_ = false;
    LoopbackServer server_;  // last: stops before the rest goes
};

// A raw listening socket. Without `onConnection` nobody accepts: requests
// connect and are never answered. With it, each accepted connection is handed
// to the function on a server thread.
class RawServer {
  public:
    explicit RawServer(std::function<void(int fd)> onConnection = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (onConnection) {
            thread_ = std::thread([this, fn = std::move(onConnection)] {
                for (;;) {
                    const int c = ::accept(fd_, nullptr, nullptr);
                    if (c < 0) return;
                    fn(c);
                    ::close(c);
                }
            });
        }
    }
    ~RawServer() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the accepting thread
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Reads a request's head from a raw connection.
inline void readRequestHead(int fd) {
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
}

// A scheduler on a manual clock with an HTTP client polling on it: what a
// network test runs on.
struct NetSession {
    void frames(int n) { platform::runFrames(runtime, *clock, n); }
    void runFor(double ms) { platform::runFor(runtime, *clock, ms); }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Runtime runtime{clock};
    net::HttpClient http{runtime};
};

// Runs frames until done() holds, waiting for network activity between them
// (never for a fixed time) and stepping the manual clock by 1 ms per frame so
// that no timeout expires while a transfer is in flight. Gives up after
// `rounds` frames.
template <class Done>
bool pumpUntil(net::HttpClient& http, platform::ManualClock& clock, Done done, int rounds = 4000) {
    for (int i = 0; i < rounds && !done(); ++i) {
        http.waitForActivity(5);
        clock.advance(1);
        http.runtime().tick();
    }
    return done();
}
template <class Done>
bool pumpUntil(NetSession& net, Done done, int rounds = 4000) {
    return pumpUntil(net.http, *net.clock, std::move(done), rounds);
}

}  // namespace tandemlark::testing
