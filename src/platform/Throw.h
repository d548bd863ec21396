#pragma once

#include <functional>
#include <optional>

#include "platform/Tween.h"

namespace tandemlark::platform {

// A throw: a motion that leaves its start at a given velocity, slows down
// along an ease-out curve and comes to rest inside [min, max].
struct ThrowVars {
    // Pixels per second at the start. Velocities beyond kMaxVelocity are
    // clamped to it; a velocity that is not a number counts as 0.
    double velocity = 0;
    // How quickly the motion dies down: the natural duration is
    // |velocity| / resistance seconds.
    double resistance = 100;
    // Where the value may rest; an unset (or non-finite) limit is open. A
    // start outside the limits is brought back to the nearer one.
    std::optional<double> min;
    std::optional<double> max;
    // Seconds; the motion lasts between the two.
    double minDuration = 0.25;
    double maxDuration = 3;
    // Seconds that may be added to the time needed to reach a limit, to glide
    // past it and settle back instead of stopping dead at it.
    double overshootTolerance = 1;
    Ease ease = ease::strongOut;
    // After every step, the last one included.
    std::function<void()> onUpdate;
    // Once, at rest; never for a killed throw.
    std::function<void()> onComplete;
    // The start value (the target's y when unset).
    std::optional<double> from;
    // Applies a value (target.setY when unset).
    std::function<void(double)> set;
};

// The planned motion of a throw: a pure function of time, so it can be
// checked without running frames.
struct ThrowPlan {
    static constexpr double kMaxVelocity = 20000;

    double start = 0;
    double end = 0;       // where it rests, inside the limits
    double duration = 0;  // seconds
    double velocity = 0;  // the starting velocity after clamping
    Ease ease = ease::strongOut;
    double slope = 5;  // the ease's slope at 0
    double bump = 0;   // weight of the overshoot term

    // The value at a fraction of the duration (clamped to [0, 1]); exactly
    // `end` at 1.
    double at(double fraction) const;
    // The value `seconds` after the start.
    double atTime(double seconds) const;
};

ThrowPlan planThrow(double start, const ThrowVars& vars);

// The starting velocity at which a throw with these settings (resistance,
// durations, ease) travels `distance` before it comes to rest, its limits
// aside: a glide to a chosen place that feels like a throw.
double velocityToTravel(double distance, const ThrowVars& vars);

class Throw {
  public:
    // Starts a throw of the target's y (or of whatever `vars.set` applies)
    // in the tween engine: it takes the target's y slot, so a tween of y or
    // Tween::killTweensOf(target) stops it.
    static TweenId to(DisplayObject& target, ThrowVars vars);
};

}  // namespace tandemlark::platform
