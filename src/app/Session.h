#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "app/FrameTiming.h"
#include "app/Options.h"
#include "pages/Context.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace tandemlark {
class Container;
}

namespace tandemlark::app {

// The running client: the stage, its renderer and the shell on it.
class Session {
  public:
    // Draws in a window or headless (into memory), on the real clock or on a
    // manual one (scripted sessions and tests).
    // A scripted session with frame timing runs on the real clock, paced at
    // 60 frames a second, and draws every frame that changed.
    Session(const Options& options);
    ~Session();

    bool ok() const { return renderer_ != nullptr; }
    // Why the window did not open, when it did not.
    const platform::Renderer::WindowError& windowError() const { return windowError_; }
    pages::Context& context() { return *context_; }
    platform::Stage& stage() { return context_->stage(); }
    Container& shell() { return *shell_; }
    platform::Renderer& renderer() { return *renderer_; }

    // Frames at 60 a second until the application exits; its exit code.
    int runInteractive();

    // Runs a scripted session (see README and app/Script.h) on the manual
    // clock; its exit code, or 2 with a message on `err` for a bad script
    // line.
    int runScript(std::istream& script, std::ostream& out, std::ostream& err);

    // One frame of stage time (with frame timing: one paced, drawn frame).
    void frame();
    // Draws every frame that changed also on stage time (scripted sessions
    // otherwise draw only when told).
    void setDrawing(bool on) { drawing_ = on; }
    // Frame times so far (null without frame timing).
    const FrameTiming* frameTiming() const { return timing_.get(); }
    // Frames for a span of stage time.
    void advance(double ms);
    // The same, but stage time never moves on while a transfer is in flight:
    // before each frame the network goes first (stage time standing still,
    // for at most `realMs` of real time each time), so no answer on its way
    // times out on stage time however far it moves.
    void elapse(double ms, double realMs = 15000);
    // Frames until the network and the tweens are idle, at most `boundMs` of
    // stage time (and 15 s more of real time for the network).
    bool settle(double boundMs);
    // Polls the network without moving stage time until `done` holds; false
    // after `realMs` of real time.
    bool waitForNetwork(const std::function<bool()>& done, double realMs = 15000);
    // Runs until `done` holds: frames while time should run, network polls
    // while only the network is busy; false after `boundMs` of stage time.
    bool runUntil(const std::function<bool()>& done, double boundMs);

    // The frame-time report's sections (nothing without frame timing).
    void startSection(const std::string& name);
    void reportTiming(std::ostream& out);
    // What the application asked to end with (0 until it asks).
    int exitCode();

  private:
    bool exitRequested();
    void showIcon();
    // The window or the headless output, showing its plain first frame on
    // the real clock; null with windowError_ set when no window opens.
    std::unique_ptr<platform::Renderer> openRenderer(const Options& options);
    // Keeps the time of the first frame drawn (and of the stage's first).
    void noteFrameDrawn(bool stage);
    // Waits a little for network activity and runs a frame without moving
    // stage time.
    void pollNetwork();
    // One step of waiting for work to finish: a frame while time should run
    // (frame timing, tweens playing, nothing in flight), else a network poll.
    void waitStep();
    platform::ManualClock* manual_ = nullptr;  // owned by the context
    std::unique_ptr<FrameTiming> timing_;
    bool drawing_ = false;
    // The steady clock (ms) when the first frame had been drawn, and when
    // the stage had (the frame after the plain first one).
    double firstFrameAt_ = -1;
    double firstStageFrameAt_ = -1;
    // Opened (and its plain first frame shown) before the context is made.
    platform::Renderer::WindowError windowError_;
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<pages::Context> context_;
    platform::Runtime& runtime_;
    Container* shell_ = nullptr;
};

}  // namespace tandemlark::app
