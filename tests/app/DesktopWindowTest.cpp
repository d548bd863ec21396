// The client as a desktop program in a real X11 window under Xvfb: the wheel,
// keys, closing, its icon, and sharp drawing at twice the stage's size. Input
// reaches the client the way SDL delivers it from the window (pushed onto
// SDL's queue in window coordinates, or sent by the X server) and goes
// through the frame loop's translation.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "X11Probe.h"
#include "app/Session.h"
#include "news/NewsList.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "platform/DataPaths.h"
#include "platform/FrameLoop.h"
#include "refservice/Server.h"
#include "shell/Container.h"
#include "support/Xvfb.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

constexpr const char* kAccess = "desktop-test-access-text-0123";

class DesktopWindowTest : public ::testing::Test {
  protected:
    // An X server with a screen of `screen` ("WxHxD"), the reference
    // service, and the client in a window on stage time.
    void start(const char* screen = "800x1000x24") {
        xvfb = std::make_unique<testing::Xvfb>(screen);
        ASSERT_FALSE(xvfb->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);

        refservice::ServiceOptions serviceOptions;
        serviceOptions.listenHost = "127.0.0.1";
        serviceOptions.listenPort = 0;
        serviceOptions.keepAliveSeconds = 1;
        serviceOptions.accessText = kAccess;
        service = std::make_unique<refservice::RefService>(serviceOptions);
        ASSERT_FALSE(service->start());
        service->serveInBackground();

        app::Options options;
        options.manualClock = true;
        options.settings.host = "127.0.0.1:" + std::to_string(service->port());
        options.settings.accessText = kAccess;
        session = std::make_unique<app::Session>(options);
        ASSERT_TRUE(session->ok()) << session->windowError().message;
        ASSERT_NE(window(), nullptr);
        loop = std::make_unique<platform::FrameLoop>(session->stage(), &session->renderer());
    }

    void TearDown() override {
        loop.reset();
        session.reset();
        if (service) service->stop();
        // SDL lets go of the display before the server goes.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        xvfb.reset();
    }

    SDL_Window* window() { return session->renderer().sdlWindow(); }
    Container& shell() { return session->shell(); }
    std::string current() {
        auto* page = shell().currentPage();
        return page ? page->name() : "none";
    }
    bool exited() { return session->context().platform().system().exitRequested(); }

    void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(session->waitForNetwork(done)); }
    void reachMainMenu() {
        waitFor([&] { return shell().currentPage() != nullptr; });
        session->advance(3600);
        ASSERT_EQ(current(), "com.tandemlark.MainMenu");
    }
    // A stage tap, for getting somewhere (not the input under test).
    void tapStage(platform::Point p) {
        session->stage().pointerDown(p.x, p.y);
        session->frame();
        session->stage().pointerUp(p.x, p.y);
        session->frame();
    }
    static platform::Point centre(const platform::DisplayObject& o) {
        const platform::Rectangle b = o.getBounds(nullptr);
        const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
        return o.parent() ? o.parent()->localToGlobal(local) : local;
    }

    // Where a stage point lies in the window.
    platform::Point inWindow(platform::Point stage) {
        const auto& r = session->renderer();
        const platform::Point o = r.toStage(0, 0), one = r.toStage(1, 1);
        return {(stage.x - o.x) / (one.x - o.x), (stage.y - o.y) / (one.y - o.y)};
    }
    // Hands SDL's queue to the client and runs a frame.
    void deliver() {
        ASSERT_TRUE(loop->pumpEvents());
        session->frame();
    }
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window());
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
    }
    // Notches of the wheel turned toward the user over a stage point.
    void pushWheel(platform::Point stage, float towardUser) {
        const platform::Point w = inWindow(stage);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(window());
        e.wheel.y = -int(towardUser);
        e.wheel.preciseY = -towardUser;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = int(std::lround(w.x));
        e.wheel.mouseY = int(std::lround(w.y));
        SDL_PushEvent(&e);
    }
    void pushClick(platform::Point stage) {
        const platform::Point w = inWindow(stage);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = int(std::lround(w.x));
        e.button.y = int(std::lround(w.y));
        SDL_PushEvent(&e);
        deliver();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        deliver();
    }

    NewsList& openNews() {
        reachMainMenu();
        pushClick(centre(*shell().currentPage()->getChildByName("page6")));
        EXPECT_EQ(current(), "com.tandemlark.NewsList");
        auto& news = dynamic_cast<NewsList&>(*shell().currentPage());
        waitFor([&] { return news.list().picturesDone(); });
        session->advance(1100);
        EXPECT_TRUE(news.list().ready());
        return news;
    }

    std::unique_ptr<testing::Xvfb> xvfb;
    std::unique_ptr<refservice::RefService> service;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<platform::FrameLoop> loop;
};

