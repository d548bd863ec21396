// The cost of one frame of a finger dragging a news column: input, the
// runtime's frame and drawing. The scroller shows the column through its
// blit mask; the peer drags the same column drawn directly (clipped to the
// same window by nothing but the stage).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "support/HeadlessStage.h"
#include "widgets/ScrollMOTION.h"

using namespace tandemlark;

namespace {

constexpr double kCellHeight = 180;

std::unique_ptr<platform::MovieClip> newsColumn(assets::Library& library, int cells) {
    auto column = std::make_unique<platform::MovieClip>(library.context());
    for (int i = 0; i < cells; ++i) {
        auto cell = library.create(assets::cls::ListNewsCell);
        cell->setY(i * kCellHeight);
        column->addChild(std::move(cell));
    }
    return column;
}

struct Scene : bench::HeadlessStage {
    // One frame of a finger moving up and down over the list.
    void frame(double& y, double& step) {
        if (y < 400 || y > 800) step = -step;
        y += step;
        stage->pointerMove(320, y);
        tick();
        renderer->draw(*stage);
    }
};

void BM_ScrollerDragFrame(benchmark::State& state) {
    Scene scene;
    auto& scroller = scene.stage->add(std::make_unique<ScrollMOTION>(scene.library));
    scroller.setX(70);
    scroller.setY(287);
    scroller.configScroll(0, 0, 500, 540, newsColumn(scene.library, int(state.range(0))));
    double y = 600, step = 7;
    scene.stage->pointerDown(320, y);
    for (auto _ : state) scene.frame(y, step);
    scene.stage->pointerUp(320, y);
    state.counters["captures"] = scroller.mask()->captureCount();
}

void BM_DirectDragFrame(benchmark::State& state) {
    Scene scene;
    auto& column = scene.stage->add(newsColumn(scene.library, int(state.range(0))));
    column.setX(70);
    column.setY(287);
    double y = 600, step = 7;
    scene.stage->pointerDown(320, y);
    column.startDrag(false, platform::Rectangle{70, -99999, 0, 99999999});
    for (auto _ : state) scene.frame(y, step);
    column.stopDrag();
    scene.stage->pointerUp(320, y);
}

}  // namespace

BENCHMARK(BM_ScrollerDragFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectDragFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
