#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/MovieClip.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/StageFixture.h"
#include "text/NPI.h"

using namespace tandemlark::platform;

namespace {

using tandemlark::testing::pixelAt;

std::string pngBytes(int w, int h, Uint32 argb) {
    return tandemlark::testing::pngOf(w, h, argb);
}

// The leftmost and rightmost columns holding a non-white pixel in a band.
std::pair<int, int> inkColumns(const Picture& p, int y0, int y1) {
    int l = 100000, r = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width(); ++x)
            if (pixelAt(p, x, y) != 0xffffff) l = std::min(l, x), r = std::max(r, x);
    return {l, r};
}

class RenderTest : public tandemlark::testing::StageTest {
  protected:
    void SetUp() override {
        renderer = Renderer::headless();
        ASSERT_NE(renderer, nullptr);
    }
    DecodeResult decodePicture(std::string_view bytes) {
        return tandemlark::platform::decodePicture(budget, bytes);
    }
    tandemlark::NPI converter() {
        return tandemlark::NPI(
            [this](const std::u16string& t) { return ctx.fonts().measureNpi(t); });
    }
    PictureBudget budget;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderTest, PictureDecodingRefusesBadInput) {
    const std::string good = pngBytes(8, 4, 0xff00ff00);
    auto ok = decodePicture(good);
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(ok.picture->width(), 8);

    const std::string huge = pngBytes(5000, 10, 0xff00ff00);
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"empty", "", "not a picture"},
        {"text", "<html>hello</html>", "not a picture"},
        {"truncated", good.substr(0, good.size() / 2), "not a picture"},
        {"too wide", huge, "too large"},
        {"over 16 MiB", std::string(17u << 20, 'x'), "too large"},
    };
    for (const auto& c : cases) {
        auto r = decodePicture(c.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST_F(RenderTest, SvgRasterizesAtTheAskedSize) {
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
        <rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
    auto r = decodeSvg(svg, 64, 32);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.picture->width(), 64);
    EXPECT_EQ(r.picture->height(), 32);
    EXPECT_FALSE(decodeSvg("no drawing here", 10, 10));
}

TEST_F(RenderTest, TextFieldsAlignAndWrap) {
    auto make = [&](TextAlign align, double y) -> TextField& {
        auto& f = stage->add(std::make_unique<TextField>(ctx, 400, 40));
        f.setFormat({Font::TAHOMA, 20, 0x000000, align});
        f.setText(std::string("abc"));
        f.setX(100);
        f.setY(y);
        return f;
    };
    make(TextAlign::Left, 0);
    make(TextAlign::Right, 100);
    make(TextAlign::Center, 200);
    renderer->draw(*stage);
    auto shot = renderer->snapshot();
    const auto left = inkColumns(*shot, 0, 40), right = inkColumns(*shot, 100, 140),
               centre = inkColumns(*shot, 200, 240);
    EXPECT_LT(left.first, 110);
    EXPECT_GT(right.second, 490);
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 300, 4);

    TextField wrapped(ctx, 120, 200);
    wrapped.setFormat({Font::TAHOMA, 20, 0, TextAlign::Left});
    wrapped.setMultiline(true);
    wrapped.setWordWrap(true);
    wrapped.setText(std::string("one two three four\nfive"));
    const auto lines = wrapped.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), u"five");
    auto font = ctx.fonts().get(Font::TAHOMA, 20);
    for (const auto& l : lines) {
        ASSERT_FALSE(l.empty());
        EXPECT_NE(l.front(), u' ') << "lines break at spaces";
        EXPECT_LE(font->measure(l), 120 - 2 * TextField::kGutter);
    }

    TextField single(ctx, 120, 40);
    single.setText(std::string("one two three four five six seven"));
    EXPECT_EQ(single.numLines(), 1) << "a single-line field clips instead of wrapping";
}

