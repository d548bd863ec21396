#include "text/NPI.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "text/Utf.h"
#include "text/VisualOrder.h"

namespace tandemlark {

namespace {

constexpr std::size_t kLetters = 38;

// NPI codes per form, one per letter of baseChars.
constexpr std::u16string_view kSingle =
    u"\u007B\u007D\u007D\u007D\u02C6\u0152\u201D\u2122\u0178\u00A4\u00A8\u00AC\u00AE\u00B0\u00B2"
    u"\u00B4\u00B6\u00BB\u00BF\u00C3\u00C7\u00CB\u00CF\u00D3\u00D7\u00DB\u00DF\u00E3\u00E3\u00E7"
    u"\u00ED\u00F1\u00F5\u00F6\u00FB\u00FF\u00FF\u2013";
constexpr std::u16string_view kRightJoin =
    u"\u007B\u007E\u007E\u007E\u2021\u2039\u201C\u02DC\u0153\u00A3\u00A7\u00AB\u00AF\u00B1\u00B3"
    u"\u00B5\u00B7\u00BA\u00BE\u00C2\u00C6\u00CA\u00CE\u00D2\u00D6\u00DA\u00DE\u00E2\u00E2\u00E6"
    u"\u00EC\u00F0\u00F4\u00F7\u00FA\u00FE\u00FE\u00FE";
constexpr std::u16string_view kLeftJoin =
    u"\u007B\u007D\u007D\u007D\u2026\u2030\u2018\u2022\u0161\u00A1\u00A5\u00A9\u00AE\u00B0\u00B2"
    u"\u00B4\u00B6\u00B8\u00BC\u00C0\u00C4\u00C8\u00CC\u00D0\u00D4\u00D8\u00DC\u00E0\u00E0\u00E4"
    u"\u00EA\u00EE\u00F2\u00F6\u00F8\u00FC\u00FC\u201A";
constexpr std::u16string_view kRightLeftJoin =
    u"\u007B\u007E\u007E\u007E\u2020\u0160\u2019\u0060\u203A\u00A2\u00A6\u00AA\u00AF\u00B1\u00B3"
    u"\u00B5\u00B7\u00B9\u00BD\u00C1\u00C5\u00C9\u00CD\u00D1\u00D5\u00D9\u00DD\u00E1\u00E1\u00E5"
    u"\u00EB\u00EF\u00F3\u00F7\u00F9\u00FD\u00FD\u201E";

// Unicode letters that connect to the letter before them (alef with madda
// does not), and to the letter after them.
constexpr std::u16string_view kRightJoinClass =
    u"\u0192\u0623\u0625\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630\u0631"
    u"\u0632\u0698\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u06A9\u0643\u06AF"
    u"\u0644\u0645\u0646\u0648\u0647\u06CC\u064A\u0626";
constexpr std::u16string_view kLeftJoinClass =
    u"\u0192\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u0633\u0634\u0635\u0636\u0637\u0638"
    u"\u0639\u063A\u0641\u0642\u06A9\u0643\u06AF\u0644\u0645\u0646\u0647\u06CC\u064A\u0626";

// NPI glyphs with a connection on their right / left side: where a kashida
// may go. Kept exactly as the font's designers listed them.
constexpr std::u16string_view kNpiRightJoinClass =
    u"\u00F9\u0060\u007E\u00A2\u00A3\u00A6\u00AA\u00AB\u00AF\u00B1\u00B3\u00B5\u00B7\u00B9\u00BD"
    u"\u00BE\u00C1\u00C2\u00C5\u00C6\u00C9\u00CA\u00CD\u00CE\u00D1\u00D2\u00D5\u00D6\u00D9\u00DA"
    u"\u00DD\u00DE\u00E1\u00E2\u00E5\u00E6\u00E9\u00EB\u00EC\u00EF\u00F0\u00F3\u00F4\u00F7\u00F9"
    u"\u00FA\u00FD\u00FE\u0153\u0160\u0192\u02DC\u2019\u201C\u201E\u2020\u2021\u2039\u203A";
constexpr std::u16string_view kNpiLeftJoinClass =
    u"\u00F9\u0060\u00A1\u00A2\u00A5\u00A6\u00A9\u00AA\u00B8\u00B9\u00BC\u00BD\u00C0\u00C1\u00C4"
    u"\u00C5\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF\u00D0\u00D1\u00D4\u00D5\u00D8\u00D9"
    u"\u00DC\u00DD\u00E0\u00E1\u00E4\u00E5\u00EA\u00EB\u00EE\u00EF\u00F2\u00F3\u00F9\u00FC\u00FD"
    u"\u0160\u0192\u2018\u2019\u201A\u201E\u2020\u2022\u2026\u2030\u203A";

static_assert(kSingle.size() == kLetters && kRightJoin.size() == kLetters &&
              kLeftJoin.size() == kLetters && kRightLeftJoin.size() == kLetters);
static_assert(kRightJoinClass.size() == 38 && kLeftJoinClass.size() == 29);
static_assert(kNpiRightJoinClass.size() == 59 && kNpiLeftJoinClass.size() == 56);

constexpr std::u16string_view kBaseChars =
    u"\u0622\u0623\u0625\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630\u0631"
    u"\u0632\u0698\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u06A9\u0643\u06AF"
    u"\u0644\u0645\u0646\u0648\u0647\u06CC\u064A\u0626";
static_assert(kBaseChars.size() == kLetters);

// What the converter needs to know of a code unit, packed in one table entry
// for every unit below U+0700 (every letter and U+0192 lie there; units above
// have no property): the letter's row in the high byte, flags in the low one.
constexpr std::uint16_t kIsLetter = 1;
constexpr std::uint16_t kJoinsBefore = 2;  // IsRightJoin
constexpr std::uint16_t kJoinsAfter = 4;   // IsLeftJoin
constexpr char16_t kTableEnd = 0x0700;

using UnitTable = std::array<std::uint16_t, kTableEnd>;

constexpr UnitTable makeUnitTable() {
    UnitTable t{};
    for (std::size_t i = 0; i < kLetters; ++i)
        t[kBaseChars[i]] = static_cast<std::uint16_t>(kIsLetter | (i << 8));
    for (char16_t c : kRightJoinClass) t[c] |= kJoinsBefore;
    for (char16_t c : kLeftJoinClass) t[c] |= kJoinsAfter;
    return t;
}

constexpr UnitTable kUnits = makeUnitTable();
static_assert(NPI::kKashida < kTableEnd);

inline std::uint16_t unitInfo(char16_t c) {
    return c < kTableEnd ? kUnits[c] : 0;
}

// The four forms of every letter, indexed by (joined before) * 2 + (joined
// after): isolated, initial, final, medial.
using FormTable = std::array<std::array<char16_t, 4>, kLetters>;

constexpr FormTable makeFormTable() {
    FormTable f{};
    for (std::size_t i = 0; i < kLetters; ++i)
        f[i] = {kSingle[i], kLeftJoin[i], kRightJoin[i], kRightLeftJoin[i]};
    return f;
}

constexpr FormTable kForms = makeFormTable();

inline int rowOf(char16_t c) {
    const std::uint16_t info = unitInfo(c);
    return (info & kIsLetter) ? info >> 8 : -1;
}

inline char16_t lookup(std::u16string_view column, char16_t c) {
    const int row = rowOf(c);
    return row < 0 ? c : column[static_cast<std::size_t>(row)];
}

// Contextual form of chars[x] (x < size), chosen by its logical neighbours.
inline char16_t formAt(std::u16string_view chars, std::size_t x) {
    const std::uint16_t info = unitInfo(chars[x]);
    if (!(info & kIsLetter)) return chars[x];
    const bool before = x > 0 && (unitInfo(chars[x - 1]) & kJoinsAfter);
    const bool after = x + 1 < chars.size() && (unitInfo(chars[x + 1]) & kJoinsBefore);
    return kForms[info >> 8][before * 2 + after];
}

// The NPI code of a character of the BMP that is not a letter, as shown
// (mirrored where it runs right to left): the Arabic comma and question mark
// have glyphs at "$" and "?", and the guillemets, whose own code points the
// encoding gives to khah and seen, are drawn from free codes; everything else
// stands for itself.
inline char16_t npiCodeOf(char16_t shown) {
    switch (shown) {
        case u'\u060C':
            return u'$';
        case u'\u061F':
            return u'?';
        case u'\u00AB':
            return NPI::kLeftGuillemet;
        case u'\u00BB':
            return NPI::kRightGuillemet;
        default:
            return shown;
    }
}

}  // namespace

// Appends the converted line (visual order, lam-alef ligatures made) to `out`.
void NPI::appendConvertedLine(std::u16string_view chars, std::u16string& out) {
    std::vector<text::VisualChar>& visual = visual_;
    order_.layRtl(chars, visual);
    // Every character keeps its number of code units.
    const std::size_t base = out.size();
    out.resize(base + chars.size());
    char16_t* const dst = out.data() + base;
    std::size_t w = 0;
    for (const text::VisualChar& c : visual) {
        if (c.shown < kTableEnd && (unitInfo(static_cast<char16_t>(c.shown)) & kIsLetter)) {
            dst[w++] = formAt(chars, c.unit);
        } else if (c.length() == 2) {
            dst[w++] = static_cast<char16_t>(0xD800 + ((c.shown - 0x10000) >> 10));
            dst[w++] = static_cast<char16_t>(0xDC00 + ((c.shown - 0x10000) & 0x3FF));
        } else {
            dst[w++] = npiCodeOf(static_cast<char16_t>(c.shown));
        }
    }

    // Final alef left of an initial or medial lam becomes the isolated or
    // final lam-alef ligature (left to right, without overlap).
    std::size_t kept = 0;
    for (std::size_t r = 0; r < w; ++r) {
        const char16_t c = dst[r];
        if (c == u'~' && r + 1 < w && (dst[r + 1] == u'\u00EA' || dst[r + 1] == u'\u00EB')) {
            dst[kept++] = dst[r + 1] == u'\u00EA' ? u'\u00E8' : u'\u00E9';
            ++r;
        } else {
            dst[kept++] = c;
        }
    }
    out.resize(base + kept);
}

namespace {

// Calls `fn` with every line of `text` (split at line feeds, which are left
// out), in order; an empty text is one empty line.
template <class Fn>
void forEachLine(std::u16string_view text, Fn&& fn) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(u'\n', from);
        fn(text.substr(from, at == std::u16string_view::npos ? at : at - from));
        if (at == std::u16string_view::npos) return;
        from = at + 1;
    }
}

