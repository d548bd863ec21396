// Big content: every list page fed 10, 1,000 and 10,000 records, an album of
// 10,000 photos whose thumbnails stall, a live list of 2,500 matches whose
// logos never come, and an article and a club text of 1 and 4 MB. Each case
// runs the real client headless in a process of its own (frames on the real
// clock, paced at 60 a second, every changed frame drawn, as `sorvan
// --frame-timing` runs) against the tests' fake service in another process,
// and reports its figures as counters; the run ends with every figure next
// to its goal.
//
// TapToReady/* open the news, live matches, albums and league table lists at
// the service's usual 30 records, in turns with the network's floor under the
// same requests (see there), and report the client's tap to ready over it.
//
// --quick runs only the 10,000-record lists, the tap-to-ready cases and the
// album, live and article cases; --benchmark_filter picks single cases (e.g.
// ListPage/news/10000/). SORVAN_BENCH_TIMELINE=1 prints a tap-to-ready case's
// requests and frames in the order they happened.
// To see where a case's time goes: SORVAN_BENCH_SECTIONS=1 prints the frame
// times of each part of its run, SORVAN_BENCH_SHOTS=DIR keeps the long
// texts' last frames (and their reference line) as pictures in DIR.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientScene.h"
#include "FakeServiceProcess.h"
#include "clubs/FCInfo.h"
#include "competitions/Chart.h"
#include "news/NewsKernel.h"
#include "pages/FarsiText.h"
#include "pages/ListPage.h"
#include "photos/PhotoPlayer.h"
#include "platform/Context.h"
#include "platform/Renderer.h"
#include "platform/TextField.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"
#include "service/Operations.h"
#include "support/BigContent.h"
#include "support/Forked.h"
#include "support/PlainCurl.h"
#include "support/Ratio.h"

namespace {

using namespace tandemlark;
using bench::ClientScene;
using bench::FigureWriter;
using bench::steadyMs;
namespace page = service::page;
namespace cls = assets::cls;

constexpr double kFrameMs = 1000.0 / 60.0;
// A case's client may take this long before it is stopped.
constexpr double kCaseTimeoutMs = 180000;
// Memory the client may take (data), so that a runaway case fails alone
// instead of taking the machine's memory from everyone else.
constexpr rlim_t kClientDataLimit = rlim_t(3) << 30;

// This process's resident memory now, in MiB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void limitClientMemory() {
    rlimit data{kClientDataLimit, kClientDataLimit};
    setrlimit(RLIMIT_DATA, &data);
}

// ---------------------------------------------------------------------------
// Figures and their goals.

struct Goal {
    const char* text;
    std::function<bool(double)> met;  // null: no goal
};
const Goal kNone{"-", nullptr};
Goal atMost(double limit, const char* text) {
    return {text, [limit](double v) { return v >= 0 && v <= limit; }};
}
Goal exactly(double value, const char* text) {
    return {text, [value](double v) { return v == value; }};
}
Goal under(double limit, const char* text) {
    return {text, [limit](double v) { return v >= 0 && v < limit; }};
}

struct FigureSpec {
    const char* key;
    const char* what;
    const char* unit;
    Goal goal;
};

// One case's figures as reported, in the order printed.
struct CaseReport {
    std::string name;
    std::vector<FigureSpec> specs;
    bench::ChildResult result;
};
std::vector<CaseReport>& reports() {
    static std::vector<CaseReport> all;
    return all;
}

// Runs a case's client in its own process, against a fake service in
// another, and hands its figures to the benchmark.
void runCase(benchmark::State& state, const std::string& name,
             const std::function<void(testing::FakeService&)>& setup,
             const std::function<bool(const std::string& host, int events, FigureWriter&)>& client,
             std::vector<FigureSpec> specs) {
    bench::ChildResult result;
    for (auto _ : state) {
        bench::FakeServiceProcess service;
        if (!service.start(setup)) {
            state.SkipWithError("the fake service did not start");
            return;
        }
        const int events = service.events();
        result = bench::runInChild(
            [&](FigureWriter& out) {
                limitClientMemory();
                return client(service.hostPort(), events, out);
            },
            kCaseTimeoutMs, {events});
    }
    for (const auto& [key, value] : result.figures) state.counters[key] = value;
    state.counters["completed"] = result.succeeded ? 1 : 0;
    if (result.signal) state.counters["killed_by_signal"] = result.signal;
    if (result.timedOut) state.counters["timed_out"] = 1;
    for (const auto& note : result.notes) std::printf("  %s: %s\n", name.c_str(), note.c_str());
    reports().push_back({name, std::move(specs), std::move(result)});
}

// The frame times of a named section of the client's run.
app::FrameTiming::Summary sectionFrames(const app::Session& session, const std::string& name) {
    if (const app::FrameTiming* timing = session.frameTiming())
        for (const auto& s : timing->sections())
            if (s.name == name) return s;
    return {};
}
// Prints the frame times of each part of the run when asked to.
void printSections(app::Session& session) {
    if (std::getenv("SORVAN_BENCH_SECTIONS")) session.reportTiming(std::cerr);
}

// Keeps a frame as a picture when asked to.
void keepShot(platform::Renderer& renderer, const std::string& name) {
    if (const char* dir = std::getenv("SORVAN_BENCH_SHOTS"))
        renderer.screenshot(std::string(dir) + "/" + name + ".png");
}

// The worst frame of several sections.
double worstFrame(const app::Session& session, const std::vector<std::string>& names) {
    double worst = 0;
    for (const auto& name : names) worst = std::max(worst, sectionFrames(session, name).worstMs);
    return worst;
}

// ---------------------------------------------------------------------------
// The list pages.

struct ListCase {
    const char* key;
    int page;
    double data;
    const char* symbol;
};
const ListCase kListCases[] = {
    {"news", page::NEWS_LIST, 0, cls::NewsList},
    {"albums", page::PHOTO_ALBUMS, 0, cls::PhotoList},
    {"thumbnails", page::ALBUM_THUMBNAILS, 1, cls::SmallPhotoList},
    {"live", page::LIVE_MATCHES, 1, cls::ScoreLive},
    {"groups", page::MATCH_GROUPS, 0, cls::MatchGroups},
    {"clubs", page::CLUB_LIST, 0, cls::FCList},
    {"table", page::LEAGUE_TABLE, 0, cls::Chart},
    {"report", page::MATCH_DETAILS, 1, cls::ScoreLiveInfo},
};

// What a list page shows of its list.
struct ListView {
    bool shown = false;  // its rows are on the page
    bool ready = false;  // it can be dragged and tapped
    ScrollMOTION* scroller = nullptr;
    ScrollSWIPE* pager = nullptr;
    const pages::ListBox* list = nullptr;
    const pages::RowColumn* rows = nullptr;
};

