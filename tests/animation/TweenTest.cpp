/*
 * Checks the tween engine. Tween::to eases a target's properties from their current values to
 * targets over a duration, driven by its context's frames and clock. A new tween on a target takes
 * over only the properties it shares with running tweens there. killTweensOf, removing the target
 * from its stage, and degenerate or non-finite inputs end or tame tweens, in places without
 * onComplete. Completions run after the frame's tweens are done, and each Context keeps its own
 * tweens and time.
 */
#include <gtest/gtest.h>

#include "support/StageFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Stage.h"
#include "platform/Tween.h"

using namespace tandemlark::platform;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class TweenTest : public tandemlark::testing::StageTest {
  protected:
    int activeCount() { return ctx.tweens().activeCount(); }
    bool isActive(TweenId id) { return ctx.tweens().isActive(id); }

    Sprite* sprite = &stage->add(std::make_unique<Sprite>(ctx));
};

TEST(Ease, ValuesAtTimeFractions) {
    struct Case {
        Ease ease;
        double t, expected;
    };
    // These values fit quadOut = 1 - (1 - t)^2, quartOut = 1 - (1 - t)^4 and strongOut = 1 - (1 -
    // t)^5. For example, quadOut(0.25) = 1 - 0.75^2 = 0.4375 and strongOut(0.1) = 1 - 0.9^5 =
    // 0.40951.
    const Case cases[] = {
        {ease::quadOut, 0, 0},           {ease::quadOut, 0.25, 0.4375},
        {ease::quadOut, 0.5, 0.75},      {ease::quadOut, 1, 1},
        {ease::quartOut, 0.5, 0.9375},   {ease::quartOut, 0.25, 0.68359375},
        {ease::strongOut, 0.5, 0.96875}, {ease::strongOut, 0.1, 0.40951},
        {ease::strongOut, 1, 1},         {ease::linear, 0.3, 0.3},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.ease(c.t), c.expected, 1e-12) << c.t;
}

TEST_F(TweenTest, MovesFromTheCurrentValueAlongTheDefaultEase) {
    sprite->setX(100);
    sprite->setAlpha(0);
    int updates = 0;
    Tween::to(*sprite, 1.0, {.x = 300, .alpha = 1, .onUpdate = [&] { ++updates; }});
    runFor(ctx, 250);
    // No ease is given, and the default matches quadOut: at 250 ms of 1 s the fraction is 0.4375,
    // so x = 100 + 200 · 0.4375.
    EXPECT_NEAR(sprite->x(), 100 + 200 * 0.4375, 1e-9);
    EXPECT_NEAR(sprite->alpha(), 0.4375, 1e-9);
    runFor(ctx, 250);
    // At 500 ms, 1 - 0.5^2 = 0.75, so x = 100 + 150 = 250.
    EXPECT_NEAR(sprite->x(), 250, 1e-9);
    runFor(ctx, 500);
    EXPECT_EQ(sprite->x(), 300);
    EXPECT_EQ(sprite->alpha(), 1);
    // One onUpdate per frame: one second at 60 frames gives 60 updates.
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(activeCount(), 0);
    EXPECT_FALSE(ctx.runtime().busy());
}

