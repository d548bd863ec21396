#include "FontMeasure.h"

#include <SDL_ttf.h>

namespace tandemlark {

std::unique_ptr<FontMeasure> FontMeasure::open(const std::string& fontPath, GlyphMap glyphs,
                                               int sizePx, std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), sizePx);
    if (!font) {
        if (error) *error = "cannot open font " + fontPath + ": " + TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    return std::unique_ptr<FontMeasure>(new FontMeasure(font, std::move(glyphs)));
}

FontMeasure::~FontMeasure() {
    TTF_CloseFont(font_);
    TTF_Quit();
}

int FontMeasure::advance(char16_t unit) {
    if (auto it = advances_.find(unit); it != advances_.end()) return it->second;
    const char32_t cp = glyphs_.map(unit);
    // Control codes and lone surrogates take no room.
    const bool drawable =
        cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    if (!drawable || TTF_GlyphMetrics32(font_, cp, &minX, &maxX, &minY, &maxY, &adv) != 0) adv = 0;
    advances_.emplace(unit, adv);
    return adv;
}

double FontMeasure::width(const std::u16string& npi) {
    double w = 0;
    for (char16_t u : npi) w += advance(u);
    return w;
}

bool FontMeasure::hasGlyph(char32_t c) const {
    return TTF_GlyphIsProvided32(font_, c) != 0;
}

}  // namespace tandemlark
