#pragma once

#include <cstddef>
#include <cstdint>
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
inline constexpr double TRANSFER_TIMEOUT_MS = 30'000;  // the whole transfer, from its start
inline constexpr long MAX_REDIRECTS = 5;
// How long a request may wait for a connection before it fails instead: its
// whole life stays bounded even while more urgent requests keep coming.
inline constexpr double MAX_WAIT_MS = 300'000;

// What starts first when requests wait for a connection. Downloads
// (Background, Visible) share one set of connections; Foreground and Service
// requests have a set of their own, so that neither ever waits behind a queue
// of downloads, only behind each other (Service first).
enum class Priority : std::uint8_t {
    Background,  // pictures off screen
    Visible,     // pictures in view (the rows in a list's window)
    Foreground,  // the one picture the user is looking at (the viewer's photo)
    Service,     // calls to the service
};

// Connections in flight at once, per host (scheme, name and port of the
// address sent; a redirect elsewhere still counts there) and in all.
// Downloads: six per host, as browsers allow; 24 in all, so that with the
// urgent set and libcurl's cache of idle connections (as large as both sets)
// the process stays far below its descriptor limits. Urgent: a session makes
// a handful of service calls at once.
inline constexpr int MAX_DOWNLOADS_PER_HOST = 6;
inline constexpr int MAX_DOWNLOADS = 24;
inline constexpr int MAX_URGENT_PER_HOST = 4;
inline constexpr int MAX_URGENT = 8;

struct Request {
    std::string url;  // http:// or https:// only
    std::string method = "GET";
    Headers headers;
    std::string body;
    std::size_t maxBytes = DEFAULT_MAX_BYTES;
    double timeoutMs = TRANSFER_TIMEOUT_MS;
    Priority priority = Priority::Visible;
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

// The response is the completion's own: it may take the body instead of
// copying it.
using Completion = std::function<void(Response&)>;

struct Transfer;
class TransferQueue;  // the client's insides

// A request, waiting or in flight. Copies refer to the same request; a handle
// may outlive the request and the client (it then does nothing).
class RequestHandle {
  public:
    RequestHandle() = default;
    // The completion never runs. A waiting request leaves the queue at once
    // and costs nothing from then on; one in flight gives up its connection
    // at once, and the next waiting request takes it.
    void cancel();
    // Whether the completion is still to run: not yet delivered, not
    // cancelled, owner alive (a transfer may end inside `send`, but its
    // completion always waits for a frame's poll).
    bool active() const;
    // Whether the request still waits for a connection.
    bool waiting() const;
    // A waiting request moves to its place among those of `priority` (the
    // order of sending within it): O(log n) in the requests waiting. A
    // request already in flight keeps its connection.
    void setPriority(Priority priority);

  private:
    friend class TransferQueue;
    explicit RequestHandle(std::weak_ptr<Transfer> t) : transfer_(std::move(t)) {}
    std::weak_ptr<Transfer> transfer_;
};

// HTTP and HTTPS over libcurl's multi interface (its socket interface),
// polled once per frame in the runtime's Network phase.
//
// Connections are limited per host and in all (MAX_DOWNLOADS... above); a
// request beyond the limits waits in a queue where it holds neither a libcurl
// handle nor a descriptor, only its own memory. The queue starts the highest
// priority first and, within a priority, the request sent first. A request
// leaves as soon as a connection is free: `send` starts it before returning,
// and a transfer that ends hands its connection to the next waiting request
// at once, also between frames. Sending, cancelling and reprioritizing cost
// O(log n) in the requests waiting; a poll costs in proportion to the
// transfers in flight and the completions it delivers, however many wait.
//
// Completions run on the UI thread from the poll, never inside `send`,
// `cancel` or `setPriority` and never during a rest. Every completion that is
// ready when a poll starts runs in that poll, in the order the outcomes
// became known. A completion may send, cancel and reprioritize requests and
// destroy owners: what it cancels or orphans never runs; what it sends leaves
// at once when a connection is free (a chain's next download is on the wire
// in the same frame) and runs in a later poll. The rest between frames ends
// early once an outcome is ready, so that the next frame delivers it without
// waiting out the rest.
//
// Whole-transfer timeouts are measured on the runtime's clock (so that a
// manual clock can expire them) from the moment a request leaves the queue,
// never from `send`: a long queue does not use up a request's time. A request
// that waits MAX_WAIT_MS for a connection fails instead. libcurl enforces the
// transfer timeout in real time as well.
class HttpClient : public platform::Tracked {
  public:
    // Polls on the session's scheduler, which must outlive the client.
    explicit HttpClient(platform::Runtime& runtime);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `done` runs once from a poll, unless the request is cancelled or the
    // owner is gone by then.
    RequestHandle send(const platform::Tracked& owner, Request request, Completion done);
    // The scheduler the client polls on.
    platform::Runtime& runtime() const { return runtime_; }

    // Drives transfers and delivers completions; the runtime ticker calls it.
    void poll();

    // Requests (waiting, in flight or awaiting delivery) whose owner still
    // lives and that are not cancelled. Looks at each one: for tests and
    // scripted sessions.
    std::size_t inFlight() const;
    // Requests on a connection now (for tests and measurements).
    std::size_t running() const;

    // Blocks until some transfer has network activity or maxMs passes (never
    // longer): for loops that must wait for real I/O without guessing a
    // duration. Returns at once when nothing is in flight or an outcome
    // waits for delivery.
    void waitForActivity(int maxMs);

    // Drives transfers for up to `ms` of real time (the runtime's rest
    // between frames), returning as soon as an outcome waits for delivery;
    // completions wait for the next poll.
    void progress(double ms);

  private:
    platform::Runtime& runtime_;
    std::unique_ptr<TransferQueue> queue_;
};

}  // namespace tandemlark::net
