#include "refservice/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tandemlark::refservice {

namespace {

using Clock = std::chrono::steady_clock;

// After a refused request, this much more of its body is read and dropped,
// so that closing does not reset the connection before the client has read
// the answer; a client that sends more is cut off.
constexpr std::size_t kDrainBytes = 2u << 20;
// Descriptors kept free of connections: the store's files, the event and
// wake descriptors, the standard streams.
constexpr unsigned kReservedDescriptors = 64;

const char* const kSaidOnce = " (said once; later ones are only counted)";

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string sizeText(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string secondsText(std::chrono::milliseconds ms) {
    if (ms.count() % 1000 == 0) return std::to_string(ms.count() / 1000) + " s";
    return std::to_string(ms.count()) + " ms";
}

// The client address as raw bytes: the key of the per-address count. An
// IPv4 address mapped into IPv6 counts as the IPv4 address.
std::string addressKey(const sockaddr* address) {
    if (!address) return {};
    if (address->sa_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(address);
        return std::string(reinterpret_cast<const char*>(&a->sin_addr), 4);
    }
    if (address->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
        const auto* bytes = reinterpret_cast<const char*>(&a->sin6_addr);
        if (IN6_IS_ADDR_V4MAPPED(&a->sin6_addr)) return std::string(bytes + 12, 4);
        return std::string(bytes, 16);
    }
    return {};
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    text = trimmed(text);
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Whether a request's length is stated in ways that disagree: a proxy in
// front could read it one way and this server another.
bool ambiguousLength(const HttpRequest& request) {
    std::optional<std::uint64_t> length;
    bool anyLength = false, transferEncoding = false;
    for (const auto& [name, value] : request.headers) {
        if (sameNoCase(name, "Transfer-Encoding")) {
            if (transferEncoding || !sameNoCase(trimmed(value), "chunked")) return true;
            transferEncoding = true;
        } else if (sameNoCase(name, "Content-Length")) {
            // A list ("5, 5") or a repeated header: every value must agree.
            std::string_view rest = value;
            while (true) {
                const auto comma = rest.find(',');
                const auto piece = decimal(rest.substr(0, comma));
                if (!piece || (length && *length != *piece)) return true;
                length = piece;
                anyLength = true;
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
        }
    }
    return anyLength && transferEncoding;
}

// The one byte range a Range header asks for, of a content of `size` bytes.
struct ByteRange {
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    std::size_t offset = 0, length = 0;
};

ByteRange rangeOf(std::string_view header, std::size_t size) {
    header = trimmed(header);
    const auto eq = header.find('=');
    if (eq == std::string_view::npos || !sameNoCase(trimmed(header.substr(0, eq)), "bytes"))
        return {};
    const std::string_view wanted = trimmed(header.substr(eq + 1));
    // Several ranges: the whole answer once, never many copies of it.
    if (wanted.find(',') != std::string_view::npos) return {};
    const auto dash = wanted.find('-');
    if (dash == std::string_view::npos) return {};
    const std::string_view first = wanted.substr(0, dash), last = wanted.substr(dash + 1);
    if (first.empty()) {
        const auto suffix = decimal(last);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return {ByteRange::Unsatisfiable};
        const std::size_t n = std::min<std::uint64_t>(*suffix, size);
        return {ByteRange::Part, size - n, n};
    }
    const auto from = decimal(first);
    if (!from) return {};
    std::uint64_t to = size == 0 ? 0 : size - 1;
    if (!last.empty()) {
        const auto given = decimal(last);
        if (!given || *given < *from) return {};
        to = std::min<std::uint64_t>(*given, to);
    }
    if (*from >= size) return {ByteRange::Unsatisfiable};
    return {ByteRange::Part, static_cast<std::size_t>(*from),
            static_cast<std::size_t>(to - *from + 1)};
}

MHD_Result collectValue(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* into = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
    into->emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

void releaseBody(void* cls) {
    delete static_cast<std::shared_ptr<const std::string>*>(cls);
}

enum class Phase {
    Reading,    // waiting for a request, or reading one
    Working,    // the answer is being made; no limit runs
    Answering,  // the answer is being sent
};

std::int64_t nowTicks() {
    return Clock::now().time_since_epoch().count();
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameNoCase(key, name)) return value;
    }
    return {};
}

bool HttpRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return sameNoCase(h.first, name); });
}

