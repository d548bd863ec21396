#pragma once

#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace tandemlark::platform {

// Runs frames: input from SDL, then the runtime's phases (network, timers,
// tweens, ENTER_FRAME), then a redraw when something changed. Input in a
// window's coordinates reaches the stage in stage coordinates; keys arrive
// with the codes of Keyboard, the wheel as WheelEvent distances.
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
    Point stagePoint(double x, double y) const;

    Stage& stage_;
    Renderer* renderer_;
};

}  // namespace tandemlark::platform
