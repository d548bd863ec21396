/*
 * Tweens keeps every tween as a heap-held Record in `records_`. `to` and `custom` create a record
 * through `add`, fill its slots and start values from the target, then call `overwrite` to take
 * those slots from older running tweens of that target. Once per frame the runtime calls
 * `advance`, which turns frame time into progress, applies it, runs the callbacks and erases dead
 * records. The kill calls only mark records Dead, so the list shrinks only at the end of
 * `advance`. Tween's static calls forward to the engine of the target's context.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Context.h"
#include "platform/Runtime.h"

namespace tandemlark::platform {

namespace {

// Running records advance each frame; Finishing lasts only from the step that reaches progress 1
// until its completion; Dead records are erased at the end of the next `advance`.
enum class State : std::uint8_t { Running, Finishing, Dead };

// A tint as a colour transform: each channel becomes c * keep + offset.
// Interpolating keep and offset linearly is what a tint tween shows.
struct TintTransform {
    double keep = 1;
    double offset[3] = {0, 0, 0};

    // Red is shifted by 16, green by 8, blue by 0. For example, 0xFF8000 at strength 0.5 gives
    // keep 0.5 and offsets 127.5, 64 and 0. A tint that is none gives keep 1 and offsets 0, which
    // changes nothing.
    static TintTransform of(const Tint& t) {
        const double s = t.none() ? 0 : std::clamp(t.strength, 0.0, 1.0);
        TintTransform r;
        r.keep = 1 - s;
        for (int c = 0; c < 3; ++c) r.offset[c] = double((t.rgb >> (16 - 8 * c)) & 0xff) * s;
        return r;
    }
    // This undoes `of`: strength is 1 - keep and each channel is offset / strength. Halfway from
    // no tint to 0xFF8000 gives keep 0.5 and offsets 127.5, 64, 0, which turns back into 0xFF8000
    // at strength 0.5. A strength of 0 returns no tint before any division.
    Tint toTint() const {
        const double s = std::clamp(1 - keep, 0.0, 1.0);
        if (s <= 0) return {};
        unsigned rgb = 0;
        for (int c = 0; c < 3; ++c) {
            const auto v =
                static_cast<unsigned>(std::lround(std::clamp(offset[c] / s, 0.0, 255.0)));
            rgb |= v << (16 - 8 * c);
        }
        return {rgb, s};
    }
};

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// An unset, NaN or infinite value claims no slot, so the property is left alone.
bool usable(const std::optional<double>& v) {
    return v && std::isfinite(*v);
}

}  // namespace

// Each record is a separate heap object, so references to it stay valid while callbacks push new
// records into the vector. `slots` loses bits when a newer tween takes them.
struct Tweens::Record {
    TweenId id = 0;
    DisplayObject* target = nullptr;
    Liveness life;
    double startMs = 0;
    double durationMs = 0;
    Ease ease = ease::quadOut;
    std::uint8_t slots = 0;        // still owned
    std::uint8_t customSlots = 0;  // owned by `custom`
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, a0 = 0, a1 = 0;
    TintTransform tint0, tint1;
    std::function<void(double)> custom;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    State state = State::Running;

    // This is false as soon as the target is destroyed, even before `advance` marks the record
    // Dead.
    bool running() const { return state == State::Running && life.alive(); }

    void apply(double p) {
        DisplayObject& t = *target;
        // For a `to` tween customSlots is 0, so `own` equals `slots`. For a custom tween slots
        // starts equal to customSlots, so `own` is 0.
        const std::uint8_t own = slots & std::uint8_t(~customSlots);
        if (own) {
            // At the end the ease is skipped, so the end values land exactly whatever the ease
            // gives at 1.
            const double e = p >= 1 ? 1 : ease(p);
            if (own & kSlotX) t.setX(lerp(x0, x1, e));
            if (own & kSlotY) t.setY(lerp(y0, y1, e));
            if (own & kSlotAlpha) t.setAlpha(lerp(a0, a1, e));
            if (own & kSlotTint) {
                TintTransform m;
                m.keep = lerp(tint0.keep, tint1.keep, e);
                for (int c = 0; c < 3; ++c) m.offset[c] = lerp(tint0.offset[c], tint1.offset[c], e);
                t.setTint(m.toTint());
            }
        }
        // A custom tween keeps running while any of its slots is still its own
        // (or when it never claimed any).
        if (custom && (customSlots == 0 || (slots & customSlots))) custom(p);
    }
};

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {
    // Each registration passes this engine as the callback's owner.
    runtime_.addTicker(Phase::Tweens, *this, [this] { advance(); });
    runtime_.addBusyProbe(*this, [this] { return activeCount() > 0; });
}

Tweens::~Tweens() = default;

// The start is the frame's time, not the moment of the call. A duration of 0 finishes on the first
// advance: elapsed is at least 0 and so passes the duration - 1e-6 check.
Tweens::Record& Tweens::add(DisplayObject& target, double seconds) {
    auto r = std::make_unique<Record>();
    r->id = nextId_++;
    r->target = &target;
    r->life = Liveness(target);
    r->startMs = runtime_.frameTime();
    r->durationMs = (std::isfinite(seconds) && seconds > 0) ? seconds * 1000 : 0;
    records_.push_back(std::move(r));
    return *records_.back();
}

// Example: an old tween holding X and alpha (5) meets a fresh tween on X (1) and keeps alpha only
// (4). An old tween left with no slots becomes Dead and its completion never runs.
void Tweens::overwrite(const Record& fresh) {
    if (fresh.slots == 0) return;
    for (auto& r : records_) {
        if (r.get() == &fresh || r->state != State::Running || r->target != fresh.target ||
            !r->life.alive() || (r->slots & fresh.slots) == 0)
            continue;
        r->slots &= std::uint8_t(~fresh.slots);
        if (r->slots == 0) r->state = State::Dead;
    }
}

// Dead records stay in the list until the end of the next advance, so this can return one. Callers
// check `running()` or only mark it Dead again.
Tweens::Record* Tweens::find(TweenId id) const {
    for (const auto& r : records_) {
        if (r->id == id) return r.get();
    }
    return nullptr;
}

TweenId Tweens::to(DisplayObject& target, double seconds, TweenVars vars) {
    Record& r = add(target, seconds);
    r.ease = vars.ease ? vars.ease : ease::quadOut;
    // The start values are read from the target now, at creation.
    if (usable(vars.x)) r.slots |= kSlotX, r.x0 = target.x(), r.x1 = *vars.x;
    if (usable(vars.y)) r.slots |= kSlotY, r.y0 = target.y(), r.y1 = *vars.y;
    if (usable(vars.alpha)) {
        r.slots |= kSlotAlpha;
        r.a0 = target.alpha();
        r.a1 = std::clamp(*vars.alpha, 0.0, 1.0);
    }
    if (vars.tint || vars.removeTint) {
        r.slots |= kSlotTint;
        r.tint0 = TintTransform::of(target.tint());
        // The tint is masked to 24 bits and reached at full strength. Removing the tint tweens to
        // keep 1 and offset 0, which is strength 0.
        r.tint1 = vars.tint ? TintTransform::of({*vars.tint & 0xffffffu, 1}) : TintTransform{};
    }
    r.onUpdate = std::move(vars.onUpdate);
    r.onComplete = std::move(vars.onComplete);
    // The fresh record is already in the list; `overwrite` skips it by address.
    overwrite(r);
    return r.id;
}

TweenId Tweens::custom(DisplayObject& target, double seconds, std::uint8_t slots,
                       std::function<void(double)> apply, std::function<void()> onUpdate,
                       std::function<void()> onComplete) {
    Record& r = add(target, seconds);
    r.slots = r.customSlots = slots;
    r.custom = std::move(apply);
    r.onUpdate = std::move(onUpdate);
    r.onComplete = std::move(onComplete);
    overwrite(r);
    return r.id;
}

// This matches the target's address whether or not the target still lives. Erasure waits until the
// end of `advance`, so a callback may call this without disturbing the loop.
void Tweens::killTweensOf(const DisplayObject& target) {
    for (auto& r : records_) {
        if (r->target == &target) r->state = State::Dead;
    }
}

void Tweens::kill(TweenId id) {
    if (Record* r = find(id)) r->state = State::Dead;
}

bool Tweens::isActive(TweenId id) const {
    const Record* r = find(id);
    return r && r->running();
}

bool Tweens::isTweening(const DisplayObject& target) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const auto& r) { return r->target == &target && r->running(); });
}

int Tweens::activeCount() const {
    return int(std::count_if(records_.begin(), records_.end(),
                             [](const auto& r) { return r->running(); }));
}

void Tweens::advance() {
    // A nested call returns at once, so only one pass walks the list.
    if (advancing_) return;
    advancing_ = true;
    const double now = runtime_.frameTime();
    // Tweens made during this pass start next frame.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The record stays put while callbacks grow the list.
        Record& r = *records_[i];
        if (r.state != State::Running) continue;
        if (!r.life.alive()) {
            r.state = State::Dead;
            continue;
        }
        // Within a nanosecond of the end counts as the end: clocks that add
        // up frame times carry rounding errors.
        const double elapsed = now - r.startMs;
        // Example: with a duration of 500 ms, an elapsed time of 250 gives 0.5.
        double p = elapsed >= r.durationMs - 1e-6 ? 1 : elapsed / r.durationMs;
        // A clock earlier than the start is clamped to 0, and any progress that is not finite
        // counts as done.
        p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 1;
        r.apply(p);
        // Finishing is set before onUpdate, so a kill made inside onUpdate on the last step leaves
        // the record Dead and skips its completion.
        if (p >= 1) r.state = State::Finishing;
        if (r.onUpdate) {
            auto update = r.onUpdate;  // may replace the tween that owns it
            update();
        }
        if (r.state == State::Finishing) {
            r.state = State::Dead;
            // Liveness is checked again because onUpdate may have destroyed the target. The
            // completion is moved out, so it can run once at most.
            if (r.life.alive() && r.onComplete) {
                auto complete = std::move(r.onComplete);
                complete();
            }
        }
    }
    // Records added during this pass sit past `count`. They stay Running and survive this erase.
    std::erase_if(records_, [](const auto& r) { return r->state == State::Dead; });
    advancing_ = false;
}

TweenId Tween::to(DisplayObject& target, double seconds, TweenVars vars) {
    return target.context().tweens().to(target, seconds, std::move(vars));
}

TweenId Tween::custom(DisplayObject& target, double seconds, std::uint8_t slots,
                      std::function<void(double)> apply, std::function<void()> onUpdate,
                      std::function<void()> onComplete) {
    return target.context().tweens().custom(target, seconds, slots, std::move(apply),
                                            std::move(onUpdate), std::move(onComplete));
}

void Tween::killTweensOf(const DisplayObject& target) {
    target.context().tweens().killTweensOf(target);
}

bool Tween::isTweening(const DisplayObject& target) {
    return target.context().tweens().isTweening(target);
}

}  // namespace tandemlark::platform
