/*
 * Converts text between UTF-8 and UTF-16, with decodeUtf8At as the single strict check of each
 * UTF-8 sequence. utf8ToUtf16 stops at the first ill-formed sequence and reports its byte offset.
 * utf8ToUtf16Lossy writes U+FFFD for it and moves on one byte. utf16ToUtf8 joins surrogate pairs
 * and replaces lone surrogates. Each conversion sizes its buffer to an upper bound, writes through
 * a raw pointer and then trims to what was written.
 */
#include "text/Utf.h"

namespace tandemlark::text {

namespace {

// With a null `error` the reason is dropped and only the null result tells the caller.
void setError(std::string* error, const char* what, std::size_t offset) {
    if (error) *error = std::string(what) + " at byte " + std::to_string(offset);
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Writes the code point at `p`; returns the position after it.
char* putUtf8(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Writes the code point at `dst` as one code unit or a surrogate pair;
// returns the position after it.
char16_t* putUtf16(char16_t* dst, char32_t cp) {
    if (cp >= 0x10000) {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives the high unit 0xD83D and the low
        // unit 0xDE00.
        cp -= 0x10000;
        *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *dst++ = static_cast<char16_t>(cp);
    }
    return dst;
}

}  // namespace

// Expects `i` < s.size(); s[i] is read unchecked.
Utf8Step decodeUtf8At(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {1, b0, nullptr};
    std::size_t len;
    char32_t cp;
    char32_t min;
    // `min` is the smallest value that needs this length, so a shorter form is rejected below. For
    // example, C0 80 decodes to 0, which is below 0x80.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {0, 0, "invalid UTF-8 lead byte"};
    }
    // Checked before reading any continuation byte, so the loop never reads past the end.
    if (s.size() - i < len) return {0, 0, "truncated UTF-8 sequence"};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b)) return {0, 0, "invalid UTF-8 continuation byte"};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min) return {0, 0, "overlong UTF-8 sequence"};
    if (cp >= 0xD800 && cp <= 0xDFFF) return {0, 0, "UTF-8 encoded surrogate"};
    // Leads F5 to F7 pass the mask above and are caught only here.
    if (cp > 0x10FFFF) return {0, 0, "UTF-8 value above U+10FFFF"};
    return {len, cp, nullptr};
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, std::string* error) {
    // Never more code units than bytes.
    std::u16string out(utf8.size(), u'\0');
    char16_t* dst = out.data();
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // ASCII is copied directly without a call to the decoder.
        if (b0 < 0x80) {
            *dst++ = b0;
            ++i;
            continue;
        }
        const Utf8Step step = decodeUtf8At(utf8, i);
        if (step.length == 0) {
            setError(error, step.problem, i);
            return std::nullopt;
        }
        dst = putUtf16(dst, step.codePoint);
        i += step.length;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    // At most three bytes per code unit (a pair takes four for two units).
    std::string out(utf16.size() * 3, '\0');
    char* dst = out.data();
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80) {
            *dst++ = static_cast<char>(u);
        } else if (u < 0xD800 || u > 0xDFFF) {
            dst = putUtf8(dst, u);
        } else if (u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // Combines the pair into a code point, which takes four bytes for two code units.
            dst = putUtf8(dst, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            dst = putUtf8(dst, 0xFFFD);  // a surrogate without its partner
        }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

std::u16string utf8ToUtf16Lossy(std::string_view s) {
    // Each byte yields at most one code unit, or a four-byte sequence yields two.
    std::u16string out(s.size(), u'\0');
    char16_t* dst = out.data();
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Step step = decodeUtf8At(s, i);
        // A byte that starts no well-formed sequence shows as U+FFFD.
        dst = putUtf16(dst, step.length ? step.codePoint : 0xFFFD);
        // On failure it advances one byte, so the following bytes are examined again. For example,
        // E2 82 41 gives U+FFFD, U+FFFD, 'A'.
        i += step.length ? step.length : 1;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

}  // namespace tandemlark::text
