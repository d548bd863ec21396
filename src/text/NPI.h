#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/VisualOrder.h"

namespace tandemlark {

// Converts Unicode Persian text into the NPI glyph encoding of the font
// NPINazanin: every Arabic-script letter becomes the code of its contextual
// form, lam-alef pairs become ligatures, each line is put into visual order
// (the first code unit is the leftmost glyph), long texts are broken into
// lines and, on request, lines are stretched with kashidas.
//
// Visual order: each line is a right-to-left paragraph laid out by the
// Unicode bidirectional algorithm (see text/VisualOrder.h): Latin runs and
// numbers keep their order, the neutrals beside them take the line's
// right-to-left direction, and characters that run right to left show their
// mirror glyph. Letters take their forms from their logical neighbours.
//
// Works on UTF-16 code units throughout; the *Utf8 members are the same
// conversions with UTF-8 at the edges. An instance keeps no state between
// calls apart from MaxLineChar. Not thread-safe (one per page).
class NPI {
  public:
    // Width in pixels of NPI text laid out on one line in NPINazanin at the
    // text field's default size. Only comparisons and differences are used.
    using WidthMeasure = std::function<double(const std::u16string&)>;
    // Uniform random numbers in [0, 1); decides where kashidas go.
    using RandomSource = std::function<double()>;

    // Without a measure, widths are estimated at kNominalAdvance pixels per
    // code unit (enough for tests and tools; pages pass the font's measure).
    // Without a random source, the converter uses a randomly seeded
    // generator of its own.
    explicit NPI(WidthMeasure measure = {}, RandomSource random = {});

    static constexpr double kNominalAdvance = 6.0;

    // The 38 letters the converter knows; a letter's index is its row in the
    // form tables.
    static const std::u16string baseChars;

    // Never set: gives MaxLineChar its initial value (NaN).
    static constexpr double InitialMaxLineChar = std::numeric_limits<double>::quiet_NaN();
    // The forced line break that pre-wrapping puts in place of a space:
    // space, line feed, space.
    static constexpr std::u16string_view BreakChar = u" \n ";
    // Line length for pre-wrapping, in code units of the source text, counted
    // afresh in every paragraph (after every line feed). NaN (the initial
    // value) or anything that is not a positive whole number disables
    // pre-wrapping.
    double MaxLineChar = InitialMaxLineChar;

    // The conversion every page uses. noWrap false pre-wraps at MaxLineChar;
    // justify true stretches every line but the last to the widest line's
    // width. A null text gives a null result.
    std::optional<std::u16string> ConvertToNPI2(const std::optional<std::u16string>& text,
                                                bool noWrap, bool justify);

    // The same with UTF-8 at both ends. Input that is not valid UTF-8 is not
    // converted: `error` says why and `text` stays empty.
    struct Utf8Result {
        std::optional<std::string> text;  // null for a null input
        std::string error;                // set when the input was not valid UTF-8
        bool ok() const { return error.empty(); }
    };
    Utf8Result ConvertToNPI2Utf8(std::optional<std::string_view> text, bool noWrap, bool justify);

    // Replaces every occurrence of `find` scanning left to right without
    // overlap: the text split at `find`, joined with `replacement`. An empty
    // `find` splits into single code units.
    static std::u16string ReplaceStr(std::u16string_view text, std::u16string_view find,
                                     std::u16string_view replacement);

    // --- The steps of the conversion, public for tests and tools. ---

    // One line (no line feeds expected) into NPI codes in visual order:
    // letters in their forms, U+060C and U+061F as "$" and "?", guillemets
    // (after mirroring) as kLeftGuillemet and kRightGuillemet, every other
    // character as itself; then each final alef left of an initial or medial
    // lam becomes the isolated or final lam-alef ligature.
    std::optional<std::u16string> ConvertLineToNPI(const std::optional<std::u16string>& line);
    // The NPI code for the letter at `index`, chosen by its neighbours; the
    // character itself when it is not a letter; empty past the end.
    static std::u16string GetNPIChar(std::u16string_view chars, std::size_t index);

    // Form lookups: letter to NPI code; any other character unchanged.
    static char16_t GetSingle(char16_t c);
    static char16_t GetRightJoin(char16_t c);
    static char16_t GetLeftJoin(char16_t c);
    static char16_t GetRightLeftJoin(char16_t c);

    // Class tests. An element counts when it occurs as a whole inside the
    // class string (an empty element never does).
    static bool IsRightJoin(std::u16string_view element);     // Unicode: joins the letter before
    static bool IsLeftJoin(std::u16string_view element);      // Unicode: joins the letter after
    static bool IsNpiRightJoin(std::u16string_view element);  // NPI glyph linked on its right
    static bool IsNpiLeftJoin(std::u16string_view element);   // NPI glyph linked on its left

    // Width of NPI text by the injected measure.
    double TestWidth(const std::u16string& text) const;

    // Stretches a converted (visual-order) line towards `width` with kashida
    // runs, falling back to extra spaces; at most 60 attempts.
    std::u16string Adjust(const std::u16string& line, double width);

    // Puts `s` in front of element `index` (growing that element in place)
    // and returns all elements joined. Does nothing to the elements when
    // `index` is past the end.
    static std::u16string InsertChar(std::vector<std::u16string>& chars, std::size_t index,
                                     std::u16string_view s);

    // The pre-wrapping step of ConvertToNPI2 (noWrap false). Each paragraph
    // is wrapped on its own, as if it were the whole text.
    std::u16string PreWrap(const std::u16string& text) const;

    static constexpr char16_t kKashida = u'\u0192';
    // The guillemet glyphs, at private-use codes: U+00AB and U+00BB are khah
    // and seen forms in the NPI encoding. The glyph map draws them with the
    // face's own guillemets.
    static constexpr char16_t kLeftGuillemet = u'\uE0AB';   // draws U+00AB
    static constexpr char16_t kRightGuillemet = u'\uE0BB';  // draws U+00BB
    static constexpr int kMaxAdjustAttempts = 60;
    // Kashida runs are capped so that an absurd target width cannot exhaust
    // memory; real lines lack far fewer than 10 * kMaxKashidaRun pixels.
    static constexpr std::size_t kMaxKashidaRun = 4096;

  private:
    // Appends a converted line (visual order, lam-alef ligatures made).
    void appendConvertedLine(std::u16string_view chars, std::u16string& out);

    WidthMeasure measure_;
    RandomSource random_;
    // The layout of lines into visual order, and its scratch.
    text::VisualOrder order_;
    std::vector<text::VisualChar> visual_;
};

}  // namespace tandemlark
