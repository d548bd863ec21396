/*
 * Checks the throw planner and the runner that plays its plans. planThrow turns a start position
 * and ThrowVars into a ThrowPlan: an end held between min and max, a duration held between the
 * duration limits, and positions along the way from at (a fraction of the duration) or atTime
 * (seconds). Throw::to plays the same motion frame by frame on a sprite's y, or through a custom
 * setter. Killing the sprite's tweens stops it, and a tween of y replaces it.
 */
#include <gtest/gtest.h>

#include "support/StageFixture.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Stage.h"
#include "platform/Throw.h"

using namespace tandemlark::platform;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The list scroller's throw: a window 960 high over a column of the given height.
ThrowVars listThrow(double velocity, double columnHeight, double window = 960) {
    // How far the column reaches past the window. A column no taller than the window gives zero,
    // so min and max are both 0; a column of 18000 gives 17040, so rest positions run from -17040
    // to 0.
    const double overlap = std::max(0.0, columnHeight - window);
    return {.velocity = velocity,
            .resistance = 300,
            .min = 0 - overlap,
            .max = 0,
            .minDuration = 0.3,
            .maxDuration = 2.5,
            .overshootTolerance = 0.5,
            .ease = ease::strongOut};
}

// Sweeps 4 columns, 6 starts and 16 velocities, 384 plans in all, including starts far outside the
// limits and infinite or NaN velocities.
TEST(ThrowPlan, AlwaysRestsInsideItsLimitsWithinItsDurations) {
    const double velocities[] = {0,     1,     -1,     50,  -50,   400,  -400,  3000,
                                 -3000, 12000, -12000, 1e9, -1e12, kInf, -kInf, kNaN};
    const double columns[] = {100, 960, 1800, 180000};
    const double starts[] = {0, -30, -500, 250, -200000, 1e7};
    for (double column : columns) {
        for (double start : starts) {
            for (double v : velocities) {
                const ThrowVars vars = listThrow(v, column);
                const ThrowPlan plan = planThrow(start, vars);
                SCOPED_TRACE(testing::Message()
                             << "column " << column << " start " << start << " velocity " << v);
                EXPECT_GE(plan.end, *vars.min);
                EXPECT_LE(plan.end, *vars.max);
                EXPECT_GE(plan.duration, 0.3);
                EXPECT_LE(plan.duration, 2.5);
                EXPECT_EQ(plan.at(1), plan.end);
                EXPECT_EQ(plan.at(0), start);
                // ASSERT ends the test at the first non-finite sample instead of reporting every
                // one.
                for (int i = 0; i <= 100; ++i) ASSERT_TRUE(std::isfinite(plan.at(i / 100.0)));
                // Columns of 100 and 960 leave no overlap, so min and max are both 0.
                if (column <= 960) {
                    EXPECT_EQ(plan.end, 0);  // a short list rests at the top
                }
            }
        }
    }
}

TEST(ThrowPlan, LeavesAtTheReleaseVelocity) {
    for (double v : {-8000.0, -1500.0, -200.0, 200.0, 1500.0}) {
        for (double start : {-5000.0, -100.0, 0.0, -17820.0}) {
            const ThrowPlan plan = planThrow(start, listThrow(v, 18000));
            const double h = 1e-6;
            // A fraction h of the plan spans h times the duration in seconds, so this quotient is
            // the speed on leaving the start.
            const double speed = (plan.at(h) - plan.start) / (h * plan.duration);
            EXPECT_NEAR(speed, v, std::abs(v) * 1e-3) << v << " from " << start;
        }
    }
    // Absurd speeds are clamped.
    EXPECT_EQ(planThrow(-50000, listThrow(-1e9, 180000)).velocity, -ThrowPlan::kMaxVelocity);
    // A NaN release velocity plans no motion.
    EXPECT_EQ(planThrow(0, listThrow(kNaN, 180000)).velocity, 0);
}