HttpAnswer HttpAnswer::text(int status, std::string contentType, std::string body) {
    HttpAnswer a;
    a.status = status;
    a.contentType = std::move(contentType);
    a.body = std::make_shared<const std::string>(std::move(body));
    return a;
}

// One open connection. Its event thread writes the phase; the thread that
// keeps the limits reads it.
struct HttpServer::Peer {
    int fd = -1;
    std::string address;
    std::atomic<Phase> phase{Phase::Reading};
    std::atomic<std::int64_t> since{nowTicks()};
    std::atomic<bool> cut{false};  // shut down by a limit; the library closes it next
    unsigned requests = 0;         // event thread only
    std::size_t bytes = 0;         // event thread only

    void enter(Phase p) {
        phase = p;
        since = nowTicks();
    }
};

// One request and its answer, owned by its event thread, except while a
// worker answers it or it waits out its delay (its connection is suspended
// then, so the event thread does not touch it).
struct HttpServer::Exchange {
    explicit Exchange(HttpServer& s, Peer& p) : server(s), peer(p) {}
    ~Exchange() { server.heldBodyBytes_ -= held; }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    HttpServer& server;
    Peer& peer;
    HttpRequest request;
    std::optional<HttpAnswer> answer;
    bool refused = false;  // the rest of the body is read and dropped
    bool dispatched = false;
    bool queued = false;
    bool lastOnConnection = false;
    std::size_t dropped = 0;
    std::size_t held = 0;  // body bytes counted against heldBodies
};

// The library's C callbacks, each handing over to the server.
struct Callbacks {
    static MHD_Result accept(void* cls, const sockaddr* address, socklen_t length) {
        return static_cast<HttpServer*>(cls)->admit(address, length) ? MHD_YES : MHD_NO;
    }
    static void connection(void* cls, MHD_Connection* connection, void** context,
                           MHD_ConnectionNotificationCode code) {
        auto* server = static_cast<HttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED)
            server->opened(connection, context);
        else
            server->closed(context);
    }
    static MHD_Result access(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char*, const char* data, std::size_t* size,
                             void** context) {
        return static_cast<HttpServer*>(cls)->access(connection, url, method, data, size, context)
                   ? MHD_YES
                   : MHD_NO;
    }
    static void completed(void* cls, MHD_Connection*, void** context,
                          MHD_RequestTerminationCode how) {
        static_cast<HttpServer*>(cls)->completed(context, static_cast<int>(how));
    }
    static void log(void* cls, const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        static_cast<HttpServer*>(cls)->logLibrary(format, text);
    }
};

HttpServer::HttpServer(HttpLimits limits, Hooks hooks, OnceLog& log)
    : limits_(limits), hooks_(std::move(hooks)), log_(log) {
    if (!hooks_.refusal) {
        hooks_.refusal = [](int status, const std::string& why) {
            return HttpAnswer::text(status, "text/plain; charset=utf-8", why + "\n");
        };
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (limits_.eventThreads == 0) limits_.eventThreads = std::max(2u, cores);
    std::size_t workers = limits_.workers;
    if (workers == 0) workers = 2 * cores;
    workers_ = std::make_unique<WorkerPool>(workers, limits_.workerIdle);
}

HttpServer::~HttpServer() {
    shutdownDaemon();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::optional<std::string> HttpServer::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return "cannot resolve the address " + host;
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Only SO_REUSEADDR: binding must fail while another process
        // listens on the port (with SO_REUSEPORT two services would share
        // it and split the connections between them).
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
            listenFd_ = fd;
            ipv6_ = a->ai_family == AF_INET6;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) {
        if (port == 0) return "cannot listen on " + host;
        return "cannot listen on " + host + ":" + service +
               " (is another program, or another service, using that port?)";
    }
    fcntl(listenFd_, F_SETFL, fcntl(listenFd_, F_GETFL) | O_NONBLOCK);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = bound.ss_family == AF_INET6
                ? ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port)
                : ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);

    maxConnections_ = limits_.connections;
    if (maxConnections_ == 0) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        const rlim_t room = files.rlim_cur > 2 * kReservedDescriptors
                                ? files.rlim_cur - kReservedDescriptors
                                : files.rlim_cur / 2;
        maxConnections_ = static_cast<unsigned>(std::min<rlim_t>(room, 1u << 20));
    }
    return std::nullopt;
}

