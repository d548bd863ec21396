#include "text/Utf.h"

namespace tandemlark::text {

namespace {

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

}  // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, std::string* error) {
    // Never more code units than bytes.
    std::u16string out(utf8.size(), u'\0');
    char16_t* dst = out.data();
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            *dst++ = b0;
            ++i;
            continue;
        }
        // Two-byte sequences (all of Arabic script) take the short road.
        if (b0 >= 0xC2 && b0 < 0xE0 && i + 1 < n &&
            isContinuation(static_cast<unsigned char>(utf8[i + 1]))) {
            *dst++ = static_cast<char16_t>(((b0 & 0x1F) << 6) |
                                           (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        std::size_t len;
        char32_t cp;
        char32_t min;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            setError(error, "invalid UTF-8 lead byte", i);
            return std::nullopt;
        }
        if (n - i < len) {
            setError(error, "truncated UTF-8 sequence", i);
            return std::nullopt;
        }
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if (!isContinuation(b)) {
                setError(error, "invalid UTF-8 continuation byte", i + k);
                return std::nullopt;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min) {
            setError(error, "overlong UTF-8 sequence", i);
            return std::nullopt;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            setError(error, "UTF-8 encoded surrogate", i);
            return std::nullopt;
        }
        if (cp > 0x10FFFF) {
            setError(error, "UTF-8 value above U+10FFFF", i);
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *dst++ = static_cast<char16_t>(cp);
        }
        i += len;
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
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    const auto n = s.size();
    auto cont = [&](std::size_t k) {
        return k < n && (static_cast<unsigned char>(s[k]) & 0xc0) == 0x80;
    };
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xfffd;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xc2 && c < 0xe0 && cont(i + 1)) {
            cp = ((c & 0x1f) << 6) | (s[i + 1] & 0x3f);
            len = 2;
        } else if (c >= 0xe0 && c < 0xf0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f);
            len = 3;
            if (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff)) cp = 0xfffd;
        } else if (c >= 0xf0 && c < 0xf5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) |
                 (s[i + 3] & 0x3f);
            len = 4;
            if (cp < 0x10000 || cp > 0x10ffff) cp = 0xfffd;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xd800 + (cp >> 10)));
            out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

}  // namespace tandemlark::text
