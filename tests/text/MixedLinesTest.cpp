// Lines as a right-to-left paragraph of the Unicode bidirectional algorithm:
// guillemets, the neutrals beside numbers and Latin runs, punctuation at a
// line's end, and FriBidi's visual order over generated mixed lines.

#include <fribidi.h>
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "text/NPI.h"

namespace tandemlark {
namespace {

struct LineCase {
    const char* what;
    std::u16string source;
    std::u16string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

std::u16string convertLine(const std::u16string& text) {
    NPI npi;
    return *npi.ConvertToNPI2(text, true, false);
}

// Guillemets run right to left like parentheses: the mark that opens a quote
// (U+00AB, first in reading order) stands at the quote's right and shows as
// the right-pointing glyph, U+E0BB; the closing one shows as U+E0AB.
class Guillemets : public ::testing::TestWithParam<LineCase> {};

TEST_P(Guillemets, AreMirroredAndDrawnFromTheirOwnCodes) {
    EXPECT_EQ(convertLine(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Guillemets,
    ::testing::Values(
        // seen lam alef meem: initial seen, final lam-alef ligature, isolated meem
        LineCase{"a quoted word", u"\u00AB\u0633\u0644\u0627\u0645\u00BB",
                 u"\uE0AB\u00F1\u00E9\u00B8\uE0BB"},
        // "آمده است.»": the period stays beside its word, the mark beyond it
        LineCase{"a period inside the quote's end",
                 u"\u0622\u0645\u062F\u0647 \u0627\u0633\u062A.\u00BB",
                 u"\uE0AB.\u201C\u00B8\u007D \u00FB\u00AF\u00EE\u007B"},
        // "شعار «VAR» امروز"
        LineCase{"a quoted Latin word between Persian words",
                 u"\u0634\u0639\u0627\u0631 \u00ABVAR\u00BB \u0627\u0645\u0631\u0648\u0632",
                 u"\u00B4\u00F6\u00B3\u00EE\u007D \uE0ABVAR\uE0BB \u00B2\u007E\u00D1\u00BC"},
        LineCase{"a lone closing mark", u"\u00BB", u"\uE0AB"},
        LineCase{"inside a Latin run they keep their direction", u"Le \u00ABmot\u00BB est",
                 u"Le \uE0ABmot\uE0BB est"}),
    testing::NameByWhat());

// Spaces, brackets, dashes and punctuation between Persian text and a number
// or a Latin run take the line's right-to-left direction; the number or the
// Latin run keeps its own order.
class NeutralsBesideNumbersAndLatin : public ::testing::TestWithParam<LineCase> {};

TEST_P(NeutralsBesideNumbersAndLatin, RunRightToLeft) {
    EXPECT_EQ(convertLine(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeutralsBesideNumbersAndLatin,
    ::testing::Values(
        // "تاسیس (1382)": the brackets enclose the year on the line's left
        LineCase{"a year in brackets after a word", u"\u062A\u0627\u0633\u06CC\u0633 (1382)",
                 u"(1382) \u00BA\u00FD\u00B8\u007E\u2018"},
        // "هفته 13 - ورزشگاه": the dash lies between the number and the next word
        LineCase{"a dash after a number",
                 u"\u0647\u0641\u062A\u0647 13 - \u0648\u0631\u0632\u0634\u06AF\u0627\u0647",
                 u"\u00FB\u007E\u00E5\u00BC\u00B4\u00B2\u00F6 - 13 \u00FA\u2019\u00D9\u00F8"},
        // "با (VAR) گل"
        LineCase{"a Latin word in brackets between Persian words",
                 u"\u0628\u0627 (VAR) \u06AF\u0644", u"\u00EC\u00E4 (VAR) \u007E\u2026"},
        // "لیگ Asian Cup (U23)": brackets inside a Latin run belong to it
        LineCase{"brackets inside a Latin run stay as typed", u"\u0644\u06CC\u06AF Asian Cup (U23)",
                 u"Asian Cup (U23) \u00E6\u00FD\u00EA"},
        // "گل VAR.": the period ends the sentence, left of the Latin word
        LineCase{"a period after a Latin word at the line's end", u"\u06AF\u0644 VAR.",
                 u".VAR \u00EC\u00E4"},
        // "نتیجه 2:1": a colon between two digits belongs to the number
        LineCase{"a score keeps its colon", u"\u0646\u062A\u06CC\u062C\u0647 2:1",
                 u"2:1 \u00FA\u203A\u00FD\u2019\u00F2"},
        LineCase{"a number and a letter in brackets", u"(\u0628 1)", u"(1 \u02C6)"},
        LineCase{"a Latin run keeps the space inside it", u"\u0633\u0644\u0627\u0645 FC 90",
                 u"FC 90 \u00F1\u00E9\u00B8"}),
    testing::NameByWhat());

// A line that pre-wrapping ends with a space keeps that space at its far
// (left) end, so a comma or period stays against its word.
class PunctuationAtLineEnd : public ::testing::TestWithParam<LineCase> {};

TEST_P(PunctuationAtLineEnd, StaysAgainstItsWord) {
    EXPECT_EQ(convertLine(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PunctuationAtLineEnd,
                         ::testing::Values(
                             // "تیم دارد. "
                             LineCase{"a period", u"\u062A\u06CC\u0645 \u062F\u0627\u0631\u062F. ",
                                      u" .\u00AE\u00B2\u007D\u00AE \u00F0\u00FD\u2018"},
                             // "پایان فصل، "
                             LineCase{"an Arabic comma",
                                      u"\u067E\u0627\u06CC\u0627\u0646 \u0641\u0635\u0644\u060C ",
                                      u" $\u00EC\u00C1\u00D8 \u00F5\u007E\u00FC\u007E\u2030"},
                             LineCase{"a number", u"\u0628 12. ", u" .12 \u02C6"}),
                         testing::NameByWhat());

TEST(PunctuationAtLineEnd, StaysAgainstItsWordWhenWrapped) {
    NPI npi;
    npi.MaxLineChar = 9;
    // "تیم دارد. بازی" breaks after the period.
    EXPECT_EQ(
        *npi.ConvertToNPI2(u"\u062A\u06CC\u0645 \u062F\u0627\u0631\u062F. \u0628\u0627\u0632\u06CC",
                           false, false),
        u" .\u00AE\u00B2\u007D\u00AE \u00F0\u00FD\u2018\n\u00FF\u00B4\u007E\u2026  \n");
}

// --- FriBidi's visual order over generated lines. ---

bool isLetter(char16_t c) {
    return NPI::baseChars.find(c) != std::u16string::npos;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// The conversion a line should get, with its order and mirror glyphs taken
// from fribidi_log2vis (a right-to-left paragraph): letters in the forms their
// logical neighbours give them, the Arabic comma and question mark as "$" and
// "?", the guillemets at U+E0AB and U+E0BB, then the lam-alef ligatures.
std::u16string fribidiExpectation(const std::u16string& line) {
    std::vector<FriBidiChar> chars;
    std::vector<std::size_t> unitOf;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unitOf.push_back(i);
        if (line[i] >= 0xD800 && line[i] <= 0xDBFF && i + 1 < line.size()) {
            chars.push_back(0x10000 + ((FriBidiChar(line[i]) - 0xD800) << 10) +
                            (line[i + 1] - 0xDC00));
            ++i;
        } else {
            chars.push_back(line[i]);
        }
    }
    const auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiChar> visual(chars.size() + 1);
    std::vector<FriBidiStrIndex> visualToLogical(chars.size());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (n > 0 && fribidi_log2vis(chars.data(), n, &direction, visual.data(), nullptr,
                                 visualToLogical.data(), nullptr) == 0)
        ADD_FAILURE() << "fribidi_log2vis failed";

    std::u16string out;
    for (FriBidiStrIndex v = 0; v < n; ++v) {
        const std::size_t unit = unitOf[static_cast<std::size_t>(visualToLogical[v])];
        if (isLetter(line[unit])) {
            out += NPI::GetNPIChar(line, unit);
            continue;
        }
        // Mirrored by FriBidi where it runs right to left; FriBidi also shapes
        // other Arabic letters (alef maksura), which the converter leaves be.
        const FriBidiChar shown = (visual[v] >= 0xFB50 && visual[v] <= 0xFDFF) ||
                                          (visual[v] >= 0xFE70 && visual[v] <= 0xFEFF)
                                      ? chars[static_cast<std::size_t>(visualToLogical[v])]
                                      : visual[v];
        switch (shown) {
            case 0x060C:
                out += u'$';
                break;
            case 0x061F:
                out += u'?';
                break;
            case 0x00AB:
                out += u'\uE0AB';
                break;
            case 0x00BB:
                out += u'\uE0BB';
                break;
            default:
                appendUtf16(out, shown);
        }
    }
    out = NPI::ReplaceStr(out, u"~\u00EA", u"\u00E8");
    return NPI::ReplaceStr(out, u"~\u00EB", u"\u00E9");
}

// Words, numbers and Latin runs as news text has them.
const std::array<const char16_t*, 18> kPersianWords = {
    u"\u0628\u0627\u0632\u06CC",                          // بازی
    u"\u062A\u06CC\u0645",                                // تیم
    u"\u0647\u0641\u062A\u0647",                          // هفته
    u"\u0648\u0631\u0632\u0634\u06AF\u0627\u0647",        // ورزشگاه
    u"\u0633\u0644\u0627\u0645",                          // سلام
    u"\u0628\u0644\u0627\u0641\u0627\u0635\u0644\u0647",  // بلافاصله
    u"\u0622\u0632\u0627\u062F\u06CC",                    // آزادی
    u"\u0645\u06CC\u200C\u0631\u0648\u062F",              // می‌رود
    u"\u0645\u0633\u0626\u0648\u0644",                    // مسئول
    u"\u062A\u0623\u06CC\u06CC\u062F",                    // تأیید
    u"\u0625\u0644\u0649",                                // إلى (with alef maksura)
    u"\u0643\u064A",                                      // Arabic kaf and yeh
    u"\u06AF\u0644",                                      // گل
    u"\u0641\u0635\u0644",                                // فصل
    u"\u067E\u0698\u0648\u0647\u0634",                    // پژوهش
    u"\u0686\u0647\u0627\u0631",                          // چهار
    u"\u0630\u062E\u06CC\u0631\u0647",                    // ذخیره
    u"\u0628",                                            // a lone letter
};
const std::array<const char16_t*, 16> kNumbers = {
    u"13",           u"1382", u"2",   u"90+3",  u"4-4-2", u"1403/08/24",
    u"2:1",          u"3.5",  u"25%", u"1,000", u"-5",    u"\u06F1\u06F4\u06F0\u06F3",
    u"\u0661\u0662", u"#1",   u"0",   u"+3"};
const std::array<const char16_t*, 10> kLatin = {
    u"VAR", u"FC", u"Real Madrid", u"U23",    u"MRI",
    u"AFC", u"4K", u"Quality Pro", u"e-mail", u"A.C. Milan"};
const std::array<std::array<const char16_t*, 2>, 6> kEnclosures = {{{u"(", u")"},
                                                                    {u"[", u"]"},
                                                                    {u"\u00AB", u"\u00BB"},
                                                                    {u"<", u">"},
                                                                    {u"\"", u"\""},
                                                                    {u"{", u"}"}}};
const std::array<const char16_t*, 12> kAfter = {u".",       u"\u060C", u":",   u"!",
                                                u"\u061F",  u"?",      u"...", u".\u00BB",
                                                u"!\u061F", u"\u061B", u";",   u")."};
const std::array<const char16_t*, 8> kBetween = {u" ",  u"  ",  u" - ", u"\u060C ",
                                                 u": ", u" / ", u"\t",  u"\u200C"};

struct Generator {
    std::mt19937 rng;
    std::size_t pick(std::size_t n) { return rng() % n; }
    template <class List>
    const char16_t* any(const List& list) {
        return list[pick(list.size())];
    }

    std::u16string token() {
        std::u16string t;
        const std::size_t kind = pick(10);
        if (kind < 5)
            t = any(kPersianWords);
        else if (kind < 8)
            t = any(kNumbers);
        else
            t = any(kLatin);
        if (pick(5) == 0) {
            const auto& pair = kEnclosures[pick(kEnclosures.size())];
            t = pair[0] + t + pair[1];
        }
        if (pick(5) == 0) t += any(kAfter);
        return t;
    }

    // Tokens apart; brackets may enclose several of them, nest, or stay
    // unmatched.
    std::u16string line() {
        std::u16string l = pick(6) == 0 ? u" " : u"";
        const std::size_t tokens = 2 + pick(8);
        std::vector<const char16_t*> closing;
        for (std::size_t k = 0; k < tokens; ++k) {
            if (k > 0) l += pick(3) == 0 ? any(kBetween) : u" ";
            if (pick(6) == 0) {
                const auto& pair = kEnclosures[pick(kEnclosures.size())];
                l += pair[0];
                closing.push_back(pair[1]);
            }
            l += token();
            if (!closing.empty() && pick(3) == 0) {
                l += closing.back();
                closing.pop_back();
            }
            if (pick(15) == 0) l += kEnclosures[pick(kEnclosures.size())][pick(2)];
        }
        while (!closing.empty() && pick(2) == 0) {
            l += closing.back();
            closing.pop_back();
        }
        if (pick(4) == 0) l += u" ";
        return l;
    }
};

bool hasPersianLetter(const std::u16string& s) {
    for (char16_t c : s)
        if (isLetter(c)) return true;
    return false;
}

bool hasLatinOrDigit(const std::u16string& s) {
    for (char16_t c : s) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            (c >= u'\u06F0' && c <= u'\u06F9') || (c >= u'\u0660' && c <= u'\u0669'))
            return true;
    }
    return false;
}

TEST(FriBidiOrder, MatchesOnGeneratedLines) {
    Generator gen{std::mt19937(20250125)};
    int mixed = 0;
    int persianOnly = 0;
    for (int round = 0; mixed < 1500; ++round) {
        const std::u16string line = gen.line();
        if (hasPersianLetter(line) && hasLatinOrDigit(line))
            ++mixed;
        else if (hasPersianLetter(line))
            ++persianOnly;
        ASSERT_EQ(*NPI().ConvertLineToNPI(line), fribidiExpectation(line)) << "round " << round;
    }
    EXPECT_GT(persianOnly, 100);
}

// The converter looks for mirror glyphs only among other-neutrals, and a
// mirror glyph takes as many code units as its character.
TEST(FriBidiOrder, EveryMirroredCharacterIsAnOtherNeutral) {
    int mirrored = 0;
    for (FriBidiChar c = 0; c <= 0x10FFFF; ++c) {
        FriBidiChar m = c;
        if (!fribidi_get_mirror_char(c, &m)) continue;
        ++mirrored;
        ASSERT_EQ(fribidi_get_bidi_type(c), FRIBIDI_TYPE_ON) << std::hex << c;
        ASSERT_EQ(c >= 0x10000, m >= 0x10000) << "a mirror in another plane: " << std::hex << c;
    }
    EXPECT_GT(mirrored, 300);
}

// Direction controls and brackets nested deeper than the pairing stack make
// the converter resolve the whole line at once; the order is the same.
TEST(FriBidiOrder, MatchesWithDirectionControlsAndDeepBrackets) {
    const std::array<const char16_t*, 7> controls = {u"\u200E", u"\u200F", u"\u202A", u"\u202B",
                                                     u"\u202C", u"\u2066", u"\u2069"};
    Generator gen{std::mt19937(11)};
    for (int round = 0; round < 500; ++round) {
        std::u16string line = gen.line();
        for (std::size_t k = 0, n = 1 + gen.pick(3); k < n; ++k)
            line.insert(gen.pick(line.size() + 1), gen.any(controls));
        ASSERT_EQ(*NPI().ConvertLineToNPI(line), fribidiExpectation(line)) << "round " << round;
    }
    std::u16string deep;
    for (int k = 0; k < 70; ++k) deep += u"(\u0628 ";
    deep += u"12 VAR";
    for (int k = 0; k < 70; ++k) deep += u") \u0628";
    EXPECT_EQ(*NPI().ConvertLineToNPI(deep), fribidiExpectation(deep));
    EXPECT_EQ(*NPI().ConvertLineToNPI(u"a\r\u0628 1"), fribidiExpectation(u"a\r\u0628 1"));
}

// Lines of nothing but Persian text and its punctuation take a shorter way
// through the converter; they reach the same order.
TEST(FriBidiOrder, MatchesOnPersianLinesWithPunctuation) {
    Generator gen{std::mt19937(7)};
    for (int round = 0; round < 1000; ++round) {
        std::u16string line;
        for (std::size_t k = 0, n = 1 + gen.pick(8); k < n; ++k) {
            if (k > 0) line += gen.any(kBetween);
            std::u16string word = gen.any(kPersianWords);
            if (gen.pick(3) == 0) {
                const auto& pair = kEnclosures[gen.pick(kEnclosures.size())];
                word = pair[0] + word + pair[1];
            }
            if (gen.pick(3) == 0) word += gen.any(kAfter);
            line += word;
        }
        if (gen.pick(3) == 0) line += u" ";
        ASSERT_EQ(*NPI().ConvertLineToNPI(line), fribidiExpectation(line)) << "round " << round;
    }
}

}  // namespace
}  // namespace tandemlark
