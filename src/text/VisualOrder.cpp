#include "text/VisualOrder.h"

#include <fribidi.h>

#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace tandemlark::text {

// The layout's buffers, so that laying out a line allocates nothing once they
// have grown.
struct VisualOrder::Scratch {
    std::vector<FriBidiChar> chars;
    std::vector<std::size_t> units;  // first code unit of each character
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiStrIndex> visualToLogical;
};

namespace {

using Scratch = VisualOrder::Scratch;

// FriBidi's types of the characters below U+0800 (Latin, punctuation and the
// Arabic block), looked up once: nearly every character of a line is one.
constexpr char32_t kCachedTypes = 0x800;

using TypeCache = std::array<FriBidiCharType, kCachedTypes>;

const TypeCache& cachedTypes() {
    static const TypeCache cache = [] {
        TypeCache t{};
        for (char32_t i = 0; i < kCachedTypes; ++i) t[i] = fribidi_get_bidi_type(i);
        return t;
    }();
    return cache;
}

// Characters that can make part of a right-to-left line run left to right:
// Latin (and every other left-to-right) letters, numbers, and the explicit
// embedding, override and isolate controls.
bool mayRunLeftToRight(FriBidiCharType type) {
    return type == FRIBIDI_TYPE_LTR || FRIBIDI_IS_NUMBER(type) || FRIBIDI_IS_EXPLICIT(type) ||
           FRIBIDI_IS_ISOLATE(type);
}

// Every character with a mirror glyph is an other-neutral (ON); asking only
// for those saves a table look-up per letter.
char32_t shownRightToLeft(FriBidiChar c, FriBidiCharType type) {
    FriBidiChar m = c;
    if (type == FRIBIDI_TYPE_ON) fribidi_get_mirror_char(c, &m);
    return m;
}

// Embedding levels of characters [from, to) resolved as a paragraph of their
// own, right to left.
bool resolveLevels(Scratch& s, std::size_t from, std::size_t to) {
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    return fribidi_get_par_embedding_levels_ex(s.types.data() + from, s.brackets.data() + from,
                                               static_cast<FriBidiStrIndex>(to - from), &direction,
                                               s.levels.data() + from) != 0;
}

// The bracket pairs of the algorithm are found with a stack of 63 openers.
constexpr int kMaxBracketDepth = 63;

// Characters [from, to) of a line; those outside a resolved span are at
// level 1.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
};

// Resolves the levels of a line without explicit direction controls piece by
// piece, which gives the levels of the whole line at a fraction of the cost
// when long Persian text holds a few numbers or Latin words. Gives the span
// from the first resolved piece to the end of the last.
//
// The line is cut at right-to-left letters (R or AL) that no bracket pair
// can enclose: where, for every kind of bracket, as many have closed as have
// opened so far (a closing one with none open counts for nothing). Such a
// letter is at level 1, and no rule looks past it: the weak rules search back
// only to the nearest strong type, a run of neutrals ends at a strong type,
// and no bracket pair spans it (every pair of the algorithm lies where some
// kind of bracket has opened more often than closed). So a piece from one cut
// letter to the next, both included, resolves as the whole line would. Pieces
// without anything that may run left to right are level 1 throughout and are
// not resolved at all. With more brackets open than the pairing stack holds,
// the whole line is resolved at once.
std::optional<Span> resolveLevelsByPieces(Scratch& s) {
    const std::size_t n = s.types.size();
    std::vector<std::pair<FriBidiBracketType, int>> openBrackets;  // per kind
    int open = 0;
    std::optional<Span> resolved;
    std::size_t from = 0;
    bool mayRunLtr = false;
    const auto resolvePiece = [&](std::size_t to) {
        if (!mayRunLtr) return true;
        if (!resolveLevels(s, from, to)) return false;
        if (!resolved) resolved = Span{from, to};
        resolved->to = to;
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const FriBidiCharType type = s.types[i];
        if (open == 0 && i > from && (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)) {
            if (!resolvePiece(i + 1)) return std::nullopt;
            from = i;
            mayRunLtr = false;
        }
        mayRunLtr = mayRunLtr || mayRunLeftToRight(type);
        const FriBidiBracketType bracket = s.brackets[i];
        if (bracket == FRIBIDI_NO_BRACKET) continue;
        const FriBidiBracketType kind = FRIBIDI_BRACKET_ID(bracket);
        auto it = openBrackets.begin();
        while (it != openBrackets.end() && it->first != kind) ++it;
        if (FRIBIDI_IS_BRACKET_OPEN(bracket)) {
            if (it == openBrackets.end()) it = openBrackets.insert(it, {kind, 0});
            ++it->second;
            if (++open > kMaxBracketDepth) {
                if (!resolveLevels(s, 0, n)) return std::nullopt;
                return Span{0, n};
            }
        } else if (it != openBrackets.end() && it->second > 0) {
            --it->second;
            --open;
        }
    }
    if (!resolvePiece(n)) return std::nullopt;
    return resolved.value_or(Span{});
}

}  // namespace

