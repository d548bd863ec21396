#include "net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Runtime.h"

namespace tandemlark::net {

struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    platform::Liveness owner;
    Completion done;
    Request request;  // owns the body libcurl reads from
    Response response;
    double startedMs = 0;
    bool finished = false;   // the outcome is known; delivery is due
    bool cancelled = false;  // never deliver
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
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
        t.tooLarge = true;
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

// The URL's scheme in lower case when it is one we speak, else "".
std::string allowedScheme(const std::string& url) {
    CURLU* u = curl_url();
    std::string scheme;
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = part;
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        curl_free(part);
    }
    curl_url_cleanup(u);
    return scheme == "http" || scheme == "https" ? scheme : std::string();
}

std::string timedOut(double limitMs) {
    char text[64];
    std::snprintf(text, sizeof text, "timed out after %g s", limitMs / 1000);
    return text;
}

std::string describe(CURLcode code, const Transfer& t) {
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "the answer is larger than " + std::to_string(t.request.maxBytes) + " bytes";
    if (code == CURLE_OPERATION_TIMEDOUT) return timedOut(t.request.timeoutMs);
    if (code == CURLE_COULDNT_CONNECT) return "the connection was refused";
    if (code == CURLE_COULDNT_RESOLVE_HOST) return "unknown host";
    if (code == CURLE_UNSUPPORTED_PROTOCOL) return "the address uses a scheme other than http(s)";
    if (code == CURLE_TOO_MANY_REDIRECTS) return "too many redirects";
    std::string text = curl_easy_strerror(code);
    if (t.errorText[0]) text += std::string(": ") + t.errorText;
    return text;
}

}  // namespace

std::string Response::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (equalsIgnoringCase(k, name)) return v;
    }
    return {};
}

void RequestHandle::cancel() {
    if (auto t = transfer_.lock()) t->cancelled = true;
    // The poll drops cancelled transfers; nothing is delivered for them.
}

bool RequestHandle::active() const {
    const auto t = transfer_.lock();
    // A transfer that has ended inside `send` or between frames is still
    // active until its completion runs in the frame's poll.
    return t && !t->cancelled && t->owner.alive();
}

HttpClient::HttpClient(platform::Runtime& runtime) : runtime_(runtime) {
    // libcurl counts its starts: each client's is matched by its own end.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    runtime_.addTicker(platform::Phase::Network, *this, [this] { poll(); });
    runtime_.addBusyProbe(*this, [this] { return inFlight() > 0; });
    runtime_.setRest(*this, [this](double ms) { progress(ms); });
}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) release(*t);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void HttpClient::drive() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Outcomes are noted at once (a transfer may end inside `send`), so that
    // nothing waits for network activity that already happened; they are
    // delivered by the poll.
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t || t->finished) continue;
        if (msg->data.result == CURLE_OK) {
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &t->response.status);
            finish(*t, {});
        } else {
            finish(*t, describe(msg->data.result, *t));
        }
    }
}

bool HttpClient::anyFinished() const {
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [](const auto& t) { return t->finished && !t->cancelled; });
}

void HttpClient::progress(double ms) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    for (;;) {
        const double left =
            std::chrono::duration<double, std::milli>(end - std::chrono::steady_clock::now())
                .count();
        if (left < 1) return;
        if (transfers_.empty()) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
            return;
        }
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, int(left), nullptr);
        drive();
    }
}

RequestHandle HttpClient::send(const platform::Tracked& owner, Request request, Completion done) {
    auto t = std::make_shared<Transfer>();
    t->owner = platform::Liveness(owner);
    t->done = std::move(done);
    t->request = std::move(request);
    t->startedMs = runtime_.now();
    transfers_.push_back(t);

    const std::string scheme = allowedScheme(t->request.url);
    if (scheme.empty()) {
        // Refused before anything is sent; still reported from the poll.
        t->finished = true;
        t->response.error = "only http and https addresses are allowed";
        return RequestHandle(t);
    }

    CURL* e = curl_easy_init();
    t->easy = e;
    const Request& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on the scheme the request started with.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(CONNECT_TIMEOUT_MS));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // sizes are counted after decoding
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

    if (equalsIgnoringCase(r.method, "GET")) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (!equalsIgnoringCase(r.method, "POST"))
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [k, v] : r.headers) {
        t->headerList = curl_slist_append(t->headerList, (k + ": " + v).c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    // Out now, not at the next frame's poll: a request made in a completion
    // or a handler saves a frame (on a kept connection it is on the wire).
    drive();
    return RequestHandle(t);
}

void HttpClient::finish(Transfer& t, std::string error) {
    t.finished = true;
    t.response.error = std::move(error);
    if (!t.response.error.empty()) t.response.status = 0;
}

void HttpClient::release(Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headerList) {
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
}

void HttpClient::poll() {
    // Drop what nobody waits for any more before spending time on it.
    for (auto& t : transfers_) {
        if (!t->cancelled && !t->owner.alive()) t->cancelled = true;
        if (t->cancelled) release(*t);
    }
    std::erase_if(transfers_, [](const auto& t) { return t->cancelled; });

    if (!transfers_.empty()) drive();

    // The whole-transfer limit, on the runtime's clock.
    const double now = runtime_.now();
    for (auto& t : transfers_) {
        if (!t->finished && now - t->startedMs >= t->request.timeoutMs)
            finish(*t, timedOut(t->request.timeoutMs));
    }

    // Take the finished ones out first: a completion may send new requests or
    // destroy owners of others.
    std::vector<std::shared_ptr<Transfer>> done;
    for (auto& t : transfers_) {
        if (t->finished) {
            release(*t);
            done.push_back(t);
        }
    }
    std::erase_if(transfers_, [](const auto& t) { return t->finished; });
    for (auto& t : done) {
        if (t->cancelled || !t->owner.alive() || !t->done) continue;
        t->cancelled = true;  // delivered exactly once
        t->done(t->response);
    }
}

std::size_t HttpClient::inFlight() const {
    return static_cast<std::size_t>(
        std::count_if(transfers_.begin(), transfers_.end(),
                      [](const auto& t) { return !t->cancelled && t->owner.alive(); }));
}

void HttpClient::waitForActivity(int maxMs) {
    if (transfers_.empty() || anyFinished()) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, maxMs, nullptr);
}

}  // namespace tandemlark::net
