/*
 * Fetches feeds over HTTP(S) and from local files, within limits on size, time and redirects.
 * Addresses are parsed with libcurl's URL API. fetchAddress follows redirects itself, with a new
 * transfer for each hop, so each new address is checked again for an http or https scheme and,
 * through the open-socket callback, for a public IP unless its host is trusted. A Transfer shared
 * with libcurl's callbacks collects the body and records why a transfer stopped, and fetchAddress
 * turns that into a message. readFileBounded reads a regular file under the same kind of byte
 * limit.
 */
#include "refservice/Fetch.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace tandemlark::refservice {

namespace {

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only whole MiB or KiB are used: 2097152 gives "2 MiB", 2048 gives "2 KiB" and 1536 gives "1536
// bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// libcurl's global setup runs once per process, before any handle is made; every public entry
// point here calls this first.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns a parsed address; curl_url can return null, which part and the callers check.
struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
    UrlHandle() = default;
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    // Returns nothing when the handle is null, the part is absent or libcurl refuses it; the
    // libcurl string is copied and then freed.
    std::optional<std::string> part(CURLUPart which) const {
        char* value = nullptr;
        if (!url || curl_url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string out(value);
        curl_free(value);
        return out;
    }
    bool webScheme() const {
        const auto scheme = part(CURLUPART_SCHEME);
        return scheme && (lowered(*scheme) == "http" || lowered(*scheme) == "https");
    }
};

bool inV4(std::uint32_t address, std::uint32_t network, int bits) {
    // A shift by 32 would be undefined, so 0 bits is handled apart; for 12 bits the mask keeps the
    // top 12 bits.
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
    return (address & mask) == (network & mask);
}

// `a` is in host byte order; an address is public only when it lies in none of the listed ranges.
bool publicV4(std::uint32_t a) {
    struct Range {
        std::uint32_t network;
        int bits;
    };
    static constexpr std::array<Range, 16> kNotPublic = {{
        {0x00000000, 8},   // "this network"
        {0x0A000000, 8},   // private
        {0x64400000, 10},  // shared (carrier-grade NAT)
        {0x7F000000, 8},   // loopback
        {0xA9FE0000, 16},  // link-local, cloud metadata
        {0xAC100000, 12},  // private
        {0xC0000000, 24},  // protocol assignments
        {0xC0000200, 24},  // documentation
        {0xC0586300, 24},  // 6to4 relay anycast
        {0xC0A80000, 16},  // private
        {0xC6120000, 15},  // benchmarking
        {0xC6336400, 24},  // documentation
        {0xCB007100, 24},  // documentation
        {0xE0000000, 4},   // multicast
        {0xF0000000, 4},   // reserved, broadcast
        {0xFFFFFFFF, 32},
    }};
    return std::none_of(kNotPublic.begin(), kNotPublic.end(),
                        [&](const Range& r) { return inV4(a, r.network, r.bits); });
}

std::uint32_t v4At(const unsigned char* bytes) {
    // Reads four bytes, most significant first, in the order network addresses store them.
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

bool publicV6(const unsigned char* b) {
    static constexpr unsigned char kZero[16] = {};
    // Only the first 15 bytes are compared with zero, then the last byte is checked.
    if (std::memcmp(b, kZero, 15) == 0 && (b[15] == 0 || b[15] == 1)) return false;  // ::, ::1
    const auto prefix = [&](std::initializer_list<unsigned char> bytes) {
        return std::equal(bytes.begin(), bytes.end(), b);
    };
    // IPv4 inside IPv6: mapped (::ffff:a.b.c.d), compatible (::a.b.c.d), NAT64.
    if (prefix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}) ||
        prefix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) ||
        prefix({0x00, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0}))
        return publicV4(v4At(b + 12));
    if (prefix({0x20, 0x02})) return publicV4(v4At(b + 2));    // 6to4 carries its IPv4
    if (prefix({0x20, 0x01, 0x00, 0x00})) return false;        // Teredo
    if (prefix({0x20, 0x01, 0x0D, 0xB8})) return false;        // documentation
    if (prefix({0x01, 0x00, 0, 0, 0, 0, 0, 0})) return false;  // discard
    if ((b[0] & 0xFE) == 0xFC) return false;                   // unique local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;   // link-local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;   // site-local (old)
    if (b[0] == 0xFF) return false;                            // multicast
    // Anything not matched above, global unicast included, counts as public.
    return true;
}

// One transfer's state, seen by libcurl's callbacks.
struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLong = false;
    bool publicOnly = true;
    bool refusedAddress = false;
    const std::atomic<bool>* stop = nullptr;
};

// maxBytes counts the bytes as delivered after content decoding. Returning 0 instead of `bytes`
// makes libcurl fail the transfer with a write error, and tooLong lets fetchAddress report the
// size instead of that error.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->body.size() + bytes > t->maxBytes) {
        t->tooLong = true;
        return 0;  // ends the transfer
    }
    t->body.append(data, bytes);
    return bytes;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    // The check is made on the address actually being connected to after name resolution, so a
    // name that resolves to a private or loopback address is refused; CURL_SOCKET_BAD makes the
    // connect fail.
    if (t->publicOnly && !isPublicAddress(&address->addr)) {
        t->refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps the socket from being inherited by child processes.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK; libcurl calls this only
    // because CURLOPT_NOPROGRESS is cleared below.
    return t->stop && t->stop->load() ? 1 : 0;
}

