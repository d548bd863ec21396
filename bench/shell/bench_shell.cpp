// Start-up of the client process to its first drawn frame, and the memory a
// session keeps after many round trips main menu -> news -> back.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/Session.h"
#include "assets/ClassNames.h"
#include "platform/Runtime.h"
#include "refservice/Server.h"
#include "shell/Container.h"

extern char** environ;

namespace {

using namespace tandemlark;

// Launches `sorvan` with a script that draws one frame and exits.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const std::string script = "/tmp/sorvan-bench-first-frame.txt";
    std::ofstream(script) << "draw\n";
    for (auto _ : state) {
        const char* argv[] = {SORVAN_BINARY, "--service-host", "127.0.0.1:9",  "--access-text",
                              "bench",       "--script",       script.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, SORVAN_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            state.SkipWithError("cannot start sorvan");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sorvan failed");
            return;
        }
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_FiftyRoundTrips(benchmark::State& state) {
    refservice::ServiceOptions so;
    so.listenPort = 0;
    so.accessText = "bench-access-text-0123456789a";
    refservice::RefService service(so);
    if (service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    service.serveInBackground();
    app::Options options;
    options.headless = true;
    options.manualClock = true;
    options.settings.host = "127.0.0.1:" + std::to_string(service.port());
    options.settings.accessText = so.accessText;
    app::Session session(options);
    session.waitForNetwork([&] { return session.shell().currentPage() != nullptr; });
    session.advance(3000);

    auto tap = [&](double x, double y) {
        session.stage().pointerDown(x, y);
        session.frame();
        session.stage().pointerUp(x, y);
        session.frame();
    };
    auto trip = [&] {
        tap(180, 516);  // the news button of the main menu
        session.settle(20000);
        session.advance(1200);
        tap(39, 889);  // back
        session.advance(1200);
    };
    long first = 0, last = 0;
    for (auto _ : state) {
        trip();
        first = residentKb();
        for (int i = 1; i < 50; ++i) trip();
        last = residentKb();
    }
    state.counters["rss_after_first_kb"] = double(first);
    state.counters["rss_after_50_kb"] = double(last);
    state.counters["growth_kb"] = double(last - first);
    service.stop();
}
BENCHMARK(BM_FiftyRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