ListView viewOf(platform::MovieClip* page, const char* symbol) {
    ListView v;
    if (!page || page->name() != symbol) return v;
    if (auto* chart = dynamic_cast<Chart*>(page)) {
        v.rows = chart->kernelCells();
        v.shown = v.rows != nullptr;
        v.scroller = chart->scrollMotion();
        v.ready = v.scroller != nullptr;
        return v;
    }
    if (auto* p = dynamic_cast<ListPage*>(page)) v.list = &p->list();
    if (auto* p = dynamic_cast<ScoreLiveInfo*>(page)) v.list = &p->list();
    if (!v.list) return v;
    v.rows = v.list->rowColumn();
    v.shown = v.list->cells() != nullptr;
    v.ready = v.list->ready();
    v.scroller = v.list->scroller();
    v.pager = v.list->pager();
    return v;
}

// The window of a scroller on the stage.
platform::Rectangle windowOnStage(const ScrollMOTION& scroller) {
    const platform::Rectangle w = scroller.window();
    const platform::Point a = scroller.localToGlobal({w.x, w.y});
    const platform::Point b = scroller.localToGlobal({w.x + w.width, w.y + w.height});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Flicks the list: three throws towards its end and one back, each given a
// second and a quarter (a new touch catches a throw still running). How far
// down the list got (pixels, or pages for a pager).
double flickThrough(ClientScene& scene, const std::function<ListView()>& view) {
    double furthest = 0;
    for (int flick = 0; flick < 4; ++flick) {
        const bool back = flick == 3;
        const ListView v = view();
        if (v.pager) {
            scene.stage().swipe(320, 600, back ? 1 : -1);
            scene.framesFor(900);
            furthest = std::max(furthest, view().pager ? view().pager->_currentPage : 0);
            continue;
        }
        if (!v.scroller) return furthest;
        const platform::Rectangle w = windowOnStage(*v.scroller);
        const platform::Point low{w.x + w.width / 2, w.y + w.height - 40};
        const platform::Point high{w.x + w.width / 2, w.y + 40};
        scene.stroke(back ? high : low, back ? low : high, 8);
        scene.framesUntil(
            [&] {
                const ListView now = view();
                return !now.scroller || !now.scroller->coasting();
            },
            1250);
        if (view().scroller) furthest = std::max(furthest, view().scroller->scrollPosition());
    }
    return furthest;
}

bool listClient(const ListCase& c, const std::string& host, FigureWriter& out) {
    ClientScene scene(host, false);
    app::Session& session = scene.session();
    if (!scene.toMainMenu()) {
        out.note("the main menu never showed");
        return false;
    }
    out.put("rss_before_tap_mb", residentMb());
    const auto view = [&] { return viewOf(scene.shell().currentPage(), c.symbol); };
    session.startSection("tap");
    const double tap = steadyMs();
    scene.requestPage(c.page, c.data);
    if (!scene.framesUntil([&] { return view().shown; }, 60000)) {
        out.note("the list never showed");
        return false;
    }
    out.put("tap_to_show_ms", steadyMs() - tap);
    session.startSection("filling");
    if (!scene.framesUntil([&] { return view().ready; }, 60000)) {
        out.note("the list never became ready");
        out.put("peak_rss_mb", bench::peakResidentMb());
        return false;
    }
    out.put("tap_to_ready_ms", steadyMs() - tap);
    session.startSection("ready");
    scene.framesFor(600);
    session.startSection("drag");
    out.put("scrolled", flickThrough(scene, view));
    // Idle once the last throw has come to rest and the pictures are in.
    session.startSection("settle");
    const auto still = [&] {
        const ListView v = view();
        return session.context().http().inFlight() == 0 && !(v.scroller && v.scroller->coasting());
    };
    scene.framesUntil(still, 5000);
    out.put("still_before_idle", still() ? 1 : 0);
    session.startSection("idle");
    scene.framesFor(1000);
    session.startSection("end");

    printSections(session);
    const auto drag = sectionFrames(session, "drag");
    const auto idle = sectionFrames(session, "idle");
    // The frame that shows the list comes before "after the first show".
    out.put("up_to_show_worst_ms", sectionFrames(session, "tap").worstMs);
    out.put("worst_after_show_ms",
            worstFrame(session, {"filling", "ready", "drag", "settle", "idle"}));
    out.put("drag_worst_ms", drag.worstMs);
    out.put("drag_median_ms", drag.medianMs);
    out.put("idle_worst_ms", idle.worstMs);
    out.put("idle_median_ms", idle.medianMs);
    if (const ListView v = view(); v.rows) out.put("rows_made", double(v.rows->rowsMade()));
    out.put("peak_rss_mb", bench::peakResidentMb());
    out.put("peak_fds", scene.peakDescriptors());
    return true;
}

std::vector<FigureSpec> listSpecs() {
    return {
        {"tap_to_ready_ms", "tap to scrollable", "ms", atMost(1200, "<= 1200 ms")},
        {"worst_after_show_ms", "worst frame after the first show", "ms",
         atMost(16.7, "<= 16.7 ms")},
        {"drag_worst_ms", "worst frame while flicked", "ms", atMost(16.7, "<= 16.7 ms")},
        {"drag_median_ms", "median frame while flicked", "ms", kNone},
        {"up_to_show_worst_ms", "worst frame from the tap to the first show", "ms", kNone},
        {"idle_median_ms", "median idle frame", "ms", under(2, "< 2 ms")},
        {"idle_worst_ms", "worst idle frame", "ms", kNone},
        {"peak_rss_mb", "peak memory", "MB", atMost(150, "<= 150 MB")},
        {"peak_fds", "peak descriptors", "", kNone},
    };
}

void BM_ListPage(benchmark::State& state, ListCase c, std::size_t records) {
    runCase(
        state, std::string(c.key) + "/" + std::to_string(records),
        [records](testing::FakeService& fake) {
            testing::BigContentService(fake, {.records = records}).serve();
        },
        [c](const std::string& host, int, FigureWriter& out) { return listClient(c, host, out); },
        listSpecs());
}

// ---------------------------------------------------------------------------
// Tap to ready against the network's floor: a list page at the service's
// usual length (30 records) opened from the main menu, next to the same
// requests made by a bare libcurl handle on one connection kept alive (the
// description, the call and the pictures of the window, the very requests the
// client made, in its order) plus the page's own wait after the window's last
// picture. Floor and client take turns against one service process, a pair at
// a time; the service logs every request it serves, so that each run's time
// can be taken apart at the same marks on both sides.

constexpr std::size_t kUsualRecords = 30;
constexpr int kPairs = 5;

struct TapCase {
    const char* key;  // of the list case
    std::string_view operation;
    std::size_t picturesPerRow;
    // The page's wait after the window's last picture.
    double waitMs;
};
const TapCase kTapCases[] = {
    {"news", service::op::GET_NEWS, 1, 500},
    {"live", service::op::GET_LIVE_MATCHES_BY_VER, 2, 500},
    {"albums", service::op::GET_ALBUMS, 1, 500},
    {"table", service::op::GET_LEAGUE_TABLE, 0, 0},
};

const ListCase& listCase(std::string_view key) {
    for (const ListCase& c : kListCases)
        if (key == c.key) return c;
    std::abort();
}

// One of the client's frames from the tap to ready: its start (steady
// clock), its work, whether it drew, and the list's pictures after it.
struct FrameMark {
    double start = 0, work = 0;
    bool drew = false;
    double settled = 0, loading = 0;
};

// The client from the tap to the end of the first frame in which its list
// is ready (its drawing done). Tells the steady-clock moments of both, the
// pictures of the rows in the list's window (those it waited for), and the
// start and work of each frame meanwhile.
bool tapClient(const TapCase& c, const std::string& host, FigureWriter& out) {
    const ListCase& list = listCase(c.key);
    ClientScene scene(host, false);
    app::Session& session = scene.session();
    if (!scene.toMainMenu()) {
        out.note("the main menu never showed");
        return false;
    }
    const auto view = [&] { return viewOf(scene.shell().currentPage(), list.symbol); };
    std::vector<FrameMark> frames;
    const double tap = steadyMs();
    scene.requestPage(list.page, list.data);
    // A section a frame: each one's work (phases and drawing, not the rest).
    while (frames.empty() || !view().ready) {
        if (steadyMs() - tap > 60000) {
            out.note("the list never became ready");
            return false;
        }
        const std::string section = "frame-" + std::to_string(frames.size());
        session.startSection(section);
        const double start = steadyMs();
        scene.frame();
        const auto timing = sectionFrames(session, section);
        const ListView now = view();
        frames.push_back({start, timing.worstMs, timing.redraws > 0,
                          now.list ? double(now.list->picturesSettled()) : 0,
                          now.list ? double(now.list->picturesLoading()) : 0});
    }
    const ListView v = view();
    const auto [first, last] =
        v.rows ? v.rows->windowRows() : std::pair<std::size_t, std::size_t>{};
    out.put("tap_at", tap);
    out.put("ready_at", frames.back().start + frames.back().work);
    out.put("window_pictures", double((last - first) * c.picturesPerRow));
    out.put("frames", double(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string n = std::to_string(i);
        out.put("frame_start_" + n, frames[i].start);
        out.put("frame_work_" + n, frames[i].work);
        out.put("frame_drew_" + n, frames[i].drew ? 1 : 0);
        out.put("frame_settled_" + n, frames[i].settled);
        out.put("frame_loading_" + n, frames[i].loading);
    }
    return true;
}

// The same requests by a bare libcurl handle, one after another on one
// connection.
bool floorClient(const std::vector<bench::PlainRequest>& requests, FigureWriter& out) {
    bench::PlainCurl curl;
    const double start = steadyMs();
    for (const auto& r : requests) {
        curl.aim(r);
        if (!curl.perform() || curl.status() != 200) {
            out.note("the floor's request of " + r.url + " failed");
            return false;
        }
    }
    out.put("start_at", start);
    out.put("end_at", steadyMs());
    return true;
}

// One run of a page load as the service saw it: the description, the call
// and the window's pictures, in the order they were asked for.
struct PageLoad {
    double startAt = 0;  // the tap, or the floor's first request
    double readyAt = 0;  // the list ready, or the floor's last answer and the wait
    bench::ServedRequest description, call;
    std::vector<bench::ServedRequest> pictures;
    std::string problem;  // empty when the requests were all there
    // Every request served from the start, and the client's frames up to
    // ready: its timeline.
    std::vector<bench::ServedRequest> served;
    std::vector<FrameMark> frames;

    double total() const { return readyAt - startAt; }

    // Where the time went (ms), adding up to total(). The page's requests go
    // one after another: the description, the call, the window's pictures.
    // Up to the first request; the service answering each (from its
    // request's headers read to its answer written); from an answer to the
    // next request, split for the client at the start of the first frame
    // after the answer (the answer waiting for that frame, then that frame's
    // work up to the request); from the last answer to ready: waiting for a
    // frame the same way, the page's wait, up to the start of the frame in
    // which the list is ready (for the floor, libcurl's end of the last
    // transfer: the service notes an answer once written, which may be after
    // the reader has it, so this part may be a little below 0), and that
    // frame's work.
    double toFirstRequest() const { return description.arrivedMs - startAt; }
    double serving() const {
        double sum = 0;
        for (const auto* r : chain()) sum += r->answeredMs - r->arrivedMs;
        return sum;
    }
    double answersWaitingForFrames() const {
        double sum = 0;
        const auto c = chain();
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            sum += frameAfter(c[i]->answeredMs, c[i + 1]->arrivedMs) - c[i]->answeredMs;
        return sum;
    }
    double framesUpToRequests() const {
        double sum = 0;
        const auto c = chain();
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            sum += c[i + 1]->arrivedMs - frameAfter(c[i]->answeredMs, c[i + 1]->arrivedMs);
        return sum;
    }
    double lastAnswerWaitingForFrame() const {
        const double last = chain().back()->answeredMs;
        return frameAfter(last, readyAt) - last;
    }
    double waiting() const { return waitMs; }
    double toReadyFrame() const {
        return readyAt - readyFrameWork() - frameAfter(chain().back()->answeredMs, readyAt) -
               waitMs;
    }
    double readyFrameWork() const { return frames.empty() ? 0 : frames.back().work; }

    double frameCount() const { return double(frames.size()); }
    double worstFrame() const {
        double worst = 0;
        for (const FrameMark& f : frames) worst = std::max(worst, f.work);
        return worst;
    }

    double waitMs = 0;  // the page's wait after the window's last picture

  private:
    std::vector<const bench::ServedRequest*> chain() const {
        std::vector<const bench::ServedRequest*> c{&description, &call};
        for (const auto& p : pictures) c.push_back(&p);
        return c;
    }
    // The start of the client's first frame from `t` on, if it comes before
    // `limit`; else `limit` (and for the floor, which has no frames, `t`).
    double frameAfter(double t, double limit) const {
        if (frames.empty()) return t;
        for (const FrameMark& f : frames)
            if (f.start >= t) return std::min(f.start, limit);
        return limit;
    }
};

bool isPicture(const bench::ServedRequest& r) {
    return r.method == "GET" && r.target.rfind("/pic/", 0) == 0;
}

// The page's requests among those served since `startAt`: the first
// description, the first call, and the first `pictures` pictures after it.
PageLoad pageLoad(const TapCase& c, std::vector<bench::ServedRequest> served, double startAt,
                  double readyAt, std::size_t pictures) {
    PageLoad load{.startAt = startAt, .readyAt = readyAt};
    load.waitMs = c.waitMs;
    std::sort(served.begin(), served.end(),
              [](const auto& a, const auto& b) { return a.arrivedMs < b.arrivedMs; });
    bool described = false, called = false;
    for (const auto& r : served) {
        if (r.arrivedMs < startAt) continue;
        load.served.push_back(r);
        if (!described && r.method == "GET" && !isPicture(r)) {
            load.description = r;
            described = true;
        } else if (described && !called && r.method == "POST") {
            load.call = r;
            called = true;
        } else if (called && isPicture(r) && load.pictures.size() < pictures) {
            load.pictures.push_back(r);
        }
    }
    std::string action = load.call.header("SOAPAction");
    std::erase(action, '"');
    if (!described) {
        load.problem = "no description was asked for";
    } else if (!called || !action.ends_with("/" + std::string(c.operation))) {
        load.problem = "the page's call was not made";
    } else if (load.pictures.size() < pictures) {
        load.problem = std::to_string(pictures) + " pictures waited for, " +
                       std::to_string(load.pictures.size()) + " asked for";
    }
    return load;
}

// A page load's requests as a bare libcurl handle makes them: the same
// address, body, SOAP action and encodings asked for.
std::vector<bench::PlainRequest> replayOf(const PageLoad& load, const std::string& host) {
    std::vector<bench::PlainRequest> out;
    auto add = [&](const bench::ServedRequest& r) {
        bench::PlainRequest p{.url = "http://" + host + r.target,
                              .post = r.method == "POST",
                              .body = r.body,
                              .acceptEncoding = r.header("Accept-Encoding")};
        for (const std::string name : {"Content-Type", "SOAPAction"})
            if (const std::string v = r.header(name); p.post && !v.empty())
                p.headers.push_back(name + ": " + v);
        out.push_back(std::move(p));
    };
    add(load.description);
    add(load.call);
    for (const auto& p : load.pictures) add(p);
    return out;
}

// Prints a run's requests and frames in the order they happened, in ms
// from its start.
void printTimeline(const std::string& what, const PageLoad& load) {
    std::vector<std::pair<double, std::string>> events;
    char text[256];
    for (const auto& r : load.served) {
        std::snprintf(text, sizeof text, "%s %s asked for (connection from port %d)",
                      r.method.c_str(), r.target.c_str(), r.clientPort);
        events.emplace_back(r.arrivedMs, text);
        std::snprintf(text, sizeof text, "%s answered (%zu bytes)", r.target.c_str(),
                      r.answerBytes);
        events.emplace_back(r.answeredMs, text);
    }
    for (std::size_t i = 0; i < load.frames.size(); ++i) {
        const FrameMark& f = load.frames[i];
        std::snprintf(text, sizeof text,
                      "frame %zu (work %.2f ms%s; after it, pictures settled %.0f, loading %.0f)",
                      i, f.work, f.drew ? ", drew" : "", f.settled, f.loading);
        events.emplace_back(f.start, text);
    }
    events.emplace_back(load.readyAt, "ready");
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::printf("  %s timeline (ms from the start):\n", what.c_str());
    for (const auto& [at, event] : events)
        if (at <= load.readyAt) std::printf("    %8.2f  %s\n", at - load.startAt, event.c_str());
}

std::string targetsOf(const std::vector<bench::ServedRequest>& requests) {
    std::string s;
    for (const auto& r : requests) s += (s.empty() ? "" : " ") + r.target;
    return s;
}

void BM_TapToReady(benchmark::State& state, TapCase c) {
    const std::string name = std::string("tap-to-ready/") + c.key;
    bench::ChildResult report;
    std::vector<PageLoad> clients, floors;
    for (auto _ : state) {
        bench::FakeServiceProcess service;
        const bool started = service.start(
            [](testing::FakeService& fake) {
                testing::BigContentService(fake, {.records = kUsualRecords}).serve();
            },
            {.keepAlive = true, .logServed = true});
        if (!started) {
            state.SkipWithError("the fake service did not start");
            return;
        }
        const std::string& host = service.hostPort();
        // A client run that tells the floor its requests.
        auto clientRun = [&]() -> std::optional<PageLoad> {
            const bench::ChildResult r = bench::runInChild(
                [&](FigureWriter& out) {
                    limitClientMemory();
                    return tapClient(c, host, out);
                },
                kCaseTimeoutMs);
            for (const auto& note : r.notes) report.notes.push_back("client: " + note);
            if (!r.succeeded) return std::nullopt;
            auto at = [&](const char* key) { return r.figures.at(key); };
            PageLoad load = pageLoad(c, service.servedSince(), at("tap_at"), at("ready_at"),
                                     std::size_t(at("window_pictures")));
            for (std::size_t i = 0; i < std::size_t(at("frames")); ++i) {
                const std::string n = std::to_string(i);
                load.frames.push_back(
                    {at(("frame_start_" + n).c_str()), at(("frame_work_" + n).c_str()),
                     at(("frame_drew_" + n).c_str()) > 0, at(("frame_settled_" + n).c_str()),
                     at(("frame_loading_" + n).c_str())});
            }
            return load;
        };
        std::optional<PageLoad> last = clientRun();
        for (int pair = 0; last && last->problem.empty() && pair < kPairs; ++pair) {
            service.servedSince();
            const auto requests = replayOf(*last, host);
            const bench::ChildResult f = bench::runInChild(
                [&](FigureWriter& out) { return floorClient(requests, out); }, kCaseTimeoutMs);
            for (const auto& note : f.notes) report.notes.push_back("floor: " + note);
            if (!f.succeeded) break;
            PageLoad floor = pageLoad(c, service.servedSince(), f.figures.at("start_at"),
                                      f.figures.at("end_at") + c.waitMs, last->pictures.size());
            if (!floor.problem.empty()) {
                report.notes.push_back("floor: " + floor.problem);
                break;
            }
            std::optional<PageLoad> client = clientRun();
            if (!client || !client->problem.empty()) {
                last = std::move(client);
                break;
            }
            if (targetsOf(client->pictures) != targetsOf(last->pictures))
                report.notes.push_back(
                    "the window's pictures changed between runs: " + targetsOf(last->pictures) +
                    " / " + targetsOf(client->pictures));
            floors.push_back(std::move(floor));
            clients.push_back(*client);
            last = std::move(client);
        }
        if (last && !last->problem.empty()) report.notes.push_back("client: " + last->problem);
    }
    report.succeeded = clients.size() == std::size_t(kPairs);
    if (!clients.empty()) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < clients.size(); ++i)
            ratios.push_back(clients[i].total() / floors[i].total());
        auto each = [](const std::vector<PageLoad>& loads, double (PageLoad::*part)() const) {
            std::vector<double> v;
            for (const auto& l : loads) v.push_back((l.*part)());
            return bench::median(v);
        };
        auto& f = report.figures;
        f["ready_over_floor"] = bench::median(ratios);
        f["ready_over_floor_min"] = *std::min_element(ratios.begin(), ratios.end());
        f["ready_over_floor_max"] = *std::max_element(ratios.begin(), ratios.end());
        f["pairs"] = double(ratios.size());
        f["window_pictures"] = double(clients.front().pictures.size());
        f["frames_to_ready"] = each(clients, &PageLoad::frameCount);
        f["worst_frame_ms"] = each(clients, &PageLoad::worstFrame);
        // Each part of the time: its figure's name, what it is, where it is.
        struct Part {
            const char* key;
            const char* what;
            double (PageLoad::*of)() const;
        };
        const Part parts[] = {
            {"to_first_request_ms", "start -> the description asked for",
             &PageLoad::toFirstRequest},
            {"serving_ms", "the service answering the description, call, pictures",
             &PageLoad::serving},
            {"answers_waiting_for_frames_ms", "answers -> next request: waiting for a frame",
             &PageLoad::answersWaitingForFrames},
            {"frames_up_to_requests_ms", "answers -> next request: frame (floor: libcurl)",
             &PageLoad::framesUpToRequests},
            {"last_answer_waiting_for_frame_ms", "last answer -> ready: waiting for a frame",
             &PageLoad::lastAnswerWaitingForFrame},
            {"page_wait_ms", "last answer -> ready: the page's wait", &PageLoad::waiting},
            {"to_ready_frame_ms", "last answer -> ready: after the wait, to the frame",
             &PageLoad::toReadyFrame},
            {"ready_frame_work_ms", "last answer -> ready: the ready frame's work",
             &PageLoad::readyFrameWork},
            {"tap_to_ready_ms", "start -> ready", &PageLoad::total},
        };
        for (const Part& part : parts) {
            f[std::string("client_") + part.key] = each(clients, part.of);
            f[std::string("floor_") + part.key] = each(floors, part.of);
        }
        f["tap_to_ready_ms"] = f["client_tap_to_ready_ms"];
        f["floor_ms"] = f["floor_tap_to_ready_ms"];
        std::printf("%s: %zu pairs, %zu window pictures (%s); medians in ms\n", name.c_str(),
                    ratios.size(), clients.front().pictures.size(),
                    targetsOf(clients.front().pictures).c_str());
        std::printf("  %-52s %9s %9s\n", "", "client", "floor");
        for (const Part& part : parts)
            std::printf("  %-52s %9.1f %9.1f\n", part.what, f[std::string("client_") + part.key],
                        f[std::string("floor_") + part.key]);
        std::printf("  client frames from the tap to ready: %.0f, worst frame %.1f ms\n",
                    f["frames_to_ready"], f["worst_frame_ms"]);
        if (std::getenv("SORVAN_BENCH_TIMELINE")) {
            printTimeline("first pair's floor", floors.front());
            printTimeline("first pair's client", clients.front());
        }
    }
    for (const auto& [key, value] : report.figures) state.counters[key] = value;
    state.counters["completed"] = report.succeeded ? 1 : 0;
    for (const auto& note : report.notes) std::printf("  %s: %s\n", name.c_str(), note.c_str());
    reports().push_back(
        {name,
         {
             {"ready_over_floor", "tap to ready / its network floor (median of pairs)", "x",
              atMost(1.15, "<= 1.15x")},
             {"tap_to_ready_ms", "tap to ready (median)", "ms", kNone},
             {"floor_ms", "floor: same requests, one connection, + the wait", "ms", kNone},
             {"window_pictures", "pictures of the window waited for", "", kNone},
         },
         std::move(report)});
}

