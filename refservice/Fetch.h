#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandemlark::refservice {

// How much one fetch may take.
struct FetchLimits {
    // Bytes of the body (after any content encoding is undone); a longer
    // body is refused, whether it says its length or not.
    std::size_t maxBytes = 8u << 20;
    // The whole fetch, redirects included.
    std::chrono::milliseconds time{20000};
    std::chrono::milliseconds connectTime{5000};
    int maxRedirects = 3;
};

// What reading news feeds may take: a feed document, and each picture its
// items name.
struct FeedLimits {
    FetchLimits feed;
    FetchLimits picture{10u << 20, std::chrono::milliseconds(10000)};
};

struct Fetched {
    std::string bytes;
    std::string contentType;  // as the server sent it; "" for a file
    std::string address;      // where it came from in the end (after redirects)
};

// The body, or why there is none (one line, for the log).
using FetchOutcome = std::variant<Fetched, std::string>;

// Fetches http and https addresses with libcurl, bounded by FetchLimits, and
// safe against being pointed inwards:
//  - only http and https, no proxy (so the address checked is the one
//    reached), redirects followed by hand (at most maxRedirects), each one
//    checked again;
//  - a host in `trustedHosts` (those the operator named: the feeds' own
//    hosts) is reached at whatever address it has; any other host only at a
//    public address (isPublicAddress), checked on the address actually
//    connected to, so a name that resolves inwards is refused too.
// `stop` (may be null), when set, ends a fetch under way within a moment.
// Thread-safe: each call is a transfer of its own.
FetchOutcome fetchAddress(const std::string& url, const FetchLimits& limits,
                          const std::vector<std::string>& trustedHosts,
                          const std::atomic<bool>* stop = nullptr);

// Reads a regular file of at most `maxBytes`, refusing a longer one before
// reading it (and one that grows past the limit while read).
FetchOutcome readFileBounded(const std::string& path, std::size_t maxBytes);

// Whether an address is one the public internet routes: not unspecified,
// loopback, private (10/8, 172.16/12, 192.168/16, fc00::/7), shared
// (100.64/10), link-local (169.254/16, fe80::/10: cloud metadata services
// live there), multicast, documentation, benchmarking or reserved ranges,
// nor an IPv6 form of such an IPv4 address (mapped, NAT64, 6to4, Teredo).
bool isPublicAddress(const sockaddr* address);

// The host of an http(s) address, lower-cased (brackets kept off IPv6);
// nothing for anything else.
std::optional<std::string> hostOf(const std::string& url);

// Whether a text is an http or https address.
bool isWebAddress(const std::string& text);

// A reference (absolute, or relative as in HTML) resolved against an http(s)
// base address; nothing when the result is not http or https.
std::optional<std::string> resolveAddress(const std::string& base, const std::string& reference);

}  // namespace tandemlark::refservice
