#include "net/HttpClient.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace tandemlark::net {

namespace {

enum class State { Waiting, Running, Finished };

// The connection sets: each has its own limits and its own queue per host.
enum Set { Downloads = 0, Urgent = 1 };

Set setOf(Priority p) {
    return p >= Priority::Foreground ? Urgent : Downloads;
}
int perHostLimit(Set s) {
    return s == Urgent ? MAX_URGENT_PER_HOST : MAX_DOWNLOADS_PER_HOST;
}
int totalLimit(Set s) {
    return s == Urgent ? MAX_URGENT : MAX_DOWNLOADS;
}

double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// What a request holds only while it is on a connection.
struct Connection {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Connection() {
        if (headerList) curl_slist_free_all(headerList);
    }
};

struct Host;

struct Transfer {
    TransferQueue* client = nullptr;
    platform::Liveness owner;
    Completion done;
    Request request;  // owns the body libcurl reads from
    Response response;
    std::string scheme;
    std::uint64_t order = 0;  // the order of sending
    double sentMs = 0;
    double startedMs = 0;
    State state = State::Waiting;
    bool cancelled = false;  // never deliver
    Host* host = nullptr;    // while waiting or running
    std::unique_ptr<Connection> connection;

    bool due() const { return !cancelled && owner.alive(); }
};

namespace {

// Higher priority first, then the order of sending.
using Rank = std::pair<int, std::uint64_t>;
Rank rankOf(const Transfer& t) {
    return {-int(t.request.priority), t.order};
}

struct ByRank {
    bool operator()(const Transfer* a, const Transfer* b) const { return rankOf(*a) < rankOf(*b); }
};

}  // namespace

// The requests of one connection set to one host.
struct Host {
    std::string key;   // the connection set and the host
    std::string host;  // scheme://host:port
    Set set = Downloads;
    std::set<Transfer*, ByRank> waiting;
    int running = 0;
    std::optional<Rank> readyAs;  // its place among the hosts that may start one
};

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.response.body.size() + n > t.request.maxBytes) {
        t.connection->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t.response.body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): keep only the last.
        t.response.headers.clear();
        return n;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    t.response.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                    std::string(trimmed(line.substr(colon + 1))));
    return n;
}

// Where an address leads: its scheme in lower case and its host
// ("scheme://host:port"); none when the scheme is not one we speak or libcurl
// cannot read the address.
struct Destination {
    std::string scheme;
    std::string host;
};

std::optional<Destination> destinationOf(const std::string& url) {
    CURLU* u = curl_url();
    std::optional<Destination> found;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        std::string s = lower(scheme);
        if (s == "http" || s == "https")
            found = Destination{s, s + "://" + lower(host) + ":" + std::string(port)};
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return found;
}

// Destinations by the part of the address before its path: reading an
// address takes libcurl microseconds, and an album's thousands of pictures
// come from a handful of hosts. The rest of an address is libcurl's to read
// when its transfer starts.
class Destinations {
  public:
    const std::optional<Destination>& of(const std::string& url) {
        // The authority ends at the first "/", "?" or "#" after "://".
        const auto authority = url.find("://");
        const std::string origin = authority == std::string::npos
                                       ? url
                                       : url.substr(0, url.find_first_of("/?#", authority + 3));
        auto it = known_.find(origin);
        if (it == known_.end()) {
            if (known_.size() >= kKept) known_.clear();
            it = known_.emplace(origin, destinationOf(origin == url ? url : origin + "/")).first;
        }
        return it->second;
    }

  private:
    static constexpr std::size_t kKept = 64;
    std::unordered_map<std::string, std::optional<Destination>> known_;
};

std::string seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", ms / 1000);
    return text;
}

std::string timedOut(double limitMs) {
    return "timed out after " + seconds(limitMs);
}