// ---------------------------------------------------------------------------
// The album of 10,000 photos: the first page's thumbnails come, the others
// never do; two pages on, a tap on a thumbnail opens the viewer.

constexpr std::size_t kAlbumPhotos = 10000;
constexpr std::size_t kPerPage = 9;

bool albumClient(const std::string& host, FigureWriter& out) {
    ClientScene scene(host, false);
    app::Session& session = scene.session();
    if (!scene.toMainMenu()) {
        out.note("the main menu never showed");
        return false;
    }
    const auto view = [&] { return viewOf(scene.shell().currentPage(), cls::SmallPhotoList); };
    session.startSection("tap");
    const double tap = steadyMs();
    scene.requestPage(page::ALBUM_THUMBNAILS, 1);
    if (!scene.framesUntil([&] { return view().ready && view().pager; }, 60000)) {
        out.note("the album never became ready");
        out.put("peak_fds", scene.peakDescriptors());
        return false;
    }
    out.put("tap_to_ready_ms", steadyMs() - tap);
    session.startSection("first-page");
    scene.framesUntil([&] { return view().list && view().list->picturesSettled() >= kPerPage; },
                      5000);
    session.startSection("swipes");
    for (int i = 0; i < 2; ++i) {
        scene.stage().swipe(320, 600, -1);
        scene.framesFor(900);
    }
    const ListView v = view();
    const std::size_t pageShown = v.pager ? std::size_t(v.pager->_currentPage) : 0;
    out.put("album_page", double(pageShown));
    const std::size_t photo = pageShown * kPerPage + 4;
    platform::MovieClip* cell = v.list ? v.list->cell(photo) : nullptr;
    if (!cell) {
        out.note("the thumbnail to tap does not exist");
        return false;
    }
    out.put("thumbnails_loading_at_tap", v.list ? double(v.list->picturesLoading()) : -1);
    session.startSection("viewer");
    auto& viewer = dynamic_cast<PhotoPlayer&>(*scene.shell().photoPlayer_mc);
    const double tapped = steadyMs();
    scene.tap(bench::centreOf(*cell));
    const bool shown = scene.framesUntil(
        [&] {
            const auto* photoClip = viewer._photoLargeLoader;
            return photoClip && photoClip->alpha() == 1 && photoClip->onDisplay();
        },
        10000);
    if (shown) {
        out.put("tap_to_photo_ms", steadyMs() - tapped);
    } else {
        out.note("the viewer's photo did not show within 10 s");
    }
    session.startSection("viewing");
    scene.framesFor(1000);
    session.startSection("end");
    printSections(session);
    out.put("worst_after_show_ms",
            worstFrame(session, {"first-page", "swipes", "viewer", "viewing"}));
    out.put("peak_rss_mb", bench::peakResidentMb());
    out.put("peak_fds", scene.peakDescriptors());
    return shown;
}

