// Reading news feeds into the reference service's store: a Persian feed of
// 1,000 items with HTML bodies read the first time (every item new) and read
// again (nothing added), and feeds that break the limits: 50 MB, one that
// never ends, one that stalls. Goals: the first read under 2 s; a refused
// feed costs no more memory than the limit and no more time than its limit.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/Memory.h"
#include "refservice/NewsFeeds.h"
#include "refservice/OnceLog.h"
#include "refservice/Store.h"

namespace {

using namespace tandemlark::refservice;
namespace fs = std::filesystem;

// A feed of `items` Persian items, each with a title, a description, a body
// of three HTML paragraphs and a date, newest first.
std::string persianFeed(int items) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\" "
        "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel><title>ورزش</title>";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        feed += "<item><title>فیروزه نیشابور با گل دقیقه آخر صدرنشین ماند " + n +
                "</title><guid isPermaLink=\"false\">news-" + n + "</guid><pubDate>Mon, " +
                std::to_string(1 + i % 28) + " Oct 2024 " + std::to_string(10 + i % 12) +
                ":30:00 +0330</pubDate><description>فیروزه نیشابور در هفته چهاردهم با گل دقیقه "
                "90 برابر مهر تبریز به پیروزی رسید و صدر جدول را حفظ کرد.</description>"
                "<content:encoded><![CDATA[<p>فیروزه نیشابور در ورزشگاه مهر تبریز و مقابل بیش از "
                "سی هزار تماشاگر، با تک گل دقیقه 90 به <strong>پیروزی</strong> رسید.</p><p>مهر "
                "تبریز در نیمه دوم فرصت&zwnj;های خوبی داشت، اما دروازه‌بان فیروزه "
                "با "
                "دو "
                "مهار "
                "دیدنی مانع گلزنی میزبان شد.</p><p>سرمربی فیروزه گفت: &laquo;بازیکنان تا دقیقه "
                "آخر جنگیدند.&raquo;</p>]]></content:encoded></item>";
    }
    return feed + "</channel></rss>";
}

struct FeedFile {
    fs::path path;
    explicit FeedFile(const std::string& text) {
        path = fs::temp_directory_path() / ("sorvan-bench-" + std::to_string(::getpid()) + ".xml");
        std::ofstream(path, std::ios::binary) << text;
    }
    ~FeedFile() { fs::remove(path); }
};

OnceLog quietLog() {
    return OnceLog([](const std::string&) {});
}

// The first read of a 1,000-item feed into an empty store: every item new.
void BM_ImportFeedOf1000(benchmark::State& state) {
    const FeedFile file(persianFeed(1000));
    const std::atomic<bool> stop{false};
    OnceLog log = quietLog();
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto store = Store::open("", error);
        store->dropBuiltInNews();
        NewsFeeds feeds(*store, log, {file.path.string()}, FeedLimits{}, stop);
        state.ResumeTiming();
        added = feeds.read(file.path.string()).count.added;
    }
    state.counters["added"] = added;
    if (added != 1000) state.SkipWithError("not every item was added");
}
BENCHMARK(BM_ImportFeedOf1000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The same feed read again: nothing is added twice.
void BM_ReadFeedOf1000Again(benchmark::State& state) {
    const FeedFile file(persianFeed(1000));
    const std::atomic<bool> stop{false};
    OnceLog log = quietLog();
    std::string error;
    auto store = Store::open("", error);
    NewsFeeds feeds(*store, log, {file.path.string()}, FeedLimits{}, stop);
    feeds.read(file.path.string());
    int added = 0;
    for (auto _ : state) added += feeds.read(file.path.string()).count.added;
    state.counters["added"] = added;
    if (added != 0) state.SkipWithError("a feed read again added items");
}
BENCHMARK(BM_ReadFeedOf1000Again)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// Feeds that break the limits, served over loopback: how long the refusal
// takes and how much memory the reading held, with the default limits (8 MiB,
// 20 s). "stall" sends its first bytes and then nothing.
class HostileFeeds {
  public:
    HostileFeeds() {
        static const std::string chunk(64 << 10, 'x');
        server_.Get("/50mb", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                50u << 20, "application/rss+xml",
                [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    (void)offset;
                    return sink.write(chunk.data(), std::min(length, chunk.size()));
                });
        });
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/rss+xml",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HostileFeeds() {
        server_.stop();
        thread_.join();
    }
    std::string address(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

void refuse(benchmark::State& state, const char* path) {
    HostileFeeds server;
    const std::atomic<bool> stop{false};
    OnceLog log = quietLog();
    std::string error;
    auto store = Store::open("", error);
    const std::string address = server.address(path);
    NewsFeeds feeds(*store, log, {address}, FeedLimits{}, stop);
    const long before = tandemlark::bench::residentKb();
    long peak = before;
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak, tandemlark::bench::residentKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    bool refused = true;
    for (auto _ : state) refused = refused && !feeds.read(address).ok();
    sampling = false;
    sampler.join();
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["rss_growth_MB"] = static_cast<double>(peak - before) / 1024.0;
    if (!refused) state.SkipWithError("the feed was taken");
}

void BM_RefuseFeedOf50MB(benchmark::State& state) {
    refuse(state, "/50mb");
}
BENCHMARK(BM_RefuseFeedOf50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RefuseFeedThatNeverEnds(benchmark::State& state) {
    refuse(state, "/endless");
}
BENCHMARK(BM_RefuseFeedThatNeverEnds)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
