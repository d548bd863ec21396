#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "text/GlyphMap.h"

typedef struct _TTF_Font TTF_Font;

namespace tandemlark {

// Width of NPI text in the NPINazanin font: every code is mapped through the
// glyph map and its advance in the real face (Nazli) is summed, left to right
// with no shaping or kerning, as the client's text fields lay text out.
// Shared by the command-line converter, the text tests and benchmarks.
// SDL2_ttf is loaded by open(), not at the program's start.
class FontMeasure {
  public:
    // The size of a text field that was given none.
    static constexpr int kDefaultSize = 12;

    static std::unique_ptr<FontMeasure> open(const std::string& fontPath, GlyphMap glyphs,
                                             int sizePx, std::string* error);
    ~FontMeasure();
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    double width(const std::u16string& npi);
    // Whether the face has a glyph for the code point.
    bool hasGlyph(char32_t c) const;
    const GlyphMap& glyphs() const { return glyphs_; }

  private:
    struct Ttf;
    FontMeasure(std::unique_ptr<Ttf> ttf, TTF_Font* font, GlyphMap glyphs);
    int advance(char16_t unit);

    std::unique_ptr<Ttf> ttf_;
    TTF_Font* font_;
    GlyphMap glyphs_;
    std::unordered_map<char16_t, int> advances_;
};

}  // namespace tandemlark
