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

// One UTF-8 sequence decoded at a position: its length in bytes, or 0 with
// the reason when the bytes there are not a well-formed sequence.
struct Utf8Step {
    std::size_t length = 0;
    char32_t codePoint = 0;
    const char* problem = nullptr;  // when length is 0
};
// The one UTF-8 decoder of the client: every conversion and the XML writer
// read through it.
Utf8Step decodeUtf8At(std::string_view utf8, std::size_t at);

// Encodes UTF-16 code units as UTF-8. A surrogate without its partner becomes
// U+FFFD, so any code-unit string gives valid UTF-8.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace tandemlark::text
