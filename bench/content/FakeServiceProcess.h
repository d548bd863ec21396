#pragma once

// The tests' fake service in a process of its own, so that a benchmark
// counts only the client's memory and descriptors. The process tells when
// each answer leaves it (steady-clock milliseconds, the same clock in every
// process of the machine), so a client can measure from there.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "support/FakeService.h"
#include "support/Forked.h"

namespace tandemlark::bench {

inline double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class FakeServiceProcess {
  public:
    FakeServiceProcess() = default;
    FakeServiceProcess(const FakeServiceProcess&) = delete;
    FakeServiceProcess& operator=(const FakeServiceProcess&) = delete;
    // Stops the service: it lets go of every held picture and exits.
    ~FakeServiceProcess() {
        if (control_ >= 0) close(control_);
        if (events_ >= 0) close(events_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    // Forks the service; `setup` arranges its answers in the child before it
    // takes calls. False when it did not start.
    bool start(const std::function<void(testing::FakeService&)>& setup) {
        int ready[2], control[2], events[2];
        if (pipe(ready) != 0 || pipe(control) != 0 || pipe(events) != 0) return false;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) serve(setup, ready[1], control[0], events[1]);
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

  private:
    [[noreturn]] static void serve(const std::function<void(testing::FakeService&)>& setup,
                                   int ready, int control, int events) {
        closeOtherDescriptors({ready, control, events});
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
            testing::FakeService fake;
            setup(fake);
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
    std::string hostPort_;
};

}  // namespace tandemlark::bench