TEST_F(RenderTest, SingleLineFieldsShowTheFirstLineOnly) {
    struct Case {
        const char16_t* text;
        bool multiline;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"first part\nsecond part", false, {u"first part"}},
        {u"first\r\nsecond\nthird", false, {u"first"}},
        {u"first\rsecond", false, {u"first"}},
        {u"\nsecond", false, {u""}},
        {u"first\r\nsecond\nthird", true, {u"first", u"second", u"third"}},
        // The line breaks of pre-wrapped text come with spaces around them.
        {u"one \n two \n", true, {u"one", u"two", u""}},
        {u"  both edges  ", false, {u"both edges"}},
    };
    for (const auto& c : cases) {
        TextField f(ctx, 400, 200);
        f.setFormat({Font::TAHOMA, 20, 0, TextAlign::Right});
        f.setMultiline(c.multiline);
        f.setText(std::u16string(c.text));
        EXPECT_EQ(f.lines(), c.lines) << utf16ToUtf8(c.text);
    }

    // A pre-wrapped Persian title keeps its first words where they belong.
    tandemlark::NPI npi = converter();
    npi.MaxLineChar = 35;
    std::string sentence;
    for (const char* words : {"قرعه جام حذفی", "فوتبال کشور امروز", "در تهران برگزار شد",
                              "و تیم‌ها حریفان", "خود را شناختند"})
        sentence += (sentence.empty() ? "" : " ") + std::string(words);
    const auto title = utf8ToUtf16(sentence);
    const auto wrapped = *npi.ConvertToNPI2(title, false, false);
    const auto firstLine = wrapped.substr(0, wrapped.find(u'\n'));
    TextField field(ctx, 560, 50);
    field.setFormat({Font::NPI_NAZANIN, 30, 0, TextAlign::Right});
    field.setText(wrapped);
    ASSERT_EQ(field.numLines(), 1);
    EXPECT_EQ(field.lines()[0],
              *npi.ConvertToNPI2(title.substr(0, title.find(u"تهران") - 1), true, false))
        << "the first line is the start of the title";
    EXPECT_NE(firstLine, wrapped);
}

TEST_F(RenderTest, SpacesAtLineEdgesTakeNoRoomWhenAligning) {
    struct Case {
        TextAlign align;
        const char* plain;
        const char* spaced;
    } cases[] = {
        {TextAlign::Right, "abc", "abc   "},
        {TextAlign::Left, "abc", "   abc"},
        {TextAlign::Center, "abc", "abc      "},
        {TextAlign::Center, "abc", "      abc"},
    };
    for (const auto& c : cases) {
        stage->removeAllChildren();
        for (int row = 0; row < 2; ++row) {
            auto& f = stage->add(std::make_unique<TextField>(ctx, 400, 40));
            f.setFormat({Font::TAHOMA, 20, 0x000000, c.align});
            f.setText(std::string(row == 0 ? c.plain : c.spaced));
            f.setY(row * 100);
        }
        renderer->draw(*stage);
        auto shot = renderer->snapshot();
        EXPECT_EQ(inkColumns(*shot, 100, 140), inkColumns(*shot, 0, 40))
            << "\"" << c.spaced << "\" lands where \"" << c.plain << "\" does";
    }

    TextField wrapped(ctx, 120, 200);
    wrapped.setFormat({Font::TAHOMA, 20, 0, TextAlign::Right});
    wrapped.setMultiline(true);
    wrapped.setWordWrap(true);
    wrapped.setText(std::string("one  two   three four"));
    for (const auto& l : wrapped.lines()) {
        ASSERT_FALSE(l.empty());
        EXPECT_NE(l.front(), u' ');
        EXPECT_NE(l.back(), u' ');
    }
}

