#include "text/VisualOrder.h"

#include <fribidi.h>

#include <limits>
#include <numeric>

namespace tandemlark::text {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t unit;
    std::size_t length;
};

// The line's characters; a surrogate pair is one character, an unpaired
// surrogate is a character of its own.
std::vector<CodePoint> codePoints(std::u16string_view line) {
    std::vector<CodePoint> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t u = line[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
            line[i + 1] <= 0xDFFF) {
            out.push_back(
                {0x10000 + ((char32_t(u) - 0xD800) << 10) + (line[i + 1] - 0xDC00), i, 2});
            ++i;
        } else {
            out.push_back({u, i, 1});
        }
    }
    return out;
}

// Characters that can make part of a right-to-left line run left to right:
// Latin (and every other left-to-right) letters, numbers, and the explicit
// embedding, override and isolate controls.
bool mayRunLeftToRight(FriBidiCharType type) {
    return type == FRIBIDI_TYPE_LTR || FRIBIDI_IS_NUMBER(type) || FRIBIDI_IS_EXPLICIT(type) ||
           FRIBIDI_IS_ISOLATE(type);
}

char32_t mirrored(char32_t c) {
    FriBidiChar m = c;
    return fribidi_get_mirror_char(c, &m) ? m : c;
}

// Every character at level 1: the reverse order, every mirror glyph taken.
void reverseAll(const std::vector<CodePoint>& cps, std::vector<VisualChar>& out) {
    for (auto it = cps.rbegin(); it != cps.rend(); ++it)
        out.push_back({it->unit, it->length, mirrored(it->value)});
}

}  // namespace

void visualOrderRtl(std::u16string_view line, std::vector<VisualChar>& out) {
    out.clear();
    const std::vector<CodePoint> cps = codePoints(line);
    out.reserve(cps.size());
    const std::size_t n = cps.size();

    std::vector<FriBidiChar> chars(n);
    std::vector<FriBidiCharType> types(n);
    bool mixed = false;
    for (std::size_t i = 0; i < n; ++i) {
        chars[i] = cps[i].value;
        types[i] = fribidi_get_bidi_type(chars[i]);
        mixed = mixed || mayRunLeftToRight(types[i]);
    }
    if (!mixed || n > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
        reverseAll(cps, out);
        return;
    }

    const auto length = static_cast<FriBidiStrIndex>(n);
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(n);
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    std::vector<FriBidiStrIndex> visualToLogical(n);
    std::iota(visualToLogical.begin(), visualToLogical.end(), 0);
    // No flags: combining marks are not moved behind their letters.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0 ||
        fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr,
                             visualToLogical.data()) == 0) {
        reverseAll(cps, out);
        return;
    }
    for (const FriBidiStrIndex logical : visualToLogical) {
        const CodePoint& c = cps[static_cast<std::size_t>(logical)];
        const bool rightToLeft = levels[static_cast<std::size_t>(logical)] & 1;
        out.push_back({c.unit, c.length, rightToLeft ? mirrored(c.value) : c.value});
    }
}

}  // namespace tandemlark::text