void BM_AlbumViewer(benchmark::State& state) {
    runCase(
        state, "album/" + std::to_string(kAlbumPhotos),
        [](testing::FakeService& fake) {
            testing::BigContentService(fake,
                                       {.records = kAlbumPhotos, .thumbnailsArriving = kPerPage})
                .serve();
        },
        [](const std::string& host, int, FigureWriter& out) { return albumClient(host, out); },
        {
            {"tap_to_photo_ms", "tap on a thumbnail to its photo", "ms",
             atMost(1000, "<= 1000 ms")},
            {"worst_after_show_ms", "worst frame", "ms", atMost(33, "<= 33 ms")},
            {"peak_fds", "peak descriptors", "", atMost(128, "<= 128")},
            {"peak_rss_mb", "peak memory", "MB", atMost(150, "<= 150 MB")},
            {"tap_to_ready_ms", "tap to ready", "ms", atMost(1200, "<= 1200 ms")},
        });
}

// ---------------------------------------------------------------------------
// The live list of 2,500 matches whose logos never come, over three minute
// refreshes, each with a new score. Stage time runs on a manual clock: it
// strides through each minute a quarter second a frame and, from three
// seconds before the refresh, runs frames paced at 60 a second in real time.
// A frame counts from the answer once it begins after the service has sent
// the answer (the same steady clock in both processes).

