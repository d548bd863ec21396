#pragma once

// Parts of a benchmark that run in processes of their own: a child's peak
// memory and descriptors are its own, and a child that crashes, runs out of
// memory or hangs ends only its own measurement. Fork only from a process
// with a single thread (the benchmark runner before it starts a client).

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tandemlark::bench {

// Descriptors this process has open now (not counting the one that lists
// them).
inline int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int n = 0;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++n;
    closedir(dir);
    return n - 1;
}

// Closes every descriptor from 3 up but those in `keep`: a forked child
// keeps only its own pipes.
inline void closeOtherDescriptors(const std::vector<int>& keep) {
    std::vector<int> open;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            const int fd = std::atoi(e->d_name);
            if (fd > 2 && fd != own) open.push_back(fd);
        }
        closedir(dir);
    }
    for (int fd : open) {
        bool kept = false;
        for (int k : keep) kept = kept || k == fd;
        if (!kept) close(fd);
    }
}

// What a child tells its parent: "name value" lines and "note text" lines,
// each written at once, so that a child that dies has still told what it had
// measured.
class FigureWriter {
  public:
    explicit FigureWriter(int fd) : fd_(fd) {}
    void put(const std::string& name, double value) {
        char line[256];
        // Every digit: a figure may be a moment on the steady clock.
        std::snprintf(line, sizeof line, "%s %.17g\n", name.c_str(), value);
        write(line);
    }
    void note(const std::string& text) { write("note " + text + "\n"); }

  private:
    void write(const std::string& s) {
        std::size_t done = 0;
        while (done < s.size()) {
            const auto n = ::write(fd_, s.data() + done, s.size() - done);
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    int fd_;
};

struct ChildResult {
    std::map<std::string, double> figures;
    std::vector<std::string> notes;
    bool succeeded = false;  // ran to its end and exited with 0
    bool timedOut = false;   // killed after the time allowed
    int signal = 0;          // the signal that ended it, if one did
    double seconds = 0;
};

// Runs `body` in a forked child that keeps only stdin, stdout, stderr, its
// figure pipe and the descriptors in `keep`; the child exits with 0 when
// `body` returns true. The parent collects the figures until the child ends,
// killing it after `timeoutMs`.
inline ChildResult runInChild(const std::function<bool(FigureWriter&)>& body, double timeoutMs,
                              std::vector<int> keep = {}) {
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        keep.push_back(pipeFds[1]);
        closeOtherDescriptors(keep);
        FigureWriter out(pipeFds[1]);
        const bool ok = body(out);
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string text;
    char buf[4096];
    const auto deadline = start + std::chrono::milliseconds(long(timeoutMs));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, int(std::min<long>(left, 1000))) <= 0) continue;
        const auto n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, std::size_t(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.succeeded = !result.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string name = line.substr(0, space), value = line.substr(space + 1);
        if (name == "note") {
            result.notes.push_back(value);
        } else {
            result.figures[name] = std::atof(value.c_str());
        }
    }
    return result;
}

}  // namespace tandemlark::bench
