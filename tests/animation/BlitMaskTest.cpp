#include <SDL.h>
#include <gtest/gtest.h>

#include "support/StageFixture.h"

#include <cstring>

#include "platform/Bitmap.h"
#include "platform/BlitMask.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

using namespace tandemlark::platform;

namespace {

using tandemlark::testing::pixelAt;

const Uint8* pixelRow(const Picture& p, int y) {
    return static_cast<const Uint8*>(p.surface()->pixels) + y * p.surface()->pitch;
}

unsigned cellColour(int i) {
    return (unsigned(i * 37 % 200 + 20) << 16) | (unsigned(i * 91 % 200 + 20) << 8) |
           unsigned(i * 53 % 200 + 20);
}

// Counts its draws; a cell of the column.
class CountingShape : public Shape {
  public:
    CountingShape(Context& ctx, int* draws) : Shape(ctx), draws_(draws) {}
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override {
        ++*draws_;
        Shape::render(ctx, world, alpha, tint);
    }

  private:
    int* draws_;
};

// The arrangement of the list scroller: a window at (0, 100) of 640 x 400 over
// a moving clip that holds a column of cells.
class BlitMaskTest : public tandemlark::testing::StageTest {
  protected:
    static constexpr double kTop = 100, kWindowH = 400;

    void SetUp() override {
        renderer = Renderer::headless();
        ASSERT_NE(renderer, nullptr);
        scroller = &stage->add(std::make_unique<Sprite>(ctx));
        clip = &scroller->add(std::make_unique<Sprite>(ctx));
        column = &clip->add(std::make_unique<Sprite>(ctx));
    }

    void buildColumn(int cells, double cellH) {
        for (int i = 0; i < cells; ++i) {
            auto& cell = column->add(std::make_unique<Sprite>(ctx));
            cell.setY(i * cellH);
            auto& bg = cell.add(std::make_unique<CountingShape>(ctx, &draws));
            bg.addRect({0, 0, 640, cellH}, cellColour(i));
        }
        clip->setY(kTop);
        mask = BlitMask::attach(*clip, {0, kTop, 640, kWindowH});
        ASSERT_NE(mask, nullptr);
        mask->update(true);
    }

    Uint32 at(int x, int y) {
        renderer->draw(*stage);
        auto shot = renderer->snapshot();
        return pixelAt(*shot, x, y);
    }

    // Scrolls so that content row `row` is at the top of the window.
    void scrollTo(double row) {
        clip->setY(kTop - row);
        mask->update(false);
    }

