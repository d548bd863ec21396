// Conversion of Unicode Persian into NPI codes: forms, units, visual order,
// the replace passes and the line separators.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "text/NPI.h"

namespace tandemlark {
namespace {

std::u16string convert(const std::u16string& text) {
    NPI npi;
    return *npi.ConvertToNPI2(text, true, false);
}

struct LineCase {
    const char* what;
    std::u16string source;
    std::u16string expected;
};

// A failing case names itself instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class ConvertLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConvertLine, GivesTheGlyphCodesInVisualOrder) {
    EXPECT_EQ(convert(GetParam().source), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertLine,
    ::testing::Values(
        LineCase{"seen lam alef meem, then a Latin run with its inner space",
                 u"\u0633\u0644\u0627\u0645 FC 90", u"FC 90 \u00F1\u00E9\u00B8"},
        LineCase{"a lone letter is isolated", u"\u0628", u"\u02C6"},
        LineCase{"a letter between spaces is isolated", u" \u0628 ", u" \u02C6 "},
        LineCase{"initial, medial, final", u"\u0628\u0628\u0628", u"\u2021\u2020\u2026"},
        LineCase{"lam alef alone", u"\u0644\u0627", u"\u00E8"},
        LineCase{"lam alef after a joining letter", u"\u0628\u0644\u0627", u"\u00E9\u2026"},
        LineCase{"lam with alef hamza above", u"\u0644\u0623", u"\u00E8"},
        LineCase{"lam with alef hamza below after beh", u"\u0628\u0644\u0625", u"\u00E9\u2026"},
        LineCase{"alef with madda does not join the letter before", u"\u0628\u0622",
                 u"\u007B\u02C6"},
        LineCase{"alef with madda after a medial-capable letter", u"\u0628\u0628\u0622",
                 u"\u007B\u2021\u2026"},
        LineCase{"non-joining letters keep neighbours apart", u"\u062F\u0628", u"\u02C6\u00AE"},
        LineCase{"zero-width non-joiner stops joining on both sides",
                 u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
                 u"\u00F0\u00F8}\u00F7\u00A9\u200C\u00FE\u00EE"},
        LineCase{"kaf and yeh share codes with keheh and farsi yeh", u"\u0643\u064A",
                 u"\u00FE\u00E0"},
        LineCase{"yeh with hamza", u"\u0628\u0626\u0628", u"\u2021\u201E\u2026"},
        LineCase{"parentheses swap around a letter", u"(\u0628)", u"(\u02C6)"},
        LineCase{"parentheses around numbers after a letter run right to left and mirror",
                 u"\u0628 (2-1)", u"(1-2) \u02C6"},
        LineCase{"the old swap marker text is plain text", u"|[%msh%]|", u"|[%msh%]|"},
        LineCase{"marker text next to a parenthesis", u"|[%msh%](", u")[%msh%]|"},
        LineCase{"literal $ and ? stay, right to left", u"$?", u"?$"},
        LineCase{"Arabic comma and question mark", u"\u0628\u060C \u0628\u061F",
                 u"?\u02C6 $\u02C6"},
        LineCase{"numbers apart read right to left and keep their digits in order",
                 u"\u0628 12 34 \u0628", u"\u02C6 34 12 \u02C6"},
        LineCase{"a space ending the line stays at its left end", u"\u0628 12 ", u" 12 \u02C6"},
        LineCase{"a double space splits a run", u"\u0628 1  2", u"2  1 \u02C6"},
        LineCase{"Latin words between Persian words",
                 u"\u0628\u0627\u0632\u06CC Real Madrid \u0628\u0627\u0631\u0633\u0627",
                 u"~\u00B8\u00B2~\u2026 Real Madrid \u00FF\u00B4~\u2026"},
        LineCase{"an unknown character passes through", u"\u0628x\u0628", u"\u02C6x\u02C6"},
        LineCase{"a surrogate pair stays in order", u"\u0628\U0001F600\u0628",
                 u"\u02C6\U0001F600\u02C6"},
        LineCase{"an unpaired surrogate passes through", u"\u0628\xD800", u"\xD800\u02C6"},
        LineCase{"empty text", u"", u""}),
    testing::NameByWhat());

TEST(Convert, NullTextGivesNull) {
    NPI npi;
    EXPECT_FALSE(npi.ConvertToNPI2(std::nullopt, true, true).has_value());
    EXPECT_FALSE(npi.ConvertToNPI2(std::nullopt, false, false).has_value());
    EXPECT_FALSE(NPI().ConvertLineToNPI(std::nullopt).has_value());
}

TEST(Convert, LineSeparators) {
    const std::u16string b = u"\u0628";
    const std::u16string B = u"\u02C6";
    EXPECT_EQ(convert(b), B);
    EXPECT_EQ(convert(b + u"\n" + b), B + u"\n" + B + u" \n");
    EXPECT_EQ(convert(b + u"\n" + b + u"\n" + b), B + u"\n" + B + u" \n " + B + u" \n");
    EXPECT_EQ(convert(u"\n"), u"\n \n");
}

TEST(Convert, ReplaceStrSplitsAndJoins) {
    EXPECT_EQ(NPI::ReplaceStr(u"aXbXXc", u"X", u"--"), u"a--b----c");
    EXPECT_EQ(NPI::ReplaceStr(u"aaaa", u"aa", u"b"), u"bb");
    EXPECT_EQ(NPI::ReplaceStr(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(NPI::ReplaceStr(u"abc", u"", u"-"), u"a-b-c");
    EXPECT_EQ(NPI::ReplaceStr(u"", u"x", u"y"), u"");
}

TEST(Convert, FormPastTheEndIsEmpty) {
    EXPECT_EQ(NPI::GetNPIChar(u"\u0628 ab", 99), u"");
    EXPECT_EQ(NPI::GetNPIChar(u"\u0628 ab", 4), u"");
    EXPECT_EQ(NPI::GetNPIChar(u"\u0628 ab", 0), u"\u02C6");
}

TEST(Convert, ClassTestsLookForTheWholeElement) {
    EXPECT_TRUE(NPI::IsRightJoin(u"\u0627"));
    EXPECT_FALSE(NPI::IsRightJoin(u"\u0622"));
    EXPECT_FALSE(NPI::IsLeftJoin(u"\u0627"));
    EXPECT_TRUE(NPI::IsNpiRightJoin(u"\u0192\u02DC"));  // a grown element that happens to occur
    EXPECT_FALSE(NPI::IsNpiLeftJoin(u"\u0192\u0192\u2020"));
    EXPECT_FALSE(NPI::IsNpiLeftJoin(u""));
}

// The steps of the conversion before mixed lines were laid out by the
// bidirectional algorithm, applied literally: units (a letter, a space, or a
// run of other characters kept in its order) put in reverse order, then the
// seven replace passes, the last three swapping the parentheses.
std::size_t unitEnd(const std::u16string& line, std::size_t start) {
    const auto isLetter = [](char16_t c) { return NPI::baseChars.find(c) != std::u16string::npos; };
    if (isLetter(line[start]) || line[start] == u' ') return start;
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        if (isLetter(line[i])) return i;
        if (line[i] == u' ' && i + 1 < line.size() &&
            (line[i + 1] == u' ' || isLetter(line[i + 1])))
            return i;
    }
    return line.size();
}

std::u16string referenceLine(const std::u16string& line) {
    std::u16string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t k = unitEnd(line, i);
        if (k == i) {
            out = NPI::GetNPIChar(line, i) + out;
            ++i;
        } else {
            out = line.substr(i, k - i) + out;
            i = k;
        }
    }
    out = NPI::ReplaceStr(out, u"\u060C", u"$");
    out = NPI::ReplaceStr(out, u"\u061F", u"?");
    out = NPI::ReplaceStr(out, u"~\u00EA", u"\u00E8");
    out = NPI::ReplaceStr(out, u"~\u00EB", u"\u00E9");
    out = NPI::ReplaceStr(out, u"(", u"|[%msh%]|");
    out = NPI::ReplaceStr(out, u")", u"(");
    out = NPI::ReplaceStr(out, u"|[%msh%]|", u")");
    return out;
}

// Whether every unit of the line is a single character: no two characters
// other than letters and spaces in a row, and none followed by a space that
// ends the line or leads to another such character.
bool onlySingleUnits(const std::u16string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (unitEnd(line, i) > i + 1) return false;
    return true;
}

// Persian text (letters, spaces, joiners, Persian punctuation, parentheses,
// no Latin letters or digits) whose punctuation marks stand alone comes out
// exactly as the literal steps give it.
TEST(Convert, PersianLinesMatchTheLiteralSteps) {
    const std::u16string alphabet =
        u"\u0644\u0627\u0623\u0622\u0628\u062F\u0645\u06CC\u0647    ()\u060C\u061F.!~\u200C";
    std::mt19937 rng(1234);
    int checked = 0;
    for (int round = 0; round < 20000; ++round) {
        std::u16string line;
        for (unsigned n = rng() % 25; n > 0; --n) line.push_back(alphabet[rng() % alphabet.size()]);
        if (!onlySingleUnits(line)) continue;
        ++checked;
        ASSERT_EQ(*NPI().ConvertLineToNPI(line), referenceLine(line)) << "round " << round;
    }
    EXPECT_GT(checked, 5000);
}

}  // namespace
}  // namespace tandemlark
