#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/Clock.h"
#include "platform/Font.h"
#include "platform/Picture.h"
#include "platform/PictureDecoder.h"
#include "platform/RenderContext.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace tandemlark::platform {

// What a session asks of the system: to end, and to open an address in the
// browser.
class System : public Tracked {
  public:
    // Polls what it started on the session's scheduler, which must outlive it.
    explicit System(Runtime& runtime) : runtime_(runtime) {}
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Asks the frame loop to end the session with this exit code.
    void exitApplication(int code = 0) { exit_ = true, code_ = code; }
    bool exitRequested() const { return exit_; }
    int exitCode() const { return code_; }

    // Opens an http or https address in the system browser, without a shell;
    // anything else is refused (and logged without the address's query).
    // `done` hears whether it opened, on a later frame (never inside this
    // call): at once when the address is refused or no opener starts, else
    // when the opener ends (on Linux xdg-open, whose exit status tells; its
    // output goes nowhere, never to the terminal). An opener still running
    // after kOpenerWaitMs is taken to have opened it.
    using Opened = std::function<void(bool opened)>;
    void navigateToURL(const std::string& url, Opened done = {});
    static constexpr double kOpenerWaitMs = 20000;
    // Replaces how a checked address is opened (tests record it instead of
    // starting a browser; the result is whether it opened); an empty
    // function restores the system browser.
    void setUrlOpener(std::function<bool(const std::string&)> opener) {
        opener_ = std::move(opener);
    }

  private:
    // Tells `done` on the next frame.
    void tell(Opened done, bool opened);

    Runtime& runtime_;
    bool exit_ = false;
    int code_ = 0;
    std::function<bool(const std::string&)> opener_;
};

// Everything of the display platform that one session owns: its clock and
// scheduler, its tweens, its fonts, its picture budget and background
// picture decoder, its random numbers,
// what it asks of the system, and its stage. Objects reach it through their
// owner (a display object through context()); nothing reaches it through a
// static, so two sessions can live in one process side by side.
//
// Made in this order and destroyed in the reverse: the clock and the
// scheduler first, the stage last (everything on it may use the rest).
class Context {
  public:
    // On the given clock; a fresh manual clock when none is given.
    explicit Context(std::shared_ptr<Clock> clock = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Runtime& runtime() { return runtime_; }
    const Runtime& runtime() const { return runtime_; }
    // Milliseconds since the clock started.
    double now() const { return runtime_.now(); }
    // The manual clock the session runs on, or null on the real clock.
    ManualClock* manualClock() const { return manual_; }

    Tweens& tweens() { return tweens_; }
    Fonts& fonts() { return fonts_; }
    PictureBudget& pictures() { return pictures_; }
    // Work off the UI thread whose outcome comes back in a later frame.
    Background& background() { return background_; }
    // Decodes pictures off the UI thread, against pictures().
    PictureDecoder& pictureDecoder() { return decoder_; }
    System& system() { return system_; }
    Stage& stage() { return stage_; }

    // The render context that draws this session's stage (null before the
    // first draw, or once it is gone): text pictures made ahead of time are
    // made for it.
    const RenderContext* drawing() const { return drawingLife_.alive() ? drawing_ : nullptr; }
    void drawWith(const RenderContext& ctx) { drawing_ = &ctx, drawingLife_ = Liveness(ctx); }

    // A uniform random number in [0, 1) (kashida places, never anything a
    // test compares unless it seeds the session first).
    double random();
    void seedRandom(std::uint64_t seed) { random_.seed(seed); }

  private:
    std::shared_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    Runtime runtime_;
    Tweens tweens_;
    Fonts fonts_;
    PictureBudget pictures_;
    Background background_;
    PictureDecoder decoder_;
    System system_;
    std::mt19937_64 random_;
    const RenderContext* drawing_ = nullptr;
    Liveness drawingLife_;
    Stage stage_;
};

// The same on the session's manual clock (nothing on the real clock).
void runFrames(Context& ctx, int frames);
void runFor(Context& ctx, double ms);

}  // namespace tandemlark::platform
