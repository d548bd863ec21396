/*
 * Reads a text glyph map into a sorted table from each NPI code to the Unicode character that
 * draws it, and translates UTF-16 text through it. load reads the whole file and hands it to
 * parse, which strips comments and blanks line by line and refuses a malformed line or a repeated
 * code, naming the line. toUnicode joins surrogate pairs into code points, maps each through map,
 * where unmapped codes stay as they are, and encodes the results as UTF-16 again; toUnicodeUtf8
 * then turns that into UTF-8.
 */
#include "text/GlyphMap.h"

#include <fstream>
#include <sstream>

#include "text/Utf.h"

namespace tandemlark {

namespace {

std::string_view trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<char32_t> parseHex(std::string_view s) {
    // Fields of fewer than 4 or more than 6 digits are refused, so "41" fails while "0041" and
    // "10FFFF" pass.
    if (s.size() < 4 || s.size() > 6) return std::nullopt;
    char32_t value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    // Surrogates and values past U+10FFFF are refused, so every mapped value can be written back
    // as UTF-16.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Example: U+1F600 leaves 0xF600, giving high unit 0xD83D and low unit 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

}  // namespace

std::optional<GlyphMap> GlyphMap::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open glyph map " + path;
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    auto map = parse(content.str(), error);
    if (!map && error) *error = path + ": " + *error;
    return map;
}

std::optional<GlyphMap> GlyphMap::parse(std::string_view content, std::string* error) {
    GlyphMap map;
    std::size_t lineNumber = 0;
    while (!content.empty()) {
        ++lineNumber;
        const std::size_t eol = content.find('\n');
        std::string_view line = content.substr(0, eol);
        // A last line without a line feed is taken whole; a final line feed adds no empty line.
        content.remove_prefix(eol == std::string_view::npos ? content.size() : eol + 1);

        // The comment is cut off before trimming, so a line holding only a comment ends up empty
        // and is skipped.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;

        const std::size_t gap = line.find_first_of(" \t");
        std::optional<char32_t> npi;
        std::optional<char32_t> unicode;
        // A line with one field finds no gap and falls through to the format error.
        if (gap != std::string_view::npos) {
            npi = parseHex(line.substr(0, gap));
            unicode = parseHex(trim(line.substr(gap)));
        }
        if (!npi || !unicode) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": expected 'NPIHEX UNICODEHEX'";
            return std::nullopt;
        }
        // A repeated NPI code fails the whole map, even when both lines give the same value.
        if (!map.entries_.emplace(*npi, *unicode).second) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": code mapped twice";
            return std::nullopt;
        }
    }
    return map;
}

char32_t GlyphMap::map(char32_t npi) const {
    const auto it = entries_.find(npi);
    return it == entries_.end() ? npi : it->second;
}

std::u16string GlyphMap::toUnicode(std::u16string_view npi) const {
    std::u16string out;
    out.reserve(npi.size());
    for (std::size_t i = 0; i < npi.size(); ++i) {
        char32_t cp = npi[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < npi.size() && npi[i + 1] >= 0xDC00 &&
            npi[i + 1] <= 0xDFFF) {
            // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (npi[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf16(out, map(cp));
    }
    return out;
}

std::string GlyphMap::toUnicodeUtf8(std::u16string_view npi) const {
    return text::utf16ToUtf8(toUnicode(npi));
}

}  // namespace tandemlark
