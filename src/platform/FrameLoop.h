#pragma once

#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace tandemlark::platform {

// Runs frames: input from SDL, then the runtime's phases (network, timers,
// tweens, ENTER_FRAME), then a redraw when something changed.
class FrameLoop {
  public:
    FrameLoop(Stage& stage, Renderer* renderer) : stage_(stage), renderer_(renderer) {}

    // Hands pending SDL input to the stage; false when the window was closed.
    bool pumpEvents();
    // One frame.
    void step();
    // Frames at 60 a second until the application asks to exit or the window
    // closes; returns the exit code.
    int run();

  private:
    Stage& stage_;
    Renderer* renderer_;
};

}  // namespace tandemlark::platform
