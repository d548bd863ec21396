#include "app/Session.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Script.h"
#include "app/Sections.h"
#include "platform/DataPaths.h"
#include "platform/DrawingCache.h"
#include "platform/FrameLoop.h"
#include "platform/Picture.h"
#include "shell/Container.h"

namespace tandemlark::app {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
// The window's icon: the art installed as the desktop icon (CMakeLists.txt),
// drawn at the size window managers ask for most.
constexpr const char* kIconArt = "art/stage/logo2.svg";
constexpr int kIconSide = 128;
// Processor time of the process so far.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}
}  // namespace

namespace {
// Scripted sessions run on stage time, the same on any machine.
std::shared_ptr<platform::Clock> clockFor(const Options& options) {
    if (options.manualClock) return std::make_shared<platform::ManualClock>();
    return std::make_shared<platform::RealClock>();
}
}  // namespace

Session::Session(const Options& options)
    : renderer_(openRenderer(options)),
      context_(std::make_unique<pages::Context>(options.settings, clockFor(options))),
      runtime_(context_->runtime()) {
    manual_ = context_->platform().manualClock();
    if (!manual_ && options.frameTiming) timing_ = std::make_unique<FrameTiming>();
    if (renderer_) context_->platform().pictures().setDisplayScale(renderer_->outputScale());
    if (renderer_ && renderer_->sdlWindow()) showIcon();
    registerSections(*context_);
    if (!manual_) {
        // Art is rasterized off the UI thread before it first shows, and kept
        // on disk for the next start; scripted sessions on stage time make it
        // when it shows, the same on any machine.
        context_->library().keepDrawingsIn(platform::DrawingCache::defaultFolder());
        const int cores = int(std::thread::hardware_concurrency());
        context_->library().prepareInBackground(std::clamp(cores - 1, 1, 3),
                                                renderer_ ? renderer_->outputScale() : 1);
    }
    shell_ = &stage().add(std::make_unique<Container>(*context_));
}

Session::~Session() {
    // The renderer goes first, as it always has: what the stage drew with it
    // outlives it and lets go of its textures knowing it is gone.
    renderer_.reset();
}

std::unique_ptr<platform::Renderer> Session::openRenderer(const Options& options) {
    auto renderer = options.headless ? platform::Renderer::headless(options.scale)
                                     : platform::Renderer::window("Sorvan", &windowError_);
    // On the real clock the empty stage shows at once, before anything of the
    // session is made; on stage time frames are drawn only when asked.
    if (renderer && !options.manualClock) {
        renderer->showBlank();
        noteFrameDrawn(false);
    }
    return renderer;
}

void Session::showIcon() {
    // The icon the installation puts in the desktop's icon theme.
    std::ifstream in(platform::assetsDir() + "/" + kIconArt, std::ios::binary);
    std::ostringstream svg;
    svg << in.rdbuf();
    const platform::DrawingCache drawings(manual_ ? "" : platform::DrawingCache::defaultFolder());
    if (const auto icon = drawings.rasterize(svg.str(), kIconSide, kIconSide))
        renderer_->setWindowIcon(*icon.picture);
}

bool Session::exitRequested() {
    return context_->platform().system().exitRequested();
}

int Session::runInteractive() {
    platform::FrameLoop loop(stage(), renderer_.get());
    return loop.run();
}

void Session::frame() {
    if (!timing_) {
        if (manual_) manual_->advance(kFrameMs);
        runtime_.tick();
        if (drawing_) renderer_->drawIfChanged(stage());
        return;
    }
    auto& runtime = runtime_;
    const double start = runtime.now();
    runtime.tick();
    const bool drew = renderer_->drawIfChanged(stage());
    const double end = runtime.now();
    if (drew) noteFrameDrawn(true);
    timing_->frame(end - start, drew);
    // Paced as the window's frame loop paces the client: each frame is
    // followed by the rest of its 60th of a second (idle work first), which
    // an answer may end early; a frame that ran late starts the next at once.
    runtime.rest(kFrameMs - (end - start));
}

void Session::noteFrameDrawn(bool stage) {
    const double now = std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (firstFrameAt_ < 0) firstFrameAt_ = now;
    if (stage && firstStageFrameAt_ < 0) firstStageFrameAt_ = now;
}

void Session::advance(double ms) {
    const double end = runtime_.now() + ms;
    while (runtime_.now() + 1e-9 < end && !exitRequested()) frame();
}

void Session::elapse(double ms, double realMs) {
    const double end = runtime_.now() + ms;
    while (runtime_.now() + 1e-9 < end && !exitRequested()) {
        if (context_->http().inFlight() > 0)
            waitForNetwork([&] { return context_->http().inFlight() == 0; }, realMs);
        frame();
    }
}

bool Session::waitForNetwork(const std::function<bool()>& done, double realMs) {
    const auto realEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(realMs));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= realEnd) return false;
        if (timing_) {
            frame();  // time runs on: frames go on while answers travel
        } else {
            pollNetwork();
        }
    }
    return true;
}

void Session::pollNetwork() {
    // Stage time stands still while answers travel, so timings on the stage
    // do not depend on how fast the server is.
    context_->http().waitForActivity(5);
    runtime_.tick();
}

void Session::waitStep() {
    if (timing_ || context_->platform().tweens().activeCount() > 0 || !runtime_.busy()) {
        frame();
    } else {
        pollNetwork();
    }
}

bool Session::settle(double boundMs) {
    const double stageEnd = runtime_.now() + boundMs;
    const auto realEnd = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long>(boundMs) + 15000);
    while (runtime_.busy()) {
        if (runtime_.now() >= stageEnd || std::chrono::steady_clock::now() >= realEnd) return false;
        waitStep();
        if (exitRequested()) break;
    }
    return true;
}

int Session::runScript(std::istream& script, std::ostream& out, std::ostream& err) {
    return ScriptRunner(*this, out, err).run(script);
}

bool Session::runUntil(const std::function<bool()>& done, double boundMs) {
    const double end = runtime_.now() + boundMs;
    while (!done()) {
        if (runtime_.now() >= end || exitRequested()) return false;
        waitStep();
    }
    return true;
}

void Session::startSection(const std::string& name) {
    if (timing_) timing_->section(name, runtime_.now(), cpuMs());
}

void Session::reportTiming(std::ostream& out) {
    if (!timing_) return;
    timing_->finish(runtime_.now(), cpuMs());
    timing_->report(out);
    char buf[128];
    std::snprintf(buf, sizeof buf, "first_frame_clock_ms=%.3f\nfirst_stage_frame_clock_ms=%.3f\n",
                  firstFrameAt_, firstStageFrameAt_);
    out << buf;
}

int Session::exitCode() {
    return context_->platform().system().exitCode();
}

}  // namespace tandemlark::app