TEST_F(RenderTest, BackgroundPanelShowsOnlyBehindText) {
    auto& f = stage->add(std::make_unique<TextField>(ctx, 200, 40));
    f.setFormat({Font::TAHOMA, 20, 0x000000, TextAlign::Center});
    f.setBackground(0x3366cc);
    f.setX(100);
    f.setY(100);
    renderer->draw(*stage);
    EXPECT_EQ(pixelAt(*renderer->snapshot(), 105, 120), 0xffffffu)
        << "an empty field draws nothing";
    f.setText(std::string("abc"));
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    auto shot = renderer->snapshot();
    EXPECT_EQ(pixelAt(*shot, 105, 120), 0x3366ccu);
    EXPECT_EQ(pixelAt(*shot, 100, 100), 0xffffffu) << "round corners";
    EXPECT_EQ(pixelAt(*shot, 98, 120), 0xffffffu) << "the panel keeps to the box";
}

// A list of 1,500 cells drawn at once: only the cells the stage shows make
// their text into pixels; moving the list shows (and makes) the next ones.
TEST_F(RenderTest, OnlyTextOnScreenIsMadeIntoPixels) {
    constexpr int kCells = 1500;
    constexpr double kCellHeight = 100;
    auto& list = stage->add(std::make_unique<Sprite>(ctx));
    std::vector<TextField*> fields;
    for (int i = 0; i < kCells; ++i) {
        auto& f = list.add(std::make_unique<TextField>(ctx, 500, 60));
        f.setFormat({Font::TAHOMA, 20, 0x000000, TextAlign::Right});
        f.setText("خبر شماره " + std::to_string(i));
        f.setY(i * kCellHeight);
        fields.push_back(&f);
    }
    auto rasterized = [&] {
        return std::count_if(fields.begin(), fields.end(),
                             [](const TextField* f) { return f->rasterized(); });
    };
    renderer->draw(*stage);
    EXPECT_EQ(rasterized(), 10);  // rows 0..900 of the 960-pixel stage
    EXPECT_TRUE(fields[9]->rasterized());
    EXPECT_FALSE(fields[10]->rasterized());

    list.setY(-50 * kCellHeight);
    renderer->draw(*stage);
    EXPECT_TRUE(fields[50]->rasterized());
    EXPECT_FALSE(fields[60]->rasterized());
    EXPECT_EQ(rasterized(), 20);
}

// A text of 20,000 lines (about half a megabyte): only the bands of its
// picture that show are made, and its end is drawn just as a field holding
// only those last lines draws them.
TEST_F(RenderTest, ALongTextHoldsOnlyTheBandsItShowsAndDrawsItsEndAsAShortOneDoes) {
    constexpr int kLines = 20000, kTail = 30;
    auto lines = [](int from, int to) {
        std::string t;
        for (int i = from; i < to; ++i) t += "line " + std::to_string(i) + (i + 1 < to ? "\n" : "");
        return t;
    };
    auto field = [&](const std::string& text) -> TextField& {
        auto& f = stage->add(std::make_unique<TextField>(ctx, 500, 10));
        f.setFormat({Font::TAHOMA, 20, 0x000000, TextAlign::Left});
        f.setMultiline(true);
        f.setText(text);
        f.setBoxSize(500, f.textHeight() + 2 * TextField::kGutter);
        // Its last line at the stage's bottom.
        f.setY(Stage::kHeight - f.boxHeight());
        return f;
    };
    TextField& whole = field(lines(0, kLines));
    ASSERT_EQ(whole.numLines(), kLines);
    renderer->draw(*stage);
    // 960 rows of the stage meet at most three bands of 512 rows.
    EXPECT_GE(whole.bandsHeld(), 2u);
    EXPECT_LE(whole.bandsHeld(), 3u);
    const auto longShot = renderer->snapshot();

    whole.setVisible(false);
    TextField& tail = field(lines(kLines - kTail, kLines));
    renderer->draw(*stage);
    const auto tailShot = renderer->snapshot();
    const int from = std::max(0, int(std::ceil(tail.y())));
    int ink = 0;
    for (int y = from; y < Stage::kHeight; ++y) {
        for (int x = 0; x < 500; ++x) {
            ASSERT_EQ(pixelAt(*longShot, x, y), pixelAt(*tailShot, x, y)) << "at " << x << "," << y;
            ink += pixelAt(*tailShot, x, y) != 0xffffff;
        }
    }
    EXPECT_GT(ink, kTail * 20) << "the last lines are there to compare";

    // At its top the bands of its end are let go.
    tail.setVisible(false);
    whole.setVisible(true);
    whole.setY(0);
    renderer->draw(*stage);
    EXPECT_LE(whole.bandsHeld(), TextField::kMaxBands);
}