void HttpServer::run() {
    if (listenFd_ < 0 || stopping_) return;
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (ipv6_) flags |= MHD_USE_IPv6;
    daemon_ = MHD_start_daemon(
        flags, 0, &Callbacks::accept, this, &Callbacks::access, this,
        // First, so that the library says nothing before it is set.
        MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::log, this, MHD_OPTION_LISTEN_SOCKET, listenFd_,
        MHD_OPTION_THREAD_POOL_SIZE, limits_.eventThreads,
        // The library's own count is a backstop above ours (it shares it
        // out among the threads), so that ours refuses first and says so
        // once.
        MHD_OPTION_CONNECTION_LIMIT, maxConnections_ + 64 * limits_.eventThreads,
        MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleSeconds, MHD_OPTION_NOTIFY_CONNECTION,
        &Callbacks::connection, this, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::completed, this,
        MHD_OPTION_END);
    if (!daemon_) {
        log_.always("http: the server could not start");
        return;
    }
    running_ = true;
    const auto step = std::clamp(std::min(limits_.requestDeadline, limits_.answerDeadline) / 4,
                                 std::chrono::milliseconds(10), std::chrono::milliseconds(250));
    auto nextSweep = Clock::now() + step;
    while (!stopping_) {
        auto until = nextSweep;
        {
            std::lock_guard lock(heldMutex_);
            for (const auto& [due, connection] : held_) until = std::min(until, due);
        }
        {
            std::unique_lock lock(runMutex_);
            runWake_.wait_until(lock, until, [&] { return stopping_ || heldChanged_; });
            heldChanged_ = false;
        }
        releaseHeld();
        if (Clock::now() >= nextSweep) {
            sweep();
            nextSweep = Clock::now() + step;
        }
    }
    shutdownDaemon();
    running_ = false;
}

void HttpServer::stop() {
    stopping_ = true;
    std::lock_guard lock(runMutex_);
    runWake_.notify_all();
}

void HttpServer::shutdownDaemon() {
    stopping_ = true;
    if (!daemon_) return;
    // No new suspensions from here on; the ones under way finish first.
    while (suspending_.load() > 0) std::this_thread::yield();
    // Answers in work are finished and their connections resumed, and held
    // ones let go: the library may not stop with a connection suspended.
    workers_.reset();
    {
        std::lock_guard lock(heldMutex_);
        for (const auto& [due, connection] : held_) MHD_resume_connection(connection);
        held_.clear();
    }
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    listenFd_ = -1;  // closed by the library
}

void HttpServer::releaseHeld() {
    const auto now = Clock::now();
    std::lock_guard lock(heldMutex_);
    auto due =
        std::partition(held_.begin(), held_.end(), [&](const auto& h) { return h.first > now; });
    for (auto it = due; it != held_.end(); ++it) MHD_resume_connection(it->second);
    held_.erase(due, held_.end());
}

