// The real client measured as a user meets it: `sorvan` in frame-timing mode
// (real clock, 60 frames a second, every changed frame drawn) against the
// reference service in its own process, on a fixed session; an idle client's
// redraws and processor time; start-up to the first frame; and the memory a
// session keeps over fifty round trips main menu -> news -> back, drawing
// every frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "shell/Container.h"
#include "support/Memory.h"
#include "support/ServiceProcess.h"

extern char** environ;

namespace {

using namespace tandemlark;

const char* kAccess = "bench-access-text-0123456789a";

double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a program with its standard output in a file; 0 on failure.
pid_t spawnTo(const std::vector<std::string>& args, const std::string& out) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

struct ClientRun {
    bool ok = false;
    std::string out;
    double spawnedAtMs = 0;
};

ClientRun runClient(const std::string& host, const std::string& script,
                    const std::string& access = kAccess) {
    ClientRun r;
    const std::string out = "/tmp/sorvan-bench-client-" + std::to_string(getpid()) + ".txt";
    r.spawnedAtMs = steadyMs();
    const pid_t pid = spawnTo({SORVAN_BINARY, "--service-host", host, "--access-text", access,
                               "--script", script, "--frame-timing"},
                              out);
    if (!pid) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.out = slurp(out);
    std::remove(out.c_str());
    return r;
}

// "frames section=NAME key=value ..." lines of the report, by section.
std::map<std::string, std::map<std::string, double>> sections(const std::string& report) {
    std::map<std::string, std::map<std::string, double>> out;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("frames ", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        std::string word, name;
        std::map<std::string, double> values;
        while (words >> word) {
            const auto eq = word.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "section") {
                name = value;
            } else {
                values[key] = std::atof(value.c_str());
            }
        }
        out[name] = values;
    }
    return out;
}

double reportValue(const std::string& report, const std::string& key) {
    const auto at = report.find(key + "=");
    return at == std::string::npos ? -1 : std::atof(report.c_str() + at + key.size() + 1);
}

