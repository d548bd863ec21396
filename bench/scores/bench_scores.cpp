// The live matches page over time, against the reference service in its own
// process (its matches playing 120 times faster than wall time, so that the
// cards change from refresh to refresh): the memory an hour of minute
// refreshes leaves behind, and what one refresh costs the frames it runs in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Session.h"
#include "net/HttpClient.h"
#include "pages/Requester.h"
#include "platform/Runtime.h"
#include "scores/ScoreLive.h"
#include "service/Fields.h"
#include "shell/Container.h"
#include "support/Memory.h"
#include "support/ServiceProcess.h"

namespace {

using namespace tandemlark;
using Clock = std::chrono::steady_clock;

int countObjects(const platform::DisplayObject& o) {
    int n = 1;
    if (const auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o))
        for (int i = 0; i < c->numChildren(); ++i) n += countObjects(*c->getChildAt(i));
    return n;
}

// The client on the live matches of the first group, ready.
class LiveScene {
  public:
    bool open(benchmark::State& state) {
        if (!service_.start()) {
            state.SkipWithError("cannot start the reference service");
            return false;
        }
        app::Options options;
        options.headless = true;
        options.manualClock = true;
        options.settings.host = service_.hostPort();
        options.settings.accessText = service_.access();
        session_ = std::make_unique<app::Session>(options);
        session_->waitForNetwork([&] { return session_->shell().currentPage() != nullptr; });
        session_->advance(3000);
        auto* menu = dynamic_cast<Requester*>(session_->shell().currentPage());
        if (!menu) {
            state.SkipWithError("no main menu");
            return false;
        }
        PageRequestEvent live(service::page::LIVE_MATCHES, 1);
        menu->dispatchEvent(live);
        page_ = dynamic_cast<ScoreLive*>(session_->shell().currentPage());
        if (!page_ || !session_->waitForNetwork([&] { return page_->list().picturesDone(); })) {
            state.SkipWithError("the live list did not come");
            return false;
        }
        session_->advance(1100);
        draw();
        return true;
    }
    ~LiveScene() { session_.reset(); }

    // One frame: while a request is in flight stage time stands still (as in
    // the tests), else it moves on by a frame. How long the frame's work and
    // drawing took, in ms.
    double step() {
        pages::Context& context = session_->context();
        const bool waiting = context.runtime().busy();
        if (waiting) context.http().waitForActivity(5);
        const auto t0 = Clock::now();
        if (waiting) {
            context.runtime().tick();
        } else {
            session_->frame();
        }
        draw();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // A minute of stage time, up to the frame that builds the refresh's
    // cards; that frame's time in ms.
    std::optional<double> untilAnswer() {
        const platform::Liveness shown(*page_->list().cells());
        platform::Runtime& runtime = session_->context().runtime();
        const double start = runtime.now();
        session_->advance(55000);
        while (runtime.now() - start < 120000) {
            const double ms = step();
            if (!shown.alive()) return ms;
        }
        return std::nullopt;
    }
    // Frames until the new list is ready and shown: the worst frame and the
    // frame that shows the new list.
    void untilShown(double& worstMs, double& swapMs) {
        worstMs = swapMs = 0;
        while (!page_->list().ready()) {
            const double ms = step();
            worstMs = std::max(worstMs, ms);
            if (page_->list().ready()) swapMs = ms;
        }
    }
    void draw() { session_->renderer().draw(session_->stage()); }
    ScoreLive& page() { return *page_; }
    app::Session& session() { return *session_; }

  private:
    bench::ServiceProcess service_{"bench-access-text-0123456789a", {"--speed", "120"}};
    std::unique_ptr<app::Session> session_;
    ScoreLive* page_ = nullptr;
};

// An hour of stage time on the live list, refreshing every minute: the
// resident memory after the first refresh and after the sixtieth, and the
// display objects on the page (one list's worth is all that should stay).
void BM_LiveListHour(benchmark::State& state) {
    LiveScene scene;
    if (!scene.open(state)) return;
    long firstKb = 0, halfKb = 0, lastKb = 0;
    int firstObjects = 0, lastObjects = 0;
    for (auto _ : state) {
        for (int minute = 1; minute <= 60; ++minute) {
            double worst = 0, swap = 0;
            if (!scene.untilAnswer()) {
                state.SkipWithError("a refresh did not come");
                return;
            }
            scene.untilShown(worst, swap);
            scene.session().advance(600);
            scene.draw();
            if (minute == 30) halfKb = bench::residentKb();
            if (minute == 1) {
                firstKb = bench::residentKb();
                firstObjects = countObjects(scene.page());
            }
        }
        lastKb = bench::residentKb();
        lastObjects = countObjects(scene.page());
    }
    state.counters["rss_after_first_kb"] = double(firstKb);
    state.counters["rss_after_half_hour_kb"] = double(halfKb);
    state.counters["rss_after_hour_kb"] = double(lastKb);
    state.counters["growth_kb"] = double(lastKb - firstKb);
    state.counters["page_objects_first"] = firstObjects;
    state.counters["page_objects_hour"] = lastObjects;
}
BENCHMARK(BM_LiveListHour)->Unit(benchmark::kSecond)->Iterations(1);

// One refresh of the live list (ten matches, built-in logos): the frame that
// builds the new cards from the answer, the frame that puts the new list in
// place of the old one (drawn), and the worst frame in between.
void BM_LiveListRefreshFrame(benchmark::State& state) {
    LiveScene scene;
    if (!scene.open(state)) return;
    double buildSum = 0, swapSum = 0, worstMax = 0;
    for (auto _ : state) {
        const auto answered = scene.untilAnswer();
        if (!answered) {
            state.SkipWithError("a refresh did not come");
            return;
        }
        const double build = *answered;
        double worst = 0, swap = 0;
        scene.untilShown(worst, swap);
        scene.session().advance(600);
        buildSum += build;
        swapSum += swap;
        worstMax = std::max({worstMax, worst, build});
        state.SetIterationTime(std::max(worst, build) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["build_frame_ms"] = buildSum / n;
    state.counters["swap_frame_ms"] = swapSum / n;
    state.counters["worst_frame_ms"] = worstMax;
}
BENCHMARK(BM_LiveListRefreshFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
