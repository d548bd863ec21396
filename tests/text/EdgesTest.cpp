// UTF-8 at the edges, the glyph map of the font and the sorvan-npi tool.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "FontMeasure.h"
#include "text/GlyphMap.h"
#include "text/NPI.h"
#include "text/Utf.h"

namespace tandemlark {
namespace {

// The UTF-8 entry point gives the same codes as the UTF-16 conversion, encoded back to UTF-8; a
// null text is no error (ok() holds) and gives no text.
TEST(Utf8, ConvertsAtTheEdges) {
    NPI npi;
    const auto out = npi.ConvertToNPI2Utf8("سلام FC 90", true, false);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out.text, text::utf16ToUtf8(u"FC 90 \u00F1\u00E9\u00B8"));

    const auto null = npi.ConvertToNPI2Utf8(std::nullopt, true, false);
    EXPECT_TRUE(null.ok());
    EXPECT_FALSE(null.text.has_value());
}

TEST(Utf8, InvalidInputIsReportedNotConverted) {
    NPI npi;
    // Each input breaks UTF-8 in its own way; the converter must report it and give no partial
    // text, and the decoder's message names the byte where it failed.
    for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xFF", "ok\xE2\x82"}) {
        const auto out = npi.ConvertToNPI2Utf8(bad, true, false);
        EXPECT_FALSE(out.ok()) << bad;
        EXPECT_FALSE(out.text.has_value());
        std::string error;
        EXPECT_FALSE(text::utf8ToUtf16(bad, &error).has_value());
        EXPECT_NE(error.find("at byte"), std::string::npos) << error;
    }
}

