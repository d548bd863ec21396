#include "platform/Throw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tandemlark::platform {

namespace {

// A bump that leaves 0 with slope 1 and comes back to 0 with slope 0, once:
// added to the ease, it lets the motion start at any velocity and still end
// at rest on its target.
double bumpAt(double u) {
    const double w = 1 - u;
    return u * w * w * w * w;
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

double ThrowPlan::at(double fraction) const {
    if (!(fraction > 0)) return start;
    if (fraction >= 1) return end;
    const double v = start + (end - start) * ease(fraction) + bump * bumpAt(fraction);
    return std::isfinite(v) ? v : end;
}

double ThrowPlan::atTime(double seconds) const {
    if (!(duration > 0)) return end;
    return at(seconds / duration);
}

namespace {
// The ease's slope at 0 (two difference quotients combined, exact to h^2).
double startSlope(const Ease& e) {
    constexpr double h = 1e-5;
    const double k = 2 * e(h) / h - e(2 * h) / (2 * h);
    return std::isfinite(k) && k > 0 ? k : 1;
}
}  // namespace

double velocityToTravel(double distance, const ThrowVars& vars) {
    if (!std::isfinite(distance) || distance == 0) return 0;
    const double k = startSlope(vars.ease ? vars.ease : ease::strongOut);
    double resistance = std::abs(finiteOr(vars.resistance, 100));
    if (resistance <= 0) resistance = 100;
    const double minD = std::max(0.0, finiteOr(vars.minDuration, 0));
    const double maxD = std::max(minD, finiteOr(vars.maxDuration, std::max(minD, 3.0)));
    // A free throw travels v * clamp(|v| / resistance, minD, maxD) / k: in
    // each of the three ranges that is solved for v.
    const double d = std::abs(distance), sign = distance > 0 ? 1 : -1;
    double v;
    if (minD > 0 && d <= resistance * minD * minD / k) {
        v = d * k / minD;
    } else if (d < resistance * maxD * maxD / k) {
        v = std::sqrt(d * resistance * k);
    } else {
        v = maxD > 0 ? d * k / maxD : 0;
    }
    return sign * std::min(v, ThrowPlan::kMaxVelocity);
}

ThrowPlan planThrow(double start, const ThrowVars& vars) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    ThrowPlan plan;
    plan.ease = vars.ease ? vars.ease : ease::strongOut;

    double lo = vars.min && std::isfinite(*vars.min) ? *vars.min : -inf;
    double hi = vars.max && std::isfinite(*vars.max) ? *vars.max : inf;
    if (lo > hi) std::swap(lo, hi);

    if (!std::isfinite(start)) start = std::isfinite(lo) ? lo : (std::isfinite(hi) ? hi : 0);
    plan.start = start;

    double v = vars.velocity;
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, -ThrowPlan::kMaxVelocity, ThrowPlan::kMaxVelocity);
    plan.velocity = v;

    double resistance = std::abs(finiteOr(vars.resistance, 100));
    if (resistance <= 0) resistance = 100;
    const double minD = std::max(0.0, finiteOr(vars.minDuration, 0));
    const double maxD = std::max(minD, finiteOr(vars.maxDuration, std::max(minD, 3.0)));
    const double tolerance = std::max(0.0, finiteOr(vars.overshootTolerance, 0));

    // The ease's starting slope turns a distance and a duration into a
    // starting velocity: v = slope * distance / duration.
    const double k = startSlope(plan.ease);
    plan.slope = k;

    const double natural = std::abs(v) / resistance;
    const double freeDuration = std::clamp(natural, minD, maxD);
    const double freeEnd = start + v * freeDuration / k;
    const bool startInside = start >= lo && start <= hi;
    if (startInside && freeEnd >= lo && freeEnd <= hi) {
        plan.end = freeEnd;
        plan.duration = freeDuration;
        return plan;
    }

    // It would come to rest beyond a limit (or starts beyond one): rest at
    // the limit, leaving at velocity v.
    plan.end = std::clamp(freeEnd, lo, hi);
    const double distance = plan.end - start;
    // Without any velocity, the time a throw with this resistance takes to
    // cover the distance.
    const double unaided = std::sqrt(k * std::abs(distance) / resistance);
    double duration;
    if (v * distance > 0) {
        const double reach = k * distance / v;  // pure ease from v onto the limit
        duration =
            natural >= reach ? std::min(natural, reach + tolerance) : std::min(reach, unaided);
    } else {
        duration = unaided;
    }
    duration = std::clamp(duration, minD, maxD);
    plan.duration = duration;
    plan.bump = duration > 0 ? v * duration - k * distance : 0;
    return plan;
}

TweenId Throw::to(DisplayObject& target, ThrowVars vars) {
    const ThrowPlan plan = planThrow(vars.from.value_or(target.y()), vars);
    std::function<void(double)> set = std::move(vars.set);
    if (!set) set = [&target](double v) { target.setY(v); };
    auto apply = [plan, set = std::move(set)](double fraction) {
        const double v = plan.at(fraction);
        if (std::isfinite(v)) set(v);
    };
    return Tween::custom(target, plan.duration, kSlotY, std::move(apply), std::move(vars.onUpdate),
                         std::move(vars.onComplete));
}

}  // namespace tandemlark::platform