struct EasyHandle {
    CURL* curl = curl_easy_init();
    ~EasyHandle() { curl_easy_cleanup(curl); }
    EasyHandle() = default;
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
};

}  // namespace

// Null, and any family other than IPv4 or IPv6, is not public.
bool isPublicAddress(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return publicV4(ntohl(in->sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return publicV6(in6->sin6_addr.s6_addr);
    }
    return false;
}

// The host is lowercased so it can be compared exactly with trustedHosts; addresses that are not
// http or https, or that have no host, give nothing.
std::optional<std::string> hostOf(const std::string& url) {
    initialiseCurl();
    UrlHandle u;
    if (!u.url || curl_url_set(u.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK || !u.webScheme())
        return std::nullopt;
    auto host = u.part(CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    return lowered(*host);
}

bool isWebAddress(const std::string& text) {
    return hostOf(text).has_value();
}

std::optional<std::string> resolveAddress(const std::string& base, const std::string& reference) {
    initialiseCurl();
    UrlHandle u;
    if (!u.url || curl_url_set(u.url, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.url, CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK || !u.webScheme())
        return std::nullopt;
    return u.part(CURLUPART_URL);
}

FetchOutcome fetchAddress(const std::string& url, const FetchLimits& limits,
                          const std::vector<std::string>& trustedHosts,
                          const std::atomic<bool>* stop) {
    initialiseCurl();
    using Clock = std::chrono::steady_clock;
    // One deadline covers all hops, so redirects share limits.time.
    const auto deadline = Clock::now() + limits.time;
    std::string current = url;
    for (int hop = 0;; ++hop) {
        const auto host = hostOf(current);
        if (!host) return "not an http or https address: " + current;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return "no complete answer within the time limit";

        Transfer t;
        t.maxBytes = limits.maxBytes;
        // Trusted hosts, matched exactly against the lowercased host, may be at private addresses;
        // every other host must connect to a public one.
        t.publicOnly =
            std::find(trustedHosts.begin(), trustedHosts.end(), *host) == trustedHosts.end();
        t.stop = stop;
        EasyHandle easy;
        CURL* c = easy.curl;
        if (!c) return "cannot start a transfer";
        curl_easy_setopt(c, CURLOPT_URL, current.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl does not follow redirects, so the loop below can check each new address itself.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // No proxy is used, so the socket is opened to the target itself and the address check
        // applies to it.
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
        // libcurl is kept from using signals, so its timeouts work when it runs on several
        // threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "sorvan-refservice");
        // An empty encoding lets libcurl offer every encoding it supports and decode the body.
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min(left, limits.connectTime).count()));
        // Refuses early when the server announces a larger size; onData still enforces the limit
        // on what actually arrives.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        const CURLcode rc = curl_easy_perform(c);
        // The refusal is checked first, since libcurl reports it as an ordinary connect error.
        if (t.refusedAddress)
            return "refused: " + *host +
                   " is not at a public address (only the feeds' own hosts "
                   "may be)";
        if (t.tooLong || rc == CURLE_FILESIZE_EXCEEDED)
            return "refused: longer than " + sizeText(limits.maxBytes);
        if (rc == CURLE_OPERATION_TIMEDOUT)
            return "no complete answer within " + std::to_string(limits.time.count()) + " ms";
        if (rc == CURLE_ABORTED_BY_CALLBACK) return "stopped";
        if (rc != CURLE_OK) return std::string(curl_easy_strerror(rc));
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 300 && code < 400) {
            char* next = nullptr;
            // libcurl gives the redirect target as an absolute address, and hostOf checks it at
            // the top of the next hop.
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
            if (!next) return "HTTP " + std::to_string(code) + " without a new address";
            // hop counts the transfers already made, so with maxRedirects 2, two redirects are
            // followed and a third is refused; 0 refuses the first.
            if (hop >= limits.maxRedirects)
                return "refused: more than " + std::to_string(limits.maxRedirects) + " redirects";
            current = next;
            continue;
        }
        // 1xx and any status from 400 up fail with the bare status.
        if (code < 200 || code >= 300) return "HTTP " + std::to_string(code);
        Fetched out;
        out.bytes = std::move(t.body);
        char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        // The content type stays empty when the server sends none.
        if (type) out.contentType = type;
        out.address = current;
        return out;
    }
}

FetchOutcome readFileBounded(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that a pipe named like a feed cannot hold the open;
    // it is refused below as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    struct Closer {
        int fd;
        // Closes the descriptor on every return path.
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Only a regular file is read; a directory, pipe or device is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return path + " is not a regular file";
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        return "refused: " + path + " is longer than " + sizeText(maxBytes);
    Fetched out;
    out.address = path;
    // One byte past the limit shows a file that grew while it was read.
    const std::size_t cap = maxBytes + 1;
    // The buffer starts at the reported size plus one, so an unchanged file ends on a zero read
    // without growing; after that it doubles but never past cap. Example: with maxBytes 100 and a
    // size of 40, the buffer is 41 and 40 bytes are read, then end of file. Had the file grown to
    // 150, reading would stop at 101 bytes and the file would be refused.
    out.bytes.resize(std::min(cap, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t got = 0;
    while (got < cap) {
        if (got == out.bytes.size()) out.bytes.resize(std::min(cap, got * 2));
        const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            // An interrupted read is retried.
            if (errno == EINTR) continue;
            return "cannot read " + path + ": " + std::strerror(errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return "refused: " + path + " is longer than " + sizeText(maxBytes);
    out.bytes.resize(got);
    return out;
}

}  // namespace tandemlark::refservice
