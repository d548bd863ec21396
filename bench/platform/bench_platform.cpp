// Frame cost of a live-score list in the software renderer, an unchanged stage
// (a hidden spinner still playing), one spinner turning on a full screen drawn
// where it changed against the whole stage, and mouse-event dispatch through a
// deep bubbling path.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "platform/Bitmap.h"
#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/MovieClip.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

using namespace tandemlark::platform;

namespace {

PicturePtr solid(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return std::make_shared<Picture>(s);
}

// 20 cells like the live-score cell: a background, two 50 x 50 logos and nine
// text fields each.
void buildLiveList(Stage& stage) {
    Context& ctx = stage.context();
    auto background = solid(500, 180, 0xffeef2f8);
    auto logo = solid(50, 50, 0xff214484);
    for (int i = 0; i < 20; ++i) {
        auto cell = std::make_unique<Sprite>(ctx);
        cell->setX(70);
        cell->setY(220 + i * 180);
        cell->add(std::make_unique<Bitmap>(ctx, background));
        for (double x : {58.4, 387.9}) {
            auto& b = cell->add(std::make_unique<Bitmap>(ctx, logo));
            b.setX(x);
            b.setY(70.8);
        }
        for (int f = 0; f < 9; ++f) {
            auto& t = cell->add(std::make_unique<TextField>(ctx, 198, 35.6));
            t.setFormat({Font::NPI_NAZANIN, 30, 0x124070, TextAlign::Center});
            t.setText(u"\u00B2\u00AE\u00B3 " + std::u16string(1, char16_t(u'0' + f)));
            t.setX(4 + (f % 3) * 160);
            t.setY(20 + (f / 3) * 50);
        }
        stage.addChild(std::move(cell));
    }
}

void BM_LiveListFrame(benchmark::State& state) {
    Context ctx;
    Stage& stage = ctx.stage();
    auto renderer = Renderer::headless();
    buildLiveList(stage);
    renderer->draw(stage);  // text rasterized once
    double y = 0;
    for (auto _ : state) {
        // Move the list every frame, as a scrolling list does.
        y = y > -1000 ? y - 3 : 0;
        stage.getChildAt(0)->setY(220 + y);
        // The whole list: what a frame of a moving list costs.
        renderer->draw(stage);
    }
}
BENCHMARK(BM_LiveListFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 50 x 50 clip of 20 frames, playing, like the loading spinner.
MovieClip& addSpinner(DisplayObjectContainer& parent, double x, double y) {
    Context& ctx = parent.context();
    auto& clip = parent.add(std::make_unique<MovieClip>(ctx, 20));
    for (int f = 1; f <= 20; ++f) {
        auto blade = std::make_unique<Shape>(ctx);
        blade->addRect({20, 0, 10, 20}, 0x214484);
        blade->setRotation(f * 18);
        blade->setX(25);
        blade->setY(25);
        clip.addTimelineChild(std::move(blade), f, f);
    }
    clip.setX(x);
    clip.setY(y);
    clip.play();
    return clip;
}

// The live list with a hidden spinner still playing (as a page keeps its
// loading spinner once the list is in): nothing shows a change.
void BM_UnchangedStage(benchmark::State& state) {
    Context ctx;
    Stage& stage = ctx.stage();
    auto renderer = Renderer::headless();
    buildLiveList(stage);
    addSpinner(stage, 295, 455).setVisible(false);
    renderer->draw(stage);
    for (auto _ : state) {
        ctx.runtime().tick();
        benchmark::DoNotOptimize(renderer->drawIfChanged(stage));
    }
}
BENCHMARK(BM_UnchangedStage)->Unit(benchmark::kMicrosecond);

// A full screen (a stage-sized picture under the live list) with one spinner
// turning in a corner: drawing what changed (0) against the whole stage (1).
void BM_OneSpinnerFrame(benchmark::State& state) {
    Context ctx;
    Stage& stage = ctx.stage();
    auto renderer = Renderer::headless();
    stage.add(std::make_unique<Bitmap>(ctx, solid(640, 960, 0xff102030)));
    buildLiveList(stage);
    addSpinner(stage, 20, 20);
    renderer->draw(stage);
    const bool whole = state.range(0) == 1;
    for (auto _ : state) {
        ctx.runtime().tick();
        if (whole) {
            renderer->draw(stage);
        } else {
            benchmark::DoNotOptimize(renderer->drawIfChanged(stage));
        }
    }
    state.counters["drawn_px"] = renderer->lastDrawnArea();
}
BENCHMARK(BM_OneSpinnerFrame)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BubblingDispatch(benchmark::State& state) {
    Context ctx;
    Stage& stage = ctx.stage();
    DisplayObjectContainer* parent = &stage;
    std::vector<DisplayObject*> path;
    for (int level = 0; level < 10; ++level) {
        auto& s = parent->add(std::make_unique<Sprite>(ctx));
        s.setX(1);
        path.push_back(&s);
        parent = &s;
    }
    auto& leaf = parent->add(std::make_unique<Shape>(ctx));
    leaf.addRect({0, 0, 10, 10}, 0);
    long heard = 0;
    std::vector<Listening> listenings;
    for (auto* p : path)
        listenings.push_back(p->listen(MouseEvent::MOUSE_DOWN, [&](MouseEvent&) { ++heard; }));
    for (auto _ : state) {
        MouseEvent e(MouseEvent::MOUSE_DOWN, 12, 5);
        leaf.dispatchEvent(e);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["events_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_BubblingDispatch);

}  // namespace

BENCHMARK_MAIN();