VisualOrder::VisualOrder() : scratch_(std::make_unique<Scratch>()) {}
VisualOrder::VisualOrder(const VisualOrder&) : VisualOrder() {}
VisualOrder& VisualOrder::operator=(const VisualOrder&) {
    return *this;
}
VisualOrder::VisualOrder(VisualOrder&&) noexcept = default;
VisualOrder& VisualOrder::operator=(VisualOrder&&) noexcept = default;
VisualOrder::~VisualOrder() = default;

void VisualOrder::layRtl(std::u16string_view line, std::vector<VisualChar>& out) {
    if (!scratch_) scratch_ = std::make_unique<Scratch>();
    Scratch& s = *scratch_;
    const TypeCache& types = cachedTypes();
    // The line's characters; a surrogate pair is one character, an unpaired
    // surrogate a character of its own.
    s.chars.resize(line.size());
    s.units.resize(line.size());
    s.types.resize(line.size());
    FriBidiChar* const chars = s.chars.data();
    std::size_t* const units = s.units.data();
    FriBidiCharType* const charTypes = s.types.data();
    std::size_t n = 0;
    bool mixed = false;
    bool controls = false;  // explicit or isolate controls, paragraph separators
    for (std::size_t i = 0; i < line.size(); ++i, ++n) {
        const char16_t u = line[i];
        FriBidiChar c = u;
        units[n] = i;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
            line[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (line[i + 1] - 0xDC00);
            ++i;
        }
        const FriBidiCharType type = c < kCachedTypes ? types[c] : fribidi_get_bidi_type(c);
        chars[n] = c;
        charTypes[n] = type;
        mixed = mixed || mayRunLeftToRight(type);
        controls = controls || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) ||
                   type == FRIBIDI_TYPE_BS;
    }
    s.chars.resize(n);
    s.units.resize(n);
    s.types.resize(n);
    out.resize(n);
    VisualChar* const visual = out.data();

    const auto reverseAll = [&] {
        for (std::size_t i = 0; i < n; ++i)
            visual[n - 1 - i] = {units[i], shownRightToLeft(chars[i], charTypes[i])};
    };
    if (!mixed || n > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
        reverseAll();
        return;
    }

    s.brackets.resize(n);
    fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), charTypes, s.brackets.data());
    s.levels.assign(n, 1);
    std::optional<Span> resolved;
    if (!controls)
        resolved = resolveLevelsByPieces(s);
    else if (resolveLevels(s, 0, n))
        resolved = Span{0, n};
    // Only the resolved span can hold a level above 1: the rest of the line
    // is reversed around it. No reordering flags: combining marks are not
    // moved behind their letters.
    const Span span = resolved.value_or(Span{});
    s.visualToLogical.resize(n);
    std::iota(s.visualToLogical.begin() + static_cast<std::ptrdiff_t>(span.from),
              s.visualToLogical.begin() + static_cast<std::ptrdiff_t>(span.to),
              static_cast<FriBidiStrIndex>(span.from));
    if (!resolved || (span.to > span.from &&
                      fribidi_reorder_line(0, charTypes + span.from,
                                           static_cast<FriBidiStrIndex>(span.to - span.from), 0,
                                           FRIBIDI_PAR_RTL, s.levels.data() + span.from, nullptr,
                                           s.visualToLogical.data() + span.from) == 0)) {
        reverseAll();
        return;
    }
    std::size_t v = 0;
    const auto emit = [&](std::size_t i) {
        const bool rightToLeft = s.levels[i] & 1;
        visual[v++] = {units[i], rightToLeft ? shownRightToLeft(chars[i], charTypes[i]) : chars[i]};
    };
    for (std::size_t i = n; i-- > span.to;) emit(i);
    for (std::size_t k = span.from; k < span.to; ++k)
        emit(static_cast<std::size_t>(s.visualToLogical[k]));
    for (std::size_t i = span.from; i-- > 0;) emit(i);
}

}  // namespace tandemlark::text
