#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Tween.h"
#include "support/WidgetFixture.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

// The scroller sits at (70, 287) on the stage with its window at (0, 20),
// 500 x 540, over a column of 100-pixel cells.
constexpr double kLeft = 70, kTop = 287, kWinY = 20, kWinH = 540;
constexpr double kX = kLeft + 250;  // a finger in the middle of the window

class ScrollMOTIONTest : public testing::WidgetTest {
  protected:
    ScrollMOTION& makeScroller(int cells) {
        auto owned = std::make_unique<ScrollMOTION>(library);
        scroller = &stage->add(std::move(owned));
        scroller->setX(kLeft);
        scroller->setY(kTop);
        scroller->configScroll(0, kWinY, 500, kWinH, testing::column(ctx, cells));
        tapListening = scroller->listen(ScrollMOTION::CLICK_LINK, [this](LinkEvent& e) {
            EXPECT_EQ(e.idLink, scroller->_idLink);
            taps.push_back(e.idLink);
        });
        return *scroller;
    }

    // Stage y of a point `y` pixels into the window.
    static double inWindow(double y) { return kTop + kWinY + y; }
    double scrollY() const { return scroller->movingClip()->y(); }

    // A finger: down, moves of `step` pixels `framesBetween` frames apart,
    // held still for `hold` frames, up where it is.
    void stroke(double fromY, double step, int moves, int framesBetween = 1, int hold = 1) {
        double y = fromY;
        stage->pointerDown(kX, y);
        for (int i = 0; i < moves; ++i) {
            frames(framesBetween);
            y += step;
            stage->pointerMove(kX, y);
        }
        frames(hold);
        stage->pointerUp(kX, y);
    }
    void tapAt(double stageY) {
        stage->pointerDown(kX, stageY);
        frames(1);
        stage->pointerUp(kX, stageY);
    }
    void settle() { runMs(3000); }

    platform::Listening tapListening;
    ScrollMOTION* scroller = nullptr;
    std::vector<double> taps;
};

TEST_F(ScrollMOTIONTest, RestsWithItsColumnAtTheWindowsTopStretchedToItsWidth) {
    auto col = testing::column(ctx, 3, 100, 400);
    auto& s = stage->add(std::make_unique<ScrollMOTION>(library));
    s.configScroll(0, kWinY, 500, kWinH, std::move(col));
    EXPECT_TRUE(std::isnan(s._idLink));
    EXPECT_EQ(s.movingClip()->y(), kWinY);
    EXPECT_DOUBLE_EQ(s.content()->width(), 500);
    EXPECT_DOUBLE_EQ(s.content()->height(), 300);
    ASSERT_NE(s.mask(), nullptr);
}

TEST_F(ScrollMOTIONTest, ShowsTheScrolledColumnOnlyInsideItsWindow) {
    platform::initMedia();
    auto renderer = platform::Renderer::headless();
    ASSERT_NE(renderer, nullptr);
    makeScroller(10);
    stroke(inWindow(400), -15, 10, 1, 3);  // 150 up, released at rest
    settle();
    ASSERT_EQ(scrollY(), kWinY - 150);
    renderer->draw(*stage);
    auto shot = renderer->snapshot();
    ASSERT_NE(shot, nullptr);
    auto at = [&](double stageY) { return testing::pixelAt(*shot, kX, stageY); };
    EXPECT_EQ(at(inWindow(-5)), 0xffffffu) << "clipped above the window";
    EXPECT_EQ(at(inWindow(10)), 0xddddddu) << "content y 160: the second cell";
    EXPECT_EQ(at(inWindow(60)), 0x3333ccu) << "content y 210: the third cell";
    EXPECT_EQ(at(inWindow(kWinH + 5)), 0xffffffu) << "clipped below the window";
}

TEST_F(ScrollMOTIONTest, ReleaseAfterAtMostTenPixelsIsATap) {
    struct Case {
        double move;
        bool tap;
    };
    for (const Case c :
         {Case{10, true}, Case{-10, true}, Case{10.5, false}, Case{-10.5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.move);
        stage->removeAllChildren();
        taps.clear();
        makeScroller(10);
        settle();
        stage->pointerDown(kX, inWindow(300));
        frames(1);
        stage->pointerMove(kX, inWindow(300) + c.move);
        frames(1);
        stage->pointerUp(kX, inWindow(300) + c.move);
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u);
        EXPECT_EQ(scroller->moving(), !c.tap);
        settle();
    }
}

