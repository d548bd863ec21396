/*
 * Widget tests share this gtest fixture and its helpers. Before each test it resets the platform
 * runtime onto a manual clock, turns gesture mode off and builds a fresh stage, and it tears these
 * down in reverse order after the test. frames() and runMs() drive that clock. The free helpers
 * make a one-colour PNG, read a pixel back from a rendered picture and build a column of striped
 * cells.
 */
#pragma once

// A stage on a manual clock with pointer helpers, for the widget tests.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/Picture.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace tandemlark::testing {

class StageTest : public ::testing::Test {
  protected:
    // The runtime is reset onto the new clock and gesture mode is set before the stage is
    // constructed.
    void SetUp() override {
        clock = std::make_shared<platform::ManualClock>();
        platform::Runtime::get().reset(clock);
        platform::Stage::setGestureMode(false);
        stage = std::make_unique<platform::Stage>();
    }
    void TearDown() override {
        // The stage is destroyed first, while the runtime it was made under is still in place, and
        // only then is the runtime reset.
        stage.reset();
        platform::Runtime::get().reset();
    }

    void frames(int n) { platform::runFrames(*clock, n); }
    void runMs(double ms) { platform::runFor(*clock, ms); }

    std::shared_ptr<platform::ManualClock> clock;
    std::unique_ptr<platform::Stage> stage;
};

// A real PNG of one colour, made by the platform itself.
inline std::string pngBytes(int width, int height, const std::string& colour) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    // The picture comes from an SVG holding one rectangle that fills the canvas. The colour string
    // is pasted into the fill attribute unchanged.
    auto svg = platform::decodeSvg("<svg xmlns='http://www.w3.org/2000/svg' width='" + w +
                                       "' height='" + h + "'><rect width='" + w + "' height='" + h +
                                       "' fill='" + colour + "'/></svg>",
                                   width, height);
    EXPECT_TRUE(svg) << svg.error;
    // When decoding fails, the expectation records the error and the caller gets an empty string.
    if (!svg) return {};
    // The PNG goes through a temporary file with a fixed name, so each call overwrites the
    // previous one. If the file cannot be opened, the result is empty.
    const std::string path = ::testing::TempDir() + "/widgets_test_picture.png";
    EXPECT_TRUE(platform::savePng(*svg.picture, path));
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        while (const auto n = std::fread(buf, 1, sizeof buf, f)) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// The colour (0xRRGGBB) of a pixel of a rendered frame.
inline std::uint32_t pixelAt(const platform::Picture& shot, double x, double y) {
    std::uint32_t v;
    // Coordinates are truncated to whole pixels, and each pixel is taken to be 4 bytes. For x 10.7
    // and y 3.2 the read starts 3 * pitch + 40 bytes into the pixels.
    const auto* row =
        static_cast<const std::uint8_t*>(shot.surface()->pixels) + int(y) * shot.surface()->pitch;
    std::memcpy(&v, row + int(x) * 4, 4);
    // The mask keeps the low 24 bits of the 4 bytes as they lie in memory.
    return v & 0xffffff;
}

// A column of `count` cells of 500 x `cellHeight`, each a filled rectangle.
inline std::unique_ptr<platform::MovieClip> column(int count, double cellHeight = 100,
                                                   double width = 500) {
    auto col = std::make_unique<platform::MovieClip>();
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<platform::Shape>();
        // Cells alternate colours: even indices get 0x3333cc and odd ones 0xdddddd. With
        // cellHeight 100, cell 3 sits at y 300, and the column spans count * cellHeight.
        cell->addRect({0, 0, width, cellHeight}, i % 2 ? 0xdddddd : 0x3333cc);
        cell->setY(i * cellHeight);
        col->addChild(std::move(cell));
    }
    return col;
}

}  // namespace tandemlark::testing