TEST(ThrowPlan, FastFlickTravelsFarAndStopsInTime) {
    const ThrowPlan plan = planThrow(-2000, listThrow(-9000, 180000));
    // 4500 = 9000 · 2.5 / 5 is how far a motion eased like strongOut goes in 2.5 s when it leaves
    // at 9000; strongOut's tested values fit 1 - (1 - t)^5, whose slope at 0 is 5.
    EXPECT_LT(plan.end, -2000 - 9000 * 2.5 / 5 + 1);  // as far as 2.5 s allow
    EXPECT_EQ(plan.duration, 2.5);
    // Decelerating: the same time covers less distance later on.
    double last = std::abs(plan.atTime(0.1) - plan.atTime(0));
    // Each 0.1 s step must cover no more than the one before, with 1e-9 of slack for rounding.
    for (double t = 0.1; t < 2.5; t += 0.1) {
        const double step = std::abs(plan.atTime(t + 0.1) - plan.atTime(t));
        EXPECT_LE(step, last + 1e-9) << t;
        last = step;
    }
}

TEST(ThrowPlan, SlowReleaseSettlesInTheMinimumDuration) {
    const ThrowPlan plan = planThrow(-500, listThrow(10, 18000));
    // At 10 px/s the minimum duration holds, and the distance is 10 · 0.3 / 5 = 0.6, so the throw
    // ends at -499.4.
    EXPECT_EQ(plan.duration, 0.3);
    EXPECT_NEAR(plan.end, -500 + 10 * 0.3 / 5, 1e-6);
}

TEST(ThrowPlan, DraggedPastAnEndComesBackToIt) {
    // Dragged below the top.
    const ThrowPlan top = planThrow(180, listThrow(0, 18000));
    // Start 180 lies past max 0 and there is no velocity, so the plan returns to max.
    EXPECT_EQ(top.end, 0);
    // The column's end dragged above the window's bottom: its last row ends at the bottom.
    const ThrowPlan bottom = planThrow(-17500, listThrow(-300, 18000));
    // The lower limit here is -(18000 - 960) = -17040, and -17500 lies past it.
    EXPECT_EQ(bottom.end, -(18000 - 960));
    // A flick into the end may glide past it, but no further than reasonable,
    // and settles on it.
    const ThrowPlan flick = planThrow(-16000, listThrow(-6000, 18000));
    // The flick would carry past -17040, so it ends there. The deepest of 1001 samples must go
    // past that limit, but by less than 400.
    EXPECT_EQ(flick.end, -17040);
    double furthest = 0;
    for (int i = 0; i <= 1000; ++i) furthest = std::min(furthest, flick.at(i / 1000.0));
    EXPECT_LT(furthest, -17040);
    EXPECT_GT(furthest, -17040 - 400);
}

TEST(ThrowPlan, WithoutOvershootItStopsOnTheLimit) {
    ThrowVars vars = listThrow(-6000, 18000);
    // With zero tolerance every sample stays at or above -17040.
    vars.overshootTolerance = 0;
    const ThrowPlan plan = planThrow(-16000, vars);
    for (int i = 0; i <= 1000; ++i) ASSERT_GE(plan.at(i / 1000.0), -17040 - 1e-9);
}

TEST(ThrowPlan, BadArgumentsAreTamed) {
    ThrowVars vars{.velocity = 500,
                   .resistance = kNaN,
                   .min = 100,
                   .max = -100,  // swapped
                   .minDuration = -4,
                   .maxDuration = kNaN};
    // A NaN start and resistance, swapped limits, a negative minimum and a NaN maximum duration
    // must still give a finite start and duration, and an end between the two limit values.
    const ThrowPlan plan = planThrow(kNaN, vars);
    EXPECT_TRUE(std::isfinite(plan.start));
    EXPECT_GE(plan.end, -100);
    EXPECT_LE(plan.end, 100);
    EXPECT_TRUE(std::isfinite(plan.duration));
    // Zero durations: straight to rest.
    const ThrowPlan instant =
        planThrow(300, {.velocity = 100, .max = 0, .minDuration = 0, .maxDuration = 0});
    // With both durations 0 there is no time to move, so time 0 already reports the end, 0 (max),
    // rather than the start, 300.
    EXPECT_EQ(instant.duration, 0);
    EXPECT_EQ(instant.end, 0);
    EXPECT_EQ(instant.atTime(0), 0);
}

