// The reference service under attack from its own machine: a normal client
// asks "GetNews" every 20 ms while thousands of idle, slow or greedy
// connections are held open against the same service. Each case starts the
// service executable afresh (so its memory and its log are its own) and
// reports the normal client's latency, the service's peak memory, how many
// attacking connections the service closed, and the log lines its limits
// wrote.
//
// The service is the executable built beside this program, or the one named
// by SORVAN_REFSERVICE (to measure another build the same way). The
// descriptor limit is raised here, for this program and the service it
// starts; the service itself never raises it.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kAccess = "siege-access-text-0000000000";
constexpr const char* kServicePath = "/uploads/dorvex/liveservice.asmx";

const std::string kGetNews =
    std::string(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<GetNews xmlns=\"http://tempuri.org/\"><accessText>") +
    kAccess +
    "</accessText><pageIndex>0</pageIndex><version>2.0</version></GetNews>"
    "</soap:Body></soap:Envelope>";

std::string rawGetNews() {
    return std::string("POST ") + kServicePath +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
           "SOAPAction: \"http://tempuri.org/GetNews\"\r\nContent-Length: " +
           std::to_string(kGetNews.size()) + "\r\n\r\n" + kGetNews;
}

void raiseDescriptorLimit() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// The service executable, started on a free loopback port with its log in
// a file of its own.
class ServiceProcess {
  public:
    ServiceProcess() {
        const char* chosen = std::getenv("SORVAN_REFSERVICE");
        const std::string program = chosen ? chosen : SORVAN_REFSERVICE_PATH;
        char logName[] = "/tmp/sorvan-siege-log-XXXXXX";
        const int logFd = mkstemp(logName);
        logPath_ = logName;
        int out[2];
        if (logFd < 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(logFd, 2);
            setenv("SORVAN_ACCESS_TEXT", kAccess, 1);
            execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1:0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(logFd);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(logPath_.c_str());
    }
    int port() const { return port_; }

    // A field of /proc/PID/status in kB or as a count ("VmHWM", "Threads").
    long status(const char* field) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        const std::string key = std::string(field) + ":";
        while (std::getline(in, line)) {
            if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
        }
        return 0;
    }
    // Lines of the service's log that contain `text`.
    long logLines(const std::string& text) const {
        std::ifstream in(logPath_);
        std::string line;
        long n = 0;
        while (std::getline(in, line)) n += line.find(text) != std::string::npos;
        return n;
    }
    std::string log() const {
        std::ifstream in(logPath_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string logPath_;
};

// A normal client: one kept-alive connection, "GetNews" every 20 ms, each
// answer's latency kept.
class NormalClient {
  public:
    explicit NormalClient(int port) : port_(port) {
        thread_ = std::thread([this] { run(); });
    }
    ~NormalClient() { finish(); }
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double percentileMs(double p) {
        if (latencies_.empty()) return -1;
        std::sort(latencies_.begin(), latencies_.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(latencies_.size() - 1));
        return latencies_[at];
    }
    long answered() const { return static_cast<long>(latencies_.size()); }
    long failed() const { return failed_; }

  private:
    void run() {
        httplib::Client client("127.0.0.1", port_);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        const httplib::Headers headers{{"SOAPAction", "\"http://tempuri.org/GetNews\""}};
        while (!stop_) {
            const auto start = Clock::now();
            auto res = client.Post(kServicePath, headers, kGetNews, "text/xml; charset=utf-8");
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (res && res->status == 200)
                latencies_.push_back(ms);
            else
                ++failed_;
            std::this_thread::sleep_for(20ms);
        }
    }

    int port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<double> latencies_;
    long failed_ = 0;
};

// Connections from addresses 127.0.0.2 and up, `perAddress` from each.
std::vector<int> openConnections(int port, int count, int perAddress) {
    std::vector<int> fds;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) break;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000002u + static_cast<std::uint32_t>(i / perAddress));
        bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        fds.push_back(fd);
    }
    // Wait for the handshakes (a full backlog may hold some back).
    std::vector<pollfd> waiting;
    for (int fd : fds) waiting.push_back({fd, POLLOUT, 0});
    const auto end = Clock::now() + 5s;
    while (!waiting.empty() && Clock::now() < end) {
        if (poll(waiting.data(), waiting.size(), 100) < 0) break;
        std::erase_if(waiting, [](const pollfd& p) { return p.revents != 0; });
    }
    return fds;
}

