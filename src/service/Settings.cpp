#include "service/Settings.h"

#include <cctype>

namespace tandemlark::service {

std::string Settings::wsdlUrl() const {
    return "http://" + host + std::string(WSDL_PATH);
}

namespace {

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// Five digits at most keep the sum far from overflow. "0" and "65536" fail the range, and "08080"
// passes as 8080.
bool isPort(std::string_view p) {
    if (p.empty() || p.size() > 5) return false;
    unsigned value = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

std::optional<std::string> Settings::hostError() const {
    std::string_view h = host;
    if (h.empty()) return "the service host is not set";
    const std::string given(h);
    // What an address has and a host does not, named.
    if (const auto scheme = h.find("://"); scheme != std::string_view::npos) {
        const auto slash = h.find('/', scheme + 3);
        if (given.substr(0, scheme) == "http" && slash != std::string_view::npos &&
            slash + 1 < h.size())
            return "the service address has a path (" + given.substr(slash) +
                   "): give HOST[:PORT] (http://HOST[:PORT] is read as that); the "
                   "description's path is always " +
                   std::string(WSDL_PATH);
        return "the service host has a scheme (" + given.substr(0, scheme + 3) +
               "): give only HOST[:PORT]; the client always talks plain HTTP to the service";
    }
    // This runs after the scheme test, so the slashes of "://" are reported as a scheme rather
    // than as a path.
    if (const auto slash = h.find('/'); slash != std::string_view::npos)
        return "the service host has a path (" + given.substr(slash) +
               "): give only HOST[:PORT]; the description's path is always " +
               std::string(WSDL_PATH);
    if (h.find('@') != std::string_view::npos)
        return "the service host has a user name (before '@'): give only HOST[:PORT]";
    if (h.find_first_of("?#") != std::string_view::npos)
        return "the service host has a query or a fragment ('?' or '#'): give only HOST[:PORT]";
    std::string_view name;
    std::string_view rest;
    // In the bracketed form "[]" has its close at 1 and counts as unclosed. The contents may hold
    // hex digits, colons and dots, and whatever follows the bracket must be empty or a port.
    if (h.front() == '[') {
        const auto close = h.find(']');
        if (close == std::string_view::npos || close == 1)
            return "the service host has an unclosed IPv6 address";
        for (char c : h.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return "the service host has an invalid IPv6 address";
        }
        rest = h.substr(close + 1);
    } else {
        const auto colon = h.find(':');
        // Two or more colons outside brackets mean a bare IPv6 address, since a port takes only
        // one.
        if (colon != std::string_view::npos && h.find(':', colon + 1) != std::string_view::npos)
            return "an IPv6 address goes in brackets, with the port after them: [" + given +
                   "] or [" + given + "]:PORT";
        // With no colon, substr(0, npos) takes the whole host and rest stays empty.
        name = h.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : h.substr(colon);
        if (name.empty()) return "the service host has no name before its port";
        for (char c : name) {
            if (!isHostChar(c))
                return "the service host may only hold a name (letters, digits, '-', '.', '_') "
                       "and a port";
        }
    }
    if (rest.empty()) return std::nullopt;
    // In the name case rest always starts at the colon. After brackets it may start with anything:
    // "[::1]x" leaves "x", which fails here.
    if (rest.front() != ':' || !isPort(rest.substr(1)))
        return "the service host's port must be a number from 1 to 65535";
    return std::nullopt;
}

std::optional<std::string> Settings::hostFromAddress(std::string& given) {
    constexpr std::string_view kHttp = "http://";
    if (given.size() <= kHttp.size()) return std::nullopt;
    std::string lower = given.substr(0, kHttp.size());
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower != kHttp) return std::nullopt;
    std::string rest = given.substr(kHttp.size());
    // A lone slash after the host is the address of the host itself.
    if (!rest.empty() && rest.back() == '/' && rest.find('/') == rest.size() - 1) rest.pop_back();
    Settings probe;
    probe.host = rest;
    // The probe runs the same checks as the real host, so given changes only when the rest would
    // itself be accepted.
    if (probe.hostError()) return std::nullopt;
    // The note is built before given is overwritten, so it can quote the full address.
    const std::string note = "took the service host " + rest + " from the address " + given;
    given = rest;
    return note;
}

std::string Settings::redacted() const {
    return "host=" + host + " access=<" + std::to_string(accessText.size()) +
           " characters hidden> makerSite=" + makerSite;
}

}  // namespace tandemlark::service
