/*
 * Accepts only absolute http or https addresses with a host, matching the scheme in any case and
 * rejecting spaces and control characters anywhere.
 */
#include "platform/System.h"

#include <algorithm>
#include <cctype>

namespace tandemlark::platform {

bool isWebUrl(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // No spaces or control characters anywhere.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace tandemlark::platform
