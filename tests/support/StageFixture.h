#pragma once

// A session's display platform on a manual clock, its stage included, with
// frame stepping: what platform tests start from (widget and page-kit tests
// start from WidgetFixture.h, which adds the library and the HTTP client).
// Each test gets a fresh one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Context.h"
#include "platform/MovieClip.h"
#include "platform/Picture.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "support/Pictures.h"

namespace tandemlark::testing {

class StageTest : public ::testing::Test {
  protected:
    void frames(int n) { platform::runFrames(ctx, n); }
    void runMs(double ms) { platform::runFor(ctx, ms); }

    platform::Context ctx;
    platform::Stage* stage = &ctx.stage();
    platform::ManualClock* clock = ctx.manualClock();
};

// A real PNG of one colour ("#rrggbb").
inline std::string pngBytes(int width, int height, const std::string& colour) {
    return pngOf(width, height,
                 0xff000000u | std::uint32_t(std::stoul(colour.substr(1), nullptr, 16)));
}

// A column of `count` cells of 500 x `cellHeight`, each a filled rectangle.
inline std::unique_ptr<platform::MovieClip> column(platform::Context& ctx, int count,
                                                   double cellHeight = 100, double width = 500) {
    auto col = std::make_unique<platform::MovieClip>(ctx);
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<platform::Shape>(ctx);
        cell->addRect({0, 0, width, cellHeight}, i % 2 ? 0xdddddd : 0x3333cc);
        cell->setY(i * cellHeight);
        col->addChild(std::move(cell));
    }
    return col;
}

}  // namespace tandemlark::testing
