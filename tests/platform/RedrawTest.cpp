// What a change costs on screen: objects that do not show cause no redraw,
// and a redraw of the changed parts gives the same pixels as a whole one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/BlitMask.h"
#include "platform/Font.h"
#include "platform/MovieClip.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/StageFixture.h"

using namespace tandemlark::platform;

namespace {

class RedrawTest : public tandemlark::testing::StageTest {
  protected:
    void SetUp() override {
        renderer = Renderer::headless();
        ASSERT_NE(renderer, nullptr);
    }

    // A spinner-like clip of two frames, one square per frame, playing.
    MovieClip& spinner(DisplayObjectContainer& parent) {
        auto& clip = parent.add(std::make_unique<MovieClip>(ctx, 2));
        for (int f = 1; f <= 2; ++f) {
            auto square = std::make_unique<Shape>(ctx);
            square->addRect({0, 0, 50, 50}, f == 1 ? 0xff0000 : 0x0000ff);
            clip.addTimelineChild(std::move(square), f, f);
        }
        clip.play();
        return clip;
    }

    // How many of `frames` frames drew something.
    int redraws(int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            runFrames(ctx, 1);
            n += renderer->drawIfChanged(*stage) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<Renderer> renderer;
};

TEST_F(RedrawTest, PlayingClipThatDoesNotShowCausesNoRedrawAndNoWork) {
    struct Case {
        std::string name;
        std::function<void(Sprite& holder, MovieClip& clip)> hide;
        bool shows;
        std::function<void(Sprite& holder, MovieClip& clip)> reveal = {};
    };
    std::unique_ptr<DisplayObject> removed;
    const Case cases[] = {
        {"shown", [](Sprite&, MovieClip&) {}, true},
        {"itself invisible", [](Sprite&, MovieClip& c) { c.setVisible(false); }, false,
         [](Sprite&, MovieClip& c) { c.setVisible(true); }},
        {"parent invisible", [](Sprite& h, MovieClip&) { h.setVisible(false); }, false,
         [](Sprite& h, MovieClip&) { h.setVisible(true); }},
        {"parent hidden by its timeline", [](Sprite& h, MovieClip&) { h.setTimelineHidden(true); },
         false, [](Sprite& h, MovieClip&) { h.setTimelineHidden(false); }},
        {"parent transparent", [](Sprite& h, MovieClip&) { h.setAlpha(0); }, false,
         [](Sprite& h, MovieClip&) { h.setAlpha(0.5); }},
        {"parent off the stage", [&](Sprite& h, MovieClip&) { removed = stage->removeChild(h); },
         false, [&](Sprite&, MovieClip&) { stage->addChild(std::move(removed)); }},
    };
    const std::size_t idle = ctx.runtime().tickerCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage->removeAllChildren();
        auto& outer = stage->add(std::make_unique<Sprite>(ctx));
        auto& holder = outer.add(std::make_unique<Sprite>(ctx));
        MovieClip& clip = spinner(holder);
        c.hide(outer, clip);
        redraws(2);  // the change itself may draw
        EXPECT_TRUE(clip.isPlaying());
        const int frame = clip.currentFrame();
        EXPECT_EQ(redraws(30), c.shows ? 30 : 0);
        // A clip that does not show costs no frame work and holds its frame;
        // shown again it plays on from there.
        EXPECT_EQ(ctx.runtime().tickerCount(), idle + (c.shows ? 1 : 0));
        if (c.shows) continue;
        EXPECT_EQ(clip.currentFrame(), frame);
        c.reveal(outer, clip);
        redraws(1);
        EXPECT_NE(clip.currentFrame(), frame);
        EXPECT_EQ(ctx.runtime().tickerCount(), idle + 1);
    }
}

TEST_F(RedrawTest, ChangesInsideABlitMaskTargetRedrawTheMask) {
    auto& list = stage->add(std::make_unique<Sprite>(ctx));
    auto& cell = list.add(std::make_unique<Shape>(ctx));
    cell.addRect({0, 0, 200, 400}, 0x336699);
    BlitMask::attach(list, {0, 0, 200, 200});
    redraws(2);
    ASSERT_FALSE(list.visible());
    EXPECT_TRUE(list.onDisplay()) << "the target shows through its mask";
    list.setY(-50);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    EXPECT_LE(renderer->lastDrawnArea(), 210.0 * 460);
}

// Pixels of the whole stage.
std::vector<Uint32> pixelsOf(Renderer& r) {
    auto shot = r.snapshot();
    const SDL_Surface* s = shot->surface();
    std::vector<Uint32> out(std::size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[std::size_t(y) * s->w],
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
    return out;
}

TEST_F(RedrawTest, RedrawingWhatChangedGivesTheWholeRedrawsPixels) {
    auto& back = stage->add(std::make_unique<Shape>(ctx));
    back.addRect({0, 0, 640, 960}, 0x203040);
    auto& page = stage->add(std::make_unique<Sprite>(ctx));
    auto& panel = page.add(std::make_unique<Shape>(ctx));
    panel.addRoundRect({20, 20, 300, 200}, 16, 0xeeaa22);
    auto& ball = page.add(std::make_unique<Shape>(ctx));
    ball.addEllipse({0, 0, 80, 80}, 0x22cc44);
    ball.setX(400);
    ball.setY(300);
    auto& label = page.add(std::make_unique<TextField>(ctx, 260, 50));
    label.setFormat({Font::ARIAL, 28, 0xffffff, TextAlign::Left});
    label.setText(std::string("Sorvan 2.0"));
    label.setX(40);
    label.setY(600);
    MovieClip& clip = spinner(page);
    clip.setX(560);
    clip.setY(880);
    Shape* extra = nullptr;

    struct Case {
        std::string name;
        std::function<void()> change;
        double maxArea;  // stage pixels the redraw may touch
    };
    const Case cases[] = {
        {"spinner turns", [] {}, 60 * 60},
        {"ball moves", [&] { ball.setX(420), ball.setY(330); }, 160 * 160},
        {"ball rotates and fades", [&] { ball.setRotation(30), ball.setAlpha(0.5); }, 160 * 160},
        {"panel hidden", [&] { panel.setVisible(false); }, 310 * 210},
        {"panel shown tinted",
         [&] {
             panel.setVisible(true), panel.setTint({0xff0000, 0.5});
         },
         310 * 210},
        {"text changes", [&] { label.setText(std::string("Sorvan")); }, 280 * 70},
        {"shape added",
         [&] {
             auto s = std::make_unique<Shape>(ctx);
             s->addRect({100, 700, 40, 40}, 0x000000);
             extra = &page.add(std::move(s));
         },
         60 * 60 * 2},
        {"shape removed", [&] { page.disposeChild(*extra); }, 60 * 60 * 2},
        {"label on top", [&] { page.setChildIndex(label, 0); }, 270 * 60 * 2},
        {"page slides", [&] { page.setX(-30); }, 640 * 960},
    };
    renderer->draw(*stage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        runFrames(ctx, 1);
        ASSERT_TRUE(renderer->drawIfChanged(*stage));
        EXPECT_LE(renderer->lastDrawnArea(), c.maxArea);
        const auto partial = pixelsOf(*renderer);
        renderer->draw(*stage);
        const auto whole = pixelsOf(*renderer);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
        EXPECT_EQ(differ, 0u);
    }
}

TEST_F(RedrawTest, TextKeepsItsColourWholeFadedAndTinted) {
    struct Case {
        double alpha;
        Tint tint;
        Uint32 expected;  // a fully inked pixel over white
    };
    const Case cases[] = {
        {1, {}, 0x0000ff},
        {0.5, {}, 0x8080ff},
        {1, {0xff0000, 1}, 0xff0000},
        {0.5, {0xff0000, 1}, 0xff8080},
    };
    auto& field = stage->add(std::make_unique<TextField>(ctx, 300, 80));
    field.setFormat({Font::ARIAL, 60, 0x0000ff, TextAlign::Left});
    field.setText(std::string("IIII"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " tint " << c.tint.strength);
        field.setAlpha(c.alpha);
        field.setTint(c.tint);
        renderer->draw(*stage);
        const auto px = pixelsOf(*renderer);
        // The pixel farthest from white is a fully covered one.
        Uint32 inked = 0xffffff;
        int far = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 300; ++x) {
                const Uint32 v = px[std::size_t(y) * 640 + x] & 0xffffff;
                const int d =
                    (255 - int(v >> 16)) + (255 - int((v >> 8) & 0xff)) + (255 - int(v & 0xff));
                if (d > far) far = d, inked = v;
            }
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((inked >> shift) & 0xff), int((c.expected >> shift) & 0xff), 3)
                << std::hex << inked;
    }
}