inline bool inClass(std::u16string_view cls, std::u16string_view element) {
    return !element.empty() && cls.find(element) != std::u16string_view::npos;
}

// A generator of the converter's own, randomly seeded.
NPI::RandomSource ownRandom() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] {
        const double r = std::generate_canonical<double, 53>(*engine);
        return r < 1.0 ? r : 0.0;  // some libraries can round up to 1
    };
}

}  // namespace

const std::u16string NPI::baseChars{kBaseChars};

NPI::NPI(WidthMeasure measure, RandomSource random)
    : measure_(std::move(measure)), random_(std::move(random)) {
    if (!random_) random_ = ownRandom();
}

char16_t NPI::GetSingle(char16_t c) {
    return lookup(kSingle, c);
}
char16_t NPI::GetRightJoin(char16_t c) {
    return lookup(kRightJoin, c);
}
char16_t NPI::GetLeftJoin(char16_t c) {
    return lookup(kLeftJoin, c);
}
char16_t NPI::GetRightLeftJoin(char16_t c) {
    return lookup(kRightLeftJoin, c);
}

bool NPI::IsRightJoin(std::u16string_view element) {
    return inClass(kRightJoinClass, element);
}
bool NPI::IsLeftJoin(std::u16string_view element) {
    return inClass(kLeftJoinClass, element);
}
bool NPI::IsNpiRightJoin(std::u16string_view element) {
    return inClass(kNpiRightJoinClass, element);
}
bool NPI::IsNpiLeftJoin(std::u16string_view element) {
    return inClass(kNpiLeftJoinClass, element);
}

