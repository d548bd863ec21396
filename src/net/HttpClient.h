#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Runtime.h"
#include "platform/Tracked.h"

namespace tandemlark::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Default limits of one request.
inline constexpr std::size_t DEFAULT_MAX_BYTES = 8u << 20;  // answers above are refused
inline constexpr double CONNECT_TIMEOUT_MS = 10'000;
inline constexpr double TRANSFER_TIMEOUT_MS = 30'000;  // the whole transfer
inline constexpr long MAX_REDIRECTS = 5;

struct Request {
    std::string url;  // http:// or https:// only
    std::string method = "GET";
    Headers headers;
    std::string body;
    std::size_t maxBytes = DEFAULT_MAX_BYTES;
    double timeoutMs = TRANSFER_TIMEOUT_MS;
};

struct Response {
    long status = 0;  // the final HTTP status; 0 when no answer came
    Headers headers;  // of the final answer, in order
    std::string body;
    std::string error;  // empty when the transfer completed (whatever the status)

    bool completed() const { return error.empty(); }
    bool ok() const { return completed() && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

using Completion = std::function<void(const Response&)>;

struct Transfer;

// A request in flight. Cancelling it (or destroying its owner) means its
// completion never runs. Copies refer to the same request.
class RequestHandle {
  public:
    RequestHandle() = default;
    void cancel();
    // Whether the completion is still to run: not yet delivered, not
    // cancelled, owner alive (a transfer may end inside `send`, but its
    // completion always waits for a frame's poll).
    bool active() const;

  private:
    friend class HttpClient;
    explicit RequestHandle(std::weak_ptr<Transfer> t) : transfer_(std::move(t)) {}
    std::weak_ptr<Transfer> transfer_;
};

// HTTP and HTTPS over libcurl's multi interface, polled once per frame in the
// runtime's Network phase. A request leaves at once: `send` hands it to the
// transfer before returning, and transfers go on while the frame loop rests
// between frames. Completions run on the UI thread from the poll, never inside
// `send` and never during a rest. Whole-transfer timeouts are measured on the runtime's
// clock (so a manual clock can expire them); libcurl enforces its own in real
// time as well.
class HttpClient : public platform::Tracked {
  public:
    // Polls on the session's scheduler, which must outlive the client.
    explicit HttpClient(platform::Runtime& runtime);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestHandle send(const platform::Tracked& owner, Request request, Completion done);
    // The scheduler the client polls on.
    platform::Runtime& runtime() const { return runtime_; }

    // Drives transfers and delivers completions; the runtime ticker calls it.
    void poll();

    // Transfers whose owner still lives and that have not completed.
    std::size_t inFlight() const;

    // Blocks until some transfer has network activity or maxMs passes (never
    // longer): for loops that must wait for real I/O without guessing a
    // duration. Returns at once when nothing is in flight.
    void waitForActivity(int maxMs);

    // Drives transfers for `ms` of real time (the runtime's rest between
    // frames); completions wait for the next poll.
    void progress(double ms);

  private:
    friend class RequestHandle;
    void finish(Transfer& t, std::string error);
    void release(Transfer& t);
    void cancel(Transfer& t);
    // Lets libcurl move every transfer as far as it can without waiting, and
    // notes the ones that ended.
    void drive();
    // Whether an outcome waits for delivery.
    bool anyFinished() const;

    platform::Runtime& runtime_;
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<Transfer>> transfers_;
};

}  // namespace tandemlark::net
