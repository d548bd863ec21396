#pragma once

// The tests' fake service in a process of its own, so that a benchmark
// counts only the client's memory and descriptors. The process tells when
// each answer leaves it (steady-clock milliseconds, the same clock in every
// process of the machine), so a client can measure from there; asked to, it
// also logs every request it serves, whole, for the benchmark to read and
// replay.

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeService.h"
#include "support/Forked.h"

namespace tandemlark::bench {

inline double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A request the service served, read back from its log.
struct ServedRequest {
    std::string method;
    std::string target;  // path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int status = 0;
    std::size_t answerBytes = 0;  // as sent
    int clientPort = 0;           // which connection it came on
    double arrivedMs = 0;         // its headers read (steady clock)
    double answeredMs = 0;        // its answer written

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
        return {};
    }
};

class FakeServiceProcess {
  public:
    struct Options {
        // Connections stay open between requests, as an ASMX host keeps them.
        bool keepAlive = false;
        // Every request served is logged for servedSince().
        bool logServed = false;
    };

    FakeServiceProcess() = default;
    FakeServiceProcess(const FakeServiceProcess&) = delete;
    FakeServiceProcess& operator=(const FakeServiceProcess&) = delete;
    // Stops the service: it lets go of every held picture and exits.
    ~FakeServiceProcess() {
        if (control_ >= 0) close(control_);
        if (events_ >= 0) close(events_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (log_ >= 0) close(log_);
    }

    // Forks the service; `setup` arranges its answers in the child before it
    // takes calls. False when it did not start.
    bool start(const std::function<void(testing::FakeService&)>& setup) {
        return start(setup, Options{});
    }
    bool start(const std::function<void(testing::FakeService&)>& setup, Options options) {
        int ready[2], control[2], events[2];
        if (pipe(ready) != 0 || pipe(control) != 0 || pipe(events) != 0) return false;
        if (options.logServed && (log_ = memfd_create("served", MFD_CLOEXEC)) < 0) return false;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) serve(setup, options, ready[1], control[0], events[1], log_);
        close(ready[1]);
        close(control[0]);
        close(events[1]);
        control_ = control[1];
        events_ = events[0];
        std::string line;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') line += c;
        close(ready[0]);
        hostPort_ = line;
        return !hostPort_.empty();
    }

    const std::string& hostPort() const { return hostPort_; }
    // Lines "OPERATION MS" as each answer leaves (MS: steady-clock
    // milliseconds); a client child reads it without blocking.
    int events() const { return events_; }

    // The requests served since the last call (or the start), in the order
    // their answers were written; none unless started with logServed.
    std::vector<ServedRequest> servedSince() {
        std::vector<ServedRequest> served;
        if (log_ < 0) return served;
        char buf[1 << 16];
        for (ssize_t n; (n = pread(log_, buf, sizeof buf, readTo_)) > 0; readTo_ += n)
            pending_.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            std::istringstream line(pending_.substr(0, nl));
            pending_.erase(0, nl + 1);
            ServedRequest r;
            std::string headers, body;
            line >> r.arrivedMs >> r.answeredMs >> r.status >> r.answerBytes >> r.clientPort >>
                r.method >> r.target >> headers >> body;
            std::istringstream lines(fromHex(headers));
            for (std::string h; std::getline(lines, h);)
                if (const auto colon = h.find(": "); colon != std::string::npos)
                    r.headers.emplace_back(h.substr(0, colon), h.substr(colon + 2));
            r.body = fromHex(body);
            served.push_back(std::move(r));
        }
        return served;
    }

  private:
    // Fields that may hold spaces and line feeds go in hexadecimal ("-" when
    // empty), so that a request is one line of words.
    static std::string toHex(const std::string& s) {
        if (s.empty()) return "-";
        static const char* digits = "0123456789abcdef";
        std::string out;
        out.reserve(2 * s.size());
        for (unsigned char c : s) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
    static std::string fromHex(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2)
            out += char(std::strtol(s.substr(i, 2).c_str(), nullptr, 16));
        return out;
    }

    [[noreturn]] static void serve(const std::function<void(testing::FakeService&)>& setup,
                                   Options options, int ready, int control, int events, int log) {
        closeOtherDescriptors({ready, control, events, log});
        // A clock-driven client's connections: as many as the system lets
        // this process hold.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        signal(SIGPIPE, SIG_IGN);
        // Nobody may be reading the events: they are dropped rather than
        // held up.
        fcntl(events, F_SETFL, fcntl(events, F_GETFL) | O_NONBLOCK);
        {
            std::mutex logging;  // outlives the service's threads
            testing::FakeService fake(options.keepAlive);
            setup(fake);
            if (log >= 0)
                fake.onServed([log, &logging](const testing::FakeService::Served& r) {
                    std::string headers;
                    for (const auto& [k, v] : r.headers) headers += k + ": " + v + "\n";
                    char times[128];
                    std::snprintf(times, sizeof times, "%.3f %.3f %d %zu %d ", r.arrivedMs,
                                  r.answeredMs, r.status, r.answerBytes, r.clientPort);
                    const std::string line = times + r.method + " " + r.target + " " +
                                             toHex(headers) + " " + toHex(r.body) + "\n";
                    std::lock_guard<std::mutex> lock(logging);
                    for (std::size_t done = 0; done < line.size();) {
                        const ssize_t n = write(log, line.data() + done, line.size() - done);
                        if (n <= 0) break;
                        done += std::size_t(n);
                    }
                });
            fake.onAnswer([events](const std::string& operation) {
                char line[128];
                const int n =
                    std::snprintf(line, sizeof line, "%s %.3f\n", operation.c_str(), steadyMs());
                if (n > 0 && write(events, line, std::size_t(n)) < 0) {
                    // Dropped: the pipe is full or nobody reads it.
                }
            });
            const std::string hostPort = fake.hostPort() + "\n";
            const bool told = write(ready, hostPort.data(), hostPort.size()) > 0;
            close(ready);
            if (!told) _exit(1);
            // Serves until the parent closes its end.
            char c;
            while (read(control, &c, 1) > 0) {
            }
        }
        _exit(0);
    }

    pid_t pid_ = 0;
    int control_ = -1;
    int events_ = -1;
    int log_ = -1;  // the served log, shared with the service's process
    off_t readTo_ = 0;
    std::string pending_;
    std::string hostPort_;
};

}  // namespace tandemlark::bench