constexpr std::size_t kLiveMatches = 2500;
constexpr int kRefreshes = 3;

// Answer times of an operation as the service process tells them.
class AnswerTimes {
  public:
    AnswerTimes(int fd, std::string operation) : fd_(fd), operation_(std::move(operation)) {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // The times (steady-clock ms) of the operation's answers so far.
    const std::vector<double>& poll() {
        char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) pending_.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            const auto space = line.find(' ');
            if (space != std::string::npos && line.substr(0, space) == operation_)
                times_.push_back(std::atof(line.c_str() + space + 1));
        }
        return times_;
    }

  private:
    int fd_;
    std::string operation_;
    std::string pending_;
    std::vector<double> times_;
};

// How the live list's window shows the host goals `expected`: whether every
// card in the window has them, and the least opacity they show with.
struct ScoresShown {
    bool inCards = false;
    double alpha = 0;
};
ScoresShown scoresShown(ClientScene& scene, const std::u16string& expected) {
    ScoresShown s;
    const ListView v = viewOf(scene.shell().currentPage(), cls::ScoreLive);
    if (!v.list || !v.list->rowColumn()) return s;
    const auto [first, last] = v.list->rowColumn()->windowRows();
    if (first >= last) return s;
    s.alpha = 1;
    for (std::size_t i = first; i < last; ++i) {
        const platform::MovieClip* cell = v.list->cell(i);
        const auto* goals = cell ? cell->child<platform::TextField>("hostRe_txt") : nullptr;
        if (!goals || goals->text() != expected) return {};
        s.alpha = std::min(s.alpha, bench::shownAlpha(*goals));
    }
    s.inCards = true;
    return s;
}