// A frame's work happens at one moment, its start: a tween made while the
// frame's other work takes its time shows its start values in that frame,
// and its first step counts from the frame's start.
TEST_F(TweenTest, ATweenMadeDuringAFrameStartsAtTheFrameStart) {
    // In the first tick the clock starts at 50. The Input ticker moves it to 90 before the Network
    // ticker makes the tween, and the Timers ticker moves it to 130 afterwards.
    sprite->setAlpha(0);
    Tracked owner;
    bool made = false;
    // The frame's work takes 40 ms before an answer it handles makes the
    // tween, and 40 ms after.
    ctx.runtime().addTicker(Phase::Input, owner, [&] {
        if (!made) clock->advance(40);
    });
    ctx.runtime().addTicker(Phase::Network, owner, [&] {
        if (made) return;
        made = true;
        Tween::to(*sprite, 0.5, {.alpha = 1, .ease = ease::linear});
    });
    ctx.runtime().addTicker(Phase::Timers, owner, [&] {
        if (made && clock->nowMs() < 140) clock->advance(40);
    });
    clock->set(50);
    ctx.runtime().tick();
    EXPECT_EQ(sprite->alpha(), 0) << "the frame that made it shows where it starts";
    clock->set(50 + 100);
    ctx.runtime().tick();
    // The fade is linear over 500 ms, so 100 ms from the frame start at 50 gives 0.2. Counting
    // from 90 or from 130 would give 0.12 or 0.04.
    EXPECT_NEAR(sprite->alpha(), 100.0 / 500, 1e-9) << "counted from the frame's start";
}

TEST_F(TweenTest, NamedEasesAreUsed) {
    Tween::to(*sprite, 2.0, {.y = 100, .ease = ease::strongOut});
    runFor(ctx, 1000);
    // Halfway through 2 s, strongOut gives 1 - 0.5^5 = 0.96875, so y = 96.875.
    EXPECT_NEAR(sprite->y(), 96.875, 1e-9);
}

TEST_F(TweenTest, ANewTweenTakesOverOnlyTheSharedProperties) {
    std::vector<std::string> done;
    Tween::to(*sprite, 1.0, {.x = 100, .alpha = 0, .ease = ease::linear, .onComplete = [&] {
                                 done.push_back("xa");
                             }});
    // onlyX tweens y alone, so the later tween, which takes y, leaves it nothing and it ends
    // without completing.
    const TweenId onlyX =
        Tween::to(*sprite, 1.0, {.y = 50, .onComplete = [&] { done.push_back("y"); }});
    runFor(ctx, 500);
    ASSERT_NEAR(sprite->x(), 50, 1e-9);
    // Replaces x of the first tween and all of the y tween.
    Tween::to(*sprite, 1.0,
              {.x = 0, .y = 0, .ease = ease::linear, .onComplete = [&] { done.push_back("new"); }});
    EXPECT_FALSE(isActive(onlyX));
    runFor(ctx, 250);
    // The new tween moves x linearly from 50 to 0, so a quarter of the way is 37.5.
    EXPECT_NEAR(sprite->x(), 37.5, 1e-9);      // the new tween's x
    // The first tween is three quarters through a linear alpha from 1 to 0.
    EXPECT_NEAR(sprite->alpha(), 0.25, 1e-9);  // the old tween's alpha, still running
    runFor(ctx, 250);
    EXPECT_EQ(sprite->alpha(), 0);
    // The first tween still completes after losing x, while the y tween never does.
    EXPECT_EQ(done, std::vector<std::string>{"xa"});
    runFor(ctx, 500);
    EXPECT_EQ(sprite->x(), 0);
    EXPECT_EQ(done, (std::vector<std::string>{"xa", "new"}));
}

TEST_F(TweenTest, TweensOfOtherTargetsAreNotReplaced) {
    auto& other = stage->add(std::make_unique<Sprite>(ctx));
    Tween::to(*sprite, 1.0, {.x = 100});
    Tween::to(other, 1.0, {.x = 100});
    EXPECT_EQ(activeCount(), 2);
    runFor(ctx, 1000);
    EXPECT_EQ(sprite->x(), 100);
    EXPECT_EQ(other.x(), 100);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompletion) {
    auto& other = stage->add(std::make_unique<Sprite>(ctx));
    bool completed = false;
    Tween::to(*sprite, 1.0, {.x = 100, .onComplete = [&] { completed = true; }});
    Tween::to(*sprite, 1.0, {.tint = 0xff0000u, .onComplete = [&] { completed = true; }});
    Tween::to(other, 1.0, {.x = 100});
    runFor(ctx, 500);
    EXPECT_TRUE(ctx.runtime().busy());
    const double x = sprite->x();
    // Ends both the x and the tint tween of sprite and leaves other's tween running; neither
    // onComplete runs.
    Tween::killTweensOf(*sprite);
    EXPECT_FALSE(Tween::isTweening(*sprite));
    EXPECT_EQ(activeCount(), 1);
    runFor(ctx, 1000);
    EXPECT_EQ(sprite->x(), x);
    EXPECT_FALSE(completed);
    EXPECT_EQ(other.x(), 100);
    EXPECT_FALSE(ctx.runtime().busy());
}