void HttpServer::sweep() {
    const auto now = nowTicks();
    const auto ticks = [](std::chrono::milliseconds ms) {
        return std::chrono::duration_cast<Clock::duration>(ms).count();
    };
    std::lock_guard lock(peersMutex_);
    for (Peer* peer : peers_) {
        if (peer->cut) continue;
        const auto age = now - peer->since.load();
        const Phase phase = peer->phase;
        if (phase == Phase::Reading && age > ticks(limits_.requestDeadline)) {
            cut(*peer, "request-deadline",
                "limit: a request not in within " + secondsText(limits_.requestDeadline) +
                    " of its connection being ready; the connection is closed");
        } else if (phase == Phase::Answering && age > ticks(limits_.answerDeadline)) {
            cut(*peer, "answer-deadline",
                "limit: an answer not taken within " + secondsText(limits_.answerDeadline) +
                    "; the connection is closed");
        }
    }
}

void HttpServer::cut(Peer& peer, const char* kind, const std::string& line) {
    // Counted before the client can see its connection end, so that what
    // the log says is never behind what a client saw.
    log_.note(kind, line + kSaidOnce);
    peer.cut = true;
    // Shut down, not closed: the library sees the end of the stream and
    // closes the descriptor itself. It tells closed() first, under the same
    // lock as this, so the descriptor is never another connection's.
    ::shutdown(peer.fd, SHUT_RDWR);
}

bool HttpServer::admit(const void* address, unsigned) {
    if (stopping_) return false;
    std::lock_guard lock(peersMutex_);
    if (peers_.size() >= maxConnections_) {
        log_.note("connections", "limit: " + std::to_string(maxConnections_) +
                                     " connections open at once; further ones are refused" +
                                     kSaidOnce);
        return false;
    }
    const auto it = perAddress_.find(addressKey(static_cast<const sockaddr*>(address)));
    if (it != perAddress_.end() && it->second >= limits_.connectionsPerAddress) {
        log_.note("connections-per-address",
                  "limit: " + std::to_string(limits_.connectionsPerAddress) +
                      " connections open at once from one address; further ones are refused" +
                      kSaidOnce);
        return false;
    }
    return true;
}