std::string describe(CURLcode code, const Transfer& t) {
    if (t.connection->tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "the answer is larger than " + std::to_string(t.request.maxBytes) + " bytes";
    if (code == CURLE_OPERATION_TIMEDOUT) return timedOut(t.request.timeoutMs);
    if (code == CURLE_COULDNT_CONNECT) return "the connection was refused";
    if (code == CURLE_COULDNT_RESOLVE_HOST) return "unknown host";
    if (code == CURLE_UNSUPPORTED_PROTOCOL) return "the address uses a scheme other than http(s)";
    if (code == CURLE_TOO_MANY_REDIRECTS) return "too many redirects";
    std::string text = curl_easy_strerror(code);
    if (t.connection->errorText[0]) text += std::string(": ") + t.connection->errorText;
    return text;
}

}  // namespace

// The queue, the transfers in flight on libcurl's multi handle, and the
// outcomes that wait for delivery.
class TransferQueue {
  public:
    explicit TransferQueue(platform::Runtime& runtime) : runtime_(runtime) {
        // libcurl counts its starts: each client's is matched by its own end.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &TransferQueue::onSocket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &TransferQueue::onTimer);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        // Idle connections kept for reuse: no more than may be busy at once.
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, long(MAX_DOWNLOADS + MAX_URGENT));
    }

    ~TransferQueue() {
        // Destroying the requests destroys their completions, whose captures
        // may call back (cancel, send): from here on such calls do nothing.
        closing_ = true;
        for (auto& t : running_) {
            curl_multi_remove_handle(multi_, t->connection->easy);
            t->connection = closed(std::move(t->connection));
        }
        auto running = std::move(running_);
        auto waiting = std::move(waiting_);
        auto finished = std::move(finished_);
        auto dropped = std::move(dropped_);
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    RequestHandle send(const platform::Tracked& owner, Request request, Completion done) {
        if (closing_) return {};
        const Entered entered(*this);
        auto t = std::make_shared<Transfer>();
        t->client = this;
        t->owner = platform::Liveness(owner);
        t->done = std::move(done);
        t->request = std::move(request);
        t->order = ++sent_;
        t->sentMs = runtime_.now();
        const auto& where = destinations_.of(t->request.url);
        if (!where) {
            // Refused before anything is sent; still reported from the poll.
            t->state = State::Finished;
            t->response.error = "only http and https addresses are allowed";
            finished_.push_back(t);
            return RequestHandle(t);
        }
        t->scheme = where->scheme;
        waiting_.emplace(t->order, t);
        enqueue(*t, where->host);
        // Out now, not at the next frame's poll: a request made in a
        // completion or a handler saves a frame.
        settle();
        return RequestHandle(t);
    }

    void poll() {
        std::vector<std::shared_ptr<Transfer>> ready;
        {
            const Entered entered(*this);
            // Nobody waits for these any more: their connections go to others.
            for (std::size_t i = 0; i < running_.size();) {
                if (running_[i]->due()) {
                    ++i;
                } else {
                    running_[i]->cancelled = true;
                    stopRunning(*running_[i]);  // takes it out of running_
                }
            }
            drive(0);
            expire();
            settle();
            // Taken out first: a completion may send new requests or destroy
            // owners of others.
            ready = std::move(finished_);
            finished_.clear();
        }
        for (auto& t : ready) {
            if (!t->due() || !t->done) continue;
            t->cancelled = true;  // delivered exactly once
            t->done(t->response);
        }
    }

    void cancel(Transfer& t) {
        if (t.cancelled) return;
        t.cancelled = true;
        if (closing_) return;
        const Entered entered(*this);
        if (t.state == State::Waiting) {
            dequeue(t);
        } else if (t.state == State::Running) {
            stopRunning(t);
            settle();
        }
    }

    void reprioritize(Transfer& t, Priority p) {
        if (t.state != State::Waiting || t.cancelled || closing_) {
            t.request.priority = p;
            return;
        }
        const Entered entered(*this);
        const std::string host = t.host->host;
        unqueue(t);
        t.request.priority = p;
        enqueue(t, host);
        settle();  // it may have moved to a set with a free connection
    }

    std::size_t inFlight() const {
        auto due = [](const auto& t) { return t->due(); };
        std::size_t n = std::count_if(running_.begin(), running_.end(), due) +
                        std::count_if(finished_.begin(), finished_.end(), due);
        for (const auto& [order, t] : waiting_) n += t->due();
        return n;
    }

    bool busy() const {
        auto due = [](const auto& t) { return t->due(); };
        return std::any_of(running_.begin(), running_.end(), due) ||
               std::any_of(finished_.begin(), finished_.end(), due) ||
               std::any_of(waiting_.begin(), waiting_.end(),
                           [](const auto& w) { return w.second->due(); });
    }

    std::size_t running() const { return running_.size(); }

    void waitForActivity(int maxMs) {
        if (running_.empty() || deliverable()) return;
        const Entered entered(*this);
        drive(std::max(0, maxMs));
    }

    void progress(double ms) {
        const Entered entered(*this);
        const double end = steadyMs() + ms;
        for (;;) {
            const double left = end - steadyMs();
            if (running_.empty()) {
                if (!deliverable() && left >= 1)
                    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
                return;
            }
            // At least one look at the sockets; no waiting once an outcome is due.
            drive(deliverable() ? 0 : std::max(0, int(left)));
            if (deliverable() || end - steadyMs() < 1) return;
        }
    }

  private:
    // Marks a call from outside. Requests are destroyed (and with them their
    // completions and what those hold, whose destructors may call back in)
    // only once the outermost call is done with the queue's structures.
    class Entered {
      public:
        explicit Entered(TransferQueue& q) : q_(q) { ++q_.depth_; }
        ~Entered() {
            if (--q_.depth_ > 0) return;
            while (!q_.dropped_.empty()) {
                auto batch = std::move(q_.dropped_);
                q_.dropped_.clear();
            }
        }
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;

      private:
        TransferQueue& q_;
    };

    static std::unique_ptr<Connection> closed(std::unique_ptr<Connection> c) {
        if (c && c->easy) curl_easy_cleanup(c->easy);
        return nullptr;
    }

    // Puts a waiting request into the queue of its host ("scheme://host:port").
    void enqueue(Transfer& t, const std::string& host) {
        const Set set = setOf(t.request.priority);
        std::string key = char('0' + set) + host;
        auto [it, added] = hosts_.try_emplace(key);
        Host& h = it->second;
        if (added) {
            h.key = std::move(key);
            h.host = host;
            h.set = set;
        }
        t.host = &h;
        h.waiting.insert(&t);
        refreshReady(h);
    }

    // Takes a waiting request out of its host's queue (it stays in waiting_).
    void unqueue(Transfer& t) {
        Host& h = *t.host;
        t.host = nullptr;
        h.waiting.erase(&t);
        refreshReady(h);
    }

    // Takes a waiting request out of the queue for good.
    void dequeue(Transfer& t) {
        unqueue(t);
        auto node = waiting_.extract(t.order);
        dropped_.push_back(std::move(node.mapped()));
    }

    // Keeps a host's place among those that may start a request now, and
    // forgets a host with nothing waiting or running.
    void refreshReady(Host& h) {
        auto& ready = ready_[h.set];
        if (h.readyAs) ready.erase({h.readyAs->first, h.readyAs->second, &h});
        h.readyAs.reset();
        if (!h.waiting.empty() && h.running < perHostLimit(h.set)) {
            h.readyAs = rankOf(**h.waiting.begin());
            ready.insert({h.readyAs->first, h.readyAs->second, &h});
        } else if (h.waiting.empty() && h.running == 0) {
            const std::string key = h.key;
            hosts_.erase(key);
        }
    }

    // Starts waiting requests while their hosts and sets have connections to
    // spare, the most urgent first. True when one started.
    bool admit() {
        bool started = false;
        for (const Set set : {Urgent, Downloads}) {
            auto& ready = ready_[set];
            while (runningIn_[set] < totalLimit(set) && !ready.empty()) {
                Host& h = *std::get<2>(*ready.begin());
                Transfer& t = **h.waiting.begin();
                h.waiting.erase(h.waiting.begin());
                t.host = nullptr;
                auto node = waiting_.extract(t.order);
                std::shared_ptr<Transfer> owned = std::move(node.mapped());
                if (!t.due()) {
                    // Its owner died while it waited.
                    refreshReady(h);
                    dropped_.push_back(std::move(owned));
                    continue;
                }
                start(std::move(owned), h);
                started = true;
            }
        }
        return started;
    }

    void start(std::shared_ptr<Transfer> owned, Host& h) {
        Transfer& t = *owned;
        t.state = State::Running;
        t.startedMs = runtime_.now();
        t.host = &h;
        ++h.running;
        ++runningIn_[h.set];
        refreshReady(h);
        running_.push_back(std::move(owned));

        t.connection = std::make_unique<Connection>();
        CURL* e = curl_easy_init();
        t.connection->easy = e;
        const Request& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.connection->errorText);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects stay on the scheme the request started with.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t.scheme.c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(CONNECT_TIMEOUT_MS));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // sizes are counted after decoding
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        if (equalsIgnoringCase(r.method, "GET")) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (!equalsIgnoringCase(r.method, "POST"))
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        }
        curl_slist*& list = t.connection->headerList;
        for (const auto& [k, v] : r.headers) list = curl_slist_append(list, (k + ": " + v).c_str());
        // No "Expect: 100-continue" round trip before larger bodies.
        list = curl_slist_append(list, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
        curl_multi_add_handle(multi_, e);
    }

    // Takes a running transfer off its connection and out of running_,
    // freeing its place for the next waiting request.
    void stopRunning(Transfer& t) {
        curl_multi_remove_handle(multi_, t.connection->easy);
        t.connection = closed(std::move(t.connection));
        Host& h = *t.host;
        t.host = nullptr;
        --h.running;
        --runningIn_[h.set];
        refreshReady(h);
        const auto it = std::find_if(running_.begin(), running_.end(),
                                     [&](const auto& r) { return r.get() == &t; });
        if (it != running_.end()) {
            (t.state == State::Finished ? finished_ : dropped_).push_back(std::move(*it));
            running_.erase(it);
        }
    }

    void finish(Transfer& t, std::string error) {
        t.response.error = std::move(error);
        if (!t.response.error.empty()) t.response.status = 0;
        t.state = State::Finished;
        stopRunning(t);
    }

    // The runtime clock's limits: a transfer's time runs from its start; a
    // request waits for a connection at most MAX_WAIT_MS.
    void expire() {
        const double now = runtime_.now();
        for (std::size_t i = 0; i < running_.size();) {
            Transfer& t = *running_[i];
            if (now - t.startedMs >= t.request.timeoutMs)
                finish(t, timedOut(t.request.timeoutMs));  // takes it out of running_
            else
                ++i;
        }
        while (!waiting_.empty() && now - waiting_.begin()->second->sentMs >= MAX_WAIT_MS) {
            Transfer& t = *waiting_.begin()->second;
            unqueue(t);
            t.state = State::Finished;
            t.response.error = "no connection came free within " + seconds(MAX_WAIT_MS);
            finished_.push_back(std::move(waiting_.extract(waiting_.begin()).mapped()));
        }
    }

    // Notes the transfers libcurl has ended and starts waiting requests on
    // the connections they freed, until nothing more starts.
    void settle() {
        for (;;) {
            collect();
            if (!admit()) return;
            // New handles ask for an immediate timeout: that call sends them.
            runTimerIfDue();
        }
    }

    void collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t || t->state != State::Running) continue;
            if (msg->data.result == CURLE_OK) {
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &t->response.status);
                finish(*t, {});
            } else {
                finish(*t, describe(msg->data.result, *t));
            }
        }
    }

    void runTimerIfDue() {
        if (!timerAtMs_ || steadyMs() < *timerAtMs_) return;
        timerAtMs_.reset();
        int running = 0;
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    // Waits up to waitMs (never past libcurl's next timeout) for the sockets
    // libcurl watches, lets it act on those ready, and settles.
    void drive(int waitMs) {
        fds_.clear();
        for (const auto& [fd, what] : sockets_) {
            short events = 0;
            if (what & CURL_POLL_IN) events |= POLLIN;
            if (what & CURL_POLL_OUT) events |= POLLOUT;
            fds_.push_back({fd, events, 0});
        }
        int timeout = waitMs;
        if (timerAtMs_)
            timeout = std::min(timeout, std::max(0, int(std::ceil(*timerAtMs_ - steadyMs()))));
        if (::poll(fds_.data(), fds_.size(), timeout) > 0) {
            for (const pollfd& p : fds_) {
                if (!p.revents) continue;
                int action = 0;
                if (p.revents & (POLLIN | POLLHUP)) action |= CURL_CSELECT_IN;
                if (p.revents & POLLOUT) action |= CURL_CSELECT_OUT;
                if (p.revents & (POLLERR | POLLNVAL)) action |= CURL_CSELECT_ERR;
                int running = 0;
                curl_multi_socket_action(multi_, p.fd, action, &running);
            }
        }
        runTimerIfDue();
        settle();
    }

    bool deliverable() const {
        return std::any_of(finished_.begin(), finished_.end(),
                           [](const auto& t) { return t->due() && t->done; });
    }

    static int onSocket(CURL*, curl_socket_t fd, int what, void* self, void*) {
        auto& q = *static_cast<TransferQueue*>(self);
        if (what == CURL_POLL_REMOVE)
            q.sockets_.erase(fd);
        else
            q.sockets_[fd] = what;
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* self) {
        auto& q = *static_cast<TransferQueue*>(self);
        if (timeoutMs < 0)
            q.timerAtMs_.reset();
        else
            q.timerAtMs_ = steadyMs() + double(timeoutMs);
        return 0;
    }

    platform::Runtime& runtime_;
    CURLM* multi_ = nullptr;
    std::uint64_t sent_ = 0;
    // Every waiting request by the order of sending, so the oldest first;
    // each is also in its host's queue.
    std::map<std::uint64_t, std::shared_ptr<Transfer>> waiting_;
    std::unordered_map<std::string, Host> hosts_;
    // Per connection set, the hosts that may start a request now, by the rank
    // of the first request each would start.
    std::set<std::tuple<int, std::uint64_t, Host*>> ready_[2];
    int runningIn_[2] = {0, 0};
    std::vector<std::shared_ptr<Transfer>> running_;
    std::vector<std::shared_ptr<Transfer>> finished_;
    // The sockets libcurl wants watched and for what; when it wants to act
    // next (steady clock).
    std::unordered_map<curl_socket_t, int> sockets_;
    std::optional<double> timerAtMs_;
    std::vector<pollfd> fds_;
    Destinations destinations_;
    // Requests nobody holds any more, destroyed when the outermost call ends.
    std::vector<std::shared_ptr<Transfer>> dropped_;
    int depth_ = 0;
    bool closing_ = false;
};