// The news list's window lies at 70, 287 and is 500 x 540; a wheel notch
// asks for 80 pixels.
TEST_F(DesktopWindowTest, WheelAndPageDownMoveTheNewsColumnAndEscapeGoesBack) {
    start();
    NewsList& news = openNews();
    ScrollMOTION* scroller = news.scrollMotion();
    ASSERT_NE(scroller, nullptr);
    ASSERT_GE(scroller->content()->height() - 540, 700) << "a column long enough to scroll";
    EXPECT_EQ(scroller->scrollPosition(), 0);
    const platform::Point overList{320, 287 + 270};

    pushWheel(overList, 2);
    deliver();
    session->advance(3000);
    EXPECT_NEAR(scroller->scrollPosition(), 160, 0.01) << "two notches";
    // Over the title bar, above the list, the wheel moves nothing.
    pushWheel({320, 250}, 2);
    deliver();
    session->advance(3000);
    EXPECT_NEAR(scroller->scrollPosition(), 160, 0.01);

    pushKey(SDLK_PAGEDOWN);
    deliver();
    session->advance(3000);
    EXPECT_NEAR(scroller->scrollPosition(), 160 + 540, 0.01) << "one window";
    pushKey(SDLK_HOME);
    deliver();
    session->advance(3000);
    EXPECT_NEAR(scroller->scrollPosition(), 0, 0.01);

    // Escape takes the back button's step: the main menu again.
    pushKey(SDLK_ESCAPE);
    deliver();
    session->advance(1100);
    EXPECT_EQ(current(), "com.tandemlark.MainMenu");
    EXPECT_FALSE(exited());
    // There the back button is gone, and so is what the keys do.
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_BACKSPACE);
    deliver();
    session->advance(1100);
    EXPECT_EQ(current(), "com.tandemlark.MainMenu");
    EXPECT_FALSE(exited()) << "only the device Back key ends the client";
}

TEST_F(DesktopWindowTest, EscapeInThePhotoViewerClosesItAndTheClientRunsOn) {
    start();
    reachMainMenu();
    tapStage(centre(*shell().currentPage()->getChildByName("page7")));
    waitFor([&] { return current() == "com.tandemlark.PhotoList"; });
    auto* albums = dynamic_cast<ListPage*>(shell().currentPage());
    ASSERT_NE(albums, nullptr);
    waitFor([&] { return albums->list().picturesDone(); });
    session->advance(1100);
    tapStage({320, 330});  // the first album
    ASSERT_EQ(current(), "com.tandemlark.SmallPhotoList");
    auto& album = dynamic_cast<SmallPhotoList&>(*shell().currentPage());
    waitFor([&] { return album.scrollSwipe() != nullptr; });
    session->advance(1100);
    ASSERT_NE(album.list().cell(0), nullptr);
    tapStage(centre(*album.list().cell(0)));
    auto& viewer = dynamic_cast<PhotoPlayer&>(*shell().photoPlayer_mc);
    ASSERT_TRUE(viewer.visible());
    waitFor([&] { return viewer._photoLargeLoader && viewer._photoLargeLoader->alpha() == 1; });
    EXPECT_FALSE(viewer.loading_mc->visible()) << "the photo shows: the spinner has gone";

    pushKey(SDLK_ESCAPE);
    deliver();
    EXPECT_FALSE(viewer.visible());
    EXPECT_EQ(current(), "com.tandemlark.SmallPhotoList");
    EXPECT_FALSE(exited());
    session->advance(500);
    EXPECT_FALSE(exited());
}

TEST_F(DesktopWindowTest, CtrlQEndsTheClientWithZero) {
    start();
    reachMainMenu();
    pushKey(SDLK_q);  // a plain Q does nothing
    deliver();
    EXPECT_FALSE(exited());
    pushKey(SDLK_q, KMOD_LCTRL);
    deliver();
    EXPECT_TRUE(exited());
    EXPECT_EQ(loop->run(), 0);
}

