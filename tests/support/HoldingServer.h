#pragma once

// A host that takes connections and never answers them: what a picture host
// that has stopped responding looks like to a client. Each connection stays
// open, its request read and dropped, until the client gives up on it or the
// server stops. One thread waits on all of them, so any number can be held
// without a thread each.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

namespace tandemlark::testing {

class HoldingServer {
  public:
    // Listens on 127.0.0.1 and a port of the system's choosing.
    HoldingServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // A client may open many connections at once.
        ::listen(listen_, SOMAXCONN);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        watch(listen_);
        watch(wake_);
        thread_ = std::thread([this] { run(); });
    }
    HoldingServer(const HoldingServer&) = delete;
    HoldingServer& operator=(const HoldingServer&) = delete;
    // Closes every held connection: the clients see the host hang up.
    ~HoldingServer() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(epoll_);
        ::close(wake_);
        ::close(listen_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Connections open now.
    std::size_t held() const { return count_.load(); }

  private:
    void watch(int fd) {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
    }

    void run() {
        epoll_event events[64];
        char sink[4096];
        for (;;) {
            const int n = ::epoll_wait(epoll_, events, 64, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake_) return;
                if (fd == listen_) {
                    for (int c; (c = ::accept4(listen_, nullptr, nullptr,
                                               SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                        held_.insert(c);
                        watch(c);
                    }
                    count_ = held_.size();
                    continue;
                }
                // The request is read and dropped; a connection the client
                // closed is closed here too.
                ssize_t got;
                while ((got = ::recv(fd, sink, sizeof sink, 0)) > 0) {
                }
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                    ::close(fd);
                    held_.erase(fd);
                    count_ = held_.size();
                }
            }
        }
    }

    int listen_ = -1, wake_ = -1, epoll_ = -1;
    int port_ = 0;
    std::set<int> held_;  // only the server's thread touches it while it runs
    std::atomic<std::size_t> count_{0};
    std::thread thread_;
};

}  // namespace tandemlark::testing