class ThrowRun : public tandemlark::testing::StageTest {
  protected:
    Sprite* clip = &stage->add(std::make_unique<Sprite>(ctx));
};

TEST_F(ThrowRun, UpdatesEveryFrameAndCompletesOnceAtRest) {
    clip->setY(-3000);
    int updates = 0, completions = 0;
    ThrowVars vars = listThrow(-2500, 18000);
    vars.onUpdate = [&] { ++updates; };
    vars.onComplete = [&] { ++completions; };
    const ThrowPlan plan = planThrow(-3000, vars);
    // plan, made from the same start and vars, is the motion Throw::to must reproduce on clip's y.
    Throw::to(*clip, vars);
    std::vector<double> seen;
    // The runtime stays busy while the throw runs; 200 frames stops a throw that never ends.
    while (ctx.runtime().busy()) {
        runFrames(ctx, 1);
        seen.push_back(clip->y());
        ASSERT_LT(seen.size(), 200u);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, int(seen.size()));
    EXPECT_EQ(clip->y(), plan.end);
    // Frames count as sixtieths of a second, so the frame count matches the duration to within one
    // frame.
    EXPECT_NEAR(seen.size() / 60.0, plan.duration, 1.0 / 60);
    // Same input, same motion.
    clip->setY(-3000);
    // Replaying without callbacks must give the same y on each frame; the 5 extra frames show that
    // the first onComplete does not run again.
    Throw::to(*clip, listThrow(-2500, 18000));
    for (double y : seen) {
        runFrames(ctx, 1);
        ASSERT_NEAR(clip->y(), y, 1e-6);
    }
    runFrames(ctx, 5);
    EXPECT_EQ(completions, 1);
}

TEST_F(ThrowRun, ATouchStopsTheThrowWhereItIs) {
    bool completed = false;
    ThrowVars vars = listThrow(-4000, 18000);
    vars.onComplete = [&] { completed = true; };
    Throw::to(*clip, vars);
    runFor(ctx, 400);
    const double y = clip->y();
    EXPECT_LT(y, -500);
    // Killing the sprite's tweens stops the throw where it is, and onComplete never runs.
    Tween::killTweensOf(*clip);
    runFor(ctx, 3000);
    EXPECT_EQ(clip->y(), y);
    EXPECT_FALSE(completed);
}

TEST_F(ThrowRun, ATweenOfYReplacesIt) {
    bool completed = false;
    ThrowVars vars = listThrow(-4000, 18000);
    vars.onComplete = [&] { completed = true; };
    Throw::to(*clip, vars);
    runFor(ctx, 100);
    // A tween of y takes y away from the throw, which ends without completing.
    Tween::to(*clip, 0.2, {.y = 0});
    runFor(ctx, 3000);
    EXPECT_EQ(clip->y(), 0);
    EXPECT_FALSE(completed);
}

TEST_F(ThrowRun, ACustomSetterReceivesTheValues) {
    std::vector<double> values;
    // With set given, values go to the callback and the sprite's y is never written; going from 0
    // at 100 px/s, the end is held to max 10.
    Throw::to(*clip, {.velocity = 100, .min = 0, .max = 10, .from = 0, .set = [&](double v) {
                          values.push_back(v);
                      }});
    runFor(ctx, 4000);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(clip->y(), 0);  // untouched
    EXPECT_EQ(values.back(), 10);
    for (double v : values) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
