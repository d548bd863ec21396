#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Bitmap.h"
#include "platform/BlitMask.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

using namespace tandemlark::platform;

namespace {

Uint32 pixel(const Picture& p, int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<const Uint8*>(p.surface()->pixels) + y * p.surface()->pitch + x * 4,
                4);
    return v & 0xffffff;
}

unsigned cellColour(int i) {
    return (unsigned(i * 37 % 200 + 20) << 16) | (unsigned(i * 91 % 200 + 20) << 8) |
           unsigned(i * 53 % 200 + 20);
}

// Counts its draws; a cell of the column.
class CountingShape : public Shape {
  public:
    explicit CountingShape(int* draws) : draws_(draws) {}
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
class BlitMaskTest : public ::testing::Test {
  protected:
    static constexpr double kTop = 100, kWindowH = 400;

    void SetUp() override {
        initMedia();
        clock = std::make_shared<ManualClock>();
        Runtime::get().reset(clock);
        stage = std::make_unique<Stage>();
        renderer = Renderer::headless();
        ASSERT_NE(renderer, nullptr);
        scroller = &stage->add(std::make_unique<Sprite>());
        clip = &scroller->add(std::make_unique<Sprite>());
        column = &clip->add(std::make_unique<Sprite>());
    }

    void buildColumn(int cells, double cellH) {
        for (int i = 0; i < cells; ++i) {
            auto& cell = column->add(std::make_unique<Sprite>());
            cell.setY(i * cellH);
            auto& bg = cell.add(std::make_unique<CountingShape>(&draws));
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
        return pixel(*shot, x, y);
    }

    // Scrolls so that content row `row` is at the top of the window.
    void scrollTo(double row) {
        clip->setY(kTop - row);
        mask->update(false);
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Stage> stage;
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
    EXPECT_EQ(mask->captureCount(), 1);  // ten cells fit in one capture
}

TEST_F(BlitMaskTest, KeepsItsPictureUntilForced) {
    buildColumn(10, 100);
    EXPECT_EQ(at(10, 150), cellColour(0));
    auto* bg = static_cast<Shape*>(static_cast<Sprite*>(column->getChildAt(0))->getChildAt(0));
    bg->clear();
    bg->addRect({0, 0, 640, 100}, 0x102030);
    mask->update(false);
    EXPECT_EQ(at(10, 150), cellColour(0));
    mask->update(true);
    EXPECT_EQ(at(10, 150), 0x102030u);
}

TEST_F(BlitMaskTest, ATallColumnIsCapturedAroundTheWindowOnly) {
    buildColumn(1000, 180);  // 180000 pixels: far beyond any texture
    EXPECT_EQ(at(10, 150), cellColour(0));
    EXPECT_LE(draws, 7);  // the window and a margin of one window's height below
    // Scroll through 3000 pixels in 10-pixel steps: a capture every 600
    // pixels or so (the margin is mostly put ahead of the motion).
    for (double row = 0; row <= 3000; row += 10) {
        scrollTo(row);
        if (int(row) % 50 == 0) {
            ASSERT_EQ(at(10, kTop + 1), cellColour(int(row / 180))) << row;
        } else {
            renderer->draw(*stage);
        }
    }
    EXPECT_LE(mask->captureCount(), 7);
    EXPECT_GE(mask->captureCount(), 4);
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

TEST_F(BlitMaskTest, TakesTheTouchesInsideItsWindow) {
    buildColumn(10, 100);
    EventDispatcher* downOn = nullptr;
    mask->addEventListener(MouseEvent::MOUSE_DOWN, *mask,
                           [&](Event& e) { downOn = e.currentTarget; });
    stage->pointerDown(320, 300);
    stage->pointerUp(320, 300);
    EXPECT_EQ(downOn, mask);
    // The content's own coordinates still follow the pointer.
    scrollTo(150);
    EXPECT_DOUBLE_EQ(clip->mouseY(), 350);
    EXPECT_EQ(stage->objectUnder(320, 50), stage.get());
    EXPECT_EQ(stage->objectUnder(320, 499), mask);
}

TEST_F(BlitMaskTest, DrawsTheTargetsAlphaAndLetsGoOfItWhenDestroyed) {
    buildColumn(10, 100);
    clip->setAlpha(0);
    EXPECT_EQ(at(10, 150), 0xffffffu);
    clip->setAlpha(1);
    EXPECT_EQ(at(10, 150), cellColour(0));
    scroller->disposeChild(*mask);
    runFrames(*clock, 1);
    EXPECT_TRUE(clip->visible());
    EXPECT_EQ(at(10, 150), cellColour(0));
    EXPECT_EQ(at(10, 520), cellColour(4));  // no longer clipped to the window
}

}  // namespace