// What a box cannot hold ends with "…" where its reading ends: the left end
// of Persian in the NPI face (visual order), the right end of Latin text.
TEST_F(RenderTest, TextABoxCannotHoldEndsWithAnEllipsisWhereItsReadingEnds) {
    const std::u16string npiEllipsis = u"\uE026", ellipsis = u"\u2026";
    struct Case {
        const char* what;
        const char* font;
        double width, height;
        bool multiline;
        std::u16string text;
        // The shown lines: whole, or cut (and then which end keeps the text).
        std::vector<std::u16string> whole;
        bool cutAtLeft = false, cutAtRight = false;
    };
    // Persian in visual order: the reading starts at the right end.
    const std::u16string persian = u"\uFEEA\uFEE3\uFE8E\uFEE7 \uFEAA\uFEF3\uFEA9";
    const Case cases[] = {
        {"a line that fits", Font::TAHOMA, 300, 30, false, u"short", {u"short"}},
        {"a Latin line too wide",
         Font::TAHOMA,
         120,
         30,
         false,
         u"a rather long line of Latin words",
         {},
         false,
         true},
        {"a Persian line too wide",
         Font::NPI_NAZANIN,
         60,
         40,
         false,
         persian + u" " + persian,
         {},
         true,
         false},
        {"a single line with more lines after it",
         Font::TAHOMA,
         300,
         30,
         false,
         u"first\nsecond",
         {},
         false,
         true},
        {"three lines in a box of two",
         Font::TAHOMA,
         300,
         2 * 24 + 4,
         true,
         u"one\ntwo\nthree",
         {},
         false,
         true},
        {"two lines and a closing line feed in a box of two",
         Font::TAHOMA,
         300,
         2 * 24 + 4,
         true,
         u"one\ntwo\n",
         {u"one", u"two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField f(ctx, c.width, c.height);
        f.setFormat({c.font, 20, 0x000000, TextAlign::Center});
        f.setMultiline(c.multiline);
        f.setText(c.text);
        const auto shown = f.shownLines();
        ASSERT_FALSE(shown.empty());
        if (!c.whole.empty()) {
            EXPECT_EQ(shown, c.whole);
            continue;
        }
        const std::u16string& last = shown.back();
        const std::u16string& mark = c.font == Font::NPI_NAZANIN ? npiEllipsis : ellipsis;
        if (c.cutAtLeft) {
            ASSERT_TRUE(last.starts_with(mark));
            // What is kept is the line's start: its right end.
            const std::u16string kept = last.substr(mark.size());
            EXPECT_TRUE(f.lines().front().ends_with(kept));
        } else {
            ASSERT_TRUE(last.ends_with(mark));
            EXPECT_TRUE(f.lines()[shown.size() - 1].starts_with(last.substr(0, last.size() - 1)));
        }
        EXPECT_EQ(shown.size(), c.multiline ? 2u : 1u);
    }
}

// Idle time makes the picture of a text before its first frame, for a field
// within the stage's height: also one beside the stage (a page sliding in)
// and one under a transparent panel (about to fade in); none for one below
// the stage or hidden.
TEST_F(RenderTest, IdleTimePreparesOnlyTextThatIsAboutToShow) {
    Tracked restOwner;
    ctx.runtime().setRest(restOwner, [](double) {});  // a rest that does not sleep
    renderer->draw(*stage);  // text is made ahead for the renderer that draws the stage
    auto& panel = stage->add(std::make_unique<MovieClip>(ctx));
    panel.setAlpha(0);
    struct Case {
        const char* what;
        double x, y;
        bool visible, inPanel, prepared;
    };
    const Case cases[] = {
        {"on the stage", 0, 0, true, false, true},
        {"beside the stage", Stage::kWidth + 300, 100, true, false, true},
        {"under a transparent panel", 0, 100, true, true, true},
        {"below the stage", 0, Stage::kHeight, true, false, false},
        {"above the stage", 0, -41, true, false, false},
        {"hidden", 0, 0, false, false, false},
    };
    std::vector<TextField*> fields;
    for (const Case& c : cases) {
        auto field = std::make_unique<TextField>(ctx, 200, 40);
        field->setX(c.x);
        field->setY(c.y);
        field->setVisible(c.visible);
        fields.push_back(field.get());
        TextField& added = c.inPanel ? panel.add(std::move(field)) : stage->add(std::move(field));
        added.setText(std::string("abc"));
    }
    EXPECT_FALSE(fields.front()->rasterized());
    ctx.runtime().rest(1000);
    EXPECT_EQ(ctx.runtime().idleWork(), 0u);
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->rasterized(), cases[i].prepared) << cases[i].what;
}

TEST_F(RenderTest, HtmlParagraphSetsAlignmentAndAnyTextIsSafe) {
    TextField f(ctx, 200, 40);
    f.setHtmlText("<p align=\"center\">a &amp; b</p>");
    EXPECT_EQ(f.format().align, TextAlign::Center);
    EXPECT_EQ(f.textUtf8(), "a & b");
    std::u16string odd = u"x";
    odd += char16_t(0xd800);  // unpaired surrogate
    odd += u"\u0001\u200c\uffff\r\n\t";
    f.setText(odd);
    stage->add(std::make_unique<TextField>(ctx, 200, 40))
        .setFormat({Font::NPI_NAZANIN, 30, 0, TextAlign::Right});
    static_cast<TextField*>(stage->getChildAt(0))->setText(odd);
    renderer->draw(*stage);
    EXPECT_EQ(utf8ToUtf16("\xff\xfe"), u"\ufffd\ufffd");
}

TEST_F(RenderTest, TintAlphaAndUnchangedStage) {
    auto pic = decodePicture(pngBytes(20, 20, 0xff0000ff)).picture;
    auto& b = stage->add(std::make_unique<Bitmap>(ctx, pic));
    auto& t = stage->add(std::make_unique<Bitmap>(ctx, pic));
    t.setX(40);
    t.setTint({0xff0000, 1});
    auto& half = stage->add(std::make_unique<Bitmap>(ctx, pic));
    half.setX(80);
    half.setAlpha(0.5);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    EXPECT_FALSE(renderer->drawIfChanged(*stage)) << "an unchanged stage is not redrawn";
    auto shot = renderer->snapshot();
    EXPECT_EQ(pixelAt(*shot, 5, 5), 0x0000ffu);
    EXPECT_EQ(pixelAt(*shot, 45, 5), 0xff0000u);
    EXPECT_NEAR(int(pixelAt(*shot, 85, 5) & 0xff), 255, 1);
    EXPECT_NEAR(int((pixelAt(*shot, 85, 5) >> 16) & 0xff), 128, 2);
    b.setX(1);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
}

TEST_F(RenderTest, SceneWithPersianTextPictureAndShapes) {
    auto& panel = stage->add(std::make_unique<Shape>(ctx));
    panel.addRoundRect({40, 40, 560, 300}, 24, 0x214484);
    panel.addEllipse({480, 220, 80, 80}, 0xff3300);
    auto& pic = stage->add(
        std::make_unique<Bitmap>(ctx, decodePicture(pngBytes(120, 120, 0xff3a7d44)).picture));
    pic.setX(80);
    pic.setY(180);
    pic.setRotation(10);
    tandemlark::NPI npi = converter();
    auto& title = stage->add(std::make_unique<TextField>(ctx, 520, 60));
    title.setFormat({Font::NPI_NAZANIN, 40, 0xffffff, TextAlign::Right});
    title.setText(*npi.ConvertToNPI2(utf8ToUtf16("سلام فوتبال ۱۴۰۳ (Sorvan)"), true, false));
    title.setX(60);
    title.setY(60);
    auto& body = stage->add(std::make_unique<TextField>(ctx, 560, 300));
    body.setFormat({Font::NPI_NAZANIN, 28, 0x333333, TextAlign::Right});
    body.setMultiline(true);
    npi.MaxLineChar = 35;
    body.setText(*npi.ConvertToNPI2(
        utf8ToUtf16("تیم ملی فوتبال در دیدار دوستانه امروز با دو گل پیروز شد و به مرحله بعد رسید."),
        false, false));
    body.setX(40);
    body.setY(380);
    renderer->draw(*stage);
    auto shot = renderer->snapshot();
    std::filesystem::create_directories(SORVAN_BUILD_DIR "/screenshots");
    ASSERT_TRUE(savePng(*shot, SORVAN_BUILD_DIR "/screenshots/platform-scene.png"));
    EXPECT_EQ(pixelAt(*shot, 50, 300), 0x214484u);
    EXPECT_EQ(pixelAt(*shot, 520, 260), 0xff3300u);
    EXPECT_EQ(pixelAt(*shot, 140, 240), 0x3a7d44u);
    const auto titleInk = inkColumns(*shot, 62, 118);
    EXPECT_GT(titleInk.second, 560) << "right-aligned title reaches the right of its field";
    const auto bodyInk = inkColumns(*shot, 382, 470);
    EXPECT_LT(bodyInk.first, bodyInk.second);
    int shown = 0;
    for (const auto& line : body.lines())
        shown += line.find_first_not_of(u' ') != std::u16string::npos;
    EXPECT_EQ(shown, 3) << "pre-wrapped at 35 characters";
}

}  // namespace