TEST_F(RedrawTest, FadedPicturesMatchTheSoftwareRenderersOwnBlend) {
    // A picture with every alpha and colour mix, faded over a coloured ground.
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(art->pixels);
    for (int i = 0; i < 64 * 48; ++i) px[i] = Uint32(i * 2654435761u);
    SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(ground, nullptr, 0xff336699);
    stage->add(std::make_unique<Bitmap>(ctx, std::make_shared<Picture>(ground)));
    auto pic =
        std::make_shared<Picture>(SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0));
    const double alphas[] = {0.2, 0.6, 0.95};
    for (int i = 0; i < 3; ++i) {
        auto& b = stage->add(std::make_unique<Bitmap>(ctx, pic));
        b.setX(30 + 100 * i);
        b.setY(40);
        b.setAlpha(alphas[i]);
    }
    renderer->draw(*stage);
    const auto ours = pixelsOf(*renderer);

    // The same with SDL's software renderer alone.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(sdl, 0x33, 0x66, 0x99, 0xff);
    SDL_RenderClear(sdl);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, art);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < 3; ++i) {
        SDL_SetTextureAlphaMod(tex, Uint8(std::lround(alphas[i] * 255)));
        const SDL_Rect d{30 + 100 * i, 40, 64, 48};
        SDL_RenderCopy(sdl, tex, nullptr, &d);
    }
    SDL_RenderPresent(sdl);
    std::size_t differ = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x)
            differ += (ours[std::size_t(y) * 640 + x] & 0xffffff) !=
                      (static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x] & 0xffffff);
    EXPECT_EQ(differ, 0u);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    SDL_FreeSurface(art);
}

}  // namespace