void HttpServer::opened(MHD_Connection* connection, void** context) {
    auto* peer = new Peer;
    if (const auto* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        peer->fd = fd->connect_fd;
    if (const auto* from = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        peer->address = addressKey(from->client_addr);
    // Answers go out as headers then body; without this, Nagle's algorithm
    // holds the body until the client's delayed acknowledgement (~40 ms).
    int yes = 1;
    setsockopt(peer->fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    {
        std::lock_guard lock(peersMutex_);
        ++perAddress_[peer->address];
        peers_.insert(peer);
    }
    *context = peer;
}

void HttpServer::closed(void** context) {
    auto* peer = static_cast<Peer*>(*context);
    if (!peer) return;
    *context = nullptr;
    const auto idle = Clock::duration(nowTicks() - peer->since.load());
    // The library closes a connection that has been silent for the idle
    // limit; one waiting for a request that long was closed by it.
    if (!peer->cut && !stopping_ && peer->phase == Phase::Reading &&
        idle >= std::chrono::seconds(limits_.idleSeconds) - std::chrono::milliseconds(100)) {
        log_.note("idle", "limit: a connection silent for " + std::to_string(limits_.idleSeconds) +
                              " s is closed" + kSaidOnce);
    }
    {
        std::lock_guard lock(peersMutex_);
        if (auto it = perAddress_.find(peer->address); it != perAddress_.end() && --it->second == 0)
            perAddress_.erase(it);
        peers_.erase(peer);
    }
    delete peer;
}

bool HttpServer::access(MHD_Connection* connection, const char* url, const char* method,
                        const char* data, std::size_t* size, void** context) {
    auto* ex = static_cast<Exchange*>(*context);
    if (!ex) {
        const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        auto* peer = info ? static_cast<Peer*>(info->socket_context) : nullptr;
        if (!peer) return false;
        ex = new Exchange(*this, *peer);
        *context = ex;
        startRequest(connection, *ex, url, method);
        return true;
    }
    if (ex->queued) {
        *size = 0;
        return true;
    }
    if (*size > 0) {
        takeBody(*ex, data, *size);
        *size = 0;
        // A client that keeps sending a refused body is not read to its end:
        // the library takes an answer only before a body or after it, so the
        // connection is closed without one.
        if (ex->refused && ex->dropped > kDrainBytes) {
            ex->peer.cut = true;
            return false;
        }
        return true;
    }
    // The whole request is in, or its answer is ready.
    if (ex->answer) {
        send(connection, *ex);
    } else if (!ex->dispatched) {
        answer(connection, *ex);
    }
    return true;
}

void HttpServer::startRequest(MHD_Connection* connection, Exchange& ex, const char* url,
                              const char* method) {
    Peer& peer = ex.peer;
    ++peer.requests;
    if (const auto* h =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE))
        peer.bytes += h->header_size;
    HttpRequest& request = ex.request;
    request.method = method ? method : "";
    request.path = url ? url : "";
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectValue, &request.headers);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectValue, &request.query);

    if (ambiguousLength(request)) {
        // Framing that two readers may read differently: answered at once,
        // and nothing more is read from this connection.
        refuse(ex, 400, "The request states its length in ways that disagree.");
        send(connection, ex);
        return;
    }
    if (peer.requests >= limits_.requestsPerConnection) {
        ex.lastOnConnection = true;
        log_.note("requests-per-connection",
                  "limit: a connection served " + std::to_string(limits_.requestsPerConnection) +
                      " requests and is closed after the last" + kSaidOnce);
    }
    if (peer.bytes > limits_.connectionBytes) {
        log_.note("connection-bytes", "limit: a connection sent more than " +
                                          sizeText(limits_.connectionBytes) + "; it is closed" +
                                          kSaidOnce);
        return refuse(ex, 413, "The connection has sent too much.");
    }
    if (request.hasHeader("Content-Length")) {
        const auto declared = decimal(request.header("Content-Length"));
        if (declared && *declared > limits_.requestBody) {
            refuse(ex, 413, "The request is larger than " + sizeText(limits_.requestBody) + ".");
            // Far too long to read and drop: answered at once.
            if (*declared - limits_.requestBody > kDrainBytes) send(connection, ex);
            return;
        }
    }
    if (hooks_.screen) {
        if (auto refusal = hooks_.screen(request)) return refuse(ex, std::move(*refusal));
    }
}

void HttpServer::takeBody(Exchange& ex, const char* data, std::size_t size) {
    ex.peer.bytes += size;
    if (ex.refused) {
        ex.dropped += size;
        return;
    }
    if (ex.peer.bytes > limits_.connectionBytes) {
        log_.note("connection-bytes", "limit: a connection sent more than " +
                                          sizeText(limits_.connectionBytes) + "; it is closed" +
                                          kSaidOnce);
        refuse(ex, 413, "The connection has sent too much.");
    } else if (size > limits_.requestBody - ex.request.body.size()) {
        refuse(ex, 413, "The request is larger than " + sizeText(limits_.requestBody) + ".");
    } else if (heldBodyBytes_.fetch_add(size) + size > limits_.heldBodies) {
        heldBodyBytes_ -= size;
        log_.note("held-bodies", "limit: request bodies held at once reached " +
                                     sizeText(limits_.heldBodies) + "; further ones get 503" +
                                     kSaidOnce);
        refuse(ex, 503, "The service is busy; try again.");
    } else {
        ex.held += size;
        ex.request.body.append(data, size);
        return;
    }
    ex.dropped += size;
}

void HttpServer::refuse(Exchange& ex, int status, const std::string& why) {
    refuse(ex, hooks_.refusal(status, why));
}

void HttpServer::refuse(Exchange& ex, HttpAnswer answer) {
    answer.close = true;
    ex.answer = std::move(answer);
    ex.refused = true;
    heldBodyBytes_ -= ex.held;
    ex.held = 0;
    std::string().swap(ex.request.body);
}