TEST_F(TweenTest, CompletionsRunInOrderAfterTheTweenIsDone) {
    std::vector<std::string> log;
    TweenId first = 0;
    auto& other = stage->add(std::make_unique<Sprite>(ctx));
    first = Tween::to(*sprite, 0.5,
                      {.x = 10,
                       .onUpdate =
                           [&] {
                               // Logs only the final update, where x has reached 10, to show that
                               // it comes before the completion.
                               if (sprite->x() == 10) log.push_back("update a");
                           },
                       .onComplete =
                           [&] {
                               log.push_back("complete a");
                               EXPECT_FALSE(isActive(first));
                               EXPECT_EQ(sprite->x(), 10);
                           }});
    Tween::to(other, 0.5, {.x = 10, .onComplete = [&] {
                               log.push_back("complete b");
                               // Both tweens end on the same frame, yet during b's completion none
                               // is active: completions run after the frame's tweens are removed.
                               EXPECT_EQ(activeCount(), 0);
                           }});
    runFor(ctx, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "complete a", "complete b"}));
}

TEST_F(TweenTest, ACompletionMayStartTheNextTweenOnItsTarget) {
    Tween::to(*sprite, 0.5, {.x = 100, .onComplete = [&] { Tween::to(*sprite, 0.5, {.x = 0}); }});
    runFor(ctx, 500);
    EXPECT_EQ(sprite->x(), 100);
    // Only the tween made in the completion is active, and it keeps the runtime busy.
    EXPECT_EQ(activeCount(), 1);
    EXPECT_TRUE(ctx.runtime().busy());
    runFor(ctx, 500);
    EXPECT_EQ(sprite->x(), 0);
    EXPECT_FALSE(ctx.runtime().busy());
}

TEST_F(TweenTest, ACompletionThatDestroysTheTargetEndsItsOtherTweens) {
    bool otherCompleted = false;
    int laterUpdates = 0;
    // Both end on the same frame; the first one's completion destroys the target.
    Tween::to(*sprite, 0.5, {.x = 100, .onComplete = [&] { stage->removeChild(*sprite); }});
    Tween::to(*sprite, 0.5,
              {.alpha = 0,
               .onUpdate = [&] { ++laterUpdates; },
               .onComplete = [&] { otherCompleted = true; }});
    runFor(ctx, 500);
    EXPECT_FALSE(otherCompleted);
    // 500 ms is 30 frames. The alpha tween's update on the last frame does not run, because the
    // first completion has already removed the target.
    EXPECT_EQ(laterUpdates, 29);  // every frame but the one the target died on
    EXPECT_EQ(activeCount(), 0);
    runFrames(ctx, 3);
}

TEST_F(TweenTest, ATargetDestroyedMidwayEndsItsTweens) {
    bool completed = false;
    Tween::to(*sprite, 1.0, {.x = 100, .onComplete = [&] { completed = true; }});
    runFor(ctx, 300);
    // Removing the sprite ends its tween at once, without onComplete.
    stage->removeChild(*sprite);
    EXPECT_EQ(activeCount(), 0);
    runFor(ctx, 1000);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DegenerateDurationsCompleteOnTheNextTick) {
    // Zero, negative, NaN and both infinite durations all finish on the next frame.
    for (double seconds : {0.0, -1.0, kNaN, kInf, -kInf}) {
        sprite->setX(0);
        int completions = 0;
        Tween::to(*sprite, seconds, {.x = 40, .onComplete = [&] { ++completions; }});
        EXPECT_EQ(sprite->x(), 0) << seconds;  // never inside `to`
        runFrames(ctx, 1);
        EXPECT_EQ(sprite->x(), 40) << seconds;
        EXPECT_EQ(completions, 1) << seconds;
        runFrames(ctx, 2);
        EXPECT_EQ(completions, 1) << seconds;
    }
}