// The window manager's close button sends the window WM_DELETE_WINDOW.
TEST_F(DesktopWindowTest, TheCloseButtonEndsTheClientWithZero) {
    start();
    ASSERT_TRUE(testing::x11AskToClose(xvfb->display(), window()));
    // The message travels through the X server: at most a few seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < until) {
        closed = !loop->pumpEvents();
        if (!closed) SDL_Delay(5);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(session->context().platform().system().exitCode(), 0);
}

TEST_F(DesktopWindowTest, TheWindowCarriesTheInstalledIcon) {
    start();
    const std::vector<unsigned long> icon = testing::x11WindowIcon(xvfb->display(), window());
    ASSERT_GE(icon.size(), 2u) << "the window has an icon";
    const unsigned long w = icon[0], h = icon[1];
    EXPECT_EQ(w, 128u);
    EXPECT_EQ(h, 128u);
    ASSERT_EQ(icon.size(), 2 + w * h);
    // The installed icon's art (CMakeLists.txt installs it as sorvan.svg),
    // drawn at that size: the same pixels.
    std::ifstream in(platform::assetsDir() + "/art/stage/logo2.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    const auto art = platform::decodeSvg(svg.str(), int(w), int(h));
    ASSERT_TRUE(art) << art.error;
    int same = 0, opaque = 0;
    for (unsigned long y = 0; y < h; ++y) {
        for (unsigned long x = 0; x < w; ++x) {
            Uint32 px;
            std::memcpy(&px,
                        static_cast<const Uint8*>(art.picture->surface()->pixels) +
                            y * art.picture->surface()->pitch + x * 4,
                        4);
            const unsigned long shown = icon[2 + y * w + x] & 0xffffffffu;
            same += shown == px;
            opaque += (shown >> 24) == 0xff;
        }
    }
    EXPECT_EQ(same, int(w * h));
    EXPECT_GT(opaque, int(w * h / 4)) << "a picture, not a blank";
}

// How sharp text is: along the rows of a box, the runs of pixels part way
// between the background and the ink (more than a tenth, less than nine
// tenths of the way), each between background on one side and full ink on
// the other. Their mean length in pixels.
double meanEdgeWidth(const platform::Picture& p, platform::Rectangle box, Uint32 bg, Uint32 ink) {
    auto channel = [](Uint32 c, int shift) { return double((c >> shift) & 0xff); };
    double span = 0;
    for (int s : {0, 8, 16}) span += std::pow(channel(ink, s) - channel(bg, s), 2);
    auto fraction = [&](Uint32 c) {
        double t = 0;
        for (int s : {0, 8, 16})
            t += (channel(c, s) - channel(bg, s)) * (channel(ink, s) - channel(bg, s));
        return t / span;
    };
    const SDL_Surface* s = p.surface();
    std::vector<int> widths;
    const int x0 = std::max(0, int(box.x)), x1 = std::min(s->w, int(box.right()));
    const int y0 = std::max(0, int(box.y)), y1 = std::min(s->h, int(box.bottom()));
    for (int y = y0; y < y1; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int lastSolid = -1, ramp = 0;
        for (int x = x0; x < x1; ++x) {
            const double f = fraction(row[x]);
            const int kind = f <= 0.1 ? 0 : f >= 0.9 ? 2 : 1;
            if (kind == 1) {
                ++ramp;
                continue;
            }
            if (lastSolid >= 0 && kind != lastSolid) widths.push_back(ramp);
            lastSolid = kind;
            ramp = 0;
        }
    }
    if (widths.empty()) return -1;
    double sum = 0;
    for (int w : widths) sum += w;
    return sum / double(widths.size());
}

Uint32 pixel(const platform::Picture& p, int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<const Uint8*>(p.surface()->pixels) + y * p.surface()->pitch + x * 4,
                4);
    return v;
}

