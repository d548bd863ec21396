#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

using namespace tandemlark::platform;

namespace {

std::string pngBytes(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::string out(1 << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

Uint32 pixel(const Picture& p, int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<const Uint8*>(p.surface()->pixels) + y * p.surface()->pitch + x * 4,
                4);
    return v & 0xffffff;
}

// The leftmost and rightmost columns holding a non-white pixel in a band.
std::pair<int, int> inkColumns(const Picture& p, int y0, int y1) {
    int l = 100000, r = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width(); ++x)
            if (pixel(p, x, y) != 0xffffff) l = std::min(l, x), r = std::max(r, x);
    return {l, r};
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initMedia();
        Runtime::get().reset();
        stage = std::make_unique<Stage>();
        renderer = Renderer::headless();
        ASSERT_NE(renderer, nullptr);
    }
    std::unique_ptr<Stage> stage;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderTest, PictureDecodingRefusesBadInput) {
    const std::string good = pngBytes(8, 4, 0xff00ff00);
    auto ok = decodePicture(good);
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(ok.picture->width(), 8);

    std::string huge = good;  // a header that announces 5000 x 10 pixels
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = char(0x88);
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
        auto& f = stage->add(std::make_unique<TextField>(400, 40));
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

    TextField wrapped(120, 200);
    wrapped.setFormat({Font::TAHOMA, 20, 0, TextAlign::Left});
    wrapped.setMultiline(true);
    wrapped.setWordWrap(true);
    wrapped.setText(std::string("one two three four\nfive"));
    const auto lines = wrapped.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), u"five");
    auto font = Font::get(Font::TAHOMA, 20);
    for (const auto& l : lines) {
        ASSERT_FALSE(l.empty());
        EXPECT_NE(l.front(), u' ') << "lines break at spaces";
        EXPECT_LE(font->measure(l), 120 - 2 * TextField::kGutter);
    }

    TextField single(120, 40);
    single.setText(std::string("one two three four five six seven"));
    EXPECT_EQ(single.numLines(), 1) << "a single-line field clips instead of wrapping";
}

TEST_F(RenderTest, HtmlParagraphSetsAlignmentAndAnyTextIsSafe) {
    TextField f(200, 40);
    f.setHtmlText("<p align=\"center\">a &amp; b</p>");
    EXPECT_EQ(f.format().align, TextAlign::Center);
    EXPECT_EQ(f.textUtf8(), "a & b");
    std::u16string odd = u"x";
    odd += char16_t(0xd800);  // unpaired surrogate
    odd += u"\u0001\u200c\uffff\r\n\t";
    f.setText(odd);
    stage->add(std::make_unique<TextField>(200, 40))
        .setFormat({Font::NPI_NAZANIN, 30, 0, TextAlign::Right});
    static_cast<TextField*>(stage->getChildAt(0))->setText(odd);
    renderer->draw(*stage);
    EXPECT_EQ(utf8ToUtf16("\xff\xfe"), u"\ufffd\ufffd");
}

TEST_F(RenderTest, TintAlphaAndUnchangedStage) {
    auto pic = decodePicture(pngBytes(20, 20, 0xff0000ff)).picture;
    auto& b = stage->add(std::make_unique<Bitmap>(pic));
    auto& t = stage->add(std::make_unique<Bitmap>(pic));
    t.setX(40);
    t.setTint({0xff0000, 1});
    auto& half = stage->add(std::make_unique<Bitmap>(pic));
    half.setX(80);
    half.setAlpha(0.5);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    EXPECT_FALSE(renderer->drawIfChanged(*stage)) << "an unchanged stage is not redrawn";
    auto shot = renderer->snapshot();
    EXPECT_EQ(pixel(*shot, 5, 5), 0x0000ffu);
    EXPECT_EQ(pixel(*shot, 45, 5), 0xff0000u);
    EXPECT_NEAR(int(pixel(*shot, 85, 5) & 0xff), 255, 1);
    EXPECT_NEAR(int((pixel(*shot, 85, 5) >> 16) & 0xff), 128, 2);
    b.setX(1);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
}

}  // namespace
