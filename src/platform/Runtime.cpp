#include "platform/Runtime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tandemlark::platform {

Runtime::Runtime(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_shared<ManualClock>();
}

Runtime::~Runtime() {
    // Whatever waits for disposal goes before the tickers that it may name.
    disposeNow();
}

void Runtime::disposeNow() {
    // Destroying may dispose more; loop until settled.
    while (!disposals_.empty()) {
        auto batch = std::move(disposals_);
        disposals_.clear();
        batch.clear();
    }
}

Runtime::TickerId Runtime::addTicker(Phase phase, const Tracked& owner, std::function<void()> fn) {
    Ticker t{nextId_++, Liveness(owner), std::move(fn)};
    const TickerId id = t.id;
    // A ticker for a phase still to come this frame runs in it; one for the
    // phase running now (or one past) waits for the next frame.
    if (running_ && *running_ == phase)
        added_.emplace_back(phase, std::move(t));
    else
        tickers_[std::size_t(phase)].push_back(std::move(t));
    return id;
}

void Runtime::removeTicker(TickerId id) {
    if (id == 0) return;
    // Ids grow with every ticker and each list keeps their order.
    for (auto& list : tickers_) {
        auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const Ticker& t, TickerId v) { return t.id < v; });
        if (it != list.end() && it->id == id) {
            it->removed = true;
            return;
        }
    }
    for (auto& [phase, t] : added_) {
        if (t.id == id) t.removed = true;
    }
}

std::size_t Runtime::tickerCount() const {
    std::size_t n = 0;
    for (const auto& list : tickers_) {
        for (const auto& t : list) n += !t.removed && t.owner.alive();
    }
    for (const auto& [phase, t] : added_) n += !t.removed && t.owner.alive();
    return n;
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
    frameStartMs_ = now();
    for (std::size_t p = 0; p < kPhases; ++p) {
        running_ = Phase(p);
        auto& list = tickers_[p];
        // Indexes, not iterators: nothing is added to a list while it runs,
        // but a ticker may remove others (marking them).
        for (std::size_t i = 0; i < list.size(); ++i) {
            Ticker& t = list[i];
            if (t.removed) continue;
            if (!t.owner.alive()) {
                t.removed = true;
                continue;
            }
            t.fn();
        }
        // Tickers added for this phase while it ran join it for the next
        // frame.
        for (auto& [phase, t] : added_) {
            if (!t.removed) list.push_back(std::move(t));
        }
        added_.clear();
    }
    running_.reset();
    for (auto& list : tickers_) {
        std::erase_if(list, [](const Ticker& t) { return t.removed || !t.owner.alive(); });
    }
    std::erase_if(probes_, [](const Probe& p) { return !p.owner.alive(); });
    if (idle_.size() > 1024) {
        // Without rests (a manual clock) the work of dead owners piles up.
        idle_.erase(idle_.begin(), idle_.begin() + std::ptrdiff_t(idleNext_));
        idleNext_ = 0;
        std::erase_if(idle_, [](const IdleTask& t) { return !t.owner.alive(); });
    }
    disposeNow();
}

void runFrames(Runtime& runtime, ManualClock& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock.advance(1000.0 / 60.0);
        runtime.tick();
    }
}

void runFor(Runtime& runtime, ManualClock& clock, double ms) {
    const double end = clock.nowMs() + ms;
    while (clock.nowMs() + 1e-9 < end) {
        clock.advance(std::min(1000.0 / 60.0, end - clock.nowMs()));
        runtime.tick();
    }
}

}  // namespace tandemlark::platform
