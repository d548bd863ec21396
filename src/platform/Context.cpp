#include "platform/Context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/System.h"

namespace tandemlark::platform {

namespace {
std::string withoutQuery(const std::string& url) {
    return url.substr(0, std::min(url.find('?'), url.find('#')));
}
}  // namespace

bool System::navigateToURL(const std::string& url) {
    if (!isWebUrl(url)) {
        std::fprintf(stderr, "refused to open a non-web address: %s\n", withoutQuery(url).c_str());
        return false;
    }
    if (opener_) return opener_(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::fprintf(stderr, "could not open %s: %s\n", withoutQuery(url).c_str(), SDL_GetError());
        return false;
    }
    return true;
}

Context::Context(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<ManualClock>()),
      manual_(dynamic_cast<ManualClock*>(clock_.get())),
      runtime_(clock_),
      tweens_(runtime_),
      random_(std::random_device{}()),
      stage_(*this) {}

Context::~Context() {
    // Everything on the stage, and whatever waited for the end of a frame,
    // goes while the whole context is still there to end what it started.
    stage_.removeAllChildren();
    runtime_.disposeNow();
}

double Context::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void runFrames(Context& ctx, int frames) {
    if (ManualClock* clock = ctx.manualClock()) runFrames(ctx.runtime(), *clock, frames);
}

void runFor(Context& ctx, double ms) {
    if (ManualClock* clock = ctx.manualClock()) runFor(ctx.runtime(), *clock, ms);
}

}  // namespace tandemlark::platform
