#include "pages/Refresh.h"

namespace tandemlark::pages {

MinuteRefresh::MinuteRefresh(platform::Runtime& runtime, std::function<void()> onMinute)
    : timer_(runtime, kPeriodMs), onMinute_(std::move(onMinute)) {}

void MinuteRefresh::start() {
    if (!tick_.active()) {
        tick_ = timer_.listen(platform::TimerEvent::TIMER, [this](platform::TimerEvent&) {
            stop();
            // The owner may be destroyed by what it does now: nothing of the
            // piece is touched afterwards.
            auto onMinute = onMinute_;
            onMinute();
        });
    }
    timer_.start();
}

void MinuteRefresh::stop() {
    timer_.stop();
    tick_.end();
}

}  // namespace tandemlark::pages
