// The catalogue format and the library's building rules, on small texts.

#include <gtest/gtest.h>

#include "assets/Catalogue.h"
#include "assets/Library.h"
#include "platform/Bitmap.h"
#include "platform/Runtime.h"
#include "platform/TextField.h"

namespace tandemlark::assets {
namespace {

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
    ASSERT_EQ(s->elements.size(), 3u);
    EXPECT_EQ(s->elements[1].text, "a \"b\" c");
    EXPECT_EQ(s->elements[1].format.size, 25);
    EXPECT_EQ(s->elements[1].format.color, 0xff3300u);
    EXPECT_EQ(s->elements[1].format.align, platform::TextAlign::Right);
    EXPECT_EQ(s->elements[2].className, "Other");
    EXPECT_EQ(s->elements[2].firstFrame, 2);
    EXPECT_EQ(s->elements[2].lastFrame, 3);
    ASSERT_TRUE(s->elements[2].tint);
    EXPECT_DOUBLE_EQ(s->elements[2].tint->strength, 0.5);
    EXPECT_EQ(s->labels.at("loop"), 2);
    // The short name finds the packaged class.
    EXPECT_EQ(cat.find("Other"), cat.find("com.tandemlark.Other"));
    EXPECT_TRUE(cat.validate("", err)) << err;
}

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
    for (const auto& c : cases) {
        Catalogue cat;
        std::string err;
        EXPECT_FALSE(cat.parse(c.text, "t.sym", err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(cat.size(), 0u);
    }
}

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

class BuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Runtime::get().reset();
        ASSERT_TRUE(Library::shared().ok()) << Library::shared().error();
    }
};

// A page class builds its symbol into itself and binds its fields by name.
class NewsListPage : public platform::MovieClip {
  public:
    NewsListPage() {
        ok = Library::shared().build(cls::NewsList, *this);
        error_txt = child<platform::TextField>("error_txt");
        preloader_mc = child<platform::MovieClip>("preloader_mc");
    }
    bool ok = false;
    platform::TextField* error_txt = nullptr;
    platform::MovieClip* preloader_mc = nullptr;
};

TEST_F(BuildTest, PageClassesBuildTheirSymbolIntoThemselves) {
    NewsListPage page;
    EXPECT_TRUE(page.ok);
    ASSERT_TRUE(page.error_txt);
    ASSERT_TRUE(page.preloader_mc);
    EXPECT_TRUE(page.preloader_mc->isPlaying());
    EXPECT_NEAR(page.error_txt->y(), 503.4, 0.01);
}

TEST_F(BuildTest, MultiFrameSymbolNeedsAClipWithTheFrames) {
    platform::Sprite sprite;
    std::string err;
    EXPECT_FALSE(Library::shared().build(cls::Spinner, sprite, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(sprite.numChildren(), 0);
    platform::MovieClip clip(40);
    EXPECT_TRUE(Library::shared().build(cls::Spinner, clip, &err)) << err;
    EXPECT_TRUE(clip.isPlaying());
}

TEST_F(BuildTest, ClassesWithCodeReplaceTheirNestedInstances) {
    auto& lib = Library::shared();
    int made = 0;
    lib.registerClass("LineMenu", [&] {
        ++made;
        auto m = std::make_unique<NewsListPage>();  // any class of ours
        return std::unique_ptr<platform::MovieClip>(std::move(m));
    });
    auto container = lib.create(cls::Container);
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
    auto a = Library::shared().create(cls::LiveScoreCell);
    auto b = Library::shared().create(cls::LiveScoreCell);
    auto* pa = dynamic_cast<platform::Bitmap*>(a->getChildAt(0));
    auto* pb = dynamic_cast<platform::Bitmap*>(b->getChildAt(0));
    ASSERT_TRUE(pa && pb);
    ASSERT_TRUE(pa->picture());
    EXPECT_EQ(pa->picture(), pb->picture());
}

}  // namespace
}  // namespace tandemlark::assets