std::u16string NPI::GetNPIChar(std::u16string_view chars, std::size_t index) {
    if (index >= chars.size()) return {};
    return std::u16string(1, formAt(chars, index));
}

std::u16string NPI::ReplaceStr(std::u16string_view text, std::u16string_view find,
                               std::u16string_view replacement) {
    std::u16string out;
    if (find.empty()) {  // splitting at "" gives the single code units
        if (text.empty()) return out;
        out.reserve(text.size() * (1 + replacement.size()));
        out.push_back(text[0]);
        for (std::size_t i = 1; i < text.size(); ++i) {
            out.append(replacement);
            out.push_back(text[i]);
        }
        return out;
    }
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(find); at != std::u16string_view::npos;
         at = text.find(find, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + find.size();
    }
    out.append(text.substr(from));
    return out;
}

std::optional<std::u16string> NPI::ConvertLineToNPI(const std::optional<std::u16string>& line) {
    if (!line) return std::nullopt;
    std::u16string out;
    appendConvertedLine(*line, out);
    return out;
}

namespace {

// Positions of the spaces that wrapping at `window` turns into breaks in one
// paragraph, in rising order, offset by `from`. A replaced element is no
// longer a space; breaks are found in rising order and every search window
// starts at or after the latest one, so that one is the only replaced element
// a search can meet.
void findBreaks(std::u16string_view paragraph, std::size_t window, std::size_t from,
                std::vector<std::size_t>& breaks) {
    const std::size_t n = paragraph.size();
    const std::size_t first = breaks.size();
    const auto isSpace = [&](std::size_t p) {
        return paragraph[p] == u' ' && (breaks.size() == first || breaks.back() != from + p);
    };
    std::size_t i = window;
    while (i < n) {
        if (isSpace(i)) {
            breaks.push_back(from + i);
            i += window;
            continue;
        }
        // Last space among i - window ... i, searching downwards.
        std::size_t j = i;
        bool found = false;
        for (;;) {
            if (isSpace(j)) {
                found = true;
                break;
            }
            if (j == i - window) break;
            --j;
        }
        if (found) {
            breaks.push_back(from + j);
            i = j + window;
        } else {
            i += window;
        }
    }
}

}  // namespace

