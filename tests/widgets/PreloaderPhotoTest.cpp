/*
 * Drives PreloaderPhoto against loopback HTTP servers and checks the order it keeps: the indicator
 * stays hidden until the transfer opens, LOADED_FILE fires while the decoded picture is not yet in
 * the holder, then the picture is placed at 0,0 and the indicator hidden. Each failure case, from
 * a bad address to an oversized or undecodable picture, must emit only LOAD_FAILED, set failure(),
 * release its picture memory and leave the holder's children as they were. Other tests cover
 * destroying the loader or its holder mid-load, replacing the loader from its own listener,
 * priority in a full connection queue and the size kept for large photos. Progress comes only from
 * pumping the fixture's http client and clock until a Recorder hears an event.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Picture.h"
#include "support/Loopback.h"
#include "support/Pictures.h"
#include "support/WidgetFixture.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {
namespace {

using platform::MovieClip;
using testing::LoopbackServer;
using testing::RawServer;

// A 7 by 5 picture, so the width and height checks can tell its own size from anything else.
std::string pngBytes() {
    return testing::pngBytes(7, 5, "#3333cc");
}

// A loopback server with one picture at /p.png. It closes each connection
// after one answer, so that stopping it does not wait out a keep-alive.
LoopbackServer pictureServer(const std::string& png) {
    return LoopbackServer([png](httplib::Server& s) {
        s.set_keep_alive_max_count(1);
        s.Get("/p.png", [png](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
    });
}

// A loopback port on which nobody listens.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Records the events of loaders.
struct Recorder {
    std::vector<std::string> events;
    // Kept so the subscriptions last as long as the recorder.
    std::vector<platform::Listening> listenings;
    void listen(PreloaderPhoto& p) {
        for (const auto* type : {&PreloaderPhoto::LOADED_FILE, &PreloaderPhoto::LOAD_FAILED}) {
            listenings.push_back(p.listen(
                *type, [this](platform::Event& e) { events.push_back(std::string(e.name())); }));
        }
    }
};

class PreloaderPhotoTest : public testing::WidgetTest {
  protected:
    // Pumps the fixture's client and clock until the first event arrives; false means it never
    // came.
    bool pumpUntilEvent(const Recorder& r) {
        return testing::pumpUntil(http, *clock, [&] { return !r.events.empty(); });
    }

    MovieClip holder{ctx};
    MovieClip indicator{ctx};
};

TEST_F(PreloaderPhotoTest, AnnouncesBeforeThePictureIsPlacedThenHidesTheIndicator) {
    const std::string png = pngBytes();
    LoopbackServer server = pictureServer(png);
    PreloaderPhoto loader(ctx, http);
    Recorder seen;
    bool ran = false;
    // Checks the state at the moment of the event: the picture is decoded, 7 px wide, but not yet
    // in the holder, and the indicator still shows.
    platform::Listening heard = loader.listen(PreloaderPhoto::LOADED_FILE, [&](platform::Event& e) {
        ran = true;
        EXPECT_EQ(e.target, &loader);
        EXPECT_EQ(holder.numChildren(), 0);
        EXPECT_TRUE(indicator.visible());
        ASSERT_NE(loader.loader(), nullptr);
        ASSERT_NE(loader.loader()->content(), nullptr);
        EXPECT_EQ(loader.loader()->content()->width(), 7);
        seen.events.push_back(std::string(e.name()));
    });

    loader.startLoadFile(server.url("/p.png"), holder, indicator);
    EXPECT_FALSE(indicator.visible()) << "hidden until the transfer opens";
    ASSERT_TRUE(pumpUntilEvent(seen));

    EXPECT_TRUE(ran);
    ASSERT_EQ(holder.numChildren(), 1);
    EXPECT_EQ(holder.getChildAt(0), loader.loader());
    EXPECT_EQ(loader.loader()->x(), 0);
    EXPECT_EQ(loader.loader()->y(), 0);
    EXPECT_EQ(holder.width(), 7);
    EXPECT_EQ(holder.height(), 5);
    EXPECT_FALSE(indicator.visible());
    EXPECT_EQ(loader.failure(), "");

    // Detaching takes the picture out of the holder but keeps the loader object.
    loader.removeLoadedObject();
    EXPECT_EQ(holder.numChildren(), 0);
    ASSERT_NE(loader.loader(), nullptr);
    EXPECT_EQ(loader.loader()->parent(), nullptr);
}

TEST_F(PreloaderPhotoTest, IndicatorShowsWhileTheTransferRuns) {
    // Nobody answers: the transfer stays open.
    RawServer silent;
    auto loader = std::make_unique<PreloaderPhoto>(ctx, http);
    loader->startLoadFile(silent.url("/slow.png"), holder, indicator);
    EXPECT_FALSE(indicator.visible());
    // Up to 50 pumps: the indicator shows once the connection to the silent server opens.
    ASSERT_TRUE(testing::pumpUntil(
        http, *clock, [&] { return indicator.visible(); }, 50));
    // Destroying the loader ends its transfer at once.
    loader.reset();
    // One tick after destroying the loader nothing is in flight and the holder never got a child.
    ctx.runtime().tick();
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_EQ(holder.numChildren(), 0);
}

TEST_F(PreloaderPhotoTest, EveryKindOfFailureIsReportedAndLeavesTheHolderAlone) {
    LoopbackServer server([](httplib::Server& s) {
        s.set_keep_alive_max_count(1);
        s.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("this is not a picture", "image/png");
        });
        s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit.
            res.set_content(std::string(PreloaderPhoto::kMaxPictureBytes + 1, 'x'), "image/png");
        });
        s.Get("/bomb.gif", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(testing::tinyGifOfAHugeFrame(), "image/gif");
        });
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/p.png";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"unresolvable name", "http://no-such-host.invalid/p.png"},
        {"refused connection", refused},
        {"HTTP error status", server.url("/missing.png")},
        {"not a picture", server.url("/text.png")},
        {"too large", server.url("/huge.png")},
        {"a tiny GIF announcing a huge frame", server.url("/bomb.gif")},
        {"other scheme", "ftp://127.0.0.1/p.png"},
        {"local file", "file:///etc/passwd"},
        {"not an address", "p.png"},
    };
    for (const auto& [what, url] : cases) {
        SCOPED_TRACE(what);
        MovieClip box(ctx);
        // A child already in the box must be the only one left after the failure.
        auto& earlier = box.add(std::make_unique<MovieClip>(ctx));
        MovieClip spinner(ctx);
        PreloaderPhoto loader(ctx, http);
        Recorder seen;
        seen.listen(loader);
        // Picture memory before the load, compared afterwards to show the failed data was
        // released.
        const std::size_t held = ctx.pictures().used();
        loader.startLoadFile(url, box, spinner);
        ASSERT_TRUE(pumpUntilEvent(seen));
        // Five more ticks give a late second event the chance to show up; only one LOAD_FAILED may
        // be seen.
        for (int i = 0; i < 5; ++i) ctx.runtime().tick();
        EXPECT_EQ(seen.events, std::vector<std::string>{PreloaderPhoto::LOAD_FAILED.text});
        EXPECT_EQ(ctx.pictures().used(), held) << "nothing of it is kept";
        EXPECT_NE(loader.failure(), "");
        ASSERT_EQ(box.numChildren(), 1);
        EXPECT_EQ(box.getChildAt(0), &earlier);
        EXPECT_FALSE(spinner.visible());
    }
}

TEST_F(PreloaderPhotoTest, SilentServerFailsWithATimeoutOnTheRuntimeClock) {
    RawServer silent;
    PreloaderPhoto loader(ctx, http);
    Recorder seen;
    seen.listen(loader);
    loader.startLoadFile(silent.url("/p.png"), holder, indicator);
    ASSERT_TRUE(testing::pumpUntil(
        http, *clock, [&] { return indicator.visible(); }, 50));
    // Each pass moves the runtime clock one second, up to 40 s, and ticks so the loader can notice
    // its deadline.
    for (int i = 0; i < 40 && seen.events.empty(); ++i) {
        clock->advance(1000);
        ctx.runtime().tick();
    }
    EXPECT_EQ(seen.events, std::vector<std::string>{PreloaderPhoto::LOAD_FAILED.text});
    EXPECT_NE(loader.failure().find("timed out"), std::string::npos) << loader.failure();
    EXPECT_FALSE(indicator.visible());
    EXPECT_EQ(holder.numChildren(), 0);
}

TEST_F(PreloaderPhotoTest, APageMayDropTheLoaderInsideItsListener) {
    // The chain pattern: the listener replaces the page's loader with the
    // next one; the picture of the finished one still reaches its holder.
    const std::string png = pngBytes();
    LoopbackServer server = pictureServer(png);
    struct Page {
        std::unique_ptr<PreloaderPhoto> current;
        int loaded = 0;
        std::vector<platform::Listening> heard;
    } page;
    MovieClip second(ctx);
    MovieClip secondIndicator(ctx);
    page.current = std::make_unique<PreloaderPhoto>(ctx, http);
    // Subscribes to LOADED_FILE; the first event replaces page.current, which destroys the loader
    // that is firing, and starts the second picture into its own holder.
    auto startNext = [&](PreloaderPhoto& p) {
        page.heard.push_back(p.listen(PreloaderPhoto::LOADED_FILE, [&](platform::Event&) {
            ++page.loaded;
            if (page.loaded == 1) {
                page.current = std::make_unique<PreloaderPhoto>(ctx, http);
                page.current->startLoadFile(server.url("/p.png"), second, secondIndicator);
            }
        }));
    };
    startNext(*page.current);
    page.current->startLoadFile(server.url("/p.png"), holder, indicator);
    ASSERT_TRUE(testing::pumpUntil(http, *clock, [&] { return page.loaded == 1; }));
    EXPECT_EQ(holder.numChildren(), 1);
    EXPECT_FALSE(indicator.visible());
    // The second loader was started inside the listener; its result arrives on later pumps, so
    // subscribing now still hears it.
    startNext(*page.current);
    ASSERT_TRUE(testing::pumpUntil(http, *clock, [&] { return page.loaded == 2; }));
    EXPECT_EQ(second.numChildren(), 1);
}

// The picture host's six download connections are taken by held requests:
// the loader's download waits, until a Foreground priority (given before the
// load or while it waits) moves it to the connections of its own.
TEST_F(PreloaderPhotoTest, APriorityMovesTheDownloadInTheQueue) {
    const std::string png = pngBytes();
    testing::GatedServer server([&png](httplib::Server& s) {
        s.Get("/p.png", [&png](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
    });
    platform::Tracked other;
    for (int i = 0; i < 6; ++i) {
        net::Request held;
        held.url = server.url("/hold/h" + std::to_string(i));
        http.send(other, held, [](const net::Response&) {});
    }
    // Waits until all six reached the server, so the host's connections are known to be busy.
    ASSERT_TRUE(testing::pumpUntil(http, *clock, [&] { return server.arrived().size() == 6; }));
    for (const bool whileWaiting : {false, true}) {
        SCOPED_TRACE(whileWaiting ? "raised while waiting" : "given before the load");
        MovieClip box(ctx);
        PreloaderPhoto loader(ctx, http);
        Recorder seen;
        seen.listen(loader);
        if (!whileWaiting) loader.setPriority(net::Priority::Foreground);
        loader.startLoadFile(server.url("/p.png"), box, indicator);
        if (whileWaiting) {
            // 20 pumps without an event show the download is queued behind the held requests.
            EXPECT_FALSE(testing::pumpUntil(
                http, *clock, [&] { return !seen.events.empty(); }, 20));
            loader.setPriority(net::Priority::Foreground);
        }
        ASSERT_TRUE(pumpUntilEvent(seen));
        EXPECT_EQ(seen.events, std::vector<std::string>{PreloaderPhoto::LOADED_FILE.text});
        EXPECT_EQ(box.numChildren(), 1);
    }
}

TEST_F(PreloaderPhotoTest, AHolderDestroyedDuringTheLoadIsNotTouched) {
    const std::string png = pngBytes();
    LoopbackServer server = pictureServer(png);
    auto cell = std::make_unique<MovieClip>(ctx);
    auto& box = cell->add(std::make_unique<MovieClip>(ctx));
    auto& spinner = cell->add(std::make_unique<MovieClip>(ctx));
    PreloaderPhoto loader(ctx, http);
    Recorder seen;
    seen.listen(loader);
    loader.startLoadFile(server.url("/p.png"), box, spinner);
    // Destroys box and spinner while the transfer runs; the loaded picture must then end up
    // without a parent.
    cell.reset();
    ASSERT_TRUE(pumpUntilEvent(seen));
    EXPECT_EQ(seen.events, std::vector<std::string>{PreloaderPhoto::LOADED_FILE.text});
    ASSERT_NE(loader.loader(), nullptr);
    EXPECT_EQ(loader.loader()->parent(), nullptr);
    loader.removeLoadedObject();  // nothing to take out: no effect
}

}  // namespace
}  // namespace tandemlark

namespace tandemlark {
namespace {

// Photos far larger than the 110 x 110 box they are shown in keep only the
// pixels the box needs, and still measure their own size; without a box they
// keep what the stage can show.
TEST_F(PreloaderPhotoTest, LargePhotosKeepOnlyThePixelsTheyShow) {
    // 2048 by 1024, twice as wide as tall.
    const std::string png = testing::pngBytes(2048, 1024, "#cc3333");
    ASSERT_FALSE(png.empty());
    LoopbackServer server = pictureServer(png);
    struct Case {
        double boxW, boxH;  // 0: not told
        int keptW, keptH;
    } cases[] = {
        {110, 110, 110, 55},
        {0, 0, 960, 480},
        {4096, 4096, 2048, 1024},
    };
    // A 110 box keeps 110 by 55, the 2:1 picture fitted to the box's width; a box larger than the
    // photo keeps it at full size, not enlarged. Loaders stay alive in the vector, so each case's
    // change in picture memory counts only its own picture.
    std::vector<std::unique_ptr<PreloaderPhoto>> loaders;
    for (const auto& c : cases) {
        const std::size_t before = ctx.pictures().used();
        MovieClip box(ctx);
        loaders.push_back(std::make_unique<PreloaderPhoto>(ctx, http));
        // Without setShownSize the loader keeps what the stage can show, 960 by 480 here.
        if (c.boxW > 0) loaders.back()->setShownSize(c.boxW, c.boxH);
        Recorder seen;
        seen.listen(*loaders.back());
        loaders.back()->startLoadFile(server.url("/p.png"), box, indicator);
        ASSERT_TRUE(pumpUntilEvent(seen));
        ASSERT_EQ(seen.events, std::vector<std::string>{PreloaderPhoto::LOADED_FILE.text});
        Loader* loader = loaders.back()->loader();
        const platform::Bitmap* shown = loader->content();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->picture()->width(), c.keptW) << c.boxW;
        EXPECT_EQ(shown->picture()->height(), c.keptH) << c.boxW;
        // The loader still measures the photo's full 2048 by 1024, whatever it kept.
        EXPECT_DOUBLE_EQ(loader->width(), 2048) << c.boxW;
        EXPECT_DOUBLE_EQ(loader->height(), 1024) << c.boxW;
        // Four bytes per kept pixel: 110 x 55 x 4 = 24,200 bytes for the first case.
        EXPECT_EQ(ctx.pictures().used() - before, std::size_t(c.keptW) * c.keptH * 4);
    }
}

}  // namespace
}  // namespace tandemlark
