#pragma once

#include <string>

namespace tandemlark::platform {

// Whether an address is an absolute http or https URL without spaces or
// control characters (what the browser may be asked to open).
bool isWebUrl(const std::string& url);

}  // namespace tandemlark::platform
