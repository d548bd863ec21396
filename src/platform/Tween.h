#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/DisplayObject.h"
#include "platform/Ease.h"

namespace tandemlark::platform {

using TweenId = std::uint64_t;

// What a tween animates, all from the target's values when the tween is made.
// Unset properties are left alone. Values that are not finite are dropped.
struct TweenVars {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> alpha;
    // A colour (0xRRGGBB) to reach at full strength.
    std::optional<unsigned> tint;
    // Fades the tint out to strength 0 (ignored when `tint` is set).
    bool removeTint = false;
    Ease ease = ease::quadOut;
    // After every step, the last one included.
    std::function<void()> onUpdate;
    // Once, after the last step; never for a killed or replaced tween.
    std::function<void()> onComplete;
};

// Which properties of its target a tween drives. A new tween takes over the
// slots it shares with the running tweens of the same target.
enum TweenSlot : std::uint8_t {
    kSlotX = 1,
    kSlotY = 2,
    kSlotAlpha = 4,
    kSlotTint = 8,
};

// The tween engine: every tween advances once per frame, in the runtime's
// Tweens phase, to the point the runtime clock gives it (so durations hold
// whatever the frame rate).
//
// Rules:
// - A new tween of a property replaces the running tween of that property on
//   the same target; the old tween keeps its other properties, and ends
//   without completion when it has none left.
// - A tween is marked done before its completion runs: the completion may
//   destroy the target or start new tweens on it (they begin next frame).
// - A destroyed target ends its tweens without completion.
// - A duration that is zero, negative or not finite completes on the next
//   tick (never inside `to`), with the end values applied.
class Tween {
  public:
    static TweenId to(DisplayObject& target, double seconds, TweenVars vars);

    // A tween that drives anything through `apply(progress)`, progress going
    // linearly from 0 to 1, and occupies `slots` of the target (0 for none).
    // The throw is built on it.
    static TweenId custom(DisplayObject& target, double seconds, std::uint8_t slots,
                          std::function<void(double)> apply, std::function<void()> onUpdate,
                          std::function<void()> onComplete);

    // Stops every tween of the target where it is, without completions.
    static void killTweensOf(const DisplayObject& target);
    static void kill(TweenId id);

    static bool isActive(TweenId id);
    static bool isTweening(const DisplayObject& target);
    // Tweens still running (done ones and those of destroyed targets excluded).
    static int activeCount();
};

}  // namespace tandemlark::platform
