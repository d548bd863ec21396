#pragma once

#include "platform/EventDispatcher.h"
#include "platform/Runtime.h"

namespace tandemlark::platform {

// Dispatches TimerEvent::TIMER every `delay` milliseconds of the runtime's
// clock until stopped (or repeatCount times when that is above 0). `start`
// on a running timer changes nothing. Destroying the timer stops it.
class Timer : public EventDispatcher {
  public:
    // Runs on the session's scheduler, which must outlive the timer.
    Timer(Runtime& runtime, double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    double delay() const { return delay_; }
    void setDelay(double ms) { delay_ = ms; }
    int currentCount() const { return count_; }

  private:
    void tick();

    Runtime& runtime_;
    double delay_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    double due_ = 0;
    Runtime::TickerId ticker_ = 0;
};

}  // namespace tandemlark::platform
