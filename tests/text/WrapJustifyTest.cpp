// Pre-wrapping at MaxLineChar and justification with kashidas.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "text/NPI.h"

namespace tandemlark {
namespace {

// Builds words of exact length, so cases can put a space right at, before or past the 35-character
// window.
std::u16string repeat(char16_t c, std::size_t n) {
    return std::u16string(n, c);
}

// Splits at every line feed and keeps empty pieces: "" gives one empty line and a trailing line
// feed gives an empty last piece, so there is one more piece than line feeds.
std::vector<std::u16string> splitLines(const std::u16string& s) {
    std::vector<std::u16string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(u'\n', from);
        lines.push_back(
            s.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
        if (at == std::u16string::npos) return lines;
        from = at + 1;
    }
}

// One PreWrap case; the window is a double so NaN, infinity, negatives and fractions can reach
// MaxLineChar, and what labels both the case and its failure message.
struct WrapCase {
    const char* what;
    double maxLineChar;
    std::u16string source;
    std::u16string expected;
};

// A failing case names itself instead of dumping its bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.what;
}

class PreWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(PreWrap, BreaksAtTheLastSpaceOfEveryWindow) {
    NPI npi;
    npi.MaxLineChar = GetParam().maxLineChar;
    EXPECT_EQ(npi.PreWrap(GetParam().source), GetParam().expected) << GetParam().what;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// With window 5 this text wraps as "abc \n defg \n hi": index 5 is a letter, so the last space at
// or before it, index 3, becomes the break, and counting resumes at 3 + 5 = 8, which is a space
// and breaks too.
const std::u16string kWords = u"abc defg hi";

INSTANTIATE_TEST_SUITE_P(
    Cases, PreWrap,
    ::testing::Values(
        WrapCase{"window 5", 5, kWords, u"abc \n defg \n hi"},
        WrapCase{"window 1 breaks at every space", 1, u"a b c", u"a \n b \n c"},
        WrapCase{"35 characters get no break", 35, repeat(u'a', 17) + u" " + repeat(u'b', 17),
                 repeat(u'a', 17) + u" " + repeat(u'b', 17)},
        WrapCase{"a space right at the window", 35, repeat(u'a', 35) + u" " + repeat(u'b', 10),
                 repeat(u'a', 35) + u" \n " + repeat(u'b', 10)},
        WrapCase{"a long word stays whole and wrapping goes on after it", 35,
                 repeat(u'x', 36) + u" " + repeat(u'y', 20) + u" " + repeat(u'z', 20),
                 repeat(u'x', 36) + u" " + repeat(u'y', 20) + u" \n " + repeat(u'z', 20)},
        WrapCase{"a line feed restarts the count", 5, u"ab\ncd ef", u"ab\ncd ef"},
        WrapCase{"a paragraph after a long one gets full lines", 10,
                 u"aaaa bbbb cc\ndd ee ff gg hh", u"aaaa bbbb \n cc\ndd ee ff \n gg hh"},
        WrapCase{"a Persian paragraph starts with a full line", 10,
                 u"\u0628\u0627\u0632\u06CC \u0628\u0632\u0631\u06AF \u0634\u062F\n"
                 u"\u0628\u0627 \u0627\u06CC\u0646 \u0628\u0631\u062F \u062A\u06CC\u0645",
                 u"\u0628\u0627\u0632\u06CC \u0628\u0632\u0631\u06AF \n \u0634\u062F\n"
                 u"\u0628\u0627 \u0627\u06CC\u0646 \u0628\u0631\u062F \n \u062A\u06CC\u0645"},
        WrapCase{"empty paragraphs stay", 3, u"ab\n\nab cd", u"ab\n\nab \n cd"},
        WrapCase{"a line feed ending the text", 2, u"ab cd\n", u"ab \n cd\n"},
        WrapCase{"NaN disables wrapping", kNaN, kWords, kWords},
        WrapCase{"zero disables wrapping", 0, kWords, kWords},
        WrapCase{"a negative length disables wrapping", -3, kWords, kWords},
        WrapCase{"a fraction disables wrapping", 2.5, kWords, kWords},
        WrapCase{"infinity disables wrapping", kInf, kWords, kWords},
        WrapCase{"a huge length gives no break", 1e300, kWords, kWords}),
    testing::NameByWhat());

TEST(Wrap, ConvertsEveryWrappedLineAndJoinsWithSeparators) {
    NPI npi;
    npi.MaxLineChar = 5;
    // "ب ب ب ب" wraps as "ب ب ب \n ب" and converts line by line.
    const auto out = npi.ConvertToNPI2(u"\u0628 \u0628 \u0628 \u0628", false, false);
    EXPECT_EQ(*out, u" \u02C6 \u02C6 \u02C6\n\u02C6  \n");
    // noWrap true ignores MaxLineChar.
    EXPECT_EQ(*npi.ConvertToNPI2(u"\u0628 \u0628 \u0628 \u0628", true, false),
              u"\u02C6 \u02C6 \u02C6 \u02C6");
}

// Thirty 7-character words plus a 50-letter word make 260 characters, enough for more than five
// lines at window 35.
TEST(Wrap, LongPersianTextAt35) {
    NPI npi;
    npi.MaxLineChar = 35;
    std::u16string text;
    for (int i = 0; i < 30; ++i) text += u"\u0641\u0648\u062A\u0628\u0627\u0644 ";  // "football "
    text += repeat(u'\u0628', 50);  // a word longer than a line
    const auto lines = splitLines(*npi.ConvertToNPI2(text, false, false));
    ASSERT_GT(lines.size(), 5u);
    // At most 35 source characters, the spaces of the breaks on both sides and
    // the spaces of the output separators.
    for (std::size_t k = 0; k + 2 < lines.size(); ++k) EXPECT_LE(lines[k].size(), 38u) << k;
    // The 50-letter word is never split: its 48 middle letters, in the medial form named in the
    // Justify tests, sit on the second-to-last piece, because the output ends with a line feed and
    // leaves an empty last piece.
    EXPECT_EQ(lines[lines.size() - 2].find(repeat(u'\u2020', 48)) != std::u16string::npos, true);
}

// 10 pixels per code unit; a kashida is a code unit like any other.
double tenPerUnit(const std::u16string& s) {
    return 10.0 * static_cast<double>(s.size());
}

// Hands out the given numbers in turn (then 0) and counts the calls.
struct ScriptedRandom {
    std::deque<double> values;
    // Counts every draw, also those after the script is used up, so tests can assert how many
    // attempts Adjust made.
    int calls = 0;
    double operator()() {
        ++calls;
        if (values.empty()) return 0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
};

// One draw is enough: the nine code units of the result measure 90 px, past the 85 px target, so
// Adjust stops after its first attempt.
TEST(Justify, InsertsOneKashidaRunSizedByTheMissingWidth) {
    ScriptedRandom random{{0.5}};
    NPI npi(tenPerUnit, std::ref(random));
    // Six joined behs in visual order: final, four medial, initial.
    const std::u16string line = u"\u2021\u2020\u2020\u2020\u2020\u2026";
    // 60 px wide, 25 px short: a run of 1 + 2 kashidas at position 1.
    EXPECT_EQ(npi.Adjust(line, 85), u"\u2021\u0192\u0192\u0192\u2020\u2020\u2020\u2020\u2026");
    EXPECT_EQ(random.calls, 1);
}

// The line is 5 units, 50 px, and 20 px short of 70: each draw adds one space, 50 to 60 to 70, and
// though both draws are 0.0 the second lands on the other gap, giving two doubled gaps.
TEST(Justify, FallsBackToSpacesAndNeverWidensAGapTwice) {
    ScriptedRandom random{{0.0, 0.0}};
    NPI npi(tenPerUnit, std::ref(random));
    // Isolated behs have no joining sides: only the spaces can grow.
    const std::u16string line = u"\u02C6 \u02C6 \u02C6";
    EXPECT_EQ(npi.Adjust(line, 70), u"\u02C6  \u02C6  \u02C6");
    EXPECT_EQ(random.calls, 2);
}

// Four isolated letters offer neither joins nor spaces, so no attempt can add width; every one of
// the kMaxAdjustAttempts draws is spent and the line comes back unchanged.
TEST(Justify, GivesUpAfterSixtyAttempts) {
    ScriptedRandom random;
    NPI npi(tenPerUnit, std::ref(random));
    const std::u16string line = u"\u02C6\u02C6\u02C6\u02C6";
    EXPECT_EQ(npi.Adjust(line, 1000), line);
    EXPECT_EQ(random.calls, NPI::kMaxAdjustAttempts);
}

// 30 px already covers the 29 px target, so Adjust returns without drawing; an empty line also
// comes back empty.
TEST(Justify, LeavesAWideLineAlone) {
    ScriptedRandom random;
    NPI npi(tenPerUnit, std::ref(random));
    const std::u16string line = u"\u2021\u2020\u2026";
    EXPECT_EQ(npi.Adjust(line, 29), line);
    EXPECT_EQ(random.calls, 0);
    EXPECT_EQ(npi.Adjust(u"", 100), u"");
}

TEST(Justify, SurvivesBadRandomNumbersAndMeasures) {
    // NaN and draws outside the range 0 to just below 1 must still give a line no shorter than the
    // input.
    for (double r : {std::nan(""), -5.0, 1.0, 7.0, 1e300}) {
        NPI npi(tenPerUnit, [r] { return r; });
        const std::u16string line = u"\u2021\u2020\u2020\u2026 \u02C6";
        const std::u16string out = npi.Adjust(line, 200);
        EXPECT_GE(out.size(), line.size()) << r;
    }
    NPI nanWidth([](const std::u16string&) { return std::nan(""); }, [] { return 0.3; });
    EXPECT_NO_THROW(nanWidth.Adjust(u"\u2021\u2020\u2026", 100));
    NPI hugeTarget(tenPerUnit, [] { return 0.0; });
    const std::u16string out = hugeTarget.Adjust(u"\u2021\u2020\u2026", 1e300);
    // An unreachable target is bounded by the attempt cap: at most one run of kMaxKashidaRun per
    // attempt is added to the 3 original units.
    EXPECT_LE(out.size(), 3 + NPI::kMaxKashidaRun * NPI::kMaxAdjustAttempts);
}

// Removes what justification may add: kashidas and spaces. What remains must
// be the unjustified line with only kashida runs and spaces taken out.
bool onlyKashidasAndSpacesAdded(const std::u16string& plain, const std::u16string& justified) {
    // Matches plain greedily as a subsequence: each character equal to the next unmatched plain
    // character is consumed, and any other must be a kashida or a space. Example: plain "ab"
    // against "a  b" consumes both letters and passes; against "a" p stops at 1 and it fails.
    std::size_t p = 0;
    for (char16_t c : justified) {
        if (p < plain.size() && c == plain[p]) {
            ++p;
        } else if (c != NPI::kKashida && c != u' ') {
            return false;
        }
    }
    return p == plain.size();
}

TEST(Justify, StretchesEveryLineButTheLast) {
    const std::u16string text =
        u"\u0641\u0648\u062A\u0628\u0627\u0644 \u0627\u06CC\u0631\u0627\u0646\n"
        u"\u0628\u0627\u0632\u06CC \u0628\u0632\u0631\u06AF \u0627\u0645\u0631\u0648\u0632 "
        u"\u062F\u0631 \u0627\u0633\u062A\u0627\u062F\u06CC\u0648\u0645\n"
        u"\u06AF\u0644 \u0633\u0644\u0627\u0645\n"
        u"\u067E\u0627\u06CC\u0627\u0646";
    // The reference lines come from the same conversion with justification off, and widest is the
    // longest of them in pixels.
    NPI plainNpi;
    const auto plain = splitLines(*plainNpi.ConvertToNPI2(text, true, false));
    double widest = 0;
    for (const auto& l : plain) widest = std::max(widest, tenPerUnit(l));

    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        NPI npi(tenPerUnit, [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); });
        const auto lines = splitLines(*npi.ConvertToNPI2(text, true, true));
        ASSERT_EQ(lines.size(), plain.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Separators: " " ends lines 1.., and " " starts lines 2.. on both sides.
            EXPECT_TRUE(onlyKashidasAndSpacesAdded(plain[k], lines[k])) << seed << " line " << k;
        }
        EXPECT_EQ(lines[3], plain[3]) << "the last line is never stretched";
        // Lines that can take kashidas reach the target (widest + two kashidas).
        EXPECT_GE(tenPerUnit(lines[0]), widest + 20) << seed;
        EXPECT_GE(tenPerUnit(lines[2]), widest + 20) << seed;
    }
}

// Two generators with the same seed feed the same draws, so both conversions must be equal.
TEST(Justify, TheSameRandomNumbersGiveTheSameResult) {
    const std::u16string text =
        u"\u0641\u0648\u062A\u0628\u0627\u0644\n\u0628\u0627\u0632\u06CC "
        u"\u0628\u0632\u0631\u06AF\n\u06AF\u0644";
    std::mt19937 a(42), b(42);
    NPI first(tenPerUnit, [&a] { return std::uniform_real_distribution<double>(0, 1)(a); });
    NPI second(tenPerUnit, [&b] { return std::uniform_real_distribution<double>(0, 1)(b); });
    EXPECT_EQ(first.ConvertToNPI2(text, true, true), second.ConvertToNPI2(text, true, true));
    // The default source is random but still only adds kashidas and spaces.
    NPI defaults;
    const auto out = splitLines(*defaults.ConvertToNPI2(text, true, true));
    EXPECT_TRUE(onlyKashidasAndSpacesAdded(
        *NPI().ConvertLineToNPI(u"\u0641\u0648\u062A\u0628\u0627\u0644"), out[0]));
}

// InsertChar prepends to the element at the index and returns the whole array joined; an index
// past the end changes nothing and still returns the join.
TEST(Justify, InsertCharGrowsTheElementInPlace) {
    std::vector<std::u16string> chars{u"a", u"b", u"c"};
    EXPECT_EQ(NPI::InsertChar(chars, 1, u"xy"), u"axybc");
    EXPECT_EQ(chars[1], u"xyb");
    EXPECT_EQ(NPI::InsertChar(chars, 7, u"z"), u"axybc");
}

}  // namespace
}  // namespace tandemlark

