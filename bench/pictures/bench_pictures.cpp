// What decoding downloaded pictures costs the UI thread and the process's
// memory: the kept picture bomb (a GIF of 43 bytes announcing a 65,328 x
// 30,000 image) thirty times, as an album of them would; an album's worth of
// ordinary photos, thumbnails and logos, each fitted to its box as the pages
// ask; and photos larger than the decoded-size limit in a thumbnail's box
// and the viewer's. Each reports the process's peak resident size during
// the run (peak_MiB, from base_MiB held before it), the time per picture and
// the worst picture.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/Picture.h"
#include "support/Memory.h"
#include "support/Pictures.h"

using namespace tandemlark::platform;
namespace bench = tandemlark::bench;

namespace {

using Clock = std::chrono::steady_clock;

std::string pictureBomb() {
    std::ifstream in(SORVAN_PICTURE_BOMB, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A photo-like JPEG (soft gradients and grain).
std::string photoJpeg(int w, int h, bool progressive = false) {
    unsigned grain = 12345;
    return tandemlark::testing::jpegFromRows(
        w, h, JCS_RGB, 3, 85, progressive, [&](int y, unsigned char* row) {
            for (int x = 0; x < w; ++x) {
                grain = grain * 1103515245u + 12345u;
                const int n = int(grain >> 28);
                row[x * 3] = static_cast<unsigned char>(std::clamp(x * 200 / w + n, 0, 255));
                row[x * 3 + 1] =
                    static_cast<unsigned char>(std::clamp(y * 180 / h + 40 + n, 0, 255));
                row[x * 3 + 2] = static_cast<unsigned char>(
                    std::clamp(int(128 + 100 * std::sin(x * 0.01)), 0, 255));
            }
        });
}

// A logo-like PNG: a disc with a transparent surround.
std::string logoPng(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            const int dx = x - side / 2, dy = y - side / 2;
            row[x] = dx * dx + dy * dy < side * side / 4 ? 0xff214484u + Uint32(x * 3) : 0;
        }
    }
    std::string out(std::size_t(side) * side * 4 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

struct Job {
    const std::string* bytes;
    int box;
};

// Decodes the jobs in order against one budget, keeping what decodes, as a
// page keeps its pictures; reports what it cost.
void decodeAll(benchmark::State& state, const std::vector<Job>& jobs) {
    const long base = bench::residentKb();
    bench::resetPeakKb();
    double worstMs = 0, totalMs = 0;
    int refused = 0;
    std::string lastError;
    PictureBudget budget;
    std::vector<PicturePtr> held;
    for (auto _ : state) {
        for (const Job& job : jobs) {
            const auto start = Clock::now();
            auto r = decodePicture(budget, *job.bytes, job.box, job.box);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            if (r) {
                held.push_back(r.picture);
            } else {
                ++refused;
                lastError = r.error;
            }
        }
    }
    state.counters["base_MiB"] = base / 1024.0;
    state.counters["peak_MiB"] = bench::peakKb() / 1024.0;
    state.counters["pictures"] = double(jobs.size());
    state.counters["refused"] = refused;
    state.counters["ms_per_picture"] = totalMs / double(jobs.size());
    state.counters["worst_ms"] = worstMs;
    state.counters["held_MiB"] = double(budget.used()) / (1 << 20);
    if (!lastError.empty()) state.SetLabel(lastError);
}

// Thirty of them, as the thumbnails and photos of an album (each in the
// thumbnail's box) would bring them.
void BM_PictureBombInAnAlbum(benchmark::State& state) {
    const std::string bomb = pictureBomb();
    std::vector<Job> jobs(30, Job{&bomb, 110});
    decodeAll(state, jobs);
}
BENCHMARK(BM_PictureBombInAnAlbum)->Unit(benchmark::kMillisecond)->Iterations(1);

// An album page and its viewer: 30 thumbnails (110 x 110), 30 photos (720 x
// 480 or 480 x 720, shown in the stage's box of 960), and 20 club logos
// (80 x 80 PNG).
void BM_AlbumOfOrdinaryPictures(benchmark::State& state) {
    const std::string thumb = photoJpeg(110, 110);
    const std::string landscape = photoJpeg(720, 480), portrait = photoJpeg(480, 720);
    const std::string logo = logoPng(80);
    std::vector<Job> jobs;
    for (int i = 0; i < 30; ++i) jobs.push_back({&thumb, 110});
    for (int i = 0; i < 30; ++i) jobs.push_back({i % 3 ? &landscape : &portrait, 960});
    for (int i = 0; i < 20; ++i) jobs.push_back({&logo, 80});
    decodeAll(state, jobs);
}
BENCHMARK(BM_AlbumOfOrdinaryPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

// One photo larger than the decoded-size limit (or at it, progressive) in
// the box it is shown in. Arguments: side, progressive, box.
void BM_LargePhotoInItsBox(benchmark::State& state) {
    const std::string photo = photoJpeg(int(state.range(0)), int(state.range(0)), state.range(1));
    state.counters["file_MiB"] = double(photo.size()) / (1 << 20);
    decodeAll(state, {{&photo, int(state.range(2))}});
}
BENCHMARK(BM_LargePhotoInItsBox)
    ->Args({8000, 0, 110})
    ->Args({8000, 0, 960})
    ->Args({4096, 1, 110})
    ->Args({4096, 1, 960})
    ->ArgNames({"side", "progressive", "box"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
