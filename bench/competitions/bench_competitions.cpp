// A league table of many rows: the time from the answer's records to the
// first frame drawn, the cost of a frame while the table is thrown through,
// and the memory kept once every row has been on screen. The table keeps only
// the rows near its body (RowColumn); the peer builds every row up front, as
// a plain column does.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/FarsiText.h"
#include "pages/RowColumn.h"
#include "platform/Font.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "support/HeadlessStage.h"
#include "support/Memory.h"
#include "widgets/ScrollMOTION.h"

using namespace tandemlark;

namespace {

constexpr double kRow = 101, kBody = 500;

// One row of the table as the page fills it: ten converted texts.
std::unique_ptr<platform::DisplayObject> tableRow(assets::Library& library,
                                                  pages::FarsiWriter& farsi, std::size_t i) {
    auto cell = library.create(assets::cls::CellChart);
    static const char* fields[] = {"name_txt", "game_txt",   "up_txt",      "eg_txt",  "down_txt",
                                   "zade_txt", "khorde_txt", "tafazol_txt", "sum_txt", "rank_txt"};
    for (const char* f : fields) {
        const std::string text =
            f == fields[0] ? "فیروزه نیشابور " + std::to_string(i) : std::to_string(i % 40);
        cell->child<platform::TextField>(f)->setText(farsi.setFarsiText(text));
    }
    return cell;
}

struct Scene : bench::HeadlessStage {
    pages::FarsiWriter farsi{ctx, pages::kTitleStyle};
    std::unique_ptr<pages::RowColumn> near;
    ScrollMOTION* scroller = nullptr;

    // The rows' column goes with the stage, before the rows' keeper.
    ~Scene() { stage->removeAllChildren(), ctx.runtime().disposeNow(); }
    // The table in a scroller on the stage; every row made at once, or only
    // those near the body.
    void open(std::size_t rows, bool onlyNearTheBody) {
        std::unique_ptr<platform::DisplayObject> column;
        if (onlyNearTheBody) {
            near = std::make_unique<pages::RowColumn>(ctx, rows, kRow, 500, [this](std::size_t i) {
                return tableRow(library, farsi, i);
            });
            near->showBand(0, kBody);
            column = near->takeColumn();
        } else {
            auto c = std::make_unique<platform::MovieClip>(ctx);
            for (std::size_t i = 0; i < rows; ++i) {
                auto row = tableRow(library, farsi, i);
                row->setY(double(i) * kRow);
                c->addChild(std::move(row));
            }
            column = std::move(c);
        }
        scroller = &stage->add(std::make_unique<ScrollMOTION>(library));
        scroller->setX(70);
        scroller->setY(329.1);
        scroller->configScroll(0, 0, 500, kBody, std::move(column));
        if (near) near->follow(*scroller);
        frame();
    }
    void frame() {
        tick();
        renderer->draw(*stage);
    }
    // The table moved on by `by` pixels (as a throw moves it), one frame.
    void moveBy(double by) {
        auto* mc = scroller->movingClip();
        mc->setY(mc->y() - by);
        scroller->mask()->update(false);
        frame();
    }
};

void BM_TableAnswerToFirstFrame(benchmark::State& state) {
    {
        // Fonts, glyphs and art are loaded once per process: not measured.
        Scene warm;
        warm.open(16, false);
    }
    for (auto _ : state) {
        Scene scene;
        scene.open(std::size_t(state.range(0)), state.range(1) != 0);
    }
}

// Frames of a table thrown through at about 60 rows a second.
void BM_TableThrownFrame(benchmark::State& state) {
    Scene scene;
    const std::size_t rows = std::size_t(state.range(0));
    scene.open(rows, state.range(1) != 0);
    const double end = double(rows) * kRow - kBody;
    double travelled = 0;
    for (auto _ : state) {
        if (travelled + kRow > end) {
            scene.scroller->movingClip()->setY(0);
            travelled = 0;
        }
        scene.moveBy(kRow);
        travelled += kRow;
    }
}

// How much memory grows while every row comes on screen once.
void BM_TableMemoryAfterScrollingThrough(benchmark::State& state) {
    const std::size_t rows = std::size_t(state.range(0));
    for (auto _ : state) {
        Scene scene;
        scene.open(rows, state.range(1) != 0);
        const long opened = bench::residentKb();
        for (double y = 0; y < double(rows) * kRow - kBody; y += kBody) scene.moveBy(kBody);
        state.counters["grown_kB"] = double(bench::residentKb() - opened);
    }
}

}  // namespace

BENCHMARK(BM_TableAnswerToFirstFrame)
    ->ArgsProduct({{16, 1000, 10000}, {1, 0}})
    ->ArgNames({"rows", "only_near"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_TableThrownFrame)
    ->ArgsProduct({{16, 10000}, {1, 0}})
    ->ArgNames({"rows", "only_near"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(BM_TableMemoryAfterScrollingThrough)
    ->ArgsProduct({{2000}, {1, 0}})
    ->ArgNames({"rows", "only_near"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