// Whether the service has closed the connection (end of stream or reset).
bool closedByService(int fd) {
    char c;
    const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

long countClosed(const std::vector<int>& fds) {
    return std::count_if(fds.begin(), fds.end(), closedByService);
}

void closeAll(std::vector<int>& fds) {
    for (int fd : fds) close(fd);
    fds.clear();
}

// Samples the service's resident memory and threads while a phase runs.
struct Watch {
    long peakRssKb = 0, peakThreads = 0;
    void sample(const ServiceProcess& s) {
        peakRssKb = std::max(peakRssKb, s.status("VmRSS"));
        peakThreads = std::max(peakThreads, s.status("Threads"));
    }
    void during(const ServiceProcess& s, std::chrono::milliseconds length) {
        const auto end = Clock::now() + length;
        while (Clock::now() < end) {
            sample(s);
            std::this_thread::sleep_for(100ms);
        }
    }
};

void report(benchmark::State& state, NormalClient& client, const ServiceProcess& service,
            const Watch& watch) {
    state.counters["p50_ms"] = client.percentileMs(0.5);
    state.counters["p99_ms"] = client.percentileMs(0.99);
    state.counters["max_ms"] = client.percentileMs(1.0);
    state.counters["answered"] = static_cast<double>(client.answered());
    state.counters["failed"] = static_cast<double>(client.failed());
    state.counters["rss_peak_MB"] = static_cast<double>(watch.peakRssKb) / 1024.0;
    state.counters["threads_peak"] = static_cast<double>(watch.peakThreads);
    state.counters["limit_lines"] = static_cast<double>(service.logLines("limit:"));
}

// 10,000 connections that send nothing, 250 from each of 40 addresses
// (under the per-address limit, so the service has to hold them all).
void BM_GetNewsBehindIdleConnections(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServiceProcess service;
        if (!service.port()) return state.SkipWithError("the service did not start");
        Watch watch;
        std::vector<int> idle = openConnections(service.port(), count, 250);
        NormalClient client(service.port());
        watch.during(service, 4500ms);  // held: the idle limit is 5 s
        client.finish();
        watch.during(service, 3000ms);
        state.counters["attackers"] = static_cast<double>(idle.size());
        state.counters["closed_by_service"] = static_cast<double>(countClosed(idle));
        state.counters["idle_lines"] =
            static_cast<double>(service.logLines("limit: a connection silent"));
        report(state, client, service, watch);
        closeAll(idle);
    }
}
BENCHMARK(BM_GetNewsBehindIdleConnections)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

