/*
 * Carries out what a session asks of the system, and builds and tears down the session's context.
 * navigateToURL checks the address, then either hands it to a set opener, starts xdg-open on
 * desktop Linux and polls its exit from a timers ticker, or calls SDL_OpenURL on other platforms.
 * Each path reports to `done` through tell or through the ticker, so the answer comes on a later
 * frame. runFrames and runFor step the session only when it runs on a manual clock.
 */
#include "platform/Context.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Log.h"

#include "platform/System.h"

namespace tandemlark::platform {

namespace {
std::string withoutQuery(const std::string& url) {
    return url.substr(0, std::min(url.find('?'), url.find('#')));
}

#if defined(__linux__) && !defined(__ANDROID__)
// Starts a program found on PATH with its input, output and errors on
// /dev/null; its process id, or -1.
pid_t spawnQuietly(const std::vector<std::string>& args) {
    // The argv entries point into `args`, which must stay alive until posix_spawnp returns; the
    // list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 0 is opened read-only and 1 and 2 write-only, so the child can neither read from
    // the terminal nor print to it.
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number rather than setting pid on failure, so any nonzero
    // result becomes -1.
    return failed ? -1 : pid;
}
#endif
}  // namespace

System::~System() = default;

void System::tell(Opened done, bool opened) {
    if (!done) return;
    runtime_.callLater(*this, [done = std::move(done), opened] { done(opened); });
}

void System::navigateToURL(const std::string& url, Opened done) {
    if (!isWebUrl(url)) {
        logLine("refused to open a non-web address: " + withoutQuery(url));
        return tell(std::move(done), false);
    }
    // A set opener answers at once, but its result still goes through tell, so `done` runs on a
    // later frame just as it does for a real browser.
    if (opener_) return tell(std::move(done), opener_(url));
#if defined(__linux__) && !defined(__ANDROID__)
    // xdg-open finds the browser; what it and its helpers print when there
    // is none is of no use on the terminal: the window says it instead.
    const pid_t pid = spawnQuietly({"xdg-open", url});
    if (pid <= 0) {
        logLine("could not open " + withoutQuery(url) + ": xdg-open could not be started");
        return tell(std::move(done), false);
    }
    // The deadline is fixed once here; the ticker compares it against the scheduler's clock on
    // each frame.
    const double until = runtime_.now() + kOpenerWaitMs;
    // The lambda needs its own ticker id to remove itself, but the id exists only after addTicker
    // returns, so the lambda shares a pointer that is filled in afterwards.
    auto ticker = std::make_shared<Runtime::TickerId>(0);
    *ticker = runtime_.addTicker(
        Phase::Timers, *this,
        [this, ticker, pid, until, shown = withoutQuery(url), done = std::move(done)] {
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child runs, the pid once it has ended, and
            // -1 on error.
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            const bool waited = ended == 0 && runtime_.now() < until;
            if (waited) return;
            runtime_.removeTicker(*ticker);
            // It counts as opened when xdg-open is still running at the deadline or has exited
            // normally with status 0. A waitpid error or a signal counts as not opened.
            const bool opened =
                ended == 0 || (ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
            if (!opened)
                logLine("could not open " + shown + ": no browser answered (xdg-open ended " +
                        (ended == pid && WIFEXITED(status)
                             ? "with status " + std::to_string(WEXITSTATUS(status))
                             : std::string("abnormally")) +
                        ")");
            if (done) done(opened);
        });
#else
    // SDL_OpenURL returns 0 on success.
    const bool opened = SDL_OpenURL(url.c_str()) == 0;
    if (!opened) logLine("could not open " + withoutQuery(url) + ": " + SDL_GetError());
    tell(std::move(done), opened);
#endif
}

// Members are built in their declaration order. runtime_ receives the stored clock_, because the
// parameter has already been moved from. manual_ is null unless the clock is a ManualClock.
// random_ is seeded from random_device, so sessions differ unless seedRandom is called.
Context::Context(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<ManualClock>()),
      manual_(dynamic_cast<ManualClock*>(clock_.get())),
      runtime_(clock_),
      tweens_(runtime_),
      background_(runtime_),
      decoder_(background_, pictures_),
      system_(runtime_),
      random_(std::random_device{}()),
      stage_(*this) {}

Context::~Context() {
    // Everything on the stage, and whatever waited for the end of a frame,
    // goes while the whole context is still there to end what it started.
    stage_.removeAllChildren();
    // removeAllChildren only queues the children through disposeLater; disposeNow destroys them
    // here, while every other member still exists.
    runtime_.disposeNow();
}

double Context::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

// On the real clock this does nothing.
void runFrames(Context& ctx, int frames) {
    if (ManualClock* clock = ctx.manualClock()) runFrames(ctx.runtime(), *clock, frames);
}

void runFor(Context& ctx, double ms) {
    if (ManualClock* clock = ctx.manualClock()) runFor(ctx.runtime(), *clock, ms);
}

}  // namespace tandemlark::platform