    std::unique_ptr<Renderer> renderer;
    Sprite* scroller = nullptr;
    Sprite* clip = nullptr;
    Sprite* column = nullptr;
    BlitMask* mask = nullptr;
    int draws = 0;
};

TEST_F(BlitMaskTest, ShowsTheContentClippedToItsWindowAfterAMove) {
    buildColumn(10, 100);
    EXPECT_FALSE(clip->visible());
    EXPECT_EQ(at(10, 150), cellColour(0));
    EXPECT_EQ(at(10, 50), 0xffffffu);  // above the window: the stage
    EXPECT_EQ(at(10, 450), cellColour(3));
    EXPECT_EQ(at(10, 520), 0xffffffu);  // below it
    scrollTo(250.5);
    EXPECT_EQ(at(10, 150), cellColour(3));  // content row 300
    EXPECT_EQ(at(630, 280), cellColour(4));
    EXPECT_EQ(at(10, 480), cellColour(6));
    EXPECT_EQ(at(10, 520), 0xffffffu);
    // Scrolled past the end: the rest of the window is empty.
    scrollTo(800);
    EXPECT_EQ(at(10, 150), cellColour(8));
    EXPECT_EQ(at(10, 350), 0xffffffu);
    // Ten cells are kept whole: each strip was captured once.
    EXPECT_EQ(mask->captureCount(), (1000 + BlitMask::kStripHeight - 1) / BlitMask::kStripHeight);
}

TEST_F(BlitMaskTest, FollowsChangesInsideTheColumnByCapturingOnlyTheStripsTheyTouch) {
    buildColumn(10, 100);
    EXPECT_EQ(at(10, 150), cellColour(0));
    // A short column is kept whole: a few draws capture all of it.
    const auto settle = [&] {
        for (int i = 0; i < 8; ++i) renderer->draw(*stage);
    };
    settle();
    const int before = mask->captureCount();
    // Cell 3 (rows 300 to 400) changes colour: only the strips holding those
    // rows are captured again (rows 192 to 384 and 384 to 576).
    auto* bg = static_cast<Shape*>(static_cast<Sprite*>(column->getChildAt(3))->getChildAt(0));
    bg->clear();
    bg->addRect({0, 0, 640, 100}, 0x102030);
    EXPECT_EQ(at(10, kTop + 350), 0x102030u);
    EXPECT_EQ(at(10, kTop + 50), cellColour(0));
    EXPECT_EQ(mask->captureCount() - before, 2);
    // A cell moving changes both where it was and where it goes.
    static_cast<Sprite*>(column->getChildAt(3))->setY(0);
    EXPECT_EQ(at(10, kTop + 50), 0x102030u);
    // Moving the column itself changes no strip.
    settle();
    const int moved = mask->captureCount();
    scrollTo(10);
    EXPECT_EQ(at(10, kTop + 45), 0x102030u);
    EXPECT_EQ(mask->captureCount(), moved);
    // A forced update captures everything again.
    mask->update(true);
    EXPECT_EQ(at(10, kTop + 45), 0x102030u);
    EXPECT_GT(mask->captureCount(), moved);
}

TEST_F(BlitMaskTest, ATallColumnIsCapturedAroundTheWindowOnly) {
    buildColumn(1000, 180);  // 180000 pixels: far beyond any texture
    EXPECT_EQ(at(10, 150), cellColour(0));
    // The cells the window shows (once for each strip they cross), no more.
    EXPECT_LE(draws, 6);
    // Scroll down 3000 pixels in 10-pixel steps: no frame captures more than
    // one strip, and no strip is captured twice on the way.
    constexpr int kStrip = BlitMask::kStripHeight;
    for (double row = 0; row <= 3000; row += 10) {
        scrollTo(row);
        const int before = mask->captureCount();
        if (int(row) % 50 == 0) {
            ASSERT_EQ(at(10, kTop + 1), cellColour(int(row / 180))) << row;
        } else {
            renderer->draw(*stage);
        }
        ASSERT_LE(mask->captureCount() - before, 1) << row;
    }
    // Rows to the window's bottom and one and a half windows beyond it.
    const int reached = (3000 + int(kWindowH) * 5 / 2 + kStrip - 1) / kStrip;
    EXPECT_LE(mask->captureCount(), reached);
    EXPECT_GE(mask->captureCount(), (3000 + int(kWindowH)) / kStrip);
    // Far down the column the right cells show.
    scrollTo(900 * 180 + 90);
    EXPECT_EQ(at(10, kTop + 5), cellColour(900));
    EXPECT_EQ(at(10, kTop + 95), cellColour(901));
    EXPECT_EQ(at(10, kTop + kWindowH - 1), cellColour(902));
    // A capture draws only the cells near the window.
    draws = 0;
    mask->update(true);
    renderer->draw(*stage);
    EXPECT_LE(draws, 8);
}

// Cells of 70 pixels (never lined up with the strips) holding what a list
// cell draws: a background, a translucent rounded frame, a picture and text.
TEST_F(BlitMaskTest, ShowsWhatTheContentDrawsAtEveryPositionBothWays) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 50, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff2050a0);
    auto thumb = std::make_shared<Picture>(s);
    std::vector<Shape*> backgrounds;
    for (int i = 0; i < 300; ++i) {
        auto& cell = column->add(std::make_unique<Sprite>(ctx));
        cell.setY(i * 70.0);
        auto& bg = cell.add(std::make_unique<Shape>(ctx));
        bg.addRect({0, 0, 640, 70}, cellColour(i));
        backgrounds.push_back(&bg);
        auto& frame = cell.add(std::make_unique<Shape>(ctx));
        frame.addRoundRect({400, 5, 230, 60}, 8, 0x9fb4d0, 0.6);
        frame.addRect({0, 68, 640, 2}, 0x404040);
        auto& picture = cell.add(std::make_unique<Bitmap>(ctx, thumb));
        picture.setX(560);
        picture.setY(10);
        auto& title = cell.add(std::make_unique<TextField>(ctx, 300, 60));
        title.setFormat({Font::NPI_NAZANIN, 24, 0x123456, TextAlign::Right});
        title.setText(u"\u00B2\u00AE\u00B3 " + std::u16string(1, char16_t(u'0' + i % 10)));
        title.setX(20);
        title.setY(5);
    }
    clip->setY(kTop);
    mask = BlitMask::attach(*clip, {0, kTop, 640, kWindowH});
    ASSERT_NE(mask, nullptr);
    mask->update(true);

    int compared = 0;
    auto expectSameAsDirect = [&](double row) {
        scrollTo(row);
        renderer->draw(*stage);
        const auto viaMask = renderer->snapshot();
        mask->setVisible(false);
        clip->setVisible(true);
        renderer->draw(*stage);
        const auto direct = renderer->snapshot();
        mask->setVisible(true);
        clip->setVisible(false);
        for (int y = int(kTop); y < int(kTop + kWindowH); ++y) {
            if (std::memcmp(pixelRow(*viaMask, y), pixelRow(*direct, y), 640 * 4) == 0) continue;
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(pixelAt(*viaMask, x, y), pixelAt(*direct, x, y))
                    << "at " << x << "," << y << " scrolled to " << row;
            }
        }
        ++compared;
    };
    // Down and up in steps that cross strip edges at many offsets, past the
    // margin so strips are given up and captured again.
    for (double row = 0; row <= 4000; row += 97) expectSameAsDirect(row);
    for (double row = 4000; row >= 0; row -= 113) expectSameAsDirect(row);
    // A forced capture throws away every strip, the ones ahead too.
    for (int i = 0; i < 300; ++i) {
        backgrounds[std::size_t(i)]->clear();
        backgrounds[std::size_t(i)]->addRect({0, 0, 640, 70}, cellColour(i + 7));
    }
    mask->update(true);
    for (double row = 2000; row <= 3500; row += 53) expectSameAsDirect(row);
    for (double row = 3500; row >= 1000; row -= 127) expectSameAsDirect(row);
    EXPECT_GT(compared, 120);
}

