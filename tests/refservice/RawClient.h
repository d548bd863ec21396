#pragma once

// A raw loopback connection for tests that send what an HTTP client would
// not: broken framing, requests that never end, many connections at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace tandemlark::refservice {

// A raw loopback connection.
class RawClient {
  public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    bool send(const std::string& s) {
        return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    // Reads until the server closes the connection; false when it is still
    // open after `ms`.
    bool closedWithin(int ms, std::string& received) {
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return false;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return true;
            received.append(buf, static_cast<std::size_t>(n));
        }
    }

    // Reads one answer (its headers and a body of its Content-Length);
    // false when it has not come whole within `ms`.
    bool answeredWithin(int ms, std::string& received) {
        char buf[4096];
        for (;;) {
            const auto end = received.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::string head = received.substr(0, end);
                for (char& c : head)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const auto at = head.find("content-length:");
                const std::size_t length =
                    at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
                if (received.size() >= end + 4 + length) return true;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return false;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            received.append(buf, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_;
    bool connected_ = false;
};

}  // namespace tandemlark::refservice