// A 1280 x 1920 window draws the stage at twice its size; its text is as sharp
// as the stage drawn natively at that size, and sharper than the stage drawn
// at its own size and scaled up (what a window did before it drew at its own
// resolution).
TEST_F(DesktopWindowTest, ATwoTimesWindowIsAsSharpAsANativeTwoTimesRender) {
    start("1400x2000x24");
    SDL_SetWindowSize(window(), 1280, 1920);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int w = 0, h = 0;
    do {
        loop->pumpEvents();
        SDL_GetRendererOutputSize(SDL_GetRenderer(window()), &w, &h);
    } while ((w != 1280 || h != 1920) && std::chrono::steady_clock::now() < until);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 1920);
    reachMainMenu();
    // The frames the client draws by itself after the change of size.
    session->renderer().keepFrames(true);
    session->setDrawing(true);
    session->advance(100);
    session->setDrawing(false);
    EXPECT_DOUBLE_EQ(session->renderer().outputScale(), 2);
    const auto windowShot = session->renderer().snapshot();
    ASSERT_NE(windowShot, nullptr);
    ASSERT_EQ(windowShot->width(), 1280);
    ASSERT_EQ(windowShot->height(), 1920);

    auto native = platform::Renderer::headless(2);
    native->draw(session->stage());
    const auto nativeShot = native->snapshot();
    auto plain = platform::Renderer::headless(1);
    plain->draw(session->stage());
    const auto plainShot = plain->snapshot();
    // The 1x frame scaled up smoothly to the window's size.
    SDL_Surface* up = SDL_CreateRGBSurfaceWithFormat(0, 1280, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(SDL_SoftStretchLinear(plainShot->surface(), nullptr, up, nullptr), 0)
        << SDL_GetError();
    const platform::Picture upscaled(up);
    std::filesystem::create_directories(SORVAN_BUILD_DIR "/screenshots");
    platform::savePng(*windowShot, SORVAN_BUILD_DIR "/screenshots/window-2x-main-menu.png");

    // The whole stage is drawn at that size: points all over it are those of
    // the native render.
    for (auto [x, y] : {std::pair{600, 40}, {500, 300}, {320, 480}, {100, 700}, {600, 930}}) {
        const Uint32 a = pixel(*windowShot, 2 * x, 2 * y), b = pixel(*nativeShot, 2 * x, 2 * y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((a >> shift) & 0xff), int((b >> shift) & 0xff), 24)
                << "at " << x << "," << y << std::hex << ": " << a << " " << b;
    }
    // The bottom bar's name line: navy letters on its light face.
    const auto* line = dynamic_cast<const platform::TextField*>(
        static_cast<platform::DisplayObjectContainer*>(shell().adver_mc)->getChildAt(1));
    ASSERT_NE(line, nullptr);
    const platform::Rectangle box = line->getBounds(nullptr);
    const platform::Rectangle onStage{shell().adver_mc->x() + box.x, shell().adver_mc->y() + box.y,
                                      box.width, box.height};
    auto scaled = [](platform::Rectangle r, double k) {
        return platform::Rectangle{r.x * k, r.y * k, r.width * k, r.height * k};
    };
    const Uint32 ink = line->format().color;
    const Uint32 bg1 = pixel(*plainShot, int(onStage.x) + 1, int(onStage.y) + 1) & 0xffffff;
    const Uint32 bg2 =
        pixel(*nativeShot, int(onStage.x * 2) + 2, int(onStage.y * 2) + 2) & 0xffffff;
    const double atOne = meanEdgeWidth(*plainShot, onStage, bg1, ink);
    const double nativeTwo = meanEdgeWidth(*nativeShot, scaled(onStage, 2), bg2, ink);
    const double windowTwo = meanEdgeWidth(*windowShot, scaled(onStage, 2), bg2, ink);
    const double scaledUp = meanEdgeWidth(upscaled, scaled(onStage, 2), bg2, ink);
    std::cout << "glyph edge width (pixels): 1x " << atOne << ", native 2x " << nativeTwo
              << ", 2x window " << windowTwo << ", 1x scaled up to 2x " << scaledUp << "\n";
    RecordProperty("edge_1x", std::to_string(atOne));
    RecordProperty("edge_native_2x", std::to_string(nativeTwo));
    RecordProperty("edge_window_2x", std::to_string(windowTwo));
    RecordProperty("edge_scaled_up", std::to_string(scaledUp));
    ASSERT_GT(atOne, 0);
    ASSERT_GT(nativeTwo, 0);
    EXPECT_LE(windowTwo, nativeTwo + 0.15) << "as sharp as the stage drawn natively at 2x";
    EXPECT_LT(windowTwo, atOne * 1.3) << "in its own pixels, no softer than the stage at 1x";
    EXPECT_GT(scaledUp, atOne * 1.6) << "the measure tells a scaled-up frame apart";
}

}  // namespace
}  // namespace tandemlark
