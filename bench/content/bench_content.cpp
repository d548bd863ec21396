// Big content: every list page fed 10, 1,000 and 10,000 records, an album of
// 10,000 photos whose thumbnails stall, a live list of 2,500 matches whose
// logos never come, and an article and a club text of 1 and 4 MB. Each case
// runs the real client headless in a process of its own (frames on the real
// clock, paced at 60 a second, every changed frame drawn, as `sorvan
// --frame-timing` runs) against the tests' fake service in another process,
// and reports its figures as counters; the run ends with every figure next
// to its goal.
//
// --quick runs only the 10,000-record lists and the album, live and article
// cases; --benchmark_filter picks single cases (e.g. ListPage/news/10000/).
// To see where a case's time goes: SORVAN_BENCH_SECTIONS=1 prints the frame
// times of each part of its run, SORVAN_BENCH_SHOTS=DIR keeps the long
// texts' last frames (and their reference line) as pictures in DIR.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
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
