#pragma once

// Live play on stage time: the reference service's clock follows the client's
// manual clock, so a scripted session or a test that lets a minute of stage
// time pass sees the matches move on by `speed` minutes, the same on every
// machine.

#include <atomic>

#include "platform/Runtime.h"
#include "platform/Tracked.h"
#include "refservice/Clock.h"

namespace tandemlark::testing {

class StageServiceClock final : public refservice::ServiceClock, public platform::Tracked {
  public:
    explicit StageServiceClock(double speed) : speed_(speed) {}

    double seconds() const override { return seconds_.load(); }

    // Starts following a session's clock (which must outlive this one).
    // Server threads read a copy taken at the start of every frame, never the
    // stage clock itself.
    void follow(platform::Runtime& runtime) {
        start_ = runtime.now();
        runtime.addTicker(platform::Phase::Input, *this, [this, &runtime] {
            seconds_.store((runtime.now() - start_) / 1000.0 * speed_);
        });
    }

  private:
    double speed_;
    double start_ = 0;
    std::atomic<double> seconds_{0.0};
};

}  // namespace tandemlark::testing
