// The catalogue format and the library's building rules, on small texts.

#include <gtest/gtest.h>

#include <functional>

#include "assets/Catalogue.h"
#include "assets/Library.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/TextField.h"
#include "support/LibraryFixture.h"

namespace tandemlark::assets {
namespace {

// Parses two symbols from one text: a symbol line with options, indented element lines, label and
// action lines, and end. Comment lines are skipped.
TEST(CatalogueTest, ReadsSymbolsWithTheirChildren) {
    Catalogue cat;
    std::string err;
    ASSERT_TRUE(cat.parse(R"(
# a comment
symbol Cell frames=3 play
  area hit x=1 y=2 w=30 h=40
  text title_txt x=5 y=6 w=70 h=20 size=25 color=#ff3300 align=right multiline=1 text="a \"b\" c"
  use inner class=Other x=-3.5 sx=0.5 tint=#cccccc@0.5 frames=2-3
  label loop 2
  action 3 gotoAndPlay loop
end
symbol com.tandemlark.Other
  area - w=1 h=1
end
)",
                          "t.sym", err))
        << err;
    const SymbolDef* s = cat.find("Cell");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames, 3);
    EXPECT_TRUE(s->play);
    // Area, text and use make the three elements; the label and action lines are not counted among
    // them.
    ASSERT_EQ(s->elements.size(), 3u);
    // The backslash escapes inside the quoted text are removed.
    EXPECT_EQ(s->elements[1].text, "a \"b\" c");
    EXPECT_EQ(s->elements[1].format.size, 25);
    EXPECT_EQ(s->elements[1].format.color, 0xff3300u);
    EXPECT_EQ(s->elements[1].format.align, platform::TextAlign::Right);
    EXPECT_EQ(s->elements[2].className, "Other");
    // frames=2-3 gives the first and last frame of the range.
    EXPECT_EQ(s->elements[2].firstFrame, 2);
    EXPECT_EQ(s->elements[2].lastFrame, 3);
    ASSERT_TRUE(s->elements[2].tint);
    EXPECT_DOUBLE_EQ(s->elements[2].tint->strength, 0.5);
    EXPECT_EQ(s->labels.at("loop"), 2);
    // The short name finds the packaged class.
    EXPECT_EQ(cat.find("Other"), cat.find("com.tandemlark.Other"));
    // Validation passes, since class=Other finds the symbol under its packaged name.
    EXPECT_TRUE(cat.validate("", err)) << err;
}

