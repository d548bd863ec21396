#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandemlark {

// The glyph map of the NPINazanin font: which Unicode character (an Arabic
// presentation form, a Persian digit, ...) draws each NPI code. Codes not in
// the map draw as themselves.
//
// File format, one mapping per line: "NPIHEX UNICODEHEX" (4 to 6 hex digits
// each, no 0x), optionally followed by "# comment"; blank lines and lines
// starting with "#" are ignored.
class GlyphMap {
  public:
    // Reads the map; on failure returns nothing and, when given, fills
    // `error` with the reason (and the line number for a malformed line).
    static std::optional<GlyphMap> load(const std::string& path, std::string* error = nullptr);
    static std::optional<GlyphMap> parse(std::string_view content, std::string* error = nullptr);

    // The character that draws `npi`: its mapping, or itself.
    char32_t map(char32_t npi) const;
    bool contains(char32_t npi) const { return entries_.count(npi) != 0; }

    // NPI text (UTF-16) to the readable Unicode characters the font shows.
    // Surrogate pairs are taken as one character; an unpaired surrogate is
    // passed on as it is.
    std::u16string toUnicode(std::u16string_view npi) const;
    std::string toUnicodeUtf8(std::u16string_view npi) const;

    const std::map<char32_t, char32_t>& entries() const { return entries_; }

  private:
    std::map<char32_t, char32_t> entries_;
};

}  // namespace tandemlark