namespace {

// The rectangle holding every non-white pixel of a picture.
SDL_Rect inkBox(const Picture& p) {
    int l = p.width(), t = p.height(), r = -1, b = -1;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (pixelAt(p, x, y) != 0xffffff)
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return {l, t, r - l + 1, b - t + 1};
}

// Pixels of a picture that are neither white nor black: the soft edges of
// black text on white.
int greyPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const Uint32 c = pixelAt(p, x, y) & 0xff;
            n += c > 25 && c < 230;
        }
    return n;
}

}  // namespace

// Drawn at twice the stage's size, text comes from the font at twice its
// size: twice as large, its edges as thin as at 1x (a 1x picture scaled up
// would have twice as many soft pixels along every edge, four times in all).
TEST_F(RenderTest, TextIsDrawnFromTheFontAtTheOutputsScale) {
    auto& field = stage->add(std::make_unique<TextField>(ctx, 400, 60));
    field.setFormat({Font::ARIAL, 30, 0x000000, TextAlign::Left});
    field.setText("Sorvan 2.0 HOLM");
    field.setX(20);
    field.setY(20);
    renderer->draw(*stage);
    const auto one = renderer->snapshot();
    auto twice = Renderer::headless(2);
    ASSERT_NE(twice, nullptr);
    twice->draw(*stage);
    const auto two = twice->snapshot();
    ASSERT_EQ(two->width(), 1280);
    ASSERT_EQ(two->height(), 1920);

    const SDL_Rect a = inkBox(*one), b = inkBox(*two);
    EXPECT_NEAR(b.x, 2 * a.x, 2);
    EXPECT_NEAR(b.y, 2 * a.y, 2);
    EXPECT_NEAR(b.w, 2 * a.w, 6);
    EXPECT_NEAR(b.h, 2 * a.h, 3);
    // Edges as long again on each side as at 1x: about twice the soft pixels.
    const int greyOne = greyPixels(*one), greyTwo = greyPixels(*two);
    EXPECT_GT(greyOne, 0);
    EXPECT_LT(greyTwo, 3 * greyOne) << "1x: " << greyOne << ", 2x: " << greyTwo;
}