bool liveClient(const std::string& host, int events, FigureWriter& out) {
    ClientScene scene(host, true);
    app::Session& session = scene.session();
    platform::Runtime& runtime = session.context().runtime();
    platform::ManualClock* clock = session.context().platform().manualClock();
    AnswerTimes answers(events, std::string(service::op::GET_LIVE_MATCHES_BY_VER));
    if (!scene.toMainMenu()) {
        out.note("the main menu never showed");
        return false;
    }
    // Stage time when the last answer was seen: the next request leaves a
    // minute after the one before.
    double lastAnswerStage = -1;
    auto answerSeen = [&](std::size_t n) {
        if (answers.poll().size() < n) return false;
        if (lastAnswerStage < 0) lastAnswerStage = runtime.now();
        return true;
    };
    scene.requestPage(page::LIVE_MATCHES, 1);
    if (!scene.framesUntil(
            [&] {
                return answerSeen(1) && viewOf(scene.shell().currentPage(), cls::ScoreLive).shown;
            },
            30000)) {
        out.note("the live list never showed");
        return false;
    }
    pages::FarsiWriter farsi(session.context().platform(), pages::kTitleStyle);
    int worstFrames = 0, refreshesShown = 0;
    double worstMs = 0;
    for (int refresh = 1; refresh <= kRefreshes; ++refresh) {
        const std::u16string expected = farsi.setFarsiText(std::to_string(refresh));
        // Strides of a quarter second to three seconds before the minute is
        // up, then frames paced at 60 a second.
        while (runtime.now() - lastAnswerStage < 57000) {
            clock->advance(250 - kFrameMs);
            scene.frame();
        }
        lastAnswerStage = -1;
        int framesAfter = 0, textFrames = -1, fullFrames = -1;
        double fullMs = -1, answeredAt = -1, opacity = 0;
        double giveUp = steadyMs() + 10000;
        double nextFrameAt = steadyMs();
        while (steadyMs() < giveUp) {
            const double start = steadyMs();
            scene.frame();
            if (answeredAt < 0 && answerSeen(std::size_t(refresh) + 1)) {
                answeredAt = answers.poll()[std::size_t(refresh)];
                giveUp = std::min(giveUp, answeredAt + 5000);
            }
            // Frames that began once the answer had left the service.
            if (answeredAt >= 0 && start >= answeredAt) {
                ++framesAfter;
                const ScoresShown shown = scoresShown(scene, expected);
                if (shown.inCards && textFrames < 0) textFrames = framesAfter;
                opacity = shown.alpha;
                if (shown.inCards && shown.alpha >= 0.99) {
                    fullFrames = framesAfter;
                    fullMs = steadyMs() - answeredAt;
                    break;
                }
            }
            // Paced like the frame loop: a late frame starts the next at once.
            nextFrameAt = std::max(nextFrameAt + kFrameMs, steadyMs());
            runtime.rest(nextFrameAt - steadyMs());
        }
        if (lastAnswerStage < 0) {
            out.note("refresh " + std::to_string(refresh) + " was never answered");
            break;
        }
        const std::string key = "refresh" + std::to_string(refresh);
        out.put(key + "_frames_to_scores_in_cards", textFrames);
        out.put(key + "_frames_to_scores_shown", fullFrames);
        out.put(key + "_ms_to_scores_shown", fullMs);
        // How opaque the new scores were when the frames ended.
        out.put(key + "_opacity", opacity);
        if (fullFrames < 0) {
            worstFrames = -1;
        } else {
            ++refreshesShown;
            if (worstFrames >= 0) worstFrames = std::max(worstFrames, fullFrames);
            worstMs = std::max(worstMs, fullMs);
        }
    }
    out.put("refreshes_shown", refreshesShown);
    out.put("worst_frames_to_scores", refreshesShown == kRefreshes ? worstFrames : -1);
    if (refreshesShown > 0) out.put("worst_ms_to_scores", worstMs);
    out.put("peak_rss_mb", bench::peakResidentMb());
    out.put("peak_fds", scene.peakDescriptors());
    return true;
}

