// The frames of a thrown list: a news column of 10, 1,000 and 10,000 rows
// (only those near the window exist) gliding in its scroller, the way a flick
// moves it. ThrowFrame is a whole frame (the runtime's tick and the drawing of
// what changed); ThrowDirtyArea is only the bookkeeping of a move (the column
// steps, the mask follows, the stage works out what to draw again). Both
// should cost the same whatever the column's length.

#include <benchmark/benchmark.h>

#include <memory>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/RowColumn.h"
#include "platform/Bitmap.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "support/HeadlessStage.h"
#include "widgets/ScrollMOTION.h"

using namespace tandemlark;

namespace {

constexpr double kCellHeight = 180;
// The news list's window.
constexpr platform::Rectangle kWindow{70, 287, 500, 540};

struct ThrowScene : bench::HeadlessStage {
    explicit ThrowScene(std::size_t rows) {
        // A page behind the list: what a needless whole-stage redraw pays for.
        auto page = std::make_unique<platform::Shape>(ctx);
        page->addRect({0, 0, platform::Stage::kWidth, platform::Stage::kHeight}, 0xe8e8e8);
        page->addRect({0, 0, platform::Stage::kWidth, 200}, 0x204080);
        stage->addChild(std::move(page));
        column = std::make_unique<pages::RowColumn>(
            ctx, rows, kCellHeight, kWindow.width,
            [this](std::size_t) { return library.create(assets::cls::ListNewsCell); });
        scroller = &stage->add(std::make_unique<ScrollMOTION>(library));
        scroller->setX(kWindow.x);
        scroller->setY(kWindow.y);
        scroller->configScroll(0, 0, kWindow.width, kWindow.height, column->takeColumn());
        column->follow(*scroller);
        // From the middle, so that long columns glide both ways alike.
        scroller->scrollTo(double(rows) * kCellHeight / 2);
        tick();
        renderer->drawIfChanged(*stage);
    }

    // One frame of a column that is always gliding: a new glide starts (the
    // other way at an end) whenever the last one came to rest.
    void throwFrame() {
        if (!scroller->coasting() && !scroller->glideBy(direction * kGlide)) {
            direction = -direction;
            scroller->glideBy(direction * kGlide);
        }
        tick();
        renderer->drawIfChanged(*stage);
        drawn += renderer->lastDrawnArea();
    }

    static constexpr double kGlide = 3000;
    std::unique_ptr<pages::RowColumn> column;
    ScrollMOTION* scroller = nullptr;
    double direction = 1;
    double drawn = 0;
};

void BM_ThrowFrame(benchmark::State& state) {
    ThrowScene scene(std::size_t(state.range(0)));
    for (auto _ : state) scene.throwFrame();
    state.counters["rowsMade"] = double(scene.column->rowsMade());
    state.counters["drawnShare"] = scene.drawn / double(state.iterations()) /
                                   (platform::Stage::kWidth * platform::Stage::kHeight);
}

void BM_ThrowDirtyArea(benchmark::State& state) {
    ThrowScene scene(std::size_t(state.range(0)));
    platform::MovieClip& moving = *scene.scroller->movingClip();
    const double top = moving.y();
    double step = 7, area = 0;
    for (auto _ : state) {
        if (moving.y() > top + 100 || moving.y() < top - 100) step = -step;
        moving.setY(moving.y() + step);
        scene.scroller->mask()->update(false);
        for (const auto& r : scene.stage->takeRedrawRegion()) area += r.width * r.height;
    }
    state.counters["dirtyShare"] =
        area / double(state.iterations()) / (platform::Stage::kWidth * platform::Stage::kHeight);
}

}  // namespace

BENCHMARK(BM_ThrowFrame)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThrowDirtyArea)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
