// What hostile amounts of content cost in memory: thirty 4096 x 4096 photos
// kept for the box they show in, and a list of 1,500 cells drawn at once. Each
// reports the process's peak resident size (run one at a time with
// --benchmark_filter for a figure of its own) and what it holds.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/Picture.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

using namespace tandemlark::platform;

namespace {

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A photo-like PNG (written through a file, so that making it costs no
// more memory than the picture itself).
std::string photoPng(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) row[x] = 0xff000000u | Uint32(x * 7 ^ y * 13);
    }
    const std::string path = "/tmp/sorvan-bench-photo-" + std::to_string(getpid()) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        while (const auto n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return out;
}

void BM_ThirtyLargePhotosInSmallHolders(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    const std::string png = photoPng(4096);
    for (auto _ : state) {
        PictureBudget budget;
        std::vector<PicturePtr> held;
        int refused = 0;
        for (int i = 0; i < 30; ++i) {
            const int box = int(state.range(0));
            auto r = decodePicture(budget, png, box, box);
            if (r)
                held.push_back(r.picture);
            else
                ++refused;  // the budget is spent: the page goes on without it
        }
        state.counters["refused"] = refused;
        state.counters["held_KiB"] = double(budget.used()) / 1024;
    }
    state.counters["peak_MiB"] = peakMiB();
}
// 110: a page that says its holders' size; 960: one that does not (the
// largest the stage shows).
BENCHMARK(BM_ThirtyLargePhotosInSmallHolders)
    ->Arg(110)
    ->Arg(960)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_FifteenHundredCellsDrawnAtOnce(benchmark::State& state) {
    auto renderer = Renderer::headless();
    for (auto _ : state) {
        Context ctx;
        Stage& stage = ctx.stage();
        auto& list = stage.add(std::make_unique<Sprite>(ctx));
        std::vector<TextField*> fields;
        for (int i = 0; i < 1500; ++i) {
            for (int line = 0; line < 2; ++line) {
                auto& f = list.add(std::make_unique<TextField>(ctx, 520, 40));
                f.setFormat({Font::TAHOMA, 18, 0x202020, TextAlign::Right});
                f.setText("عنوان خبر شماره " + std::to_string(i) + " در فهرست خبرها");
                f.setY(i * 110 + line * 45);
                fields.push_back(&f);
            }
        }
        renderer->draw(stage);
        int rasterized = 0;
        for (const auto* f : fields) rasterized += f->rasterized();
        state.counters["rasterized_fields"] = rasterized;
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_FifteenHundredCellsDrawnAtOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
