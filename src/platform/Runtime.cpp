#include "platform/Runtime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tandemlark::platform {

Runtime& Runtime::get() {
    static Runtime runtime;
    return runtime;
}

Runtime::Runtime() : clock_(std::make_shared<RealClock>()) {}

void Runtime::useClock(std::shared_ptr<Clock> clock) {
    if (clock) clock_ = std::move(clock);
}

Runtime::TickerId Runtime::addTicker(Phase phase, const Tracked& owner, std::function<void()> fn) {
    auto t = std::make_shared<Ticker>();
    t->id = nextId_++;
    t->phase = phase;
    t->owner = Liveness(owner);
    t->fn = std::move(fn);
    tickers_.push_back(std::move(t));
    return tickers_.back()->id;
}

void Runtime::removeTicker(TickerId id) {
    // Ids grow with every ticker and the list keeps their order.
    auto it =
        std::lower_bound(tickers_.begin(), tickers_.end(), id,
                         [](const std::shared_ptr<Ticker>& t, TickerId v) { return t->id < v; });
    if (it != tickers_.end() && (*it)->id == id) (*it)->removed = true;
}

void Runtime::disposeLater(std::shared_ptr<void> object) {
    if (object) disposals_.push_back(std::move(object));
}

void Runtime::callLater(const Tracked& owner, std::function<void()> fn) {
    // A ticker that removes itself before it runs: tickers added during a
    // frame run from the next one.
    auto id = std::make_shared<TickerId>(0);
    *id = addTicker(Phase::Timers, owner, [this, id, fn = std::move(fn)] {
        removeTicker(*id);
        fn();
    });
}

void Runtime::addBusyProbe(const Tracked& owner, std::function<bool()> probe) {
    probes_.push_back({Liveness(owner), std::move(probe)});
}

bool Runtime::busy() const {
    for (const auto& p : probes_) {
        if (p.owner.alive() && p.fn()) return true;
    }
    return false;
}

void Runtime::whenIdle(const Tracked& owner, std::function<void()> fn) {
    idle_.push_back({Liveness(owner), std::move(fn)});
}

void Runtime::rest(double ms) {
    if (!(ms > 0)) return;
    const auto start = std::chrono::steady_clock::now();
    // A task that runs long must still leave the frame its time: stop
    // starting tasks with a couple of milliseconds left.
    constexpr double kReserveMs = 2;
    auto spent = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    while (idleNext_ < idle_.size() && spent() < ms - kReserveMs) {
        IdleTask task = std::move(idle_[idleNext_++]);
        if (task.owner.alive()) task.fn();
    }
    if (idleNext_ >= idle_.size()) {
        idle_.clear();
        idleNext_ = 0;
    }
    ms -= spent();
    if (!(ms > 0)) return;
    if (rest_ && restOwner_.alive()) return rest_(ms);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

void Runtime::setRest(const Tracked& owner, std::function<void(double)> fn) {
    restOwner_ = Liveness(owner);
    rest_ = std::move(fn);
}

void Runtime::tick() {
    ++frames_;
    for (Phase phase :
         {Phase::Input, Phase::Network, Phase::Timers, Phase::Tweens, Phase::EnterFrame}) {
        // A snapshot: tickers added now run from the next frame, removed ones
        // stop at once.
        const auto snapshot = tickers_;
        for (const auto& t : snapshot) {
            if (t->phase != phase || t->removed) continue;
            if (!t->owner.alive()) {
                t->removed = true;
                continue;
            }
            t->fn();
        }
    }
    std::erase_if(tickers_, [](const auto& t) { return t->removed || !t->owner.alive(); });
    std::erase_if(probes_, [](const Probe& p) { return !p.owner.alive(); });
    if (idle_.size() > 1024) {
        // Without rests (a manual clock) the work of dead owners piles up.
        idle_.erase(idle_.begin(), idle_.begin() + std::ptrdiff_t(idleNext_));
        idleNext_ = 0;
        std::erase_if(idle_, [](const IdleTask& t) { return !t.owner.alive(); });
    }
    // Destroying may dispose more; loop until settled.
    while (!disposals_.empty()) {
        auto batch = std::move(disposals_);
        disposals_.clear();
        batch.clear();
    }
}

void Runtime::reset(std::shared_ptr<Clock> clock) {
    tickers_.clear();
    probes_.clear();
    disposals_.clear();
    idle_.clear();
    idleNext_ = 0;
    rest_ = nullptr;
    frames_ = 0;
    clock_ = clock ? std::move(clock) : std::make_shared<ManualClock>();
}

void runFrames(ManualClock& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock.advance(1000.0 / 60.0);
        Runtime::get().tick();
    }
}

void runFor(ManualClock& clock, double ms) {
    const double end = clock.nowMs() + ms;
    while (clock.nowMs() + 1e-9 < end) {
        clock.advance(std::min(1000.0 / 60.0, end - clock.nowMs()));
        Runtime::get().tick();
    }
}

}  // namespace tandemlark::platform
