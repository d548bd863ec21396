/*
 * Tests for a pager that slides a strip of thumbnails sideways one window-wide page at a time
 * inside a masked window, with one dot per page below it. Each test puts a pager on the stage and
 * configures it with the strip's last index and nine items a page. It then drives swipes, pointer
 * strokes, sideways wheel turns or turnPage calls through the stage while advancing simulated
 * time. It checks the current page, the strip's x, the dots' frames and whether the shield over
 * the strip is visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Font.h"
#include "platform/Renderer.h"
#include "support/TweenCheck.h"
#include "support/WidgetFixture.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark {
namespace {

// The album thumbnails' window: at 110, 350, 420 x 520; pages 465 apart.
constexpr double kWinX = 110, kWinY = 350, kWinW = 420, kWinH = 520;

// A strip of `items` thumbnails, nine a page in three columns of 155.
std::unique_ptr<platform::MovieClip> strip(platform::Context& ctx, int items) {
    // Page p's cells start at p × 465 (the 420 window plus a 45 gap), in columns 155 apart and
    // rows 170 apart; item 10, for example, is page 1, slot 1, so x = 465 + 155 = 620 and y = 0.
    auto s = std::make_unique<platform::MovieClip>(ctx);
    for (int i = 0; i < items; ++i) {
        const int page = i / 9, inPage = i % 9;
        auto cell = std::make_unique<platform::Shape>(ctx);
        cell->addRect({0, 0, 140, 140}, 0x3333cc);
        cell->setX(page * (kWinW + 45) + (inPage % 3) * 155);
        cell->setY((inPage / 3) * 170);
        s->addChild(std::move(cell));
    }
    return s;
}

class ScrollSWIPETest : public testing::WidgetTest {
  protected:
    ScrollSWIPE& makePager(int items) {
        pager = &stage->add(std::make_unique<ScrollSWIPE>(library));
        // The last index is items − 1, so 20 items give index 19 and, at nine a page, pages 0 to
        // 2.
        pager->configScroll(kWinX, kWinY, kWinW, kWinH, items - 1, 9, strip(ctx, items));
        // The slide to page 0 lasts 0.5 s, so waiting 600 ms makes every test start with the strip
        // at rest at x 0.
        runMs(600);  // the strip's first slide to page 0
        return *pager;
    }
    void swipe(int direction) { stage->swipe(kWinX + 200, kWinY + 200, direction); }
    double stripX() const { return pager->_content->x(); }
    // The current page's dot shows frame 2 and every other dot frame 1.
    std::vector<int> dotFrames() const {
        std::vector<int> f;
        for (auto* dot : pager->_listPointPage) f.push_back(dot->currentFrame());
        return f;
    }

    ScrollSWIPE* pager = nullptr;
};

TEST_F(ScrollSWIPETest, OneDotPerPageCentredUnderTheWindow) {
    struct Case {
        int items;
        std::size_t dots;
        double barWidth;
    };
    for (const Case c :
         {Case{20, 3, 34}, Case{18, 2, 22}, Case{5, 1, 10}, Case{9, 1, 10}, Case{10, 2, 22}}) {
        SCOPED_TRACE(c.items);
        stage->removeAllChildren();
        makePager(c.items);
        ASSERT_EQ(pager->_listPointPage.size(), c.dots);
        // _totalPages is the index of the last page, one less than the dot count.
        EXPECT_EQ(pager->_totalPages, double(c.dots) - 1);
        ASSERT_NE(pager->_pointBar, nullptr);
        EXPECT_DOUBLE_EQ(pager->_pointBar->width(), c.barWidth);
        // 320 is the window's centre, 110 + 420 / 2; 820 is 50 above its bottom edge at 350 + 520
        // = 870.
        EXPECT_DOUBLE_EQ(pager->_pointBar->x(), 320 - c.barWidth / 2);
        EXPECT_DOUBLE_EQ(pager->_pointBar->y(), 820);
        EXPECT_EQ(pager->_pointBar->parent(), pager);
        std::vector<int> expected(c.dots, 1);
        expected[0] = 2;
        EXPECT_EQ(dotFrames(), expected);
    }
}

TEST_F(ScrollSWIPETest, TakesTheStripIntoItsWindow) {
    auto& p = stage->add(std::make_unique<ScrollSWIPE>(library));
    auto s = strip(ctx, 20);
    // Starting the strip at 300 shows that configScroll slides it to 0 rather than placing it
    // there.
    s->setX(300);  // slides in to page 0
    p.configScroll(kWinX, kWinY, kWinW, kWinH, 19, 9, std::move(s));
    ASSERT_NE(p.hit_mc, nullptr);
    EXPECT_FALSE(p.hit_mc->visible());
    EXPECT_EQ(p.kernel_mc->x(), kWinX);
    EXPECT_EQ(p.kernel_mc->y(), kWinY);
    EXPECT_EQ(p.mask_mc->x(), kWinX);
    EXPECT_DOUBLE_EQ(p.mask_mc->width(), kWinW);
    EXPECT_DOUBLE_EQ(p.mask_mc->height(), kWinH);
    EXPECT_TRUE(p.kernel_mc->contains(*p._content));
    // After 250 ms the 0.5 s slide is still under way; by 550 ms it has ended exactly at 0.
    runMs(250);
    EXPECT_GT(p._content->x(), 0);
    runMs(300);
    EXPECT_EQ(p._content->x(), 0);

    // Only the page in the window takes touches: the second page's first
    // thumbnail lies right of the window.
    EXPECT_TRUE(p._content->parent()->contains(*stage->objectUnder(kWinX + 10, kWinY + 10)));
    // 470 pixels into the window lies past its 420 width, on the second page's first cell at 465,
    // so the mask keeps that cell from the pointer.
    EXPECT_FALSE(p._content->parent()->contains(*stage->objectUnder(kWinX + 470, kWinY + 10)));

    // And only that page is seen.
    platform::initMedia();
    auto renderer = platform::Renderer::headless();
    ASSERT_NE(renderer, nullptr);
    renderer->draw(*stage);
    auto shot = renderer->snapshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(testing::pixelAt(*shot, kWinX + 10, kWinY + 10), 0x3333ccu);
    EXPECT_EQ(testing::pixelAt(*shot, kWinX + 470, kWinY + 10), 0xffffffu);
}

TEST_F(ScrollSWIPETest, SwipesPageThroughTheStripAndStopAtItsEnds) {
    makePager(20);
    struct Step {
        int direction;
        double page;
        double x;
    };
    // Each step's tween is checked from the previous step's rest position to this step's.
    double x = 0;  // where the strip lies before the swipe
    // Direction −1 moves the strip left to the next page and 1 back; a third −1 at page 2, a 1 at
    // page 0 and a 0 leave page and strip as they are.
    for (const Step s : {Step{-1, 1, -465}, Step{-1, 2, -930}, Step{-1, 2, -930}, Step{1, 1, -465},
                         Step{1, 0, 0}, Step{1, 0, 0}, Step{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << s.direction << " to page " << s.page);
        const double start = ctx.now();
        swipe(s.direction);
        EXPECT_EQ(pager->_currentPage, s.page);
        // The strip slides to its page in 0.5 s, easing out (quartic); past
        // either end it stays where it is.
        testing::expectTweens([&] { frames(1); }, [&] { return ctx.now(); },
                              {{[&] { return stripX(); }, x, s.x}}, start, 0.5,
                              testing::easeOutQuart);
        x = s.x;
        std::vector<int> expected(3, 1);
        expected[std::size_t(s.page)] = 2;
        EXPECT_EQ(dotFrames(), expected);
    }
}

TEST_F(ScrollSWIPETest, ShieldCoversTheStripUntilTheChangeEnds) {
    makePager(20);
    // A swipe right on the first page: nothing moves, the shield stays 0.5 s.
    swipe(1);
    EXPECT_TRUE(pager->hit_mc->visible());
    runMs(480);
    EXPECT_TRUE(pager->hit_mc->visible());
    EXPECT_EQ(stripX(), 0);
    runMs(40);
    EXPECT_FALSE(pager->hit_mc->visible());
    EXPECT_EQ(dotFrames(), (std::vector<int>{2, 1, 1}));

    // A slide: the shield takes the touches that would reach the cells.
    swipe(-1);
    EXPECT_TRUE(pager->hit_mc->visible());
    // The four corners of the window, each 5 pixels in, must all hit the shield.
    for (double x : {kWinX + 5, kWinX + kWinW - 5}) {
        for (double y : {kWinY + 5, kWinY + kWinH - 5}) {
            EXPECT_TRUE(pager->hit_mc->contains(*stage->objectUnder(x, y))) << x << ", " << y;
        }
    }
    runMs(480);
    EXPECT_TRUE(pager->hit_mc->visible());
    runMs(40);
    EXPECT_FALSE(pager->hit_mc->visible());
}

TEST_F(ScrollSWIPETest, SecondQuickSwipeTakesOverTheSlide) {
    makePager(20);
    swipe(-1);
    runMs(100);
    // The second swipe, 100 ms into the first slide, restarts a 0.5 s slide toward page 2 from
    // where the strip is.
    swipe(-1);
    EXPECT_EQ(pager->_currentPage, 2);
    runMs(450);
    // At 550 ms the first slide's time is up, yet the shield stays until the second slide ends at
    // about 600 ms.
    EXPECT_TRUE(pager->hit_mc->visible()) << "the first slide ended without its completion";
    EXPECT_LT(stripX(), -465);
    runMs(70);
    EXPECT_DOUBLE_EQ(stripX(), -930);
    EXPECT_FALSE(pager->hit_mc->visible());
    EXPECT_EQ(dotFrames(), (std::vector<int>{1, 1, 2}));
}

TEST_F(ScrollSWIPETest, EmptyStripHasNoDotsAndNoPages) {
    // A last index of −1, NaN or infinity all leave no pages and no dot bar.
    for (double lastIndex : {-1.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(lastIndex);
        stage->removeAllChildren();
        pager = &stage->add(std::make_unique<ScrollSWIPE>(library));
        pager->configScroll(kWinX, kWinY, kWinW, kWinH, lastIndex, 9, strip(ctx, 0));
        EXPECT_EQ(pager->_totalPages, -1);
        EXPECT_EQ(pager->_pointBar, nullptr);
        EXPECT_TRUE(pager->_listPointPage.empty());
        // Swipes either way on an empty strip keep page 0 and the strip at 0, and the shield is
        // gone after 520 ms.
        for (int d : {-1, 1, -1}) {
            swipe(d);
            EXPECT_EQ(pager->_currentPage, 0);
            runMs(520);
            EXPECT_EQ(stripX(), 0);
            EXPECT_FALSE(pager->hit_mc->visible());
        }
    }
}

TEST_F(ScrollSWIPETest, AQuickSidewaysStrokeIsASwipe) {
    makePager(20);
    EXPECT_TRUE(stage->gestureMode());
    stage->pointerDown(kWinX + 300, kWinY + 100);
    frames(3);
    stage->pointerMove(kWinX + 200, kWinY + 105);
    frames(3);
    // A 200-pixel leftward stroke over six frames, drifting only 10 pixels down, turns to the next
    // page as a swipe −1 would.
    stage->pointerUp(kWinX + 100, kWinY + 110);
    EXPECT_EQ(pager->_currentPage, 1);
    runMs(520);
    EXPECT_DOUBLE_EQ(stripX(), -465);
}

// Sideways, a notch of the wheel (80 pixels) turns a page: the content's way,
// so moving it left shows the next page; what comes during the slide is not
// counted.
TEST_F(ScrollSWIPETest, ASidewaysWheelTurnsOnePageANotch) {
    makePager(20);
    const double x = kWinX + 200, y = kWinY + 200;
    EXPECT_TRUE(stage->wheel(x, y, -80, 0));
    runMs(100);
    stage->wheel(x, y, -80, 0);  // during the slide
    runMs(600);
    EXPECT_EQ(pager->_currentPage, 1);
    EXPECT_DOUBLE_EQ(stripX(), -465);
    // A touchpad's small steps add up to a notch.
    for (int i = 0; i < 3; ++i) stage->wheel(x, y, -30, 0);
    // Three 30-pixel steps total 90, passing the 80-pixel notch once, so exactly one page turns,
    // to page 2.
    runMs(600);
    EXPECT_EQ(pager->_currentPage, 2);
    // A positive sideways turn moves the content right and so goes back a page.
    stage->wheel(x, y, 80, 0);
    runMs(600);
    EXPECT_EQ(pager->_currentPage, 1);
    EXPECT_EQ(dotFrames(), (std::vector<int>{1, 2, 1}));
    // An upright wheel is not the pager's.
    EXPECT_FALSE(stage->wheel(x, y, 0, -80));
    runMs(600);
    EXPECT_EQ(pager->_currentPage, 1);
}

TEST_F(ScrollSWIPETest, TurnPageGoesAsASwipeAndStopsAtTheEnds) {
    makePager(20);
    const int turns[] = {1, 1, 1, -1, -1, -1};
    const int pages[] = {1, 2, 2, 1, 0, 0};
    // turnPage(1) goes forward, the opposite sign to swipe; the expected pages clamp at 2 and 0,
    // and the strip rests at −465 × page.
    for (std::size_t i = 0; i < std::size(turns); ++i) {
        pager->turnPage(turns[i]);
        runMs(600);
        EXPECT_EQ(pager->_currentPage, pages[i]) << i;
        EXPECT_DOUBLE_EQ(stripX(), -465.0 * pages[i]) << i;
    }
}

}  // namespace
}  // namespace tandemlark