// Art given as a source is made for the scale it is drawn at, on the same
// box of the stage.
TEST_F(RenderTest, ArtIsMadeForTheScaleItIsDrawnAt) {
    std::vector<double> asked;
    auto& art = stage->add(std::make_unique<Bitmap>(ctx));
    art.setPictureSource(
        [&](double scale) {
            asked.push_back(scale);
            const int side = int(50 * scale);
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, 0xff2050a0);
            return std::make_shared<Picture>(s);
        },
        50, 50);
    art.setX(100);
    art.setY(100);
    renderer->draw(*stage);
    renderer->draw(*stage);
    auto twice = Renderer::headless(2);
    twice->draw(*stage);
    EXPECT_EQ(asked, (std::vector<double>{1, 2}));
    EXPECT_EQ(art.picture()->width(), 100);
    EXPECT_EQ(art.localBounds().width, 50) << "the same box on the stage";
    const SDL_Rect box = inkBox(*twice->snapshot());
    EXPECT_EQ(box.x, 200);
    EXPECT_EQ(box.y, 200);
    EXPECT_EQ(box.w, 100);
    EXPECT_EQ(box.h, 100);
}

// At twice the size only what changed is drawn again, and the frame is what
// a whole redraw gives.
TEST_F(RenderTest, AtTwiceTheSizeOnlyTheChangedAreaIsDrawnAgain) {
    auto twice = Renderer::headless(2);
    ASSERT_NE(twice, nullptr);
    auto& back = stage->add(std::make_unique<Shape>(ctx));
    back.addRect({0, 0, 640, 960}, 0x204080);
    auto& dot = stage->add(std::make_unique<Shape>(ctx));
    dot.addEllipse({0, 0, 30, 30}, 0xff8000);
    dot.setX(100.5);
    dot.setY(200.25);
    auto& label = stage->add(std::make_unique<TextField>(ctx, 200, 40));
    label.setFormat({Font::ARIAL, 20, 0xffffff, TextAlign::Left});
    label.setText("12:34");
    label.setX(300);
    label.setY(500);
    EXPECT_TRUE(twice->drawIfChanged(*stage));
    EXPECT_FALSE(twice->drawIfChanged(*stage)) << "nothing changed";
    dot.setX(140.75);
    label.setText("12:35");
    EXPECT_TRUE(twice->drawIfChanged(*stage));
    EXPECT_LT(twice->lastDrawnArea(), 640 * 960 / 10) << "stage pixels drawn again";
    const auto partial = twice->snapshot();
    twice->draw(*stage);
    const auto whole = twice->snapshot();
    int differing = 0;
    for (int y = 0; y < whole->height(); ++y)
        differing += std::memcmp(static_cast<const Uint8*>(partial->surface()->pixels) +
                                     y * partial->surface()->pitch,
                                 static_cast<const Uint8*>(whole->surface()->pixels) +
                                     y * whole->surface()->pitch,
                                 std::size_t(whole->width()) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ from a whole redraw";
}

// A picture turned a quarter turn (the viewer's landscape photos) lands on
// the turned box, its first columns on top, at 1x and at 2x. (Such pictures
// are drawn as turned copies: SDL's software triangles read past a large
// texture's memory and, when it ends at the end of a page, crash.)
TEST_F(RenderTest, AQuarterTurnedPictureLandsOnItsTurnedBox) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        stage->removeAllChildren();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff204080);
        // The picture's first columns red: turned clockwise they are the top
        // rows.
        const SDL_Rect firstColumn{0, 0, 8, 640};
        SDL_FillRect(s, &firstColumn, 0xffff0000);
        auto& holder = stage->add(std::make_unique<Sprite>(ctx));
        auto& photo = holder.add(std::make_unique<Bitmap>(ctx, std::make_shared<Picture>(s)));
        photo.setScaleX(0.5);
        photo.setScaleY(0.5);
        holder.setX(515);
        holder.setY(77);
        holder.setRotation(90);
        auto r = Renderer::headless(scale);
        r->draw(*stage);
        const auto shot = r->snapshot();
        const SDL_Rect box = inkBox(*shot);
        EXPECT_NEAR(box.x, (515 - 320) * scale, 1);
        EXPECT_NEAR(box.y, 77 * scale, 1);
        EXPECT_NEAR(box.w, 320 * scale, 1);
        EXPECT_NEAR(box.h, 480 * scale, 1);
        EXPECT_EQ(pixelAt(*shot, int(400 * scale), int(78 * scale)), 0xff0000u) << "the top rows";
        EXPECT_EQ(pixelAt(*shot, int(400 * scale), int(300 * scale)), 0x204080u);
    }
}