TEST_F(ScrollMOTIONTest, TouchThatStopsACoastingListIsNoTapUntilTheThrowEnds) {
    makeScroller(40);
    stroke(inWindow(500), -40, 6);  // a flick upwards
    EXPECT_TRUE(taps.empty());
    frames(10);
    ASSERT_TRUE(scroller->coasting());
    const double before = scrollY();
    EXPECT_LT(before, kWinY - 240);

    // The stopping touch: no move, but the list was coasting after a drag.
    tapAt(inWindow(200));
    EXPECT_TRUE(taps.empty());
    EXPECT_NEAR(scrollY(), before, 0.001) << "the touch stops the list where it is";
    frames(2);
    EXPECT_TRUE(scroller->coasting()) << "every release starts a throw (at least 0.3 s)";
    runMs(350);
    EXPECT_FALSE(scroller->coasting());

    tapAt(inWindow(200));
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ScrollMOTIONTest, AfterADragATouchWithoutMovesClearsTheMark) {
    makeScroller(40);
    stroke(inWindow(500), -40, 6);
    frames(5);
    tapAt(inWindow(200));  // stops the list: not a tap
    tapAt(inWindow(200));  // a touch after a touch without moves: a tap
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ScrollMOTIONTest, ShortColumnRestsAtTheTopWhicheverWayItIsThrown) {
    makeScroller(3);
    for (double step : {-45.0, 45.0, -5.0, 5.0}) {
        SCOPED_TRACE(step);
        stroke(inWindow(300), step, 4);
        settle();
        EXPECT_DOUBLE_EQ(scrollY(), kWinY);
    }
}

TEST_F(ScrollMOTIONTest, ColumnDraggedPastEitherEndComesBackToIt) {
    makeScroller(10);  // 1000 pixels: 460 more than the window
    // Slowly down past the top.
    stroke(inWindow(100), 20, 10, 3);
    EXPECT_GT(scrollY(), kWinY + 150);
    settle();
    EXPECT_DOUBLE_EQ(scrollY(), kWinY);

    // Slowly up until the end is far above the window's bottom.
    stroke(inWindow(530), -40, 20, 3);
    EXPECT_LT(scrollY(), kWinY - 700);
    settle();
    EXPECT_DOUBLE_EQ(scrollY() + 1000, kWinY + kWinH) << "last row at the window's bottom";
}

TEST_F(ScrollMOTIONTest, TapReportsItsPlaceInTheColumnAtAnyScrollPosition) {
    makeScroller(20);
    // Dragged up by 0, 100 and 200 pixels and held still (no throw), then
    // dragged down again: a tap 30 pixels into the third cell gives 230.
    for (double up : {0.0, 100.0, 200.0, 60.0}) {
        SCOPED_TRACE(up);
        const double current = kWinY - scrollY();
        if (up != current) stroke(inWindow(400), -(up - current) / 10, 10, 1, 3);
        settle();
        ASSERT_NEAR(scrollY(), kWinY - up, 1e-9);
        tapAt(kTop + scrollY() + 230);
        settle();
    }
    EXPECT_EQ(taps, (std::vector<double>{230, 230, 230, 230}));
}

TEST_F(ScrollMOTIONTest, TapOnAScrolledColumnReportsTheCellUnderTheFinger) {
    makeScroller(20);
    stroke(inWindow(500), -20, 10, 5);  // thrown after a slow drag
    settle();
    const double offset = kWinY - scrollY();
    EXPECT_GT(offset, 200);
    tapAt(inWindow(10));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0], offset + 10, 1e-9);
    EXPECT_EQ(std::floor(taps[0] / 100), std::floor((offset + 10) / 100)) << "the cell index";
}

TEST_F(ScrollMOTIONTest, TouchOnAVeryTallColumnFarDownDoesNotMakeItJump) {
    makeScroller(1500);  // 150,000 pixels
    const double far = kWinY - 140000;
    scroller->movingClip()->setY(far);
    tapAt(inWindow(10));
    EXPECT_DOUBLE_EQ(scrollY(), far) << "the drag holds the column where it is";
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_DOUBLE_EQ(taps[0], 140010);
}

TEST_F(ScrollMOTIONTest, ScrollToKeepsWithinTheColumnAndTapsFollowIt) {
    // Ten cells of 100 in a 540 window can move up by 460; three cannot move.
    const double nan = std::nan("");
    const struct {
        int cells;
        double asked, shown;
    } cases[] = {{10, 250, 250}, {10, 0, 0},   {10, -40, 0}, {10, 460, 460},
                 {10, 900, 460}, {10, nan, 0}, {3, 100, 0}};
    for (const auto& c : cases) {
        makeScroller(c.cells);
        scroller->scrollTo(c.asked);
        EXPECT_DOUBLE_EQ(scroller->scrollPosition(), c.shown) << c.asked;
        EXPECT_DOUBLE_EQ(scrollY(), kWinY - c.shown) << c.asked;
        taps.clear();
        tapAt(inWindow(10));
        ASSERT_EQ(taps.size(), 1u);
        EXPECT_NEAR(taps[0], c.shown + 10, 1e-9) << c.asked;
        stage->disposeChild(*scroller);
        frames(1);
    }
}