// The fixed session of bench/shell/fixed-session.txt: start-up, the news
// list, five articles and back, a long fling.
void BM_FrameTimingFixedSession(benchmark::State& state) {
    bench::ServiceProcess service{kAccess};
    if (!service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    std::map<std::string, std::map<std::string, double>> s;
    double firstFrame = 0;
    for (auto _ : state) {
        const ClientRun run = runClient(service.hostPort(), FIXED_SESSION_SCRIPT);
        if (!run.ok) {
            state.SkipWithError("sorvan failed");
            return;
        }
        s = sections(run.out);
        firstFrame = reportValue(run.out, "first_frame_clock_ms") - run.spawnedAtMs;
    }
    const auto& all = s["all"];
    state.counters["median_ms"] = all.at("median_ms");
    state.counters["p99_ms"] = all.at("p99_ms");
    state.counters["worst_ms"] = all.at("worst_ms");
    state.counters["over_16.7ms"] = all.at("over_16.7ms");
    // After start-up: the art is ready by then.
    double worst = 0, over = 0;
    for (const auto& [name, v] : s) {
        if (name == "all" || name == "start-up") continue;
        worst = std::max(worst, v.at("worst_ms"));
        over += v.at("over_16.7ms");
    }
    state.counters["worst_after_startup_ms"] = worst;
    state.counters["over_after_startup"] = over;
    state.counters["startup_worst_ms"] = s["start-up"]["worst_ms"];
    state.counters["start_to_first_frame_ms"] = firstFrame;
    state.counters["tap_to_list_ms"] = s["tap-to-news-list"]["elapsed_ms"];
}
BENCHMARK(BM_FrameTimingFixedSession)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Every section's first show, once each (bench/shell/first-shows.txt): the
// worst frame of each section (the tap that opens its screen, the answer,
// the pictures, the fade), and the worst of them all after start-up, with
// the frames over budget. Each section's worst is the median over the runs.
void BM_FrameTimingFirstShows(benchmark::State& state) {
    bench::ServiceProcess service{kAccess};
    if (!service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    std::map<std::string, std::vector<double>> worst;
    std::vector<double> over;
    for (auto _ : state) {
        const ClientRun run = runClient(service.hostPort(), FIRST_SHOWS_SCRIPT);
        if (!run.ok) {
            state.SkipWithError("sorvan failed");
            return;
        }
        double runOver = 0;
        for (const auto& [name, v] : sections(run.out)) {
            if (name == "all" || name == "start-up") continue;
            worst[name].push_back(v.at("worst_ms"));
            runOver += v.at("over_16.7ms");
        }
        over.push_back(runOver);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double worstOfAll = 0;
    for (const auto& [name, values] : worst) {
        state.counters["worst_ms_" + name] = median(values);
        worstOfAll = std::max(worstOfAll, median(values));
    }
    state.counters["worst_section_ms"] = worstOfAll;
    state.counters["over_per_run"] = median(over);
}
BENCHMARK(BM_FrameTimingFirstShows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// Start to the first frame drawn, against the floor: a minimal SDL2 program
// built in the same run (bench/shell/sdl_floor.cpp) that opens its window
// the same way, bare and with SDL_image and SDL_ttf started. They and the
// client are started in turn, kRuns times each, so that a change in the
// machine's load falls on all of them; each is timed from its spawn to the
// steady clock it reports after its first frame. The client is also timed
// to its first frame with the stage drawn (after its plain first frame),
// with its art kept on disk from an earlier start ("warm") and with none
// kept ("cold"). Counters: the medians, and the median of the client's time
// over the bare floor's of the same turn. Argument 0: headless (SDL's
// software renderer on a surface); 1: in a window, on the display of the
// environment (SDL's offscreen driver under `make bench`).
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool inWindow = state.range(0) == 1;
    constexpr int kRuns = 15;
    bench::ServiceProcess service{kAccess};
    if (!service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    const std::string base = "/tmp/sorvan-bench-start-" + std::to_string(getpid());
    const std::string script = base + ".txt", out = base + ".out";
    const std::string warmCache = base + "-warm", coldCache = base + "-cold";
    std::ofstream(script) << "wait 100\n";
    struct Times {
        double first = -1, stage = -1;
    };
    // Start to first frame (and to the stage's) of a program that reports it,
    // its drawings kept in `cache`; negative on failure.
    auto startOf = [&](const std::vector<std::string>& args, const std::string& cache = "") {
        if (!cache.empty()) setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        const double spawned = steadyMs();
        const pid_t pid = spawnTo(args, out);
        int status = 0;
        const bool ok =
            pid && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        unsetenv("XDG_CACHE_HOME");
        Times t;
        if (!ok) return t;
        const std::string report = slurp(out);
        const double first = reportValue(report, "first_frame_clock_ms"),
                     stage = reportValue(report, "first_stage_frame_clock_ms");
        if (first > 0) t.first = first - spawned;
        if (stage > 0) t.stage = stage - spawned;
        return t;
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1 : v[v.size() / 2];
    };
    const std::string mode = inWindow ? "--window" : "--headless";
    std::vector<std::string> client{SORVAN_BINARY,   "--service-host", service.hostPort(),
                                    "--access-text", kAccess,          "--script",
                                    script,          "--frame-timing"};
    if (inWindow) client.push_back("--window");
    std::vector<double> floor, media, first, warm, cold, ratio;
    for (auto _ : state) {
        std::filesystem::remove_all(warmCache);
        startOf(client, warmCache);  // keeps the art
        for (int i = 0; i < kRuns; ++i) {
            // Only the client's drawings go: the GL driver keeps its compiled
            // shaders in the same cache folder, and a start without them
            // measures the driver's compiler, not the client.
            std::filesystem::remove_all(coldCache + "/sorvan");
            const Times f = startOf({SDL_FLOOR_BINARY, mode});
            const Times m = startOf({SDL_FLOOR_MEDIA_BINARY, mode});
            const Times w = startOf(client, warmCache);
            const Times c = startOf(client, coldCache);
            if (f.first <= 0 || m.first <= 0 || w.first <= 0 || w.stage <= 0 || c.stage <= 0) {
                state.SkipWithError("a program did not report its first frame");
                break;
            }
            floor.push_back(f.first), media.push_back(m.first), first.push_back(w.first);
            warm.push_back(w.stage), cold.push_back(c.stage);
            ratio.push_back(w.first / f.first);
        }
    }
    for (const auto& path : {script, out, warmCache, coldCache}) std::filesystem::remove_all(path);
    state.counters["floor_sdl2_ms"] = median(floor);
    state.counters["floor_sdl2_media_ms"] = median(media);
    state.counters["client_ms"] = median(first);
    state.counters["client_over_floor"] = median(ratio);
    state.counters["client_stage_warm_ms"] = median(warm);
    state.counters["client_stage_cold_ms"] = median(cold);
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Ten seconds of a still main menu and of a ready news list: redraws per
// second and processor time (per cent of one core).
void BM_IdleClient(benchmark::State& state) {
    bench::ServiceProcess service{kAccess};
    if (!service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    const std::string script = "/tmp/sorvan-bench-idle-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script)
        << "idle\nwait 1700\nwait 1000\nsection idle-menu\nwait 10000\n"
           "section to-news\ntap 180 516\nuntil NewsList/ScrollMOTION 20000\nwait 2000\n"
           "section idle-news\nwait 10000\n";
    std::map<std::string, std::map<std::string, double>> s;
    for (auto _ : state) {
        const ClientRun run = runClient(service.hostPort(), script);
        if (!run.ok) {
            state.SkipWithError("sorvan failed");
            return;
        }
        s = sections(run.out);
    }
    std::remove(script.c_str());
    for (const char* name : {"idle-menu", "idle-news"}) {
        const auto& v = s[name];
        const double seconds = v.at("elapsed_ms") / 1000;
        const std::string key = std::string(name).substr(5);
        state.counters[key + "_redraws_per_s"] = seconds > 0 ? v.at("redraws") / seconds : -1;
        state.counters[key + "_cpu_pct"] = seconds > 0 ? v.at("cpu_ms") / 10 / seconds : -1;
    }
}
BENCHMARK(BM_IdleClient)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Every screen at rest, three seconds each: the main screens, the photo
// viewer with its photo shown, and the three fault screens (the login
// refused, the service down at start, a page whose request fails). Counters
// "<screen>_redraws_per_s".
void BM_IdleEveryScreen(benchmark::State& state) {
    bench::ServiceProcess service{kAccess};
    bench::ServiceProcess failing{kAccess, {"--fault-operation", "GetNews"}};
    if (!service.start() || !failing.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    const std::string base = "/tmp/sorvan-bench-screens-" + std::to_string(getpid());
    // Each screen: how to get there from the one before; then whatever
    // moves comes to rest (pages slide in, lists fade in after their
    // pictures), and three seconds of it are measured (a section lasts until
    // the next begins).
    const std::pair<const char*, const char*> screens[] = {
        {"main-menu", ""},
        {"news-list", "tap 180 516"},
        {"news-article", "tap 320 560"},
        {"match-groups", "tap 39 889\nidle\nwait 1100\ntap 585 152"},
        {"live-matches", "tap 320 330"},
        {"match-details", "tap 320 330"},
        {"league-table", "tap 315 152"},
        {"clubs", "tap 450 152"},
        {"club-details", "tap 320 300"},
        {"photo-albums", "tap 128 152"},
        {"album-photos", "tap 320 330"},
        {"photo-viewer", "tap 165 405"},
        {"about", "key escape\ntap 45 152"},
    };
    const std::string rest = "idle\nwait 2000\nidle\nwait 1000\n";
    std::string tour;
    for (const auto& [name, way] : screens)
        tour += std::string(way) + "\n" + rest + "section idle-" + name +
                "\nwait 3000\nsection moving\n";
    struct Run {
        std::string host, access, script;
    };
    const Run runs[] = {
        {service.hostPort(), kAccess, tour},
        {service.hostPort(), "not-the-bench-access-text-000",
         rest + "section idle-login-fault\nwait 3000\n"},
        // Nothing listens on port 1 of the loopback address.
        {"127.0.0.1:1", kAccess, rest + "section idle-service-down\nwait 3000\n"},
        {failing.hostPort(), kAccess,
         rest + "tap 180 516\n" + rest + "section idle-page-fault\nwait 3000\n"},
    };
    std::map<std::string, std::map<std::string, double>> s;
    for (auto _ : state) {
        for (const Run& run : runs) {
            std::ofstream(base + ".txt") << run.script;
            const ClientRun done = runClient(run.host, base + ".txt", run.access);
            if (!done.ok) {
                std::remove((base + ".txt").c_str());
                state.SkipWithError("sorvan failed");
                return;
            }
            for (const auto& [name, values] : sections(done.out)) s[name] = values;
        }
    }
    std::remove((base + ".txt").c_str());
    for (const auto& [name, v] : s) {
        if (name.rfind("idle-", 0) != 0) continue;
        const double seconds = v.at("elapsed_ms") / 1000;
        state.counters[name.substr(5) + "_redraws_per_s"] =
            seconds > 0 ? v.at("redraws") / seconds : -1;
    }
}
BENCHMARK(BM_IdleEveryScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);

// Fifty round trips on stage time, every changed frame drawn; the service
// runs in its own process, so only the client's memory is counted.
void BM_FiftyRoundTrips(benchmark::State& state) {
    bench::ServiceProcess service{kAccess};
    if (!service.start()) {
        state.SkipWithError("cannot start the reference service");
        return;
    }
    app::Options options;
    options.headless = true;
    options.manualClock = true;
    options.settings.host = service.hostPort();
    options.settings.accessText = kAccess;
    app::Session session(options);
    session.setDrawing(true);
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
        first = bench::residentKb();
        for (int i = 1; i < 50; ++i) trip();
        last = bench::residentKb();
    }
    state.counters["rss_after_first_kb"] = double(first);
    state.counters["rss_after_50_kb"] = double(last);
    state.counters["growth_kb"] = double(last - first);
}
BENCHMARK(BM_FiftyRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
