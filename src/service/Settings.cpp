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
    std::string_view name;
    std::string_view rest;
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
        name = h.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : h.substr(colon);
        if (name.empty()) return "the service host has no name";
        for (char c : name) {
            if (!isHostChar(c)) return "the service host may only hold a name and a port";
        }
    }
    if (rest.empty()) return std::nullopt;
    if (rest.front() != ':' || !isPort(rest.substr(1)))
        return "the service host's port must be a number from 1 to 65535";
    return std::nullopt;
}

std::string Settings::redacted() const {
    return "host=" + host + " access=<" + std::to_string(accessText.size()) +
           " characters hidden> makerSite=" + makerSite;
}

}  // namespace tandemlark::service
