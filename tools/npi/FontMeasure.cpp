/*
 * FontMeasure loads SDL2_ttf at run time with dlopen and binds the seven functions it calls, so a
 * program that never measures never loads it. open() loads and starts the library and opens the
 * face at the given size. On success the object owns both the font and the library, and the
 * destructor closes the font and quits the library. width() sums per-unit advances, each found by
 * mapping the NPI code through the glyph map and caching the result.
 */
#include "FontMeasure.h"

#include <SDL_ttf.h>
#include <dlfcn.h>

namespace tandemlark {

// SDL2_ttf, opened when the first measure is made (a converter that only
// converts loads no display library), with the functions the measure uses.
struct FontMeasure::Ttf {
    void* library = nullptr;
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_GlyphMetrics32) glyphMetrics = nullptr;
    decltype(&TTF_GlyphIsProvided32) glyphIsProvided = nullptr;
    decltype(&SDL_GetError) getError = nullptr;

    // RTLD_LOCAL keeps the symbols out of the global namespace. If any symbol is missing, the
    // whole load fails, and destroying the unique_ptr unloads the library again.
    static std::unique_ptr<Ttf> open(std::string* error) {
        auto ttf = std::make_unique<Ttf>();
        ttf->library = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!ttf->library) {
            if (error) *error = std::string("cannot load SDL2_ttf: ") + dlerror();
            return nullptr;
        }
        // The library's own dependencies (SDL2's error text) are searched too.
        const bool found = ttf->bind(ttf->init, "TTF_Init") && ttf->bind(ttf->quit, "TTF_Quit") &&
                           ttf->bind(ttf->openFont, "TTF_OpenFont") &&
                           ttf->bind(ttf->closeFont, "TTF_CloseFont") &&
                           ttf->bind(ttf->glyphMetrics, "TTF_GlyphMetrics32") &&
                           ttf->bind(ttf->glyphIsProvided, "TTF_GlyphIsProvided32") &&
                           ttf->bind(ttf->getError, "SDL_GetError");
        if (!found) {
            if (error) *error = "SDL2_ttf lacks the glyph functions (version 2.0.18 or later)";
            return nullptr;
        }
        return ttf;
    }
    template <class F>
    bool bind(F& fn, const char* name) {
        // dlsym returns void*, which is cast to the bound member's function-pointer type.
        fn = reinterpret_cast<F>(dlsym(library, name));
        return fn != nullptr;
    }
    ~Ttf() {
        if (library) dlclose(library);
    }
};

std::unique_ptr<FontMeasure> FontMeasure::open(const std::string& fontPath, GlyphMap glyphs,
                                               int sizePx, std::string* error) {
    auto ttf = Ttf::open(error);
    if (!ttf) return nullptr;
    // TTF_Init reports success as 0. When it fails, nothing has been started, so quit is not
    // called.
    if (ttf->init() != 0) {
        if (error) *error = std::string("cannot start SDL2_ttf: ") + ttf->getError();
        return nullptr;
    }
    TTF_Font* font = ttf->openFont(fontPath.c_str(), sizePx);
    if (!font) {
        if (error) *error = "cannot open font " + fontPath + ": " + ttf->getError();
        // If the font cannot be opened, the init that did succeed is undone before returning.
        ttf->quit();
        return nullptr;
    }
    return std::unique_ptr<FontMeasure>(new FontMeasure(std::move(ttf), font, std::move(glyphs)));
}

FontMeasure::FontMeasure(std::unique_ptr<Ttf> ttf, TTF_Font* font, GlyphMap glyphs)
    : ttf_(std::move(ttf)), font_(font), glyphs_(std::move(glyphs)) {}

FontMeasure::~FontMeasure() {
    ttf_->closeFont(font_);
    ttf_->quit();
}

int FontMeasure::advance(char16_t unit) {
    // Results are cached per UTF-16 unit, zeros included, so the font is asked about each unit at
    // most once.
    if (auto it = advances_.find(unit); it != advances_.end()) return it->second;
    const char32_t cp = glyphs_.map(unit);
    // Control codes and lone surrogates take no room.
    const bool drawable =
        cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    // A failed metrics query also gives 0 rather than an error.
    if (!drawable || ttf_->glyphMetrics(font_, cp, &minX, &maxX, &minY, &maxY, &adv) != 0) adv = 0;
    advances_.emplace(unit, adv);
    return adv;
}

double FontMeasure::width(const std::u16string& npi) {
    double w = 0;
    // Advances are simply added, with no kerning, so an empty string measures 0.
    for (char16_t u : npi) w += advance(u);
    return w;
}

bool FontMeasure::hasGlyph(char32_t c) const {
    // The code point is passed straight to the font, not through the glyph map.
    return ttf_->glyphIsProvided(font_, c) != 0;
}

}  // namespace tandemlark