// Connections that each send a whole, valid "GetNews" spread over `spread`
// seconds, read the answer and start again on the same connection.
class Slowloris {
  public:
    Slowloris(int port, int count, int perAddress, std::chrono::milliseconds spread)
        : request_(rawGetNews()), fds_(openConnections(port, count, perAddress)) {
        const std::size_t pieces = 16;
        piece_ = (request_.size() + pieces - 1) / pieces;
        interval_ = spread / pieces;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            // Spread over one interval, so that sends do not come in waves.
            conns_.push_back(
                {0,
                 now + interval_ * static_cast<long>(i) / static_cast<long>(fds_.size()),
                 {},
                 false});
        }
    }
    ~Slowloris() { closeAll(fds_); }

    void runFor(std::chrono::milliseconds length, bool sending) {
        const auto end = Clock::now() + length;
        std::vector<pollfd> polls;
        for (int fd : fds_) polls.push_back({fd, POLLIN, 0});
        while (Clock::now() < end) {
            const auto now = Clock::now();
            for (std::size_t i = 0; sending && i < fds_.size(); ++i) {
                Conn& c = conns_[i];
                if (c.closed || c.sent == request_.size() || now < c.next) continue;
                const std::size_t n = std::min(piece_, request_.size() - c.sent);
                const ssize_t w = send(fds_[i], request_.data() + c.sent, n, MSG_NOSIGNAL);
                if (w < 0 && errno != EAGAIN) {
                    markClosed(c);
                    continue;
                }
                if (w > 0) c.sent += static_cast<std::size_t>(w);
                c.next += interval_;
            }
            poll(polls.data(), polls.size(), 20);
            for (std::size_t i = 0; i < polls.size(); ++i) {
                if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR)) || conns_[i].closed)
                    continue;
                readFrom(i);
            }
        }
    }
    long answers() const { return answers_; }
    long closed() const { return closed_; }
    std::size_t size() const { return fds_.size(); }

  private:
    struct Conn {
        std::size_t sent;
        Clock::time_point next;
        std::string in;
        bool closed;
    };

    void markClosed(Conn& c) {
        if (!c.closed) ++closed_;
        c.closed = true;
    }

    void readFrom(std::size_t i) {
        Conn& c = conns_[i];
        char buf[65536];
        const ssize_t n = recv(fds_[i], buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) return markClosed(c);
        if (n < 0) return;
        c.in.append(buf, static_cast<std::size_t>(n));
        const auto end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) return;
        const auto at = c.in.find("Content-Length: ");
        const std::size_t length = at < end ? std::strtoul(c.in.c_str() + at + 16, nullptr, 10) : 0;
        if (c.in.size() < end + 4 + length) return;
        ++answers_;
        c.in.erase(0, end + 4 + length);
        c.sent = 0;
        c.next = Clock::now() + interval_;
    }

    std::string request_;
    std::vector<int> fds_;
    std::vector<Conn> conns_;
    std::size_t piece_ = 1;
    std::chrono::milliseconds interval_{500};
    long answers_ = 0, closed_ = 0;
};

// 1,000 kept-alive connections from 4 addresses, each request spread over
// `spread` ms: at 8 s (within the 10 s request limit) they are served, then
// closed by the idle limit once they stop; at 12 s the request limit closes
// them.
void BM_GetNewsBehindSlowloris(benchmark::State& state) {
    const auto spread = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        ServiceProcess service;
        if (!service.port()) return state.SkipWithError("the service did not start");
        Watch watch;
        Slowloris slow(service.port(), 1000, 250, spread);
        NormalClient client(service.port());
        // Two whole rounds on every connection.
        const auto end = Clock::now() + spread * 2 + 2000ms;
        while (Clock::now() < end) {
            slow.runFor(500ms, true);
            watch.sample(service);
        }
        client.finish();
        // Silent now: whatever is still open is closed by the idle limit.
        slow.runFor(7000ms, false);
        watch.sample(service);
        state.counters["attackers"] = static_cast<double>(slow.size());
        state.counters["slow_answers"] = static_cast<double>(slow.answers());
        state.counters["closed_by_service"] = static_cast<double>(slow.closed());
        state.counters["deadline_lines"] =
            static_cast<double>(service.logLines("limit: a request not in within"));
        report(state, client, service, watch);
    }
}
BENCHMARK(BM_GetNewsBehindSlowloris)
    ->Arg(8000)
    ->Arg(12000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// 1,000 connections from one address: all but that address's share are
// refused at once, and the log says so once.
void BM_GetNewsBehindOneGreedyAddress(benchmark::State& state) {
    for (auto _ : state) {
        ServiceProcess service;
        if (!service.port()) return state.SkipWithError("the service did not start");
        Watch watch;
        std::vector<int> greedy = openConnections(service.port(), 1000, 1000);
        NormalClient client(service.port());
        watch.during(service, 2000ms);
        client.finish();
        state.counters["attackers"] = static_cast<double>(greedy.size());
        state.counters["closed_by_service"] = static_cast<double>(countClosed(greedy));
        state.counters["address_lines"] =
            static_cast<double>(service.logLines("connections open at once from one address"));
        report(state, client, service, watch);
        closeAll(greedy);
    }
}
BENCHMARK(BM_GetNewsBehindOneGreedyAddress)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    raiseDescriptorLimit();
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