TEST_F(ScrollMOTIONTest, ReleaseOutsideTheScrollerEndsTheDrag) {
    makeScroller(10);
    stage->pointerDown(kX, inWindow(300));
    frames(1);
    stage->pointerMove(kX, inWindow(250));
    frames(1);
    stage->pointerMove(630, 950);  // off the window, below the list
    frames(1);
    stage->pointerUp(630, 950);
    settle();
    const double rest = scrollY();
    EXPECT_GE(rest, kWinY - 460);
    EXPECT_LE(rest, kWinY);
    // No longer dragged: later moves of a pointer do not move the column.
    stage->pointerMove(kX, 100);
    frames(2);
    EXPECT_EQ(scrollY(), rest);
    EXPECT_FALSE(scroller->coasting());
    EXPECT_TRUE(taps.empty());
    tapAt(inWindow(100));
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ScrollMOTIONTest, ReleaseInTheSameMillisecondAsTheTouchStaysFinite) {
    makeScroller(10);
    stage->pointerDown(kX, inWindow(300));
    stage->pointerMove(kX, inWindow(200));
    stage->pointerUp(kX, inWindow(200));
    frames(1);
    EXPECT_TRUE(std::isfinite(scrollY()));
    settle();
    EXPECT_GE(scrollY(), kWinY - 460);
    EXPECT_LE(scrollY(), kWinY);
}

TEST_F(ScrollMOTIONTest, FlickTravelsFarAndStopsWithinTheLongestThrow) {
    makeScroller(200);
    stroke(inWindow(520), -60, 6);
    const double released = scrollY();
    runMs(2500 + 20);
    EXPECT_FALSE(scroller->coasting());
    EXPECT_LT(scrollY(), released - 1000);
}

TEST_F(ScrollMOTIONTest, GentleReleaseSettlesInNoLessThanTheShortestThrow) {
    makeScroller(20);
    stroke(inWindow(300), -30, 2, 1, 3);  // held still: released at rest
    runMs(285);
    EXPECT_TRUE(scroller->coasting());
    runMs(35);
    EXPECT_FALSE(scroller->coasting());
}

// A wheel notch asks for 80 pixels; the column glides there the way a throw
// moves (easing out, lasting 0.3 to 2.5 s) and rests within its limits.
TEST_F(ScrollMOTIONTest, TheWheelOverTheWindowGlidesTheColumnWithinItsLimits) {
    makeScroller(20);  // 2000 high in a 540 window: 1460 to scroll
    const double notch = 80;
    EXPECT_TRUE(stage->wheel(kX, inWindow(100), 0, -2 * notch)) << "two notches down";
    frames(1);
    EXPECT_TRUE(scroller->coasting());
    EXPECT_GT(scroller->scrollPosition(), 0);
    EXPECT_LT(scroller->scrollPosition(), 160) << "it glides, not jumps";
    runMs(250);
    EXPECT_TRUE(scroller->coasting()) << "no shorter than a throw";
    settle();
    EXPECT_NEAR(scroller->scrollPosition(), 160, 1e-6);
    EXPECT_FALSE(scroller->coasting());
    // Turns that come while it glides add up.
    stage->wheel(kX, inWindow(100), 0, -notch);
    frames(3);
    stage->wheel(kX, inWindow(100), 0, -notch);
    settle();
    EXPECT_NEAR(scroller->scrollPosition(), 320, 1e-6);
    // It stops at its ends, and a turn beyond an end moves nothing.
    stage->wheel(kX, inWindow(100), 0, 10 * notch);
    settle();
    EXPECT_NEAR(scroller->scrollPosition(), 0, 1e-6);
    EXPECT_FALSE(stage->wheel(kX, inWindow(100), 0, notch));
    stage->wheel(kX, inWindow(100), 0, -100 * notch);
    settle();
    EXPECT_NEAR(scroller->scrollPosition(), 1460, 1e-6);
    // Outside the window the wheel is not the column's.
    EXPECT_FALSE(stage->wheel(kX, kTop + kWinY - 5, 0, notch));
    EXPECT_NEAR(scroller->scrollPosition(), 1460, 1e-6);
    EXPECT_TRUE(taps.empty());
}

TEST_F(ScrollMOTIONTest, GlidesGoAWindowAtATimeAndToEitherEnd) {
    makeScroller(20);
    struct Step {
        const char* what;
        std::function<void()> glide;
        double position;
    };
    const Step steps[] = {
        {"a window down", [&] { scroller->glideBy(kWinH); }, 540},
        {"another", [&] { scroller->glideBy(kWinH); }, 1080},
        {"a window down, short of it", [&] { scroller->glideBy(kWinH); }, 1460},
        {"a window up", [&] { scroller->glideBy(-kWinH); }, 920},
        {"to the top", [&] { scroller->glideToTop(); }, 0},
        {"to the end", [&] { scroller->glideToEnd(); }, 1460},
    };
    for (const Step& step : steps) {
        step.glide();
        settle();
        EXPECT_NEAR(scroller->scrollPosition(), step.position, 1e-6) << step.what;
    }
}

TEST_F(ScrollMOTIONTest, AWheelTurnedWhileAFingerHoldsTheColumnMovesNothing) {
    makeScroller(20);
    stage->pointerDown(kX, inWindow(300));
    frames(1);
    EXPECT_FALSE(stage->wheel(kX, inWindow(300), 0, -240));
    EXPECT_FALSE(scroller->glideBy(240));
    stage->pointerUp(kX, inWindow(300));
    settle();
    EXPECT_NEAR(scroller->scrollPosition(), 0, 1e-6);
    EXPECT_EQ(taps.size(), 1u) << "the touch stays a tap";
}

}  // namespace
}  // namespace tandemlark
