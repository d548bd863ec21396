// The HTTP client under many downloads, as a frame loop sees it: the frame
// that starts N downloads at once and the frames after it, with the process's
// descriptors, while a picture host answers slowly; how soon a download made
// in a completion leaves and how soon an answer is delivered; and how long the
// picture the user looks at and a service call wait behind a long queue.
//
// The slow host is this program run with --serve-slowly, in a process of its
// own, so that its connections are not counted as the client's.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/HttpClient.h"
#include "support/Loopback.h"
#include "support/Spawn.h"

extern char** environ;

namespace {

using namespace tandemlark;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSlowAnswerMs = 1000;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Open descriptors of this process.
int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int n = 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n - 1;  // the directory's own
}

// The slow host: answers every request after a fixed delay and keeps its
// connections open; one thread over epoll, so any number of connections.
int serveSlowly(int delayMs) {
    signal(SIGPIPE, SIG_IGN);
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 1;
    std::printf("%d\n", ntohs(addr.sin_port));
    std::fflush(stdout);

    const int poller = epoll_create1(0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listener;
    epoll_ctl(poller, EPOLL_CTL_ADD, listener, &ev);
    struct Connection {
        std::string input;
        unsigned generation;
    };
    struct Due {
        Clock::time_point at;
        int fd;
        unsigned generation;
    };
    std::unordered_map<int, Connection> connections;
    std::deque<Due> due;  // in the order of their times: one delay for all
    unsigned generations = 0;
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 64\r\n\r\n" +
        std::string(64, 'p');
    epoll_event events[256];
    for (;;) {
        int timeout = -1;
        if (!due.empty())
            timeout = std::max<int>(
                0, int(std::chrono::ceil<std::chrono::milliseconds>(due.front().at - Clock::now())
                           .count()));
        const int n = epoll_wait(poller, events, 256, timeout);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener) {
                for (int c; (c = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                    connections[c] = {{}, ++generations};
                    epoll_event ce{};
                    ce.events = EPOLLIN;
                    ce.data.fd = c;
                    epoll_ctl(poller, EPOLL_CTL_ADD, c, &ce);
                }
                continue;
            }
            auto& c = connections[fd];
            char buf[4096];
            ssize_t got = 0;
            while ((got = recv(fd, buf, sizeof buf, 0)) > 0) c.input.append(buf, std::size_t(got));
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                close(fd);
                connections.erase(fd);
                continue;
            }
            for (auto end = c.input.find("\r\n\r\n"); end != std::string::npos;
                 end = c.input.find("\r\n\r\n")) {
                c.input.erase(0, end + 4);
                due.push_back(
                    {Clock::now() + std::chrono::milliseconds(delayMs), fd, c.generation});
            }
        }
        while (!due.empty() && due.front().at <= Clock::now()) {
            const Due d = due.front();
            due.pop_front();
            const auto it = connections.find(d.fd);
            if (it != connections.end() && it->second.generation == d.generation)
                send(d.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
}

// This program serving slowly, in a process of its own, for the whole run.
class SlowHost {
  public:
    static SlowHost& get() {
        static SlowHost host;
        return host;
    }
    bool running() const { return port_ > 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    ~SlowHost() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

  private:
    SlowHost() {
        const std::string line = tandemlark::bench::spawnForFirstLine(
            {"/proc/self/exe", "--serve-slowly", std::to_string(kSlowAnswerMs)}, pid_);
        if (!line.empty()) port_ = std::stoi(line);
    }
    pid_t pid_ = 0;
    int port_ = 0;
};

struct Owner : platform::Tracked {};

// A frame loop on the session: the stage clock steps a frame, the frame runs,
// and the loop rests (letting transfers progress) for what is left of it.
struct FrameLoop {
    explicit FrameLoop(testing::NetSession& s) : session(s) {}
    // Runs one frame and its rest; returns the frame's own time (ms).
    double frame() {
        session.clock->advance(kFrameMs);
        const auto start = Clock::now();
        session.runtime.tick();
        const double spent = msSince(start);
        if (spent < kFrameMs) session.runtime.rest(kFrameMs - spent);
        return spent;
    }
    testing::NetSession& session;
};

net::Request picture(const std::string& url) {
    net::Request r;
    r.url = url;
    r.priority = net::Priority::Background;
    return r;
}

// One frame starts N downloads from the slow host (an album's thumbnails);
// then 1.5 s of frames, in which the first answers come. The frame that
// starts them, the longest frame after it, the most descriptors open (looked
// at every 1,000 sends and at every frame's end), and the answers delivered.
void BM_StartDownloads(benchmark::State& state) {
    auto& host = SlowHost::get();
    if (!host.running()) return state.SkipWithError("the slow host did not start");
    const int n = int(state.range(0));
    for (auto _ : state) {
        testing::NetSession session;
        FrameLoop loop(session);
        const int before = openDescriptors();
        auto owner = std::make_unique<Owner>();
        int completed = 0;
        session.clock->advance(kFrameMs);
        const auto start = Clock::now();
        int mostDescriptors = before;
        for (int i = 0; i < n; ++i) {
            session.http.send(*owner, picture(host.url("/thumb/" + std::to_string(i))),
                              [&](const net::Response&) { ++completed; });
            if (i % 1000 == 999) mostDescriptors = std::max(mostDescriptors, openDescriptors());
        }
        const double sendMs = msSince(start);
        session.runtime.tick();
        const double firstFrameMs = msSince(start);
        mostDescriptors = std::max(mostDescriptors, openDescriptors());
        double worst = 0;
        for (int f = 0; f < 90; ++f) {
            worst = std::max(worst, loop.frame());
            mostDescriptors = std::max(mostDescriptors, openDescriptors());
        }
        owner.reset();
        loop.frame();  // drops what nobody waits for any more
        state.counters["send_us_each"] = sendMs * 1000 / n;
        state.counters["start_frame_ms"] = firstFrameMs;
        state.counters["worst_frame_ms"] = worst;
        state.counters["fds_before"] = before;
        state.counters["fds_most"] = mostDescriptors;
        state.counters["delivered"] = completed;
    }
}
BENCHMARK(BM_StartDownloads)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(40'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A chain of 30 downloads on a kept connection, each sent from the previous
// one's completion, on a frame loop: how long from a completion until the
// next request reaches the server, from the server's answer to its
// completion, and the whole chain.
void BM_ChainedDownloads(benchmark::State& state) {
    constexpr int kLinks = 30;
    std::mutex m;
    std::vector<Clock::time_point> arrived, answered;
    testing::LoopbackServer server(
        [&](httplib::Server& s) {
            s.Get(R"(/link/(\d+))", [&](const httplib::Request&, httplib::Response& res) {
                std::lock_guard lock(m);
                arrived.push_back(Clock::now());
                res.set_content(std::string(2048, 'p'), "application/octet-stream");
                answered.push_back(Clock::now());
            });
        },
        true);
    for (auto _ : state) {
        {
            std::lock_guard lock(m);
            arrived.clear();
            answered.clear();
        }
        testing::NetSession session;
        FrameLoop loop(session);
        Owner owner;
        std::vector<Clock::time_point> completed;
        std::function<void(int)> link = [&](int i) {
            net::Request r;
            r.url = server.url("/link/" + std::to_string(i));
            r.priority = net::Priority::Visible;
            session.http.send(owner, r, [&, i](const net::Response&) {
                completed.push_back(Clock::now());
                if (i + 1 < kLinks) link(i + 1);
            });
        };
        const auto start = Clock::now();
        const auto firstFrame = session.runtime.frameCount();
        link(0);
        while (int(completed.size()) < kLinks && msSince(start) < 20'000) loop.frame();
        const double chainMs = msSince(start);
        if (int(completed.size()) < kLinks) return state.SkipWithError("the chain stalled");
        std::vector<double> leave, deliver;
        {
            std::lock_guard lock(m);
            for (int i = 0; i + 1 < kLinks; ++i)
                leave.push_back(
                    std::chrono::duration<double, std::micro>(arrived[i + 1] - completed[i])
                        .count());
            for (int i = 0; i < kLinks; ++i)
                deliver.push_back(
                    std::chrono::duration<double, std::milli>(completed[i] - answered[i]).count());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["leave_us_median"] = median(leave);
        state.counters["leave_us_worst"] = *std::max_element(leave.begin(), leave.end());
        state.counters["deliver_ms_median"] = median(deliver);
        state.counters["chain_ms"] = chainMs;
        state.counters["frames"] = double(session.runtime.frameCount() - firstFrame);
    }
}
BENCHMARK(BM_ChainedDownloads)->Iterations(5)->Unit(benchmark::kMillisecond);

// With 10,000 thumbnails waiting for the slow host, the viewer's photo (from
// the same host) and a service call (to another): the time from send to
// completion of each.
void BM_UrgentBehindDownloads(benchmark::State& state) {
    auto& host = SlowHost::get();
    if (!host.running()) return state.SkipWithError("the slow host did not start");
    testing::LoopbackServer service([](httplib::Server& s) {
        s.Post("/call", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<answer/>", "text/xml");
        });
    });
    for (auto _ : state) {
        testing::NetSession session;
        FrameLoop loop(session);
        Owner owner;
        for (int i = 0; i < 10'000; ++i)
            session.http.send(owner, picture(host.url("/thumb/" + std::to_string(i))),
                              [](const net::Response&) {});
        loop.frame();
        auto timed = [&](net::Request r) {
            double ms = -1;
            const auto start = Clock::now();
            session.http.send(owner, std::move(r),
                              [&](const net::Response&) { ms = msSince(start); });
            while (ms < 0 && msSince(start) < 20'000) loop.frame();
            return ms;
        };
        net::Request photo;
        photo.url = host.url("/photo/large");
        photo.priority = net::Priority::Foreground;
        state.counters["viewer_photo_ms"] = timed(photo);
        net::Request call;
        call.url = service.url("/call");
        call.method = "POST";
        call.body = "<call/>";
        call.priority = net::Priority::Service;
        state.counters["service_call_ms"] = timed(call);
        state.counters["slow_host_answer_ms"] = kSlowAnswerMs;
    }
}
BENCHMARK(BM_UrgentBehindDownloads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--serve-slowly") == 0)
        return serveSlowly(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