void BM_LiveRefresh(benchmark::State& state) {
    runCase(
        state, "live-refresh/" + std::to_string(kLiveMatches),
        [](testing::FakeService& fake) {
            testing::BigContentService content(fake,
                                               {.records = kLiveMatches, .logosArrive = false});
            content.serve();
            const std::string op(service::op::GET_LIVE_MATCHES_BY_VER);
            for (int goals = 0; goals <= kRefreshes; ++goals)
                fake.answerNext(op, content.liveMatches(goals));
            fake.answer(op, content.liveMatches(kRefreshes));
        },
        liveClient,
        {
            {"worst_frames_to_scores",
             "frames from a refresh's answer to its scores at full opacity", "",
             atMost(2, "<= 2 (the frame it lands in, or the next)")},
            {"worst_ms_to_scores", "ms from a refresh's answer to its scores", "ms", kNone},
            {"refreshes_shown", "refreshes whose scores showed", "", exactly(kRefreshes, "3 of 3")},
            {"peak_fds", "peak descriptors", "", kNone},
        });
}

// ---------------------------------------------------------------------------
// Long text: an article or a club text of 1 or 4 MB, dragged to its end.

struct TextCase {
    const char* key;
    int page;
    const char* symbol;
};
const TextCase kArticle{"article", page::NEWS_ARTICLE, cls::NewsKernel};
const TextCase kClub{"club", page::CLUB_DETAILS, cls::FCInfo};

struct TextView {
    platform::TextField* field = nullptr;
    ScrollMOTION* scroller = nullptr;
};
TextView textOf(platform::MovieClip* page, const char* symbol) {
    TextView v;
    if (!page || page->name() != symbol) return v;
    if (auto* article = dynamic_cast<NewsKernel*>(page)) {
        v.field = article->articleText();
        v.scroller = article->textScroller();
    } else if (auto* club = dynamic_cast<FCInfo*>(page)) {
        v.field = club->clubText();
        v.scroller = club->textScroller();
    }
    return v;
}

// Pixels of a rectangle of a picture that are ink: nearer the text's colour
// than the rectangle's commonest colour (its background), by more than half
// the way.
std::size_t inkIn(const platform::Picture& shot, const platform::Rectangle& r, unsigned text) {
    const SDL_Surface* s = shot.surface();
    const int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
    const int x1 = std::min(s->w, int(r.x + r.width)), y1 = std::min(s->h, int(r.y + r.height));
    auto at = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        return v & 0xffffff;
    };
    std::map<std::uint32_t, std::size_t> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[at(x, y)];
    if (counts.empty()) return 0;
    const std::uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {16, 8, 0})
            d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
        return d;
    };
    const int half = distance(text, background) / 2;
    std::size_t ink = 0;
    for (const auto& [colour, n] : counts)
        if (distance(colour, background) > half) ink += n;
    return ink;
}

// The ink of one line drawn alone, in a field of the same width and format.
std::size_t referenceInk(const platform::TextField& like, const std::u16string& line,
                         double lineHeight, const std::string& shotName) {
    platform::Context ctx;
    auto renderer = platform::Renderer::headless();
    auto& field = ctx.stage().add(std::make_unique<platform::TextField>(
        ctx, like.boxWidth(), lineHeight + 2 * platform::TextField::kGutter));
    field.setFormat(like.format());
    field.setText(line);
    renderer->draw(ctx.stage());
    const auto shot = renderer->snapshot();
    keepShot(*renderer, shotName);
    return inkIn(*shot, {0, platform::TextField::kGutter, like.boxWidth(), lineHeight},
                 like.format().color);
}

bool textClient(const TextCase& c, std::size_t bytes, const std::string& host, FigureWriter& out) {
    ClientScene scene(host, false);
    app::Session& session = scene.session();
    if (!scene.toMainMenu()) {
        out.note("the main menu never showed");
        return false;
    }
    const double before = residentMb();
    out.put("rss_before_tap_mb", before);
    const auto view = [&] { return textOf(scene.shell().currentPage(), c.symbol); };
    session.startSection("tap");
    const double tap = steadyMs();
    scene.requestPage(c.page, 1);
    if (!scene.framesUntil([&] { return view().field && !view().field->text().empty(); }, 120000)) {
        out.note("the text never showed");
        out.put("peak_rss_mb", bench::peakResidentMb());
        return false;
    }
    out.put("tap_to_text_ms", steadyMs() - tap);
    out.put("up_to_show_worst_ms", sectionFrames(session, "tap").worstMs);
    session.startSection("shown");
    scene.framesFor(1000);
    const double megabytes = double(bytes) / (1 << 20);
    auto putMemory = [&] {
        const double peak = bench::peakResidentMb();
        out.put("peak_rss_mb", peak);
        out.put("growth_per_mb", (peak - before) / megabytes);
        out.put("at_memory_limit", peak >= 0.95 * double(kClientDataLimit >> 20) ? 1 : 0);
    };
    const TextView v = view();
    if (!v.scroller || !v.field) {
        out.note("the text cannot be dragged");
        putMemory();
        return false;
    }
    // Frames of seconds would make the drag take many minutes.
    if (const double worst = sectionFrames(session, "shown").worstMs; worst > 2000) {
        out.note("frames of " + std::to_string(int(worst)) +
                 " ms once the text shows; it was not dragged");
        out.put("worst_after_show_ms", worst);
        putMemory();
        return false;
    }
    const platform::Rectangle w = windowOnStage(*v.scroller);
    const platform::Point low{w.x + w.width / 2, w.y + w.height - 30};
    const platform::Point high{w.x + w.width / 2, w.y + 30};
    session.startSection("drag");
    for (int i = 0; i < 3; ++i) {
        scene.stroke(low, high, 8);
        scene.framesUntil([&] { return !v.scroller->coasting(); }, 4000);
    }
    // Most of the way at once, the end by a drag.
    v.scroller->scrollTo(1e12);
    v.scroller->scrollTo(v.scroller->scrollPosition() - w.height);
    scene.stroke(low, high, 8);
    scene.framesUntil([&] { return !v.scroller->coasting(); }, 4000);
    session.startSection("at-end");
    scene.framesFor(500);
    session.startSection("end");
    printSections(session);
    putMemory();
    out.put("worst_after_show_ms", worstFrame(session, {"shown", "drag", "at-end"}));
    out.put("drag_worst_ms", sectionFrames(session, "drag").worstMs);
    out.put("peak_fds", scene.peakDescriptors());

    // The last line with text, where the drag left it.
    const platform::TextField& field = *v.field;
    const std::vector<std::u16string> lines = field.lines();
    out.put("lines", double(lines.size()));
    std::size_t last = lines.size();
    while (last > 0 && lines[last - 1].find_first_not_of(u' ') == std::u16string::npos) --last;
    if (last == 0) {
        out.note("the text has no line with text");
        return false;
    }
    const double lineHeight = field.textHeight() / double(lines.size());
    const double top = platform::TextField::kGutter + double(last - 1) * lineHeight;
    const platform::Point a = field.localToGlobal({0, top});
    const platform::Point b = field.localToGlobal({field.boxWidth(), top + lineHeight});
    const platform::Rectangle band{std::max(a.x, w.x), std::max(a.y, w.y),
                                   std::min(b.x, w.x + w.width) - std::max(a.x, w.x),
                                   std::min(b.y, w.y + w.height) - std::max(a.y, w.y)};
    const bool inWindow = band.height >= lineHeight - 1 && band.width > 0;
    out.put("last_line_in_window", inWindow ? 1 : 0);
    session.renderer().draw(session.stage());
    const auto frame = session.renderer().snapshot();
    const std::string shotName = std::string(c.key) + "-" + std::to_string(bytes);
    keepShot(session.renderer(), shotName + "-at-end");
    const double ink = inWindow && frame ? double(inkIn(*frame, band, field.format().color)) : 0;
    const double expected =
        double(referenceInk(field, lines[last - 1], lineHeight, shotName + "-last-line-alone"));
    out.put("last_line_ink", ink);
    out.put("last_line_reference_ink", expected);
    // Readable: about the ink the same line has drawn alone.
    const bool readable = inWindow && expected > 0 && std::abs(ink - expected) <= 0.35 * expected;
    out.put("last_line_readable", readable ? 1 : 0);
    return true;
}