TEST_F(BlitMaskTest, TakesTheTouchesInsideItsWindow) {
    buildColumn(10, 100);
    EventDispatcher* downOn = nullptr;
    Listening down =
        mask->listen(MouseEvent::MOUSE_DOWN, [&](MouseEvent& e) { downOn = e.currentTarget; });
    stage->pointerDown(320, 300);
    stage->pointerUp(320, 300);
    EXPECT_EQ(downOn, mask);
    // The content's own coordinates still follow the pointer.
    scrollTo(150);
    EXPECT_DOUBLE_EQ(clip->mouseY(), 350);
    EXPECT_EQ(stage->objectUnder(320, 50), stage);
    EXPECT_EQ(stage->objectUnder(320, 499), mask);
}

TEST_F(BlitMaskTest, DrawsTheTargetsAlphaAndLetsGoOfItWhenDestroyed) {
    buildColumn(10, 100);
    clip->setAlpha(0);
    EXPECT_EQ(at(10, 150), 0xffffffu);
    clip->setAlpha(1);
    EXPECT_EQ(at(10, 150), cellColour(0));
    scroller->disposeChild(*mask);
    runFrames(ctx, 1);
    EXPECT_TRUE(clip->visible());
    EXPECT_EQ(at(10, 150), cellColour(0));
    EXPECT_EQ(at(10, 520), cellColour(4));  // no longer clipped to the window
}

}  // namespace
