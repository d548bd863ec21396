#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandemlark::text {

// Decodes UTF-8 into UTF-16 code units. Returns nothing for input that is not
// well-formed UTF-8 (bad lead or continuation bytes, truncated sequences,
// overlong forms, encoded surrogates, values above U+10FFFF); `error`, when
// given, then receives a description with the byte offset.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, std::string* error = nullptr);

// Decodes UTF-8 into UTF-16 code units, each ill-formed sequence becoming
// U+FFFD: for text that must be shown whatever it holds.
std::u16string utf8ToUtf16Lossy(std::string_view utf8);

// Encodes UTF-16 code units as UTF-8. A surrogate without its partner becomes
// U+FFFD, so any code-unit string gives valid UTF-8.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace tandemlark::text