// A quarter-turned picture drawn at its own size is copied from pixels turned
// once, not turned while drawing: the frame is the same, pixel for pixel, as
// SDL turning the picture while it draws it (the way every turned picture was
// drawn before), whatever its size, its place, the way it turns, its fading
// and the output's scale; a picture with see-through pixels is still turned
// while drawing.
TEST_F(RenderTest, AQuarterTurnedPictureCopiedFromItsTurnedPixelsLooksAsTurningItWhileDrawing) {
    struct Case {
        int w, h;
        double x, y, rotation, alpha;
        bool opaque;
        double scale;
    };
    const Case cases[] = {
        {720, 480, 515, 77, 90, 1, true, 1},  // the viewer's landscape photo
        {721, 480, 515, 77, 90, 1, true, 1},  // odd width
        {301, 157, 300.5, 40.25, 90, 1, true, 1},
        {301, 158, 200.3, 610.7, -90, 1, true, 1},  // the other way
        {64, 41, 100.6, 100.2, -90, 0.5, true, 1},  // faded
        {96, 64, 90.25, 33.5, 90, 1, true, 2},      // twice the size
        {97, 63, 90.25, 433.75, -90, 0.6, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y) + " turned " +
                     std::to_string(c.rotation));
        // Every pixel different, so that a pixel out of place shows.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Uint32 a = c.opaque ? 255 : Uint32((x * 5 + y * 3) % 256);
                const Uint32 px = a << 24 | Uint32(x % 256) << 16 | Uint32(y % 256) << 8 |
                                  Uint32((x * 7 + y * 13) % 256);
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &px, 4);
            }
        auto picture = std::make_shared<Picture>(s);

        stage->removeAllChildren();
        auto& holder = stage->add(std::make_unique<Sprite>(ctx));
        auto& bitmap = holder.add(std::make_unique<Bitmap>(ctx, picture));
        bitmap.setScaleX(1 / c.scale);
        bitmap.setScaleY(1 / c.scale);
        bitmap.setAlpha(c.alpha);
        holder.setX(c.x);
        holder.setY(c.y);
        holder.setRotation(c.rotation);
        auto r = Renderer::headless(c.scale);
        r->draw(*stage);
        const auto shot = r->snapshot();

        // SDL turning it while drawing, onto white, with the centre where the
        // turned picture's centre lands.
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, shot->width(), shot->height(), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out);
        SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
        SDL_RenderClear(sdl);
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, picture->surface());
        const bool copy = c.opaque && c.alpha == 1;
        SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, Uint8(std::lround(c.alpha * 255)));
        const double half = c.rotation > 0 ? 1 : -1;
        const double cx = (c.x - half * c.h / 2 / c.scale) * c.scale;
        const double cy = (c.y + half * c.w / 2 / c.scale) * c.scale;
        const SDL_FRect d{float(cx - c.w / 2.0), float(cy - c.h / 2.0), float(c.w), float(c.h)};
        SDL_RenderCopyExF(sdl, t, nullptr, &d, c.rotation, nullptr, SDL_FLIP_NONE);
        SDL_RenderPresent(sdl);

        int differing = 0;
        for (int y = 0; y < out->h; ++y)
            differing += std::memcmp(static_cast<const Uint8*>(out->pixels) + y * out->pitch,
                                     static_cast<const Uint8*>(shot->surface()->pixels) +
                                         y * shot->surface()->pitch,
                                     std::size_t(out->w) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ";
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(out);
    }
}
