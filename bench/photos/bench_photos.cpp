// The photo viewer against the reference service (its own process, so that
// only the client is measured): the time from a tap on a thumbnail to the
// photo on screen, the frame in which a photo first shows (drawn), and the
// memory the client keeps after stepping through fifty photos.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "assets/ClassNames.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "shell/Container.h"
#include "support/Memory.h"
#include "support/ServiceProcess.h"

namespace {

using namespace tandemlark;
using Clock = std::chrono::steady_clock;

constexpr const char* kAccess = "bench-access-text-0123456789a";

// A client on the reference service, on the first album's thumbnails.
class AlbumSession {
  public:
    bool open() {
        if (!service_.start()) return false;
        app::Options options;
        options.headless = true;
        options.manualClock = true;
        options.settings.host = service_.hostPort();
        options.settings.accessText = kAccess;
        session_ = std::make_unique<app::Session>(options);
        auto& s = *session_;
        if (!s.waitForNetwork([&] { return s.shell().currentPage() != nullptr; })) return false;
        s.advance(3000);
        tap(460, 740);  // the photo button of the main menu
        s.settle(20000);
        s.advance(1200);
        tap(320, 287 + 60);  // the first album
        if (!s.waitForNetwork([&] { return album() && album()->scrollSwipe(); })) return false;
        s.advance(1200);
        return album() && album()->list().cell(0) != nullptr;
    }
    ~AlbumSession() { session_.reset(); }

    void tap(double x, double y) {
        session_->stage().pointerDown(x, y);
        session_->frame();
        session_->stage().pointerUp(x, y);
        session_->frame();
    }
    void tapCentre(const platform::DisplayObject& o) {
        const platform::Rectangle b = o.getBounds(nullptr);
        const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
        const platform::Point p = o.parent() ? o.parent()->localToGlobal(local) : local;
        tap(p.x, p.y);
    }
    SmallPhotoList* album() {
        return dynamic_cast<SmallPhotoList*>(session_->shell().currentPage());
    }
    PhotoPlayer& viewer() { return dynamic_cast<PhotoPlayer&>(*session_->shell().photoPlayer_mc); }
    bool waitForPhoto() {
        return session_->waitForNetwork([&] {
            auto* clip = viewer()._photoLargeLoader;
            return clip && clip->alpha() == 1;
        });
    }
    app::Session& session() { return *session_; }

    // One drawn frame after waiting a little for the network (stage time
    // moves one frame); its work in milliseconds of real time.
    double timedFrame() {
        session_->context().http().waitForActivity(5);
        const auto start = Clock::now();
        session_->frame();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    bool photoShown() {
        auto* clip = viewer()._photoLargeLoader;
        return clip && clip->alpha() == 1;
    }
    // Taps `o` (the viewer's photo then loads) and draws frames until the
    // photo shows: the time of the frame it first showed in, -1 when it
    // never did; the worst of all the frames goes into `worst`.
    double tapUntilShown(const platform::DisplayObject& o, double& worst) {
        const platform::Rectangle b = o.getBounds(nullptr);
        const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
        const platform::Point p = o.parent() ? o.parent()->localToGlobal(local) : local;
        session_->stage().pointerDown(p.x, p.y);
        worst = std::max(worst, timedFrame());
        session_->stage().pointerUp(p.x, p.y);
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end) {
            const double ms = timedFrame();
            worst = std::max(worst, ms);
            if (photoShown()) return ms;
        }
        return -1;
    }

