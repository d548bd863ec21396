#include "platform/Timer.h"

#include <algorithm>
#include <cmath>

namespace tandemlark::platform {

Timer::Timer(Runtime& runtime, double delayMs, int repeatCount)
    : runtime_(runtime), delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
    stop();
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    due_ = runtime_.now() + std::max(delay_, 0.0);
    ticker_ = runtime_.addTicker(Phase::Timers, *this, [this] { tick(); });
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    runtime_.removeTicker(ticker_);
    ticker_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::tick() {
    const Liveness self(*this);
    // A delay that is not a finite positive number fires once a frame.
    const double step = (std::isfinite(delay_) && delay_ > 0) ? delay_ : 0;
    // At most one tick a frame; a late timer does not fire a burst to catch up.
    if (!running_ || runtime_.now() < due_) return;
    ++count_;
    due_ += step;
    if (due_ <= runtime_.now()) due_ = runtime_.now() + step;
    TimerEvent e(TimerEvent::TIMER);
    dispatchEvent(e);
    if (!self.alive()) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) stop();
}

}  // namespace tandemlark::platform
