// The client on a real display: a window under Xvfb with the normal
// renderer, and a clear refusal when there is no display at all.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Session.h"
#include "platform/System.h"
#include "refservice/Server.h"
#include "shell/Container.h"
#include "support/Xvfb.h"

extern char** environ;

// Under the leak checker: SDL's D-Bus connection, opened with the X11 video,
// lives as long as the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this text at start-up; each line is one suppression, here matching any
    // leak whose stack passes through that library.
    return "leak:libdbus-1.so\n";
}

namespace tandemlark {
namespace {

// One access text is given both to the service and to the client's settings, so the two are set
// alike.
constexpr const char* kAccess = "window-test-access-text-01234";

// Starts Xvfb, points SDL's x11 driver at it, serves a local reference service, and runs a Session
// until its shell shows the main menu. The drawn window is then compared point by point with a
// headless render of the same stage.
TEST(WindowTest, MainMenuIsDrawnInARealX11Window) {
    testing::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    const testing::ScopedEnv display("DISPLAY", x.display());
    const testing::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const testing::VideoOnThisServer video;

    refservice::ServiceOptions serviceOptions;
    serviceOptions.listenHost = "127.0.0.1";
    // Port 0 leaves the choice of port to the service; the client learns it from service.port()
    // below.
    serviceOptions.listenPort = 0;
    serviceOptions.keepAliveSeconds = 1;
    serviceOptions.accessText = kAccess;
    refservice::RefService service(serviceOptions);
    // start() is asserted to return a false value; any other result ends the test before the
    // service is served.
    ASSERT_FALSE(service.start());
    service.serveInBackground();

    {
        app::Options options;
        options.manualClock = true;  // a window, on stage time
        options.settings.host = "127.0.0.1:" + std::to_string(service.port());
        options.settings.accessText = kAccess;
        app::Session session(options);
        ASSERT_TRUE(session.ok()) << session.windowError().message;
        ASSERT_NE(session.renderer().sdlWindow(), nullptr);
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        session.renderer().keepFrames(true);

        ASSERT_TRUE(session.waitForNetwork([&] { return session.shell().currentPage(); }));
        session.advance(3600);
        ASSERT_NE(session.shell().currentPage(), nullptr);
        ASSERT_EQ(session.shell().currentPage()->name(), "com.tandemlark.MainMenu");

        session.renderer().draw(session.stage());
        const auto window = session.renderer().snapshot();
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::filesystem::create_directories(SORVAN_BUILD_DIR "/screenshots");
        platform::savePng(*window, SORVAN_BUILD_DIR "/screenshots/window-main-menu.png");
        // The reference is the same stage drawn by a headless renderer at its own size, so window
        // point (x, y) matches stage point (x / k, y / k).
        auto memory = platform::Renderer::headless();
        memory->draw(session.stage());
        const auto expected = memory->snapshot();

        // Reads four bytes at column px of row py, stepping rows by pitch and pixels by 4 bytes,
        // and keeps the low 24 bits, dropping the top byte.
        auto at = [](const platform::Picture& p, int px, int py) {
            const SDL_Surface* s = p.surface();
            Uint32 v;
            std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * 4, 4);
            return v & 0xffffff;
        };
        // Each of the three low bytes may differ by at most 24: 0x203040 and 0x283848 (8 apart
        // each) pass, while 0x000000 and 0x200000 (32 apart) fail.
        auto close = [](Uint32 a, Uint32 b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
                    return false;
            return true;
        };
        // The window (480 x 720) draws the stage at its own size: 0.75 of
        // the stage's pixels, no bars.
        EXPECT_EQ(window->width(), 480);
        EXPECT_EQ(window->height(), 720);
        // k = 480 / 640 = 0.75, so stage point (100, 40) is read from window pixel (75, 30).
        const double k = window->width() / 640.0;
        // The header, the pitch, a menu tile's face and band, the bottom bar.
        for (auto [px, py] : {std::pair{100, 40}, {610, 420}, {250, 250}, {90, 580}, {40, 930}}) {
            const Uint32 drawn = at(*window, int(px * k), int(py * k)),
                         want = at(*expected, px, py);
            EXPECT_TRUE(close(drawn, want)) << "at " << px << "," << py << std::hex << ": window "
                                            << drawn << ", in memory " << want;
        }
        EXPECT_NE(at(*window, int(610 * k), int(420 * k)), 0xffffffu)
            << "the window shows the stage, not its clear";
    }
    // Runs after the block has destroyed the session, so the client is gone before its service
    // stops.
    service.stop();
}

// Runs the client binary with every display variable removed and the service host set to port 9,
// capturing its standard error in a file. It then expects exit status 2 and three hints in that
// text.
TEST(WindowTest, WithoutADisplayTheClientSaysWhatToDoAndExitsWithTwo) {
    namespace fs = std::filesystem;
    // Named after the process id, so concurrent runs write different files.
    const fs::path err =
        fs::temp_directory_path() / ("sorvan-nodisplay-" + std::to_string(::getpid()));
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" SORVAN_CLIENT
        "' --service-host 127.0.0.1:9 2> '" +
        err.string() + "'";
    // std::system returns a wait status; a client killed by a signal maps to -1 below and fails
    // the check.
    const int raw = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    // Removed before the checks, so a failing expectation leaves no file behind.
    fs::remove(err);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    for (const char* said : {"no display found", "--headless", "--script FILE"})
        EXPECT_NE(text.str().find(said), std::string::npos) << said << " in:\n" << text.str();
}

}  // namespace
}  // namespace tandemlark