std::string Response::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (equalsIgnoringCase(k, name)) return v;
    }
    return {};
}

void RequestHandle::cancel() {
    if (auto t = transfer_.lock()) t->client->cancel(*t);
}

bool RequestHandle::active() const {
    const auto t = transfer_.lock();
    // A transfer that has ended inside `send` or between frames is still
    // active until its completion runs in the frame's poll.
    return t && t->due();
}

bool RequestHandle::waiting() const {
    const auto t = transfer_.lock();
    return t && t->due() && t->state == State::Waiting;
}

void RequestHandle::setPriority(Priority priority) {
    if (auto t = transfer_.lock()) t->client->reprioritize(*t, priority);
}

HttpClient::HttpClient(platform::Runtime& runtime)
    : runtime_(runtime), queue_(std::make_unique<TransferQueue>(runtime)) {
    runtime_.addTicker(platform::Phase::Network, *this, [this] { poll(); });
    runtime_.addBusyProbe(*this, [this] { return queue_->busy(); });
    runtime_.setRest(*this, [this](double ms) { progress(ms); });
}

HttpClient::~HttpClient() = default;

RequestHandle HttpClient::send(const platform::Tracked& owner, Request request, Completion done) {
    return queue_->send(owner, std::move(request), std::move(done));
}

void HttpClient::poll() {
    queue_->poll();
}
std::size_t HttpClient::inFlight() const {
    return queue_->inFlight();
}
std::size_t HttpClient::running() const {
    return queue_->running();
}
void HttpClient::waitForActivity(int maxMs) {
    queue_->waitForActivity(maxMs);
}
void HttpClient::progress(double ms) {
    queue_->progress(ms);
}

}  // namespace tandemlark::net