TEST_F(TweenTest, NonFiniteTargetValuesNeverReachTheObject) {
    sprite->setX(5);
    sprite->setAlpha(0.5);
    bool completed = false;
    Tween::to(*sprite, 0.5,
              {.x = kNaN, .y = kInf, .alpha = -kInf, .onComplete = [&] { completed = true; }});
    runFor(ctx, 250);
    EXPECT_EQ(sprite->x(), 5);
    EXPECT_EQ(sprite->y(), 0);
    EXPECT_EQ(sprite->alpha(), 0.5);
    runFor(ctx, 250);
    EXPECT_TRUE(completed);
    // Out-of-range alpha is held to [0, 1] along the way.
    Tween::to(*sprite, 0.5, {.alpha = 7});
    runFor(ctx, 500);
    EXPECT_EQ(sprite->alpha(), 1);
}

TEST_F(TweenTest, TintRisesToFullStrengthAndIsRemoved) {
    // The colour is set at once, and the strength rises from 0 to 1 along the ease, so a linear
    // tween gives 0.5 at half time.
    Tween::to(*sprite, 1.0, {.tint = 0xff8000u, .ease = ease::linear});
    runFor(ctx, 500);
    EXPECT_EQ(sprite->tint().rgb, 0xff8000u);
    EXPECT_NEAR(sprite->tint().strength, 0.5, 1e-9);
    runFor(ctx, 500);
    EXPECT_EQ(sprite->tint().rgb, 0xff8000u);
    EXPECT_EQ(sprite->tint().strength, 1);

    // From one colour to another, the shown colour moves in a straight line.
    Tween::to(*sprite, 1.0, {.tint = 0x0000ffu, .ease = ease::linear});
    runFor(ctx, 500);
    // Each channel moves in a straight line: at half, ff to 00 gives 0x80, 80 to 00 gives 0x40,
    // and 00 to ff gives 0x80.
    EXPECT_EQ(sprite->tint().rgb, 0x804080u);
    EXPECT_EQ(sprite->tint().strength, 1);
    runFor(ctx, 500);

    // removeTint keeps the colour and lowers the strength: at 750 ms of a linear 1 s it is 0.25,
    // and at the end no tint remains.
    Tween::to(*sprite, 1.0, {.removeTint = true, .ease = ease::linear});
    runFor(ctx, 750);
    EXPECT_EQ(sprite->tint().rgb, 0x0000ffu);
    EXPECT_NEAR(sprite->tint().strength, 0.25, 1e-9);
    runFor(ctx, 250);
    EXPECT_TRUE(sprite->tint().none());
}

TEST_F(TweenTest, TwoSessionsSideBySideRunTheirOwnTweens) {
    // A second Context has its own stage, tweens and clock, and runFor on one leaves the other's
    // time alone.
    Context other;
    auto& there = other.stage().add(std::make_unique<Sprite>(other));
    Tween::to(*sprite, 1.0, {.x = 100});
    Tween::to(there, 1.0, {.x = 200});
    EXPECT_EQ(activeCount(), 1);
    EXPECT_EQ(other.tweens().activeCount(), 1);
    runFor(ctx, 1000);
    EXPECT_EQ(sprite->x(), 100);
    EXPECT_EQ(there.x(), 0) << "the other session's time has not moved";
    runFor(other, 500);
    EXPECT_EQ(there.x(), 150) << "half way along the default ease: 1 - 0.5^2";
    EXPECT_EQ(activeCount(), 0);
}

}  // namespace