  private:
    bench::ServiceProcess service_{kAccess};
    std::unique_ptr<app::Session> session_;
};

void BM_TapToPhotoShown(benchmark::State& state) {
    AlbumSession a;
    if (!a.open()) {
        state.SkipWithError("cannot reach the album page");
        return;
    }
    // The photos of the pager's first page: those a finger can reach.
    const std::size_t photos = std::min<std::size_t>(a.album()->list().rows(), 9);
    double coldMs = 0;
    // The service draws each picture on its first request: once cold, then
    // every photo once so that the timed taps see drawn pictures.
    for (std::size_t i = 0; i < photos; ++i) {
        const auto start = Clock::now();
        a.tapCentre(*a.album()->list().cell(i));
        if (!a.waitForPhoto()) {
            state.SkipWithError("a photo never showed");
            return;
        }
        if (i == 0)
            coldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        a.tapCentre(*a.viewer().close_mc);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto* box = a.album()->list().cell(i++ % photos);
        const auto start = Clock::now();
        a.tapCentre(*box);
        const bool shown = a.waitForPhoto();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown) {
            state.SkipWithError("a photo never showed");
            return;
        }
        a.tapCentre(*a.viewer().close_mc);
    }
    state.counters["first_photo_cold_ms"] = coldMs;
}
BENCHMARK(BM_TapToPhotoShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Frames drawn as a user sees them: the frame in which the viewer's photo
// first shows after a tap on a thumbnail (manual time), the frame in which
// the photo after it shows once the previous button is tapped, and the worst
// frame of the whole (taps and frames while the photos load). On loopback a
// photo may arrive in the very frame of the tap: then that frame counts. The album
// mixes landscape (turned) and portrait photos.
void BM_ViewerFirstShowFrame(benchmark::State& state) {
    AlbumSession a;
    if (!a.open()) {
        state.SkipWithError("cannot reach the album page");
        return;
    }
    a.session().setDrawing(true);
    const std::size_t photos = std::min<std::size_t>(a.album()->list().rows(), 9);
    // Every photo (and the one after it) once, so that the service has
    // drawn them before any frame is timed.
    a.tapCentre(*a.album()->list().cell(0));
    for (std::size_t i = 0; i <= photos; ++i) {
        if (!a.waitForPhoto()) {
            state.SkipWithError("a photo never showed");
            return;
        }
        a.tapCentre(*a.viewer().pre_btn);
    }
    a.tapCentre(*a.viewer().close_mc);
    a.session().advance(500);

    std::vector<double> first, previous;
    double worst = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const double shown = a.tapUntilShown(*a.album()->list().cell(i++ % photos), worst);
        if (shown < 0) {
            state.SkipWithError("a photo never showed");
            return;
        }
        state.SetIterationTime(shown / 1000);
        first.push_back(shown);
        const double stepped = a.tapUntilShown(*a.viewer().pre_btn, worst);
        if (stepped < 0) {
            state.SkipWithError("a photo never showed");
            return;
        }
        previous.push_back(stepped);
        a.tapCentre(*a.viewer().close_mc);
        a.session().advance(200);
    }
    state.counters["first_show_ms"] = median(first);
    state.counters["first_show_worst_ms"] = *std::max_element(first.begin(), first.end());
    state.counters["previous_show_ms"] = median(previous);
    state.counters["previous_show_worst_ms"] = *std::max_element(previous.begin(), previous.end());
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_ViewerFirstShowFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_MemoryAfterFiftyPhotos(benchmark::State& state) {
    AlbumSession a;
    if (!a.open()) {
        state.SkipWithError("cannot reach the album page");
        return;
    }
    auto stepThrough = [&](int photos) {
        for (int i = 0; i < photos; ++i) {
            a.tapCentre(*a.viewer().pre_btn);
            if (!a.waitForPhoto()) return false;
            a.session().advance(100);
        }
        return true;
    };
    long warm = 0, after50 = 0, after100 = 0;
    for (auto _ : state) {
        a.tapCentre(*a.album()->list().cell(0));
        // Once round the album first: the service draws each picture on its
        // first request, in this process.
        if (!a.waitForPhoto() || !stepThrough(int(a.album()->list().rows()))) {
            state.SkipWithError("a photo never showed");
            return;
        }
        warm = bench::residentKb();
        if (!stepThrough(50)) {
            state.SkipWithError("a photo never showed");
            return;
        }
        after50 = bench::residentKb();
        if (!stepThrough(50)) {
            state.SkipWithError("a photo never showed");
            return;
        }
        after100 = bench::residentKb();
    }
    state.counters["rss_warm_kb"] = double(warm);
    state.counters["growth_50_kb"] = double(after50 - warm);
    state.counters["growth_next_50_kb"] = double(after100 - after50);
    // One photo's pixels (480 x 720, four bytes each) for comparison.
    state.counters["one_photo_kb"] = 480.0 * 720 * 4 / 1024;
}
BENCHMARK(BM_MemoryAfterFiftyPhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
