#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/RenderContext.h"

struct SDL_Texture;
struct SDL_Surface;

namespace tandemlark::platform {

class Font;

enum class TextAlign { Left, Right, Center };

struct TextFormat {
    std::string font = "NPINazanin";
    int size = 12;
    unsigned color = 0x000000;
    TextAlign align = TextAlign::Left;
};

// A read-only text field. Lays out code units left to right as they are (NPI
// text is already in visual order). A multi-line field breaks lines at line
// feeds and carriage returns and, with word wrap, wraps words at spaces; a
// single-line field shows the text's first line only. Spaces at the edges of
// a line take no room, so aligned lines meet their edge. Each line is aligned
// and the whole is clipped to the box. The text is drawn into pictures at the
// output's scale (its lines laid out at the field's own size, its glyphs from
// the font at the scaled size) in bands of kBandRows output rows, made only
// for the part of the box that shows and kept while it does (a few at most),
// so a text of any length costs what its window shows; they are made again
// only when the text, its look or the scale changes.
class TextField : public DisplayObject {
  public:
    static constexpr double kGutter = 2;
    // The height of one band of the text's picture, in output pixels, and
    // how many bands are kept at most.
    static constexpr int kBandRows = 512;
    static constexpr std::size_t kMaxBands = 6;

    explicit TextField(Context& context, double width = 100, double height = 100);
    ~TextField() override;

    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);
    void setText(const std::string& utf8);
    // "<p align="...">text</p>": sets the alignment and the text.
    void setHtmlText(const std::string& html);
    std::string textUtf8() const;

    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& f);

    bool multiline() const { return multiline_; }
    void setMultiline(bool m);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    bool selectable = false;
    // A panel of this colour with round corners fills the box behind the
    // text, while there is text (an empty field draws nothing): it keeps a
    // message readable on any backdrop.
    const std::optional<unsigned>& background() const { return background_; }
    void setBackground(std::optional<unsigned> rgb);

    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }
    void setBoxSize(double w, double h);

    // Size of the laid-out text (without the gutters).
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // The laid-out lines, without spaces at their edges.
    std::vector<std::u16string> lines() const;
    // The lines the box shows, as drawn: what it cannot hold ends with an
    // ellipsis where its reading ends (the left end of Persian in the NPI
    // face, which is in visual order; the right end of other text), on a line
    // wider than the box and on the last line the box shows when more text
    // follows (a line shows when most of it lies inside the box). The
    // ellipsis is code U+E026 in the NPI face (U+2026 there is a letter form),
    // U+2026 in others.
    std::vector<std::u16string> shownLines() const;

    Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    // Text is made into pixels at its first draw on screen; a field that has
    // never shown holds none (a long list costs only what it shows).
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;
    // Whether some of the text is held as pixels now, and how many bands (for
    // tests and measurements).
    bool rasterized() const { return !bands_.empty(); }
    std::size_t bandsHeld() const { return bands_.size(); }

    // Makes the picture of the part of the text within the stage's height
    // now (beside the stage included: pages slide in sideways), so that its
    // first frame on screen does not pay for it. After every change the
    // runtime does this in idle time for a field that shows then, or would
    // but for a transparent ancestor; drawing does it when that has not
    // happened yet.
    void prepare() const;

  private:
    struct Line {
        std::u16string text;
        double width = 0;
    };
    // One band of the text's picture: output rows [index * kBandRows, ...).
    struct Band {
        int index = 0;
        int rows = 0;
        SDL_Texture* texture = nullptr;
        // The band's pixels, kept where drawing happens in memory (faded
        // text is blended from them there).
        SDL_Surface* canvas = nullptr;
        std::uint64_t usedAt = 0;
    };
    void changed();
    void layout() const;
    std::size_t linesShown() const;
    // Line i as drawn with `font` at `scale`; `cut` tells whether it ends with
    // an ellipsis.
    std::u16string lineAsShown(std::size_t i, Font& font, double scale, bool& cut) const;
    // Forgets the picture (its look changed, or its renderer).
    void dropBands() const;
    void release(Band& band) const;
    // The bands of the picture in a colour that cover the box's rows
    // [top, bottom) (local units), made as needed; null entries for bands
    // that could not be made.
    std::vector<const Band*> bandsFor(const RenderContext& ctx, unsigned rgb, double top,
                                      double bottom) const;
    Band* makeBand(const RenderContext& ctx, int index) const;

    std::u16string text_;
    TextFormat format_;
    bool multiline_ = false;
    bool wordWrap_ = false;
    std::optional<unsigned> background_;
    double width_, height_;

    mutable bool laidOut_ = false;
    // A single-line field's text goes on past its first line.
    mutable bool moreLines_ = false;
    mutable std::vector<Line> lines_;
    mutable std::shared_ptr<Font> font_;
    mutable std::vector<Band> bands_;
    mutable TextureTie tie_;
    // What the bands were made of: the text's colour and the output scale;
    // `current_` is false once the text or its layout changed.
    mutable bool current_ = false;
    mutable unsigned bandColor_ = 0;
    mutable double bandScale_ = 1;
    mutable std::uint64_t uses_ = 0;
    mutable bool preparing_ = false;  // queued for idle time
};

// UTF-8 <-> UTF-16 at the edges (the text module's conversions). Invalid
// UTF-8 sequences become U+FFFD.
std::u16string utf8ToUtf16(const std::string& s);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const std::u16string& s);

}  // namespace tandemlark::platform
