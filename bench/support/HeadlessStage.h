#pragma once

// A stage drawn headless by the software renderer, on a manual clock: the
// scene a benchmark of pages and widgets builds on.

#include <cstdlib>
#include <memory>

#include "platform/Clock.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace tandemlark::bench {

struct HeadlessStage {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<platform::Stage> stage;
    std::unique_ptr<platform::Renderer> renderer;

    HeadlessStage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::initMedia();
        platform::Runtime::get().reset(clock);
        stage = std::make_unique<platform::Stage>();
        renderer = platform::Renderer::headless();
    }
    ~HeadlessStage() {
        stage.reset();
        platform::Runtime::get().reset();
    }
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    // Stage time moves on by a frame (60 a second) and the runtime runs it.
    void tick() {
        clock->advance(1000.0 / 60);
        platform::Runtime::get().tick();
    }
};

}  // namespace tandemlark::bench
