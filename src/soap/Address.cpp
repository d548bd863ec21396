/*
 * Wraps libcurl's URL API for two needs: resolving a reference against a base address without its
 * fragment, and reducing an address to scheme, lower-cased host and port so that two addresses can
 * be checked for the same server. Each call parses into its own CURLU handle, and UrlDeleter frees
 * it on every return path. A parse failure gives nullopt or an empty string.
 */
#include "soap/Address.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace tandemlark::soap {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    // A failed lookup and an absent part both give "", so callers treat empty as missing; curl's
    // own string is released with curl_free.
    if (curl_url_get(u, which, &value, flags) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
}

std::string lowered(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // For example, "  a.xsd\n" gives "a.xsd", and a text of only whitespace gives an empty view.
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<std::string> resolveAddress(const std::string& base, std::string_view reference) {
    // The fragment names a place inside a document, not another document.
    reference = trimmed(reference.substr(0, reference.find('#')));
    if (reference.empty()) return std::nullopt;
    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    // With a base set, a relative reference is resolved against it.
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(reference).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    // The fragment is cleared so that none can appear in the address returned.
    curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
    std::string out = part(u.get(), CURLUPART_URL);
    if (out.empty()) return std::nullopt;
    return out;
}

std::string originOf(const std::string& address) {
    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return {};
    const std::string scheme = lowered(part(u.get(), CURLUPART_SCHEME));
    const std::string host = lowered(part(u.get(), CURLUPART_HOST));
    const std::string port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    // If any of the three parts is missing, for example a scheme with no known default port, the
    // result is "".
    if (scheme.empty() || host.empty() || port.empty()) return {};
    return scheme + "://" + host + ":" + port;
}

}  // namespace tandemlark::soap