void BM_LongText(benchmark::State& state, TextCase c, std::size_t megabytes) {
    const std::size_t bytes = megabytes << 20;
    runCase(
        state, std::string(c.key) + "/" + std::to_string(megabytes) + "MB",
        [bytes](testing::FakeService& fake) {
            testing::BigContentService(fake, {.textBytes = bytes}).serve();
        },
        [c, bytes](const std::string& host, int, FigureWriter& out) {
            return textClient(c, bytes, host, out);
        },
        {
            {"peak_rss_mb", "peak memory", "MB", megabytes == 1 ? atMost(120, "<= 120 MB") : kNone},
            {"growth_per_mb", "memory per MB of text", "MB", kNone},
            {"last_line_readable", "last line readable at the end (1 = yes)", "", exactly(1, "1")},
            {"at_memory_limit", "stopped at the memory limit (1 = yes)", "", kNone},
            {"tap_to_text_ms", "tap to text shown", "ms", kNone},
            {"up_to_show_worst_ms", "worst frame from the tap to the text", "ms", kNone},
            {"worst_after_show_ms", "worst frame after the text shows", "ms",
             atMost(16.7, "<= 16.7 ms")},
        });
}

// ---------------------------------------------------------------------------

void registerCases(bool quick) {
    const std::vector<std::size_t> sizes =
        quick ? std::vector<std::size_t>{10000} : std::vector<std::size_t>{10, 1000, 10000};
    auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
    };
    for (const ListCase& c : kListCases)
        for (std::size_t n : sizes)
            setUp(benchmark::RegisterBenchmark(
                ("ListPage/" + std::string(c.key) + "/" + std::to_string(n)).c_str(), BM_ListPage,
                c, n));
    for (const TapCase& c : kTapCases)
        setUp(benchmark::RegisterBenchmark(("TapToReady/" + std::string(c.key)).c_str(),
                                           BM_TapToReady, c));
    setUp(benchmark::RegisterBenchmark("AlbumViewer/10000", BM_AlbumViewer));
    setUp(benchmark::RegisterBenchmark("LiveRefresh/2500", BM_LiveRefresh));
    for (const TextCase& c : {kArticle, kClub})
        for (std::size_t mb : {1, 4}) {
            if (quick && (c.key != kArticle.key)) continue;
            setUp(benchmark::RegisterBenchmark(
                ("LongText/" + std::string(c.key) + "/" + std::to_string(mb) + "MB").c_str(),
                BM_LongText, c, mb));
        }
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

void printGoals() {
    std::printf("\nfigures against their goals (%u cores, load average %s)\n",
                std::thread::hardware_concurrency(), loadAverage().c_str());
    for (const CaseReport& r : reports()) {
        std::printf("%s%s\n", r.name.c_str(),
                    r.result.succeeded  ? ""
                    : r.result.timedOut ? "  (stopped: took too long)"
                    : r.result.signal   ? "  (the client crashed)"
                                        : "  (did not finish)");
        for (const FigureSpec& f : r.specs) {
            const auto it = r.result.figures.find(f.key);
            if (it == r.result.figures.end()) {
                std::printf("  %-58s %12s  goal %-14s %s\n", f.what, "not measured", f.goal.text,
                            f.goal.met ? "NO" : "");
                continue;
            }
            const bool met = !f.goal.met || f.goal.met(it->second);
            std::printf("  %-58s %9.4g %-2s  goal %-14s %s\n", f.what, it->second, f.unit,
                        f.goal.text, f.goal.met ? (met ? "yes" : "NO") : "");
        }
    }
    // Memory per MB of text: 4 MB no worse than 1 MB, both drawn right.
    auto figureOf = [](const std::string& name, const char* key) {
        for (const CaseReport& r : reports())
            if (r.name == name)
                if (const auto it = r.result.figures.find(key); it != r.result.figures.end())
                    return it->second;
        return -1.0;
    };
    for (const std::string text : {"article", "club"}) {
        const double one = figureOf(text + "/1MB", "growth_per_mb");
        const double four = figureOf(text + "/4MB", "growth_per_mb");
        if (one < 0 || four < 0) continue;
        const bool comparable = figureOf(text + "/4MB", "at_memory_limit") == 0 &&
                                figureOf(text + "/4MB", "last_line_readable") == 1;
        std::printf("%s: memory per MB at 4 MB %.4g, at 1 MB %.4g; goal no worse: %s\n",
                    text.c_str(), four, one,
                    !comparable ? "NO (the 4 MB text stopped at the memory limit or did not "
                                  "draw right)"
                    : four <= one * 1.05 ? "yes"
                                         : "NO");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--quick") {
            quick = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    registerCases(quick);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGoals();
    return 0;
}
