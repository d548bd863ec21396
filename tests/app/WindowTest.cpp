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
#include <optional>
#include <sstream>

#include "app/Session.h"
#include "platform/System.h"
#include "refservice/Server.h"
#include "shell/Container.h"

extern char** environ;

// Under the leak checker: SDL's D-Bus connection, opened with the X11 video,
// lives as long as the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace tandemlark {
namespace {

constexpr const char* kAccess = "window-test-access-text-01234";

// An X server of its own on a free display number, stopped at the end.
class Xvfb {
  public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "800x1000x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Neither of the test's outputs: a server left behind by a crashed
        // test must not hold the test runner's pipes open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number, then a line feed, once it accepts
        // clients; the pipe stays open until the line is whole (a closed
        // pipe would fail the second write and stop the server).
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) == 1 &&
               read(fds[0], &c, 1) == 1)
            line += c;
        close(fds[0]);
        if (line.find('\n') != std::string::npos) display_ = ":" + line.substr(0, line.find('\n'));
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> before_;
};

// SDL's video on an X server that is still there: quit before the server
// goes (SDL would otherwise talk to a closed display on its next quit, and
// the X library ends the process), and on entry, whatever a test before left.
struct VideoOnThisServer {
    VideoOnThisServer() { quit(); }
    ~VideoOnThisServer() { quit(); }
    static void quit() {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST(WindowTest, MainMenuIsDrawnInARealX11Window) {
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    const ScopedEnv display("DISPLAY", x.display());
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const VideoOnThisServer video;

    refservice::ServiceOptions serviceOptions;
    serviceOptions.listenHost = "127.0.0.1";
    serviceOptions.listenPort = 0;
    serviceOptions.keepAliveSeconds = 1;
    serviceOptions.accessText = kAccess;
    refservice::RefService service(serviceOptions);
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
        auto memory = platform::Renderer::headless();
        memory->draw(session.stage());
        const auto expected = memory->snapshot();

        auto at = [](const platform::Picture& p, int px, int py) {
            const SDL_Surface* s = p.surface();
            Uint32 v;
            std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * 4, 4);
            return v & 0xffffff;
        };
        auto close = [](Uint32 a, Uint32 b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
                    return false;
            return true;
        };
        // The header, the pitch, a menu tile's face and band, the bottom bar.
        for (auto [px, py] : {std::pair{100, 40}, {610, 420}, {250, 250}, {90, 580}, {40, 930}}) {
            const Uint32 drawn = at(*window, px, py), want = at(*expected, px, py);
            EXPECT_TRUE(close(drawn, want)) << "at " << px << "," << py << std::hex << ": window "
                                            << drawn << ", in memory " << want;
        }
        EXPECT_NE(at(*window, 610, 420), 0xffffffu) << "the window shows the stage, not its clear";
    }
    service.stop();
}

TEST(WindowTest, WithoutADisplayTheClientSaysWhatToDoAndExitsWithTwo) {
    namespace fs = std::filesystem;
    const fs::path err =
        fs::temp_directory_path() / ("sorvan-nodisplay-" + std::to_string(::getpid()));
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" SORVAN_CLIENT
        "' --service-host 127.0.0.1:9 2> '" +
        err.string() + "'";
    const int raw = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    fs::remove(err);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    for (const char* said : {"no display found", "--headless", "--script FILE"})
        EXPECT_NE(text.str().find(said), std::string::npos) << said << " in:\n" << text.str();
}

}  // namespace
}  // namespace tandemlark
