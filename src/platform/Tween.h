#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

class Runtime;

// The tween engine of a session: every tween advances once per frame, in the
// runtime's Tweens phase, to the point the runtime clock gives it (so
// durations hold whatever the frame rate). Times are frame times: a tween
// made during a frame starts at that frame's start, so it shows its start
// values in that frame however long the frame's other work took.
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
class Tweens : public Tracked {
  public:
    // Registers with the runtime, which must outlive the engine.
    explicit Tweens(Runtime& runtime);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenId to(DisplayObject& target, double seconds, TweenVars vars);
    // A tween that drives anything through `apply(progress)`, progress going
    // linearly from 0 to 1, and occupies `slots` of the target (0 for none).
    // The throw is built on it.
    TweenId custom(DisplayObject& target, double seconds, std::uint8_t slots,
                   std::function<void(double)> apply, std::function<void()> onUpdate,
                   std::function<void()> onComplete);

    // Stops every tween of the target where it is, without completions.
    void killTweensOf(const DisplayObject& target);
    void kill(TweenId id);

    bool isActive(TweenId id) const;
    bool isTweening(const DisplayObject& target) const;
    // Tweens still running (done ones and those of destroyed targets excluded).
    int activeCount() const;

  private:
    struct Record;
    Record& add(DisplayObject& target, double seconds);
    void overwrite(const Record& fresh);
    Record* find(TweenId id) const;
    void advance();

    Runtime& runtime_;
    std::vector<std::unique_ptr<Record>> records_;
    TweenId nextId_ = 1;
    bool advancing_ = false;
};

// The tweens of a display object, run by the engine of its session.
class Tween {
  public:
    static TweenId to(DisplayObject& target, double seconds, TweenVars vars);
    static TweenId custom(DisplayObject& target, double seconds, std::uint8_t slots,
                          std::function<void(double)> apply, std::function<void()> onUpdate,
                          std::function<void()> onComplete);
    static void killTweensOf(const DisplayObject& target);
    static bool isTweening(const DisplayObject& target);
};

}  // namespace tandemlark::platform
