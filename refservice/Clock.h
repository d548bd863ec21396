#pragma once

#include <atomic>
#include <chrono>

namespace tandemlark::refservice {

// The service's own time: seconds since the service started. Live matches
// play on it, so tests can step it by hand and demos can run it faster.
class ServiceClock {
  public:
    virtual ~ServiceClock() = default;
    virtual double seconds() const = 0;
};

// Wall time since construction, multiplied by `speed`.
class RealServiceClock final : public ServiceClock {
  public:
    explicit RealServiceClock(double speed = 1.0);
    double seconds() const override;

  private:
    std::chrono::steady_clock::time_point start_;
    double speed_;
};

// A clock that only moves when told to; safe to read from server threads.
class ManualServiceClock final : public ServiceClock {
  public:
    double seconds() const override { return seconds_.load(); }
    void set(double seconds) { seconds_.store(seconds); }
    void advance(double seconds) { seconds_.store(seconds_.load() + seconds); }

  private:
    std::atomic<double> seconds_{0.0};
};

}  // namespace tandemlark::refservice
