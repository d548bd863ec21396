#pragma once

#include <functional>

#include "platform/EventDispatcher.h"
#include "platform/Timer.h"

namespace tandemlark::pages {

// The minute refresh of a live page or clip: once started, it calls back a
// minute later, stopped, so the owner's handler (its `timerListener`) asks
// anew and starts it again (its `init`): each minute is counted from the
// last refresh. Destroying the piece (with its owner) ends it; the callback
// never runs inside start or stop.
class MinuteRefresh {
  public:
    static constexpr double kPeriodMs = 60000;

    // Runs on the session's scheduler, which must outlive the piece.
    MinuteRefresh(platform::Runtime& runtime, std::function<void()> onMinute);

    // Starts counting the minute; a running refresh keeps its rhythm.
    void start();
    // No more refreshes (the page is left); start() begins again.
    void stop();
    bool running() const { return timer_.running(); }
    const platform::Timer& timer() const { return timer_; }

  private:
    platform::Timer timer_;
    std::function<void()> onMinute_;
    platform::Listening tick_;
};

}  // namespace tandemlark::pages
