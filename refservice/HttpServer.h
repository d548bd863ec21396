#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "refservice/OnceLog.h"
#include "refservice/WorkerPool.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace tandemlark::refservice {

// What one connection, one address and all clients together may take. A
// connection that breaks a limit is closed (or refused at once), and the
// log says so the first time each limit is hit.
struct HttpLimits {
    // A request (line, headers and body) must be in within this of its
    // connection being ready for it (opened, or its previous answer sent).
    std::chrono::milliseconds requestDeadline{10000};
    // Whole seconds without a byte in either direction (an idle kept-alive
    // connection, a stalled request or a client that stopped reading).
    unsigned idleSeconds = 5;
    // An answer must be taken by the client within this.
    std::chrono::milliseconds answerDeadline{30000};
    // The longest body of one request; a longer one gets 413.
    std::size_t requestBody = 1u << 20;
    // All that one connection may send, over all its requests.
    std::size_t connectionBytes = 64u << 20;
    unsigned requestsPerConnection = 1000;
    // Connections open at once from one client address.
    unsigned connectionsPerAddress = 256;
    // Connections open at once in all; 0 takes what the process's
    // descriptor limit leaves room for.
    unsigned connections = 0;
    // Request bodies held at once by all connections; past it, 503.
    std::size_t heldBodies = 64u << 20;
    // Event threads, each reading, writing and answering the quick requests
    // of its connections; 0 takes the cores.
    unsigned eventThreads = 0;
    // Threads for the slow requests (Hooks::offload); 0 takes twice the
    // cores. Each leaves after `workerIdle` without work.
    std::size_t workers = 0;
    std::chrono::milliseconds workerIdle{10000};
};

// A request as the handlers see it. Names of headers and of query keys keep
// the client's spelling; header() looks them up without regard to case.
struct HttpRequest {
    std::string method;
    std::string path;  // percent-decoded, without the query
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name, or "".
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType;
    // Shared, so that a kept picture is sent without a copy.
    std::shared_ptr<const std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Close the connection once this answer is sent.
    bool close = false;
    // Hold the answer back this long before sending it (without holding a
    // thread).
    std::chrono::milliseconds delay{0};

    static HttpAnswer text(int status, std::string contentType, std::string body);
};

// An HTTP/1.1 server on libmicrohttpd: a few event threads (epoll) share the
// connections, so an idle or slow connection costs a few kilobytes and no
// thread. A whole request is answered on its event thread when it is quick
// (a store call takes a fraction of a millisecond), or on a WorkerPool when
// Hooks::offload says it is slow (drawing a picture); an answer held back by
// its delay holds no thread. A GET answer of status 200 honours one byte
// range (206); several ranges get the whole answer. Requests whose framing
// is ambiguous (two different Content-Length values, or a Content-Length
// beside a Transfer-Encoding) get 400 and their connection is closed.
//
// bind() once, then run() (which serves until stop(), which any thread may
// call): the calling thread keeps the time limits and releases held
// answers. The hooks are called from several threads at once and must
// outlive the server.
class HttpServer {
  public:
    // Looks at a request whose headers are in (its body is still empty), on
    // the event thread: an answer refuses it and its body is not kept;
    // nothing lets it through. Must be quick.
    using Screen = std::function<std::optional<HttpAnswer>(const HttpRequest&)>;
    // Answers a whole request, on an event thread or a worker.
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    // Whether a whole request is slow to answer (it goes to a worker).
    using Offload = std::function<bool(const HttpRequest&)>;
    // The answer the server itself gives when it refuses a request (400,
    // 413, 503) or a handler throws (500); `why` is one sentence.
    using Refusal = std::function<HttpAnswer(int status, const std::string& why)>;

    struct Hooks {
        Screen screen;
        Handler handler;
        Refusal refusal;
        Offload offload;
    };

    HttpServer(HttpLimits limits, Hooks hooks, OnceLog& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on host:port (port 0 picks a free one); why not, when it
    // cannot. Another process listening on the port is never shared.
    std::optional<std::string> bind(const std::string& host, int port);
    int port() const { return port_; }
    // Serves on the calling thread until stop().
    void run();
    // Whether run() has started and not yet returned.
    bool running() const { return running_.load(); }
    void stop();

  private:
    friend struct Callbacks;
    struct Exchange;
    struct Peer;

    bool admit(const void* address, unsigned length);
    void opened(MHD_Connection* connection, void** context);
    void closed(void** context);
    bool access(MHD_Connection* connection, const char* url, const char* method,
                const char* uploadData, std::size_t* uploadSize, void** context);
    void completed(void** context, int how);
    void logLibrary(const char* format, const char* text);

    void startRequest(MHD_Connection* connection, Exchange& ex, const char* url,
                      const char* method);
    void takeBody(Exchange& ex, const char* data, std::size_t size);
    void refuse(Exchange& ex, HttpAnswer answer);
    void refuse(Exchange& ex, int status, const std::string& why);
    void cut(Peer& peer, const char* kind, const std::string& line);
    void shutdownDaemon();
    void answer(MHD_Connection* connection, Exchange& ex);
    void hold(MHD_Connection* connection, std::chrono::milliseconds delay);
    void send(MHD_Connection* connection, Exchange& ex);
    void releaseHeld();
    void sweep();

    HttpLimits limits_;
    Hooks hooks_;
    OnceLog& log_;
    unsigned maxConnections_ = 0;
    int listenFd_ = -1;
    bool ipv6_ = false;
    int port_ = 0;
    MHD_Daemon* daemon_ = nullptr;
    std::unique_ptr<WorkerPool> workers_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    // Event threads between deciding to suspend a connection and having
    // handed it on: stopping waits for them.
    std::atomic<int> suspending_{0};
    std::atomic<std::size_t> heldBodyBytes_{0};

    // The open connections, for the limits (every thread).
    std::mutex peersMutex_;
    std::unordered_set<Peer*> peers_;
    std::unordered_map<std::string, unsigned> perAddress_;

    // Wakes run() when stop() is called or an answer is held.
    std::mutex runMutex_;
    std::condition_variable runWake_;
    bool heldChanged_ = false;

    // Answers ready, waiting out their delay (any thread adds).
    std::mutex heldMutex_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, MHD_Connection*>> held_;
};

}  // namespace tandemlark::refservice
