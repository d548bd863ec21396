#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Tracked.h"

namespace tandemlark::platform {

// The work of one frame, in this order: input, network completions, timers,
// tweens, ENTER_FRAME; then drawing (done by the stage's renderer).
enum class Phase { Input, Network, Timers, Tweens, EnterFrame };

// The UI-thread scheduler of one session. Everything that happens over time
// (timers, tweens, network polling, frame ticks) registers a ticker here,
// owned by a Tracked object: a ticker whose owner is gone never runs.
//
// Order: phases run in the order above; within a phase, tickers run in the
// order they were added. A ticker added during a frame runs in that frame
// when its phase is still to come, else from the next frame; one removed
// stops at once, also later in the same phase.
class Runtime {
  public:
    using TickerId = std::uint64_t;

    // The clock lives as long as the runtime.
    explicit Runtime(std::shared_ptr<Clock> clock);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    const Clock& clock() const { return *clock_; }
    double now() const { return clock_->nowMs(); }
    // The time the frame being run began (the clock's time between frames):
    // what happens anywhere in one frame happens at one moment, however
    // long the frame's work takes on the real clock.
    double frameTime() const { return running_ ? frameStartMs_ : now(); }

    TickerId addTicker(Phase phase, const Tracked& owner, std::function<void()> fn);
    void removeTicker(TickerId id);

    // Objects whose destruction must wait for the end of the current frame
    // (removed during a dispatch or a tick).
    void disposeLater(std::shared_ptr<void> object);
    // Hands an owned object to the end of the current frame: it may be the
    // one dispatching right now. The pointer is empty afterwards.
    template <class T>
    void disposeLater(std::unique_ptr<T>& owned) {
        if (owned) disposeLater(std::shared_ptr<T>(std::move(owned)));
    }

    // Destroys now what waits for the end of the frame (and what that
    // destruction hands over in turn).
    void disposeNow();

    // Runs `fn` once on the next frame (in the timer phase), unless its owner
    // has gone by then. Never runs inside this call.
    void callLater(const Tracked& owner, std::function<void()> fn);

    // Reports whether some owner still has work in flight (requests, tweens).
    // Used by scripted sessions to wait until everything settles.
    void addBusyProbe(const Tracked& owner, std::function<bool()> probe);
    bool busy() const;

    // The frame loop's rest between frames: `ms` of real time in which idle
    // work runs first (see whenIdle), then work that goes on by itself
    // (network transfers) may progress. Nothing is delivered during a rest;
    // that waits for the next frame, and the rest may end early so that the
    // next frame comes sooner (an answer has arrived). One owner at a time
    // lends the way to rest; without one, the thread sleeps.
    void rest(double ms);
    // Work that makes a later frame cheaper (a text's picture made before it
    // shows): run in the frame loop's rests, oldest first, as long as the
    // rest has time left; never when the owner is gone. Scripted sessions on
    // a manual clock never rest, so there the work waits for the frame that
    // needs it.
    void whenIdle(const Tracked& owner, std::function<void()> fn);
    std::size_t idleWork() const { return idle_.size(); }
    void setRest(const Tracked& owner, std::function<void(double ms)> fn);

    // Runs one frame of work (without drawing).
    void tick();
    std::uint64_t frameCount() const { return frames_; }
    // Tickers that will run (for measurements and tests).
    std::size_t tickerCount() const;

  private:
    struct Ticker {
        TickerId id;
        Liveness owner;
        std::function<void()> fn;
        bool removed = false;
    };
    struct Probe {
        Liveness owner;
        std::function<bool()> fn;
    };
    struct IdleTask {
        Liveness owner;
        std::function<void()> fn;
    };
    static constexpr std::size_t kPhases = 5;

    std::shared_ptr<Clock> clock_;
    // One list per phase, each in the order of its ids. Tickers added to the
    // phase that is running wait in `added_` until it ends, so a list never
    // moves under a running ticker.
    std::array<std::vector<Ticker>, kPhases> tickers_;
    std::vector<std::pair<Phase, Ticker>> added_;
    std::optional<Phase> running_;
    double frameStartMs_ = 0;
    std::vector<Probe> probes_;
    std::vector<IdleTask> idle_;
    std::size_t idleNext_ = 0;
    Liveness restOwner_;
    std::function<void(double)> rest_;
    std::vector<std::shared_ptr<void>> disposals_;
    TickerId nextId_ = 1;
    std::uint64_t frames_ = 0;
};

// Steps a manual clock by whole frames of 1/60 s, running each frame.
void runFrames(Runtime& runtime, ManualClock& clock, int frames);
// Steps a manual clock by a span of milliseconds, one frame at a time.
void runFor(Runtime& runtime, ManualClock& clock, double ms);

}  // namespace tandemlark::platform
