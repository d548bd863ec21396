// Creating the symbols of a live-matches list: 20 score cells, each with two
// logo holders (icon set and spinner). Pictures are rasterized once, the first
// time they show, and captions converted once; both are done before timing,
// so this measures the display objects only. Goal: under 2 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "assets/Library.h"
#include "platform/Context.h"
#include "platform/DataPaths.h"

namespace {

using namespace tandemlark;

void BM_LiveListCells(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::Context ctx;
    assets::Library lib(ctx, platform::assetsDir());
    if (!lib.ok()) {
        state.SkipWithError(lib.error().c_str());
        return;
    }
    (void)lib.preloadPictures();
    lib.create(assets::cls::LiveScoreCell);  // converts the static captions once
    for (auto _ : state) {
        auto box = lib.create(assets::cls::ScoreLoaderBox);
        for (int i = 0; i < 20; ++i) {
            auto cell = lib.create(assets::cls::LiveScoreCell);
            cell->setY(i * 180);
            box->addChild(std::move(cell));
        }
        benchmark::DoNotOptimize(box.get());
        state.PauseTiming();
        box.reset();
        ctx.runtime().tick();  // lets go of the tickers of what is gone
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LiveListCells)->Unit(benchmark::kMillisecond);

void BM_OneSymbol(benchmark::State& state, const char* name) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::Context ctx;
    assets::Library lib(ctx, platform::assetsDir());
    if (!lib.ok()) {
        state.SkipWithError(lib.error().c_str());
        return;
    }
    (void)lib.preloadPictures();
    lib.create(name);  // converts the static captions once
    for (auto _ : state) {
        auto sym = lib.create(name);
        benchmark::DoNotOptimize(sym.get());
        state.PauseTiming();
        sym.reset();
        ctx.runtime().tick();  // lets go of the tickers of what is gone
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OneSymbol, container, assets::cls::Container)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneSymbol, spinner, assets::cls::Spinner)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneSymbol, logo_set, assets::cls::ListIcon48)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