TEST(Utf8, RoundTripsAndReplacesUnpairedSurrogates) {
    const std::string mixed = "a\xD8\xB3\xE2\x80\x8C\xF0\x9F\x98\x80";  // a, seen, ZWNJ, emoji
    EXPECT_EQ(text::utf8ToUtf16(mixed), u"a\u0633\u200C\U0001F600");
    EXPECT_EQ(text::utf16ToUtf8(*text::utf8ToUtf16(mixed)), mixed);
    // Each unpaired surrogate, leading or trailing, comes out as one replacement character, and
    // the character between keeps its place.
    EXPECT_EQ(text::utf16ToUtf8(u"\xDC00x\xD800"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    NPI npi;
    // A line length of 1 with wrapping and justifying puts the lone surrogates at line edges; the
    // test asks only that a result comes back.
    npi.MaxLineChar = 1;
    const std::u16string lone = u"\xD800 \xDC00\u0628 \xDBFF";
    EXPECT_TRUE(npi.ConvertToNPI2(lone, false, true).has_value());
}

// Comments after '#', blank lines, CRLF endings, leading blanks and a tab between the two codes
// are all accepted; a code the map lacks maps to itself.
TEST(GlyphMapFormat, ParsesCommentsAndRejectsMalformedLines) {
    std::string error;
    const auto map =
        GlyphMap::parse("# header\n\n02C6 FE8F  # beh\r\n  0030\t06F0\n10FFFF 0041\n", &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->map(0x02C6), 0xFE8Fu);
    EXPECT_EQ(map->map(u'0'), 0x06F0u);
    EXPECT_EQ(map->map(u'x'), static_cast<char32_t>(u'x'));
    EXPECT_EQ(map->toUnicode(u"0\u02C6x"), u"\u06F0\uFE8Fx");

    // Rejected in turn: a missing target, a 0x prefix, a source of fewer than four digits, an
    // over-long target, a surrogate target, a repeated source and text after the pair; each error
    // names the line.
    for (const char* bad : {"02C6\n", "0x2C6 FE8F\n", "2C6 FE8F\n", "02C6 FE8F0000\n",
                            "02C6 D800\n", "02C6 FE8F\n02C6 FE90\n", "02C6 FE8F junk\n"}) {
        error.clear();
        EXPECT_FALSE(GlyphMap::parse(bad, &error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos) << bad;
    }
    EXPECT_FALSE(GlyphMap::load("/nonexistent/npi-glyphmap.txt", &error));
}

// Every code the converter can put out: the four forms of every letter, the
// two ligatures, the comma and question mark glyphs and the kashida.
std::set<char16_t> producibleCodes() {
    // The two ligatures, the two punctuation codes and the kashida; the loop then adds the four
    // forms of each letter, and the set keeps a code shared by several letters once.
    std::set<char16_t> codes{u'\u00E8', u'\u00E9', u'$', u'?', NPI::kKashida};
    for (char16_t c : NPI::baseChars) {
        for (char16_t code : {NPI::GetSingle(c), NPI::GetRightJoin(c), NPI::GetLeftJoin(c),
                              NPI::GetRightLeftJoin(c)})
            codes.insert(code);
    }
    return codes;
}

bool isPresentationForm(char32_t c) {
    // The Arabic Presentation Forms-A and -B blocks, where every letter form must land.
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Checks the shipped map against the converter's output, then checks that the font has a glyph for
// every target in the map, so no produced code can draw blank.
TEST(GlyphMapAsset, MapsEveryProducibleCodeToAGlyphOfNazli) {
    std::string error;
    auto map = GlyphMap::load(NPI_GLYPH_MAP_PATH, &error);
    ASSERT_TRUE(map) << error;
    for (char16_t code : producibleCodes()) {
        ASSERT_TRUE(map->contains(code)) << std::hex << int(code);
        const char32_t shown = map->map(code);
        if (code == u'$')
            EXPECT_EQ(shown, 0x060Cu);
        else if (code == u'?')
            EXPECT_EQ(shown, 0x061Fu);
        else if (code == NPI::kKashida)
            EXPECT_EQ(shown, 0x0640u);
        else
            EXPECT_TRUE(isPresentationForm(shown)) << std::hex << int(code);
    }
    // The ASCII digits map in order onto U+06F0 to U+06F9; for example '3' gives U+06F3.
    for (char16_t d = u'0'; d <= u'9'; ++d) EXPECT_EQ(map->map(d), 0x06F0u + (d - u'0'));
    EXPECT_EQ(map->toUnicode(u"\u00E8"), u"\uFEFB");

    auto font = FontMeasure::open(NPI_FONT_PATH, *map, FontMeasure::kDefaultSize, &error);
    ASSERT_TRUE(font) << error;
    for (const auto& [npi, shown] : map->entries())
        EXPECT_TRUE(font->hasGlyph(shown)) << std::hex << int(npi) << " -> " << int(shown);
}

// U+00AB and U+00BB are khah and seen forms in the encoding; the guillemets
// are written at U+E0AB and U+E0BB, which no letter uses, and drawn with the
// face's own guillemet glyphs.
TEST(GlyphMapAsset, DrawsGuillemetsFromCodesTheEncodingLeavesFree) {
    std::string error;
    auto map = GlyphMap::load(NPI_GLYPH_MAP_PATH, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->map(0xE0AB), 0x00ABu);
    EXPECT_EQ(map->map(0xE0BB), 0x00BBu);
    EXPECT_EQ(map->map(0x00AB), 0xFEA6u);  // khah, final
    EXPECT_EQ(map->map(0x00BB), 0xFEB1u);  // seen, isolated
    const auto letterCodes = producibleCodes();
    EXPECT_EQ(letterCodes.count(u'\uE0AB'), 0u);
    EXPECT_EQ(letterCodes.count(u'\uE0BB'), 0u);
    auto font = FontMeasure::open(NPI_FONT_PATH, *map, FontMeasure::kDefaultSize, &error);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(font->hasGlyph(0x00AB));
    EXPECT_TRUE(font->hasGlyph(0x00BB));
    EXPECT_GT(font->width(u"\uE0AB"), 0);
}

TEST(FontMeasure, JustifiesWithTheRealFace) {
    std::string error;
    auto map = GlyphMap::load(NPI_GLYPH_MAP_PATH, &error);
    ASSERT_TRUE(map) << error;
    auto font = FontMeasure::open(NPI_FONT_PATH, *map, FontMeasure::kDefaultSize, &error);
    ASSERT_TRUE(font) << error;
    const auto measure = [&font](const std::u16string& s) { return font->width(s); };
    // Widths come from the real face; a three-code word must measure wider than its first code
    // alone.
    EXPECT_GT(measure(u"\u0192"), 0);
    EXPECT_LT(measure(u"\u00F1"), measure(u"\u00F1\u00E9\u00B8"));

    // The second function always returns 0.37, so repeated conversions with this object are given
    // the same value.
    NPI npi(measure, [] { return 0.37; });
    npi.MaxLineChar = 35;
    const std::u16string text =
        u"\u062A\u06CC\u0645 \u0645\u0644\u06CC \u0641\u0648\u062A\u0628\u0627\u0644 "
        u"\u0627\u06CC\u0631\u0627\u0646 \u0627\u0645\u0631\u0648\u0632 \u062F\u0631 "
        u"\u0648\u0631\u0632\u0634\u06AF\u0627\u0647 \u0622\u0632\u0627\u062F\u06CC "
        u"\u0628\u0627 \u062A\u06CC\u0645 \u0645\u0644\u06CC \u0698\u0627\u067E\u0646 "
        u"\u0628\u0627\u0632\u06CC \u0645\u06CC \u06A9\u0646\u062F";
    const std::u16string plain = *npi.ConvertToNPI2(text, false, false);
    const std::u16string justified = *npi.ConvertToNPI2(text, false, true);
    // Justifying pads lines with kashidas, so the justified text is longer than the plain one and
    // holds at least one.
    EXPECT_GT(justified.size(), plain.size());
    EXPECT_NE(justified.find(NPI::kKashida), std::u16string::npos);
}

// Runs the built tool with `input` on stdin; gives its exit status and output.
struct ToolRun {
    // Stays -1 when the tool did not exit normally, for example when it was killed by a signal.
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::string& args, const std::string& input) {
    namespace fs = std::filesystem;
    // The directory is named after this process, so test processes running at once do not share
    // files.
    const fs::path dir =
        fs::temp_directory_path() / ("sorvan-npi-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    // The arguments are pasted in unquoted, so the shell splits them into separate options; input
    // and outputs go through files, not pipes.
    const std::string command = "'" SORVAN_NPI_TOOL "' " + args + " < '" + (dir / "in").string() +
                                "' > '" + (dir / "out").string() + "' 2> '" +
                                (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // Only a normal exit gives a status; the output files are read even when the tool failed, then
    // removed with the directory.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream out, err;
    out << std::ifstream(dir / "out", std::ios::binary).rdbuf();
    err << std::ifstream(dir / "err", std::ios::binary).rdbuf();
    run.out = out.str();
    run.err = err.str();
    fs::remove_all(dir);
    return run;
}

TEST(Tool, ConvertsStdinToStdout) {
    const auto plain = runTool("", "سلام FC 90");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, text::utf16ToUtf8(u"FC 90 \u00F1\u00E9\u00B8"));

    const auto readable = runTool("--to-unicode", "سلام FC 90");
    EXPECT_EQ(readable.status, 0) << readable.err;
    // --to-unicode runs the codes through the glyph map, so digits come out as Persian digits and
    // letters as presentation forms.
    EXPECT_EQ(readable.out, text::utf16ToUtf8(u"FC \u06F9\u06F0 \uFEE1\uFEFC\uFEB3"));

    // With --wrap and a line length of 5, the four letters split over two lines, each ended by a
    // line feed; without --wrap the same length keeps one line.
    const auto wrapped = runTool("--wrap --max-line-char 5", "ب ب ب ب");
    EXPECT_EQ(wrapped.out, text::utf16ToUtf8(u" \u02C6 \u02C6 \u02C6\n\u02C6  \n"));
    const auto unwrapped = runTool("--max-line-char 5", "ب ب ب ب");
    EXPECT_EQ(unwrapped.out, text::utf16ToUtf8(u"\u02C6 \u02C6 \u02C6 \u02C6"));
}

TEST(Tool, ShowsGuillemetsAndMixedLinesReadably) {
    // The guillemets come out at the free codes U+E0AB and U+E0BB, mirrored.
    const auto quoted = runTool("", "«سلام»");
    EXPECT_EQ(quoted.status, 0) << quoted.err;
    EXPECT_EQ(quoted.out, text::utf16ToUtf8(u"\uE0AB\u00F1\u00E9\u00B8\uE0BB"));

    const auto readable = runTool("--to-unicode", "«سلام»\nسال (1382)");
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.out, text::utf16ToUtf8(u"\u00AB\uFEE1\uFEFC\uFEB3\u00BB\n"
                                              u"(\u06F1\u06F3\u06F8\u06F2) \uFEDD\uFE8E\uFEB3 \n"));
}

// The same seed must give byte-identical justified output in two separate runs.
TEST(Tool, JustifiesReproduciblyWithASeed) {
    const std::string text = "فوتبال\nبازی بزرگ امروز\nگل";
    const auto first = runTool("--justify --seed 7", text);
    const auto second = runTool("--justify --seed 7", text);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find(text::utf16ToUtf8(u"\u0192")), std::string::npos);
}

// A trailing LF or CRLF must not make an empty last line, or the real last line would be justified
// as an inner one.
TEST(Tool, ALineFeedEndingTheInputIsNoEmptyLastLine) {
    const std::string text = "فوتبال\nبازی بزرگ امروز\nگل";
    for (const char* ending : {"\n", "\r\n"}) {
        const auto bare = runTool("--justify --seed 7", text);
        const auto ended = runTool("--justify --seed 7", text + ending);
        EXPECT_EQ(ended.status, 0) << ended.err;
        EXPECT_EQ(ended.out, bare.out) << "the real last line is not stretched";
    }
    // In one-line mode the input's final line feed is kept in the output.
    const auto one = runTool("", "سلام FC 90\n");
    EXPECT_EQ(one.out, text::utf16ToUtf8(u"FC 90 \u00F1\u00E9\u00B8") + "\n");
}

TEST(Tool, RejectsBadInputAndOptions) {
    // Input that is not UTF-8 gives exit code 2 and nothing on stdout, with the reason on stderr.
    const auto invalid = runTool("", "abc\xC3");
    EXPECT_EQ(invalid.status, 2);
    EXPECT_TRUE(invalid.out.empty());
    EXPECT_NE(invalid.err.find("not valid UTF-8"), std::string::npos) << invalid.err;

    // A bad option is exit code 2, as for the other programs.
    EXPECT_EQ(runTool("--bogus", "").status, 2);
    EXPECT_EQ(runTool("--seed x", "").status, 2);
    // A missing, zero, fractional, negative or non-numeric line length, and --wrap with no length,
    // are each refused with exactly one stderr line that starts with the tool's name and names the
    // option.
    for (const char* args : {"--max-line-char", "--max-line-char 0", "--max-line-char 2.5",
                             "--max-line-char -3", "--max-line-char x", "--wrap"}) {
        const auto run = runTool(args, "a b");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("--max-line-char"), std::string::npos) << args << ": " << run.err;
        EXPECT_EQ(run.err.rfind("sorvan-npi: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    }
    // --help succeeds and prints its text on stdout.
    const auto help = runTool("--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--to-unicode"), std::string::npos);
}

}  // namespace
}  // namespace tandemlark