namespace tandemlark {
namespace {

// Pre-wrapping done literally on an array of elements, as the steps say.
std::u16string referenceWrap(const std::u16string& text, std::size_t window) {
    std::vector<std::u16string> chars;
    for (char16_t c : text) chars.emplace_back(1, c);
    // i never drops below window, since a break at j >= i - window sets i = j + window, so i -
    // window below cannot wrap around.
    std::size_t i = window;
    while (i < chars.size()) {
        if (chars[i] == u" ") {
            chars[i] = NPI::BreakChar;
            i += window;
            continue;
        }
        std::size_t j = i + 1;
        bool found = false;
        // Visits j = i, i - 1, down to i - window, nearest the end of the span first, so the last
        // space in it wins.
        while (j-- > i - window) {
            if (chars[j] == u" ") {
                found = true;
                break;
            }
        }
        if (found) {
            chars[j] = NPI::BreakChar;
            i = j + window;
        } else {
            i += window;
        }
    }
    std::u16string out;
    for (const auto& e : chars) out += e;
    return out;
}

// 5000 random texts of up to 120 letters and spaces, with windows 1 to 12, must wrap exactly as
// the literal steps do.
TEST(Wrap, MatchesTheLiteralStepsOnRandomTexts) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> window(1, 12);
    std::bernoulli_distribution space(0.2);
    for (int round = 0; round < 5000; ++round) {
        std::u16string text;
        for (int n = length(rng); n > 0; --n) text.push_back(space(rng) ? u' ' : u'\u0628');
        NPI npi;
        const int w = window(rng);
        npi.MaxLineChar = w;
        ASSERT_EQ(npi.PreWrap(text), referenceWrap(text, static_cast<std::size_t>(w)))
            << "round " << round << " window " << w;
    }
}

// Every paragraph is wrapped as a text of its own would be.
TEST(Wrap, EveryParagraphWrapsAsAWholeText) {
    std::mt19937 rng(77);
    for (int round = 0; round < 5000; ++round) {
        std::u16string text;
        for (unsigned n = rng() % 160; n > 0; --n) {
            const unsigned r = rng() % 20;
            text.push_back(r == 0 ? u'\n' : r < 5 ? u' ' : u'\u0628');
        }
        const std::size_t w = 1 + rng() % 12;
        // The expected text wraps each paragraph on its own and puts the line feeds back between
        // them.
        std::u16string expected;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = text.find(u'\n', from);
            // When no line feed is left, at - from is still huge, so substr takes the rest of the
            // text.
            expected += referenceWrap(text.substr(from, at - from), w);
            if (at == std::u16string::npos) break;
            expected += u'\n';
            from = at + 1;
        }
        NPI npi;
        npi.MaxLineChar = static_cast<double>(w);
        ASSERT_EQ(npi.PreWrap(text), expected) << "round " << round << " window " << w;
    }
}

}  // namespace
}  // namespace tandemlark
