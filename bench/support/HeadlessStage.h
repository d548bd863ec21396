#pragma once

// A session's display platform on a manual clock with its asset library,
// drawn headless by the software renderer: the scene a benchmark of pages and
// widgets builds on.

#include <cstdlib>
#include <memory>

#include "assets/Library.h"
#include "platform/Context.h"
#include "platform/DataPaths.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace tandemlark::bench {

struct HeadlessStage {
    HeadlessStage()
        : renderer((setenv("SDL_VIDEODRIVER", "offscreen", 0), platform::Renderer::headless())) {}
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    // Stage time moves on by a frame (60 a second) and the runtime runs it.
    void tick() { platform::runFrames(ctx, 1); }

    platform::Context ctx;
    platform::Stage* stage = &ctx.stage();
    platform::ManualClock* clock = ctx.manualClock();
    std::unique_ptr<platform::Renderer> renderer;
    assets::Library library{ctx, platform::assetsDir()};
};

}  // namespace tandemlark::bench