// Each text must fail to parse with an error containing the given words. It must also leave the
// catalogue empty, even when a symbol before the fault was complete, as in the "twice" case.
TEST(CatalogueTest, FaultsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"symbol A\n  area - w=1\nend\n", "t.sym:2"},
        {"symbol A\n  area - w=1 h=1 x=abc\nend\n", "number"},
        {"symbol A\n  circle - w=1 h=1\nend\n", "unknown statement"},
        {"symbol A\n  text t w=1 h=1 text=\"open\nend\n", "quote"},
        {"symbol A\n  area - w=1 h=1\n", "no 'end'"},
        {"symbol A\nend\nsymbol A\nend\n", "twice"},
        {"symbol A\n  art - w=1 h=1 src=../../etc/passwd\nend\n", "picture path"},
        {"symbol A\n  text t w=1 h=1 font=Comic\nend\n", "font"},
        {"  area - w=1 h=1\n", "outside a symbol"},
    };
    // The first case, an area without h, is reported at t.sym:2, its second line.
    for (const auto& c : cases) {
        Catalogue cat;
        std::string err;
        EXPECT_FALSE(cat.parse(c.text, "t.sym", err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(cat.size(), 0u);
    }
}

// Each text parses, so these faults are found only by validate, which looks across symbols, labels
// and frame counts.
TEST(CatalogueTest, ValidationRejectsUnknownSymbolsCyclesAndFramesPastTheEnd) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"symbol A\n  use x class=Nope\nend\n", "unknown symbol"},
        {"symbol A\n  use x class=B\nend\nsymbol B\n  use y class=A\nend\n", "contains itself"},
        {"symbol A frames=2\n  area - w=1 h=1 frames=3\nend\n", "frames past"},
        {"symbol A frames=2\n  action 2 gotoAndPlay nowhere\nend\n", "unknown label"},
    };
    for (const auto& c : cases) {
        Catalogue cat;
        std::string err;
        ASSERT_TRUE(cat.parse(c.text, "t.sym", err)) << err;
        EXPECT_FALSE(cat.validate("", err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// A chain of uses as long as a file can make is checked without recursion:
// open it is valid, closed into a ring it is refused.
TEST(CatalogueTest, LongChainsOfUsesAreChecked) {
    // Builds symbols S0 to S99999, each using the next; with ring set the last one uses S0, since
    // (99999 + 1) % 100000 = 0.
    const int length = 100000;
    for (const bool ring : {false, true}) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            text += "symbol S" + std::to_string(i) + "\n";
            // In the open chain the last symbol has no use line.
            if (i + 1 < length || ring)
                text += "  use x class=S" + std::to_string((i + 1) % length) + "\n";
            text += "end\n";
        }
        Catalogue cat;
        std::string err;
        ASSERT_TRUE(cat.parse(text, "chain.sym", err)) << err;
        // validate succeeds exactly when there is no ring.
        EXPECT_EQ(cat.validate("", err), !ring) << err;
        if (ring) {
            EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
        }
    }
}

class BuildTest : public testing::LibraryTest {
  protected:
    // Stops every test at once if the fixture's library did not load, showing its error.
    void SetUp() override { ASSERT_TRUE(library.ok()) << library.error(); }
};

// A page class builds its symbol into itself and binds its fields by name.
class NewsListPage : public platform::MovieClip {
  public:
    // The named children are looked up only after build has run, since they exist only then.
    explicit NewsListPage(Library& library) : MovieClip(library.context()) {
        ok = library.build(cls::NewsList, *this);
        error_txt = child<platform::TextField>("error_txt");
        preloader_mc = child<platform::MovieClip>("preloader_mc");
    }
    bool ok = false;
    platform::TextField* error_txt = nullptr;
    platform::MovieClip* preloader_mc = nullptr;
};

TEST_F(BuildTest, PageClassesBuildTheirSymbolIntoThemselves) {
    NewsListPage page(library);
    EXPECT_TRUE(page.ok);
    ASSERT_TRUE(page.error_txt);
    ASSERT_TRUE(page.preloader_mc);
    EXPECT_TRUE(page.preloader_mc->isPlaying());
    EXPECT_NEAR(page.error_txt->y(), 503.4, 0.01);
}

TEST_F(BuildTest, MultiFrameSymbolNeedsAClipWithTheFrames) {
    platform::Sprite sprite(ctx);
    std::string err;
    // Spinner has several frames, so building it into a plain Sprite fails and adds no children.
    EXPECT_FALSE(library.build(cls::Spinner, sprite, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(sprite.numChildren(), 0);
    // A clip with 40 frames, the count FramesTest expects of the spinner, takes the build and
    // starts playing.
    platform::MovieClip clip(ctx, 40);
    EXPECT_TRUE(library.build(cls::Spinner, clip, &err)) << err;
    EXPECT_TRUE(clip.isPlaying());
}

TEST_F(BuildTest, ClassesWithCodeReplaceTheirNestedInstances) {
    auto& lib = library;
    int made = 0;
    // The factory counts its calls. Creating Container must call it once, for its one nested
    // LineMenu, and place the result where the symbol put it.
    lib.registerClass("LineMenu", [&] {
        ++made;
        auto m = std::make_unique<NewsListPage>(lib);  // any class of ours
        return std::unique_ptr<platform::MovieClip>(std::move(m));
    });
    auto container = lib.create(cls::Container);
    // Unregistered before the checks, so the second create below gets the bare symbol.
    lib.unregisterClass("LineMenu");
    ASSERT_TRUE(container);
    EXPECT_EQ(made, 1);
    auto* menu = container->getChildByName("lineMenu_mc");
    ASSERT_TRUE(dynamic_cast<NewsListPage*>(menu));
    EXPECT_NEAR(menu->x(), -71.4, 0.01);
    EXPECT_NEAR(menu->y(), 115, 0.01);
    // Without the factory the bare symbol comes back.
    auto plain = lib.create(cls::Container);
    EXPECT_FALSE(dynamic_cast<NewsListPage*>(plain->getChildByName("lineMenu_mc")));
}

TEST_F(BuildTest, InstancesSharePicturesAndCaptions) {
    auto a = library.create(cls::LiveScoreCell);
    auto b = library.create(cls::LiveScoreCell);
    // Child 0 of each cell is a bitmap; both cells must hold the very same picture object.
    auto* pa = dynamic_cast<platform::Bitmap*>(a->getChildAt(0));
    auto* pb = dynamic_cast<platform::Bitmap*>(b->getChildAt(0));
    ASSERT_TRUE(pa && pb);
    ASSERT_TRUE(pa->picture());
    EXPECT_EQ(pa->picture(), pb->picture());
}

// The library's own Persian captions: a suffix or prefix that Persian joins
// to its word with a zero-width non-joiner is never a word of its own, and a
// mark (full stop, comma) stays at its word on screen, with no space between
// them (in visual order a mark at a word's left is followed by the word).
TEST_F(BuildTest, PersianCaptionsKeepTheirWordsAndMarksTogether) {
    auto& lib = library;
    // These affixes must be joined to their word with a zero-width non-joiner and never stand
    // alone.
    const std::u16string detached[] = {u"ها", u"های", u"ترین", u"می", u"نمی"};
    int captions = 0;
    for (const auto& name : lib.catalogue().names()) {
        for (const auto& e : lib.catalogue().find(name)->elements) {
            // Only non-raw, non-empty captions in the NPI Nazanin font are checked.
            if (e.kind != ElementKind::Text || e.raw || e.text.empty() ||
                e.format.font != platform::Font::NPI_NAZANIN)
                continue;
            ++captions;
            std::u16string word;
            // A trailing space closes the last word. Only space and newline split words, so a ZWNJ
            // keeps an affix inside its word.
            for (char16_t c : platform::utf8ToUtf16(e.text) + u' ') {
                if (c != u' ' && c != u'\n') {
                    word += c;
                    continue;
                }
                for (const auto& d : detached)
                    EXPECT_NE(word, d) << e.where << ": \"" << e.text << "\" needs a ZWNJ";
                word.clear();
            }
        }
    }
    // More than 20 captions must be checked, so the filter above cannot leave the check empty.
    EXPECT_GT(captions, 20);

    // Held in a std::function so the lambda can call itself for each child, walking the whole
    // tree.
    std::function<void(const platform::DisplayObject&, const std::string&)> marks =
        [&](const platform::DisplayObject& o, const std::string& symbol) {
            if (auto* tf = dynamic_cast<const platform::TextField*>(&o);
                tf && tf->format().font == platform::Font::NPI_NAZANIN) {
                for (const auto& line : tf->lines()) {
                    // A mark followed by a space in a laid-out line means it stands apart from its
                    // word.
                    for (const char16_t* mark : {u". ", u"$ "})  // "$": the Arabic comma's code
                        EXPECT_EQ(line.find(mark), std::u16string::npos)
                            << symbol << "." << o.name()
                            << ": a mark stands apart from its word in " << tf->textUtf8();
                }
            }
            if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o))
                for (int i = 0; i < c->numChildren(); ++i) marks(*c->getChildAt(i), symbol);
        };
    for (const auto& name : lib.catalogue().names())
        if (auto symbol = lib.create(name)) marks(*symbol, name);
}

}  // namespace
}  // namespace tandemlark::assets
