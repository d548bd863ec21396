#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandemlark::soap {

// The address a document refers to (an import's location), read against the
// address of the document that refers to it; without its fragment. Nothing
// when the reference is empty or not an address.
std::optional<std::string> resolveAddress(const std::string& base, std::string_view reference);

// The scheme, host and port of an address ("http://example.org:80"), with the
// scheme's default port filled in and scheme and host in lower case; "" when
// it is not an address.
std::string originOf(const std::string& address);

}  // namespace tandemlark::soap