std::u16string NPI::PreWrap(const std::u16string& text) const {
    const double m = MaxLineChar;
    // NaN disables wrapping; a window that is not a positive whole number
    // would never advance, so it disables wrapping as well.
    if (!(m >= 1) || !std::isfinite(m) || std::floor(m) != m) return text;
    const std::size_t n = text.size();
    if (m >= static_cast<double>(n)) return text;
    const auto window = static_cast<std::size_t>(m);

    // Every paragraph (the text between line feeds) is wrapped on its own, as
    // if it were the whole text: the count starts again after a line feed.
    std::vector<std::size_t> breaks;
    forEachLine(text, [&](std::u16string_view paragraph) {
        findBreaks(paragraph, window, static_cast<std::size_t>(paragraph.data() - text.data()),
                   breaks);
    });
    if (breaks.empty()) return text;

    std::u16string out;
    out.reserve(n + (BreakChar.size() - 1) * breaks.size());
    std::size_t from = 0;
    for (std::size_t at : breaks) {
        out.append(text, from, at - from);
        out.append(BreakChar);
        from = at + 1;
    }
    out.append(text, from, std::u16string::npos);
    return out;
}

double NPI::TestWidth(const std::u16string& text) const {
    if (measure_) return measure_(text);
    return kNominalAdvance * static_cast<double>(text.size());
}