// The whole request is in: answered here, or on a worker, and sent now or
// after its delay.
void HttpServer::answer(MHD_Connection* connection, Exchange& ex) {
    ex.dispatched = true;
    ex.peer.enter(Phase::Working);
    auto make = [this, &ex] {
        try {
            ex.answer = hooks_.handler(ex.request);
        } catch (...) {
            ex.answer = hooks_.refusal(500, "Internal error.");
        }
    };
    const bool slow = hooks_.offload && hooks_.offload(ex.request);
    if (!slow) make();
    if (!slow && ex.answer->delay.count() == 0) return send(connection, ex);

    ++suspending_;
    if (stopping_) {
        --suspending_;
        refuse(ex, 503, "The service is stopping.");
        return send(connection, ex);
    }
    // Suspended before it is handed on: a worker may resume it at once.
    MHD_suspend_connection(connection);
    if (slow) {
        workers_->post([this, connection, &ex, make] {
            make();
            if (ex.answer->delay.count() > 0)
                hold(connection, ex.answer->delay);
            else
                MHD_resume_connection(connection);
        });
    } else {
        hold(connection, ex.answer->delay);
    }
    --suspending_;
}

void HttpServer::hold(MHD_Connection* connection, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(heldMutex_);
        held_.emplace_back(Clock::now() + delay, connection);
    }
    std::lock_guard lock(runMutex_);
    heldChanged_ = true;
    runWake_.notify_all();
}

void HttpServer::send(MHD_Connection* connection, Exchange& ex) {
    HttpAnswer& a = *ex.answer;
    static const auto kEmpty = std::make_shared<const std::string>();
    auto body = a.body ? a.body : kEmpty;
    int status = a.status;
    std::size_t offset = 0, length = body->size();
    std::string contentRange;
    const bool get = ex.request.method == "GET" || ex.request.method == "HEAD";
    if (get && status == 200 && ex.request.hasHeader("Range")) {
        const ByteRange range = rangeOf(ex.request.header("Range"), body->size());
        if (range.kind == ByteRange::Part) {
            status = 206;
            offset = range.offset;
            length = range.length;
            contentRange = "bytes " + std::to_string(offset) + "-" +
                           std::to_string(offset + length - 1) + "/" + std::to_string(body->size());
        } else if (range.kind == ByteRange::Unsatisfiable) {
            status = 416;
            length = 0;
            contentRange = "bytes */" + std::to_string(body->size());
        }
    }
    auto* keep = new std::shared_ptr<const std::string>(body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        length, const_cast<char*>(body->data() + offset), &releaseBody, keep);
    if (!response) {
        delete keep;
        return;
    }
    if (!a.contentType.empty() && length > 0)
        MHD_add_response_header(response, "Content-Type", a.contentType.c_str());
    for (const auto& [name, value] : a.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    if (!contentRange.empty())
        MHD_add_response_header(response, "Content-Range", contentRange.c_str());
    if (get && (status == 200 || status == 206))
        MHD_add_response_header(response, "Accept-Ranges", "bytes");
    if (a.close || ex.lastOnConnection) MHD_add_response_header(response, "Connection", "close");
    if (MHD_queue_response(connection, static_cast<unsigned>(status), response) == MHD_YES) {
        ex.queued = true;
        ex.peer.enter(Phase::Answering);
    }
    MHD_destroy_response(response);
}

void HttpServer::completed(void** context, int how) {
    auto* ex = static_cast<Exchange*>(*context);
    if (!ex) return;
    *context = nullptr;
    ex->peer.enter(Phase::Reading);
    if (how == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED && !stopping_) {
        log_.note("idle", "limit: a connection silent for " + std::to_string(limits_.idleSeconds) +
                              " s is closed" + kSaidOnce);
    }
    delete ex;
}

void HttpServer::logLibrary(const char* format, const char* text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // One line per kind of message: the format, before its values.
    log_.note(std::string("http: ") + format, "http: " + line + kSaidOnce);
}

}  // namespace tandemlark::refservice
