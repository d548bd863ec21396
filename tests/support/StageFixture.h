#pragma once

// A session's display platform on a manual clock, its stage included, with
// frame stepping: what platform tests start from (widget and page-kit tests
// start from WidgetFixture.h, which adds the library and the HTTP client).
// Each test gets a fresh one.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

namespace tandemlark::testing {

class StageTest : public ::testing::Test {
  protected:
    void frames(int n) { platform::runFrames(ctx, n); }
    void runMs(double ms) { platform::runFor(ctx, ms); }

    platform::Context ctx;
    platform::Stage* stage = &ctx.stage();
    platform::ManualClock* clock = ctx.manualClock();
};

// A real PNG of one colour, made by the platform itself.
inline std::string pngBytes(int width, int height, const std::string& colour) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    auto svg = platform::decodeSvg("<svg xmlns='http://www.w3.org/2000/svg' width='" + w +
                                       "' height='" + h + "'><rect width='" + w + "' height='" + h +
                                       "' fill='" + colour + "'/></svg>",
                                   width, height);
    EXPECT_TRUE(svg) << svg.error;
    if (!svg) return {};
    // A file of this process and call alone: ctest runs the tests of one
    // program side by side, each in a process of its own.
    static int made = 0;
    const std::string path = ::testing::TempDir() + "/test_picture_" + std::to_string(::getpid()) +
                             "_" + std::to_string(++made) + ".png";
    EXPECT_TRUE(platform::savePng(*svg.picture, path));
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        while (const auto n = std::fread(buf, 1, sizeof buf, f)) bytes.append(buf, n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

// The colour (0xRRGGBB) of a pixel of a rendered frame.
inline std::uint32_t pixelAt(const platform::Picture& shot, double x, double y) {
    std::uint32_t v;
    const auto* row =
        static_cast<const std::uint8_t*>(shot.surface()->pixels) + int(y) * shot.surface()->pitch;
    std::memcpy(&v, row + int(x) * 4, 4);
    return v & 0xffffff;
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
