/*
 * Exercises the display list through the stage fixture: finding children by name and index, size
 * and transform setters, hit testing, local mouse coordinates, movie clip timelines, dragging, and
 * timers on the fixture's manual clock. Each test builds objects on the fixture's stage with its
 * ctx. It drives input through the stage's pointer methods or moves time with runFrames and
 * runFor, then checks the outcome. Every shape comes from the box helper, so sizes and hit areas
 * follow only from the width and height passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"
#include "platform/Timer.h"
#include "support/StageFixture.h"

using namespace tandemlark::platform;

namespace {

class DisplayListTest : public tandemlark::testing::StageTest {
  protected:
    // Builds a shape whose bounds are a w by h rectangle at its own origin. The alpha applies to
    // the fill only, so alpha 0 still leaves an area that hit testing can find.
    std::unique_ptr<Shape> box(double w, double h, double alpha = 1, std::string name = {}) {
        auto s = std::make_unique<Shape>(ctx);
        s->addRect({0, 0, w, h}, 0x336699, alpha);
        s->setName(std::move(name));
        return s;
    }
};

TEST_F(DisplayListTest, ChildrenByNameOrderAndScaling) {
    auto& parent = stage->add(std::make_unique<Sprite>(ctx));
    parent.addChild(box(10, 10, 1, "a"));
    auto& second = parent.addChild(box(20, 20, 1, "a"));
    parent.addChild(box(5, 5, 1, "page3"));
    EXPECT_EQ(parent.getChildByName("a"), &second) << "the child placed last wins";
    EXPECT_NE(parent.getChildByName("page" + std::to_string(3)), nullptr);
    EXPECT_EQ(parent.getChildByName("missing"), nullptr);

    // The box's unscaled width is 20, so asking for 40 must set scaleX to 40 / 20 = 2 and read
    // width back as 40.
    second.setWidth(40);
    EXPECT_DOUBLE_EQ(second.scaleX(), 2.0);
    EXPECT_DOUBLE_EQ(second.width(), 40.0);
    // Non-finite values are expected to be ignored: x keeps its earlier 0 and alpha its earlier 1.
    second.setX(std::numeric_limits<double>::quiet_NaN());
    second.setAlpha(std::numeric_limits<double>::infinity());
    EXPECT_EQ(second.x(), 0);
    EXPECT_EQ(second.alpha(), 1);

    // Moving second to index 0 puts it first in the child list, below its siblings in drawing
    // order.
    parent.setChildIndex(second, 0);
    EXPECT_EQ(parent.getChildAt(0), &second);
}

TEST_F(DisplayListTest, HitTestingTakesTransparentFillsButNotInvisibleObjects) {
    auto& bottom = stage->add(box(100, 100, 1, "bottom"));
    auto& clear = stage->add(box(50, 50, 0.0, "clear"));
    auto& hidden = stage->add(box(100, 100, 1, "hidden"));
    hidden.setVisible(false);

    // At (10, 10) three boxes overlap. hidden is topmost but invisible, so clear, added after
    // bottom, is picked. At (75, 75) the 50-wide clear no longer covers, and past every box the
    // stage itself is returned.
    EXPECT_EQ(stage->objectUnder(10, 10), &clear) << "fully transparent fills still take touches";
    EXPECT_EQ(stage->objectUnder(75, 75), &bottom);
    EXPECT_EQ(stage->objectUnder(300, 300), stage);

    // holder is added last, so its visible child would be topmost at (75, 75) if the invisible
    // parent did not exclude it.
    auto& holder = stage->add(std::make_unique<Sprite>(ctx));
    holder.addChild(box(100, 100, 1, "inner"));
    holder.setVisible(false);
    EXPECT_EQ(stage->objectUnder(75, 75), &bottom)
        << "children of invisible objects take no touches";
}

TEST_F(DisplayListTest, LocalMouseCoordinatesFollowTransforms) {
    auto& parent = stage->add(std::make_unique<Sprite>(ctx));
    parent.setX(100);
    parent.setY(50);
    parent.setScaleX(2);
    auto& child = parent.add(box(10, 10));
    child.setRotation(90);
    // Traced: parent space is ((120 - 100) / 2, 70 - 50) = (10, 20). Undoing the child's 90 degree
    // turn maps (10, 20) to (20, -10).
    stage->pointerMove(120, 70);
    EXPECT_DOUBLE_EQ(parent.mouseX(), 10);
    EXPECT_DOUBLE_EQ(parent.mouseY(), 20);
    // Rotated a quarter turn clockwise: local x runs down the stage.
    EXPECT_NEAR(child.mouseX(), 20, 1e-9);
    EXPECT_NEAR(child.mouseY(), -10, 1e-9);
}

TEST_F(DisplayListTest, MovieClipFramesLabelsAndBadFrames) {
    auto& clip = stage->add(std::make_unique<MovieClip>(ctx, 3));
    // Timeline children are given a first and last frame: one shows on frame 1 only, rest on
    // frames 2 to 3, and the clip starts on frame 1.
    auto& one = clip.addTimelineChild(box(10, 10), 1, 1);
    auto& rest = clip.addTimelineChild(box(10, 10), 2, 3);
    clip.addFrameLabel("loop", 2);
    EXPECT_FALSE(one.timelineHidden());
    EXPECT_TRUE(rest.timelineHidden());

    EXPECT_TRUE(clip.gotoAndStop(std::string("loop")));
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_TRUE(one.timelineHidden());
    EXPECT_FALSE(rest.timelineHidden());

    // A NaN frame and a label that is neither known nor numeric both return false. The numeric
    // string "3" is taken as a frame number.
    EXPECT_FALSE(clip.gotoAndStop(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(clip.gotoAndStop(std::string("abc")));
    EXPECT_EQ(clip.currentFrame(), 2) << "a failed frame change changes nothing";
    EXPECT_TRUE(clip.gotoAndStop(std::string("3")));
    EXPECT_EQ(clip.currentFrame(), 3);
    // 99 is past the 3 frames but still accepted, and the clip ends on its last frame.
    EXPECT_TRUE(clip.gotoAndStop(99.0));
    EXPECT_EQ(clip.currentFrame(), 3);
}

TEST_F(DisplayListTest, PlayingClipLoopsThroughFrameAction) {
    auto& clip = stage->add(std::make_unique<MovieClip>(ctx, 5));
    clip.addFrameLabel("loop", 3);
    clip.setFrameAction(5, [](MovieClip& c) { (void)c.gotoAndPlay(std::string("loop")); });
    clip.play();
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        runFrames(ctx, 1);
        seen.push_back(clip.currentFrame());
    }
    // Each frame advances one frame. Arriving at 5 runs its action, which jumps back to the label
    // within that same frame, so 5 is never seen and the clip cycles 3, 4.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 3, 4, 3, 4, 3}));
}

TEST_F(DisplayListTest, DragStaysInsideBounds) {
    auto& b = stage->add(box(50, 50));
    b.setX(100);
    stage->pointerDown(110, 10);
    // With false, the grab offset from pointerDown, (10, 10), is kept, so a pointer at (300, 200)
    // asks for (290, 190). The zero-width bounds pin x to 100, and the tall bounds leave y free.
    b.startDrag(false, Rectangle{100, -99999, 0, 99999999});
    stage->pointerMove(300, 200);
    EXPECT_EQ(b.x(), 100) << "zero-width bounds keep x";
    EXPECT_EQ(b.y(), 190);
    b.stopDrag();
    // Once stopDrag has run, pointer moves no longer move the box.
    stage->pointerMove(300, 400);
    EXPECT_EQ(b.y(), 190);
}

TEST_F(DisplayListTest, TimersTickOnTheManualClock) {
    int ticks = 0;
    Timer timer(ctx.runtime(), 500);
    Listening tick = timer.listen(TimerEvent::TIMER, [&](TimerEvent&) { ++ticks; });
    timer.start();
    runFor(ctx, 499);
    EXPECT_EQ(ticks, 0);
    runFor(ctx, 2);
    EXPECT_EQ(ticks, 1);
    timer.start();  // already running: changes nothing, the period stays
    runFor(ctx, 498);
    EXPECT_EQ(ticks, 1);
    runFor(ctx, 2);
    EXPECT_EQ(ticks, 2);
    timer.stop();
    runFor(ctx, 2000);
    EXPECT_EQ(ticks, 2);
    // Only runFor moves this clock: 499 + 2 + 498 + 2 + 2000 adds up to 3001 ms.
    EXPECT_NEAR(ctx.now(), 3001, 1e-6);
}

TEST_F(DisplayListTest, DestroyedTimerAndOwnersNeverFire) {
    int ticks = 0;
    {
        struct Owner : Tracked {
            explicit Owner(int& t) : ticks(t) {}
            int& ticks;
            void tick(TimerEvent&) { ++ticks; }
        } owner(ticks);
        auto timer = std::make_unique<Timer>(ctx.runtime(), 100);
        timer->addEventListener(TimerEvent::TIMER, &owner, &Owner::tick);
        timer->start();
        runFor(ctx, 150);
        EXPECT_EQ(ticks, 1);
    }
    // Both the timer and its listener's owner were destroyed with the block, so further clock time
    // must not call into either of them or add ticks.
    runFor(ctx, 1000);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