std::u16string NPI::InsertChar(std::vector<std::u16string>& chars, std::size_t index,
                               std::u16string_view s) {
    if (index < chars.size()) chars[index].insert(0, s);
    std::size_t total = 0;
    for (const auto& e : chars) total += e.size();
    std::u16string out;
    out.reserve(total);
    for (const auto& e : chars) out.append(e);
    return out;
}

std::u16string NPI::Adjust(const std::u16string& line, double width) {
    const double w = TestWidth(line);
    if (w > width) return line;

    // One kashida, plus one for every full 10 pixels the line lacks.
    const double lack = width - w;
    std::size_t runLength = 1;
    if (std::isfinite(lack) && lack >= 10)
        runLength += static_cast<std::size_t>(
            std::min(std::floor(lack / 10), static_cast<double>(kMaxKashidaRun - 1)));
    const std::u16string kashidaRun(runLength, kKashida);

    std::vector<std::u16string> chars;
    chars.reserve(line.size());
    for (char16_t c : line) chars.emplace_back(1, c);
    const double length = static_cast<double>(chars.size());

    std::u16string result = line;
    int attempts = 0;
    do {
        const double r = random_();
        double pos = std::floor(length * r - 2 + 0.5);
        if (!(pos > 1)) pos = 1;  // also catches NaN
        // Candidates pos ... pos + 10; none exists beyond the end.
        if (pos < length) {
            const auto first = static_cast<std::size_t>(pos);
            const std::size_t last = std::min(first + 10, chars.size() - 1);
            bool inserted = false;
            for (std::size_t m = first; m <= last; ++m) {
                if (IsNpiRightJoin(chars[m - 1]) && IsNpiLeftJoin(chars[m])) {
                    result = InsertChar(chars, m, kashidaRun);
                    inserted = true;
                    break;
                }
            }
            if (!inserted) {
                for (std::size_t m = first; m <= last; ++m) {
                    if (chars[m] == u" ") {
                        result = InsertChar(chars, m, u" ");
                        break;
                    }
                }
            }
        }
        ++attempts;
    } while (TestWidth(result) < width && attempts < kMaxAdjustAttempts);
    return result;
}

std::optional<std::u16string> NPI::ConvertToNPI2(const std::optional<std::u16string>& text,
                                                 bool noWrap, bool justify) {
    if (!text) return std::nullopt;
    std::u16string wrapped;
    if (!noWrap) wrapped = PreWrap(*text);
    const std::u16string_view source = noWrap ? std::u16string_view(*text) : wrapped;

    // Line k (of n) is followed by "\n" when k is 0 and by BreakChar after;
    // the output drops its last unit.
    const auto appendSeparator = [](std::u16string& out, std::size_t k) {
        if (k == 0)
            out.push_back(u'\n');
        else
            out.append(BreakChar);
    };
    std::u16string out;

    if (!justify) {
        out.reserve(source.size() + source.size() / 8 + 4);
        std::size_t k = 0;
        forEachLine(source, [&](std::u16string_view line) {
            appendConvertedLine(line, out);
            appendSeparator(out, k++);
        });
        out.pop_back();
        return out;
    }

    std::vector<std::u16string> lines;
    forEachLine(source,
                [&](std::u16string_view line) { appendConvertedLine(line, lines.emplace_back()); });
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, TestWidth(line));
    const double target = widest + TestWidth(std::u16string(2, kKashida));

    const std::size_t n = lines.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k != n - 1)
            out.append(Adjust(lines[k], target));
        else
            out.append(lines[k]);
        appendSeparator(out, k);
    }
    out.pop_back();
    return out;
}

NPI::Utf8Result NPI::ConvertToNPI2Utf8(std::optional<std::string_view> text, bool noWrap,
                                       bool justify) {
    Utf8Result result;
    if (!text) return result;
    auto utf16 = text::utf8ToUtf16(*text, &result.error);
    if (!utf16) {
        if (result.error.empty()) result.error = "invalid UTF-8";
        return result;
    }
    result.text = text::utf16ToUtf8(*ConvertToNPI2(std::move(utf16), noWrap, justify));
    return result;
}

}  // namespace tandemlark
