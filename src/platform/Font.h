#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "text/GlyphMap.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace tandemlark::platform {

class Fonts;

// One face at one pixel size. Draws code units one by one, left to right,
// with no shaping: the NPI face maps each NPI code to the glyph it stands for
// (through assets/fonts/npi-glyphmap.txt) and shows ASCII digits as Persian
// digits. Faces: "NPINazanin" (Nazli), "Tahoma" and "Arial" (DejaVu Sans).
class Font {
  public:
    struct Glyph {
        SDL_Surface* surface = nullptr;  // white with alpha; null for blanks
        int minX = 0;
        int maxY = 0;
        int advance = 0;
        int surfaceBaseline = 0;  // the row of the baseline in `surface`
    };

    static constexpr const char* NPI_NAZANIN = "NPINazanin";
    static constexpr const char* TAHOMA = "Tahoma";
    static constexpr const char* ARIAL = "Arial";
    // The size of a text field that was given none.
    static constexpr int kDefaultSize = 12;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& face() const { return face_; }
    int size() const { return size_; }
    // The font's own ascent (where the baseline lies in a glyph's picture).
    int ascent() const { return ascent_; }
    // Lines are set at 1.18 times the size, with the baseline where the
    // face's letters sit centred in the line: tighter than the face's own
    // metrics, which leave room for marks that Persian text here never
    // stacks.
    int lineHeight() const { return lineHeight_; }
    int baseline() const { return baseline_; }
    // The width a line takes on screen: its advances, with the last glyph's
    // picture in full where it reaches past its advance.
    double inkWidth(const std::u16string& text);

    // The glyph drawn for a code unit (control codes draw nothing).
    const Glyph& glyph(char16_t unit);
    int advance(char16_t unit) { return glyph(unit).advance; }
    double measure(const std::u16string& text);

    // The code point a unit of this face shows.
    char32_t shownCodePoint(char16_t unit) const;

  private:
    friend class Fonts;
    // A face file's bytes, read once (empty when unreadable).
    using FontFile = std::shared_ptr<const std::string>;
    // `map` (the NPI face's glyph map, or null) must outlive the font; the
    // font keeps the files it reads from.
    Font(std::string face, int size, const GlyphMap* map, FontFile file, FontFile fallbackFile);
    // The face for glyphs this one lacks, opened on first use (null: none).
    TTF_Font* fallback();

    std::string face_;
    const GlyphMap* map_;
    int size_;
    TTF_Font* ttf_ = nullptr;
    TTF_Font* fallback_ = nullptr;
    FontFile file_;
    FontFile fallbackFile_;  // until the fallback is opened
    bool npi_ = false;
    int ascent_ = 0;
    int lineHeight_ = 0;
    int baseline_ = 0;
    int ttfBaseline_ = 0;
    int fallbackBaseline_ = 0;
    std::unordered_map<char16_t, Glyph> glyphs_;
};

// The fonts of a session, each face and size opened once and shared by every
// text field that uses it. Keeps the font engine started while it lives.
class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A shared font; unknown faces fall back to the Latin face. Never null.
    std::shared_ptr<Font> get(const std::string& face, int sizePx);

    // The width of NPI text in NPINazanin at a text field's default size:
    // the measure the Persian converter justifies with.
    double measureNpi(const std::u16string& text);

  private:
    // The NPI face's glyph map (NPI code -> code point; digits become
    // Persian), read on first use. Without a readable map every code shows
    // as itself.
    const GlyphMap* npiGlyphMap();
    // A face's file, read on first use and shared by all its sizes: the font
    // engine then reads glyphs from memory, not with a seek and a read from
    // the file for each.
    Font::FontFile file(const std::string& face);

    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache_;
    std::optional<std::optional<GlyphMap>> map_;
    std::shared_ptr<Font> measuring_;
    std::map<std::string, Font::FontFile> files_;
    bool started_ = false;
};

// Starts SDL_image's decoders (idempotent).
void initMedia();

}  // namespace tandemlark::platform
