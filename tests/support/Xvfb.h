#pragma once

// An X server of its own (Xvfb) for tests of the client in a real window.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

extern char** environ;

namespace tandemlark::testing {

// An X server of its own on a free display number, stopped at the end.
class Xvfb {
  public:
    explicit Xvfb(const char* screen = "800x1000x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                              screen, "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Neither of the test's outputs: a server left behind by a crashed
        // test must not hold the test runner's pipes open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number, then a line feed, once it accepts
        // clients; the pipe stays open until the line is whole (a closed
        // pipe would fail the second write and stop the server).
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) == 1 &&
               read(fds[0], &c, 1) == 1)
            line += c;
        close(fds[0]);
        if (line.find('\n') != std::string::npos) display_ = ":" + line.substr(0, line.find('\n'));
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> before_;
};

// SDL's video on an X server that is still there: quit before the server
// goes (SDL would otherwise talk to a closed display on its next quit, and
// the X library ends the process), and on entry, whatever a test before left.
struct VideoOnThisServer {
    VideoOnThisServer() { quit(); }
    ~VideoOnThisServer() { quit(); }
    static void quit() {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace tandemlark::testing
