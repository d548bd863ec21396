// Cost of the tween engine with many tweens running, and of a throw over a
// long column of cells shown through a blit mask in the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/BlitMask.h"
#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/Throw.h"

using namespace tandemlark::platform;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// One frame of the runtime per iteration, with `n` tweens of x and alpha in
// flight (long enough never to end during the run).
void BM_TweensPerFrame(benchmark::State& state) {
    Context ctx;
    ManualClock* clock = ctx.manualClock();
    const int n = int(state.range(0));
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < n; ++i) {
        sprites.push_back(std::make_unique<Sprite>(ctx));
        Tween::to(*sprites.back(), 1e6, {.x = 500.0 + i, .alpha = 0.2});
    }
    for (auto _ : state) {
        clock->advance(kFrameMs);
        ctx.runtime().tick();
    }
    state.counters["tweens"] = ctx.tweens().activeCount();
}
BENCHMARK(BM_TweensPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

PicturePtr solid(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return std::make_shared<Picture>(s);
}

// A column of 180-pixel cells like the news list's: a background picture, a
// thumbnail frame, a divider and two text fields (title and date).
void buildColumn(Sprite& column, int cells) {
    Context& ctx = column.context();
    auto background = solid(640, 180, 0xffeef2f8);
    auto thumb = solid(200, 150, 0xff214484);
    for (int i = 0; i < cells; ++i) {
        auto& cell = column.add(std::make_unique<Sprite>(ctx));
        cell.setY(i * 180.0);
        cell.add(std::make_unique<Bitmap>(ctx, background));
        auto& t = cell.add(std::make_unique<Bitmap>(ctx, thumb));
        t.setX(425);
        t.setY(15);
        auto& frame = cell.add(std::make_unique<Shape>(ctx));
        frame.addRoundRect({420, 10, 210, 160}, 8, 0x9fb4d0, 0.6);
        frame.addRect({0, 178, 640, 2}, 0xc0c8d8);
        auto& title = cell.add(std::make_unique<TextField>(ctx, 390, 100));
        title.setFormat({Font::NPI_NAZANIN, 26, 0x123456, TextAlign::Right});
        title.setMultiline(true);
        title.setWordWrap(true);
        title.setText(u"\u00B2\u00AE\u00B3 \u00C1\u00C2\u00C3 \u00B4\u00B5 " +
                      std::u16string(1, char16_t(u'0' + i % 10)));
        title.setX(20);
        title.setY(20);
        auto& date = cell.add(std::make_unique<TextField>(ctx, 200, 30));
        date.setFormat({Font::NPI_NAZANIN, 18, 0x666666, TextAlign::Left});
        date.setText(u"1402/05/" + std::u16string(1, char16_t(u'0' + i % 10)));
        date.setX(20);
        date.setY(140);
    }
}

// Frames of a list being thrown up and down, through a blit mask over a
// 640 x 960 window: the runtime's work (the throw and the mask's update)
// plus the redraw, per frame. A new throw starts whenever one ends.
void BM_ThrowThroughBlitMask(benchmark::State& state) {
    Context ctx;
    ManualClock* clock = ctx.manualClock();
    Stage* stage = &ctx.stage();
    auto renderer = Renderer::headless();
    const int cells = int(state.range(0));
    auto& scroller = stage->add(std::make_unique<Sprite>(ctx));
    auto& clip = scroller.add(std::make_unique<Sprite>(ctx));
    auto& column = clip.add(std::make_unique<Sprite>(ctx));
    buildColumn(column, cells);
    BlitMask* mask = BlitMask::attach(clip, {0, 0, 640, 960});
    mask->update(true);
    renderer->draw(*stage);

    const double overlap = std::max(0.0, cells * 180.0 - 960);
    std::function<void()> fling = [&] {
        const double v = clip.y() > -overlap / 2 ? -6000 : 6000;
        Throw::to(clip, {.velocity = v,
                         .resistance = 300,
                         .min = -overlap,
                         .max = 0,
                         .minDuration = 0.3,
                         .maxDuration = 2.5,
                         .overshootTolerance = 0.5,
                         .ease = ease::strongOut,
                         .onUpdate = [mask] { mask->update(false); },
                         .onComplete = [&] { fling(); }});
    };
    fling();
    const int capturesBefore = mask->captureCount();
    double tickMs = 0, drawMs = 0;
    std::int64_t frames = 0;
    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        clock->advance(kFrameMs);
        ctx.runtime().tick();
        const auto t1 = std::chrono::steady_clock::now();
        renderer->drawIfChanged(*stage);
        const auto t2 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        tickMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        drawMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++frames;
    }
    // The first frame captures the strips the window shows; the others show
    // what the throw costs once the mask is running.
    if (!frameMs.empty()) {
        state.counters["first_frame_ms"] = frameMs.front();
        std::vector<double> rest(frameMs.begin() + 1, frameMs.end());
        std::sort(rest.begin(), rest.end());
        if (!rest.empty()) {
            state.counters["p99_ms"] = rest[std::min(
                rest.size() - 1, std::size_t(std::ceil(0.99 * double(rest.size()))) - 1)];
            state.counters["worst_ms"] = rest.back();
        }
    }
    state.counters["tick_ms"] = tickMs / double(std::max<std::int64_t>(frames, 1));
    state.counters["draw_ms"] = drawMs / double(std::max<std::int64_t>(frames, 1));
    state.counters["captures_per_frame"] =
        double(mask->captureCount() - capturesBefore) / double(std::max<std::int64_t>(frames, 1));
    state.counters["scrolled_to"] = clip.y();
}
BENCHMARK(BM_ThrowThroughBlitMask)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The redraw of a stage with nothing on it: the floor under any frame.
void BM_EmptyStageRedraw(benchmark::State& state) {
    Context ctx;
    auto renderer = Renderer::headless();
    for (auto _ : state) renderer->draw(ctx.stage());
}
BENCHMARK(BM_EmptyStageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
