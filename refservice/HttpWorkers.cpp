#include "refservice/HttpWorkers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tandemlark::refservice {

namespace {

using Clock = std::chrono::steady_clock;

thread_local bool closeRequested = false;

// Waits until the socket is ready for `events`, at most `ms`; false on
// timeout or error.
bool waitFor(int sock, short events, long ms) {
    pollfd p{sock, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, static_cast<int>(std::max(0L, ms)));
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

long msUntil(Clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                       : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// A connection's stream in which every read of one request shares one
// deadline and one byte budget; reads give up early when the server stops.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int sock, const ConnectionLimits& limits, const std::atomic<socket_t>& listening)
        : sock_(sock), limits_(limits), listening_(listening) {}

    void startRequest() {
        deadline_ = Clock::now() + limits_.requestDeadline;
        budget_ = limits_.requestBytes;
        overrun_ = false;
    }
    // Whether the request ran out of time or bytes: whatever was answered,
    // the rest of the connection cannot be trusted.
    bool overrun() const { return overrun_; }

    bool hasBuffered() const { return buffered_ > 0; }

    bool is_readable() const override {
        if (buffered_ > 0) return true;
        for (;;) {
            const long left = msUntil(deadline_);
            if (left <= 0) overrun_ = true;
            if (left <= 0 || listening_ == INVALID_SOCKET) return false;
            if (waitFor(sock_, POLLIN, std::min(left, 100L))) return true;
        }
    }
    bool is_writable() const override {
        return waitFor(sock_, POLLOUT, limits_.writeTimeout.count());
    }

    // Headers are read a byte at a time by the library: reads are served
    // from a buffer filled a block at a time.
    ssize_t read(char* ptr, size_t size) override {
        if (buffered_ == 0) {
            const ssize_t n = receive(buffer_, sizeof buffer_);
            if (n <= 0) return n;
            offset_ = 0;
            buffered_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, buffered_);
        std::memcpy(ptr, buffer_ + offset_, n);
        offset_ += n;
        buffered_ -= n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    ssize_t receive(char* ptr, std::size_t size) {
        if (budget_ == 0) overrun_ = true;
        if (budget_ == 0 || !is_readable()) return -1;
        for (;;) {
            const ssize_t n = ::recv(sock_, ptr, std::min(size, budget_), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) budget_ -= static_cast<std::size_t>(n);
            return n;
        }
    }

    int sock_;
    const ConnectionLimits& limits_;
    const std::atomic<socket_t>& listening_;
    Clock::time_point deadline_ = Clock::now();
    std::size_t budget_ = 0;
    mutable bool overrun_ = false;
    char buffer_[4096];
    std::size_t offset_ = 0, buffered_ = 0;
};

// After an answer sent before its request was read to the end: reads and
// drops a little more of what the client is still sending, so that closing
// does not reset the connection before the client has read the answer.
void lingerAndDrain(int sock) {
    ::shutdown(sock, SHUT_WR);
    const auto end = Clock::now() + std::chrono::seconds(1);
    std::size_t left = 2u << 20;
    char scratch[16384];
    while (left > 0 && waitFor(sock, POLLIN, msUntil(end))) {
        const ssize_t n = ::recv(sock, scratch, std::min(sizeof scratch, left), 0);
        if (n <= 0) break;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

ElasticWorkers::~ElasticWorkers() {
    shutdown();
}

void ElasticWorkers::enqueue(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (idle_ < jobs_.size() && threads_.size() < max_) {
            ++idle_;
            threads_.emplace_back([this] { work(); });
        }
    }
    wake_.notify_one();
}

void ElasticWorkers::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& t : threads) t.join();
}

void ElasticWorkers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lock.unlock();
        job();
        lock.lock();
        ++idle_;
    }
}

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
    const std::size_t workers = limits_.maxWorkers;
    new_task_queue = [workers] { return new ElasticWorkers(workers); };
}

void GuardedServer::widenBacklog(int connections) {
    // Listening again on a listening socket only changes its backlog.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, connections);
}

void GuardedServer::closeAfterAnswer() {
    closeRequested = true;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, limits_, svr_sock_);
    bool ok = true;
    for (std::size_t served = 0; served < limits_.requestsPerConnection; ++served) {
        // Wait for the next request in short steps, so that a stopping
        // server does not wait for idle connections.
        const auto idleEnd = Clock::now() + limits_.keepAliveIdle;
        bool ready = stream.hasBuffered();  // a request sent right behind the last
        while (!ready && svr_sock_ != INVALID_SOCKET && msUntil(idleEnd) > 0)
            ready = waitFor(sock, POLLIN, std::min(100L, msUntil(idleEnd)));
        if (!ready) break;
        stream.startRequest();
        closeRequested = false;
        bool closed = false;
        const bool last = served + 1 == limits_.requestsPerConnection;
        ok = process_request(stream, last, closed, [](httplib::Request& req) {
            if (req.ranges.size() > 1) req.ranges.clear();
        });
        if (closeRequested) {
            lingerAndDrain(sock);
            break;
        }
        if (!ok || closed || stream.overrun()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace tandemlark::refservice
