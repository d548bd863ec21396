#include "app/Session.h"

#include <sys/resource.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "app/Sections.h"
#include "app/TreeDump.h"
#include "platform/DataPaths.h"
#include "platform/FrameLoop.h"
#include "platform/Picture.h"
#include "shell/Container.h"

namespace tandemlark::app {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
// The window's icon: the art installed as the desktop icon (CMakeLists.txt),
// drawn at the size window managers ask for most.
constexpr const char* kIconArt = "art/stage/logo2.svg";
constexpr int kIconSide = 128;
// What one script line may ask for: ten minutes of stage time, a point well
// off the stage. Anything else is a mistake in the script, not a session.
constexpr double kMaxLineMs = 600000;
constexpr double kMaxCoordinate = 100000;

// Reads the next number of a line when it is finite and within [lo, hi].
bool readNumber(std::istream& in, double& v, double lo, double hi) {
    return (in >> v) && std::isfinite(v) && v >= lo && v <= hi;
}
bool point(std::istream& in, double& x, double& y) {
    return readNumber(in, x, -kMaxCoordinate, kMaxCoordinate) &&
           readNumber(in, y, -kMaxCoordinate, kMaxCoordinate);
}

// Processor time of the process so far.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

std::string shortNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The keys a script names, as the keyboard sends them.
const std::pair<const char*, unsigned> kKeys[] = {
    {"back", platform::Keyboard::BACK},
    {"escape", platform::Keyboard::ESCAPE},
    {"backspace", platform::Keyboard::BACKSPACE},
    {"enter", platform::Keyboard::ENTER},
    {"space", platform::Keyboard::SPACE},
    {"pageup", platform::Keyboard::PAGE_UP},
    {"pagedown", platform::Keyboard::PAGE_DOWN},
    {"home", platform::Keyboard::HOME},
    {"end", platform::Keyboard::END},
    {"left", platform::Keyboard::LEFT},
    {"right", platform::Keyboard::RIGHT},
    {"up", platform::Keyboard::UP},
    {"down", platform::Keyboard::DOWN},
};

std::string keyNames() {
    std::string names;
    for (const auto& [name, code] : kKeys) names += std::string(names.empty() ? "" : ", ") + name;
    return names + ", a letter";
}

// "ctrl+q", "alt+left", "escape", "27": the key's code and its modifiers.
std::optional<unsigned> keyNamed(std::string name, platform::KeyModifiers& mods) {
    for (const auto& [prefix, flag] : {std::pair{"ctrl+", &mods.ctrl}, std::pair{"alt+", &mods.alt},
                                       std::pair{"shift+", &mods.shift}}) {
        if (name.rfind(prefix, 0) == 0) *flag = true, name.erase(0, std::strlen(prefix));
    }
    for (const auto& [known, code] : kKeys)
        if (name == known) return code;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return unsigned(std::toupper(static_cast<unsigned char>(name[0])));
    if (name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(name));
}

std::string list(const std::vector<double>& v) {
    std::ostringstream s;
    s << "[";
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << v[i];
    s << "]";
    return s.str();
}
}  // namespace

namespace {
// Scripted sessions run on stage time, the same on any machine.
std::shared_ptr<platform::Clock> clockFor(const Options& options) {
    if (options.manualClock) return std::make_shared<platform::ManualClock>();
    return std::make_shared<platform::RealClock>();
}
}  // namespace

Session::Session(const Options& options)
    : context_(std::make_unique<pages::Context>(options.settings, clockFor(options))),
      runtime_(context_->runtime()) {
    manual_ = context_->platform().manualClock();
    if (!manual_ && options.frameTiming) timing_ = std::make_unique<FrameTiming>();
    renderer_ = options.headless ? platform::Renderer::headless(options.scale)
                                 : platform::Renderer::window("Sorvan", &windowError_);
    if (renderer_) context_->platform().pictures().setDisplayScale(renderer_->outputScale());
    if (renderer_ && renderer_->sdlWindow()) showIcon();
    registerSections(*context_);
    if (!manual_) {
        // Art is rasterized off the UI thread before it first shows; scripted
        // sessions on stage time make it when it shows, the same on any machine.
        const int cores = int(std::thread::hardware_concurrency());
        context_->library().prepareInBackground(std::clamp(cores - 1, 1, 3),
                                                renderer_ ? renderer_->outputScale() : 1);
    }
    shell_ = &stage().add(std::make_unique<Container>(*context_));
}

Session::~Session() = default;

void Session::showIcon() {
    // The icon the installation puts in the desktop's icon theme.
    std::ifstream in(platform::assetsDir() + "/" + kIconArt, std::ios::binary);
    std::ostringstream svg;
    svg << in.rdbuf();
    if (const auto icon = platform::decodeSvg(svg.str(), kIconSide, kIconSide))
        renderer_->setWindowIcon(*icon.picture);
}

bool Session::exitRequested() {
    return context_->platform().system().exitRequested();
}

int Session::runInteractive() {
    platform::FrameLoop loop(stage(), renderer_.get());
    return loop.run();
}

void Session::frame() {
    if (!timing_) {
        if (manual_) manual_->advance(kFrameMs);
        runtime_.tick();
        if (drawing_) renderer_->drawIfChanged(stage());
        return;
    }
    auto& runtime = runtime_;
    const double start = runtime.now();
    runtime.tick();
    const bool drew = renderer_->drawIfChanged(stage());
    const double end = runtime.now();
    if (firstFrameAt_ < 0) {
        firstFrameAt_ = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    }
    timing_->frame(end - start, drew);
    // Paced at 60 a second; a frame that ran late starts the next at once.
    nextFrameAt_ += kFrameMs;
    if (nextFrameAt_ < end) nextFrameAt_ = end;
    runtime.rest(nextFrameAt_ - end);
}

void Session::advance(double ms) {
    const double end = runtime_.now() + ms;
    while (runtime_.now() + 1e-9 < end && !exitRequested()) frame();
}

void Session::elapse(double ms, double realMs) {
    const double end = runtime_.now() + ms;
    while (runtime_.now() + 1e-9 < end && !exitRequested()) {
        if (context_->http().inFlight() > 0)
            waitForNetwork([&] { return context_->http().inFlight() == 0; }, realMs);
        frame();
    }
}

bool Session::waitForNetwork(const std::function<bool()>& done, double realMs) {
    const auto realEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(realMs));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= realEnd) return false;
        if (timing_) {
            frame();  // time runs on: frames go on while answers travel
        } else {
            pollNetwork();
        }
    }
    return true;
}

void Session::pollNetwork() {
    // Stage time stands still while answers travel, so timings on the stage
    // do not depend on how fast the server is.
    context_->http().waitForActivity(5);
    runtime_.tick();
}

void Session::waitStep() {
    if (timing_ || context_->platform().tweens().activeCount() > 0 || !runtime_.busy()) {
        frame();
    } else {
        pollNetwork();
    }
}

bool Session::settle(double boundMs) {
    const double stageEnd = runtime_.now() + boundMs;
    const auto realEnd = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long>(boundMs) + 15000);
    while (runtime_.busy()) {
        if (runtime_.now() >= stageEnd || std::chrono::steady_clock::now() >= realEnd) return false;
        waitStep();
        if (exitRequested()) break;
    }
    return true;
}

int Session::runScript(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // '#' starts a comment, also after a command ("idle  # log in").
        std::istringstream in(line.substr(0, line.find('#')));
        std::string cmd;
        if (!(in >> cmd)) continue;
        auto bad = [&](const std::string& why) {
            err << "sorvan: script line " << number << ": " << why << "\n";
            return 2;
        };
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        if (cmd == "tap") {
            if (!point(in, a, b)) return bad("tap X Y");
            stage().pointerDown(a, b);
            frame();
            stage().pointerUp(a, b);
            frame();
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            if (!point(in, a, b)) return bad(cmd + " X Y");
            if (cmd == "down") stage().pointerDown(a, b);
            if (cmd == "move") stage().pointerMove(a, b);
            if (cmd == "up") stage().pointerUp(a, b);
            frame();
        } else if (cmd == "drag") {
            if (!point(in, a, b) || !point(in, c, d) || !readNumber(in, e, 0, kMaxLineMs))
                return bad("drag X1 Y1 X2 Y2 MS (MS at most 600000)");
            stage().pointerDown(a, b);
            const int steps = std::max(1, static_cast<int>(std::ceil(e / kFrameMs)));
            for (int i = 1; i <= steps; ++i) {
                frame();
                stage().pointerMove(a + (c - a) * i / steps, b + (d - b) * i / steps);
            }
            stage().pointerUp(c, d);
            frame();
        } else if (cmd == "swipe") {
            std::string dir;
            in >> dir;
            if (dir != "left" && dir != "right") return bad("swipe left|right");
            stage().swipe(320, 480, dir == "left" ? -1 : 1);
            frame();
        } else if (cmd == "key") {
            std::string key;
            in >> key;
            platform::KeyModifiers mods;
            const auto code = keyNamed(key, mods);
            if (!code) return bad("key [ctrl+|alt+|shift+]NAME|CODE (names: " + keyNames() + ")");
            stage().keyDown(*code, mods);
            stage().keyUp(*code, mods);
            frame();
        } else if (cmd == "wheel") {
            if (!point(in, a, b) || !readNumber(in, c, -1000, 1000) ||
                !readNumber(in, d, -1000, 1000))
                return bad("wheel X Y NOTCHES_ACROSS NOTCHES_DOWN (-1000 to 1000)");
            // As a wheel turns: notches down bring the content up.
            stage().wheel(a, b, -c * platform::WheelEvent::kNotch,
                          -d * platform::WheelEvent::kNotch);
            frame();
        } else if (cmd == "wait") {
            if (!readNumber(in, a, 0, kMaxLineMs)) return bad("wait MS (0 to 600000)");
            advance(a);
        } else if (cmd == "idle") {
            a = 10000;
            std::string given;
            if (in >> given) {
                std::istringstream value(given);
                if (!readNumber(value, a, 0, kMaxLineMs)) return bad("idle [MS] (0 to 600000)");
            }
            // A session that does not settle in time would screenshot or tap
            // something other than the script means: it stops here.
            if (!settle(a) && !exitRequested())
                return bad("still busy after " + shortNumber(a) + " ms of stage time");
        } else if (cmd == "until") {
            std::string cls;
            a = 10000;
            if (!(in >> cls)) return bad("until CLASS [MS]");
            in >> a;
            const double end = runtime_.now() + a;
            bool found = false;
            while (!(found = holdsClass(stage(), cls)) && runtime_.now() < end &&
                   !exitRequested()) {
                waitStep();
            }
            if (!found && !exitRequested())
                return bad("no " + cls + " after " + shortNumber(a) + " ms of stage time");
        } else if (cmd == "section") {
            std::string name;
            if (!(in >> name)) return bad("section NAME");
            if (timing_) timing_->section(name, runtime_.now(), cpuMs());
        } else if (cmd == "draw") {
            renderer_->draw(stage());
        } else if (cmd == "screenshot") {
            std::string path;
            if (!(in >> path)) return bad("screenshot FILE");
            renderer_->draw(stage());
            if (!renderer_->screenshot(path)) return bad("cannot write " + path);
        } else if (cmd == "dump" || cmd == "state") {
            std::string path;
            in >> path;
            std::ofstream file;
            if (!path.empty()) {
                file.open(path);
                if (!file) return bad("cannot write " + path);
            }
            std::ostream& to = path.empty() ? out : file;
            if (cmd == "dump") {
                dumpTree(stage(), to);
            } else {
                auto* page = shell_->currentPage();
                to << "page=" << shell_->idPage() << " data=" << shell_->idData()
                   << " back=" << list(shell_->backList())
                   << " backData=" << list(shell_->backListData())
                   << " current=" << (page ? page->name().empty() ? "page" : page->name() : "none")
                   << " time=" << runtime_.now() << "\n";
            }
        } else {
            return bad("unknown command " + cmd);
        }
        if (exitRequested()) break;
    }
    if (timing_) {
        timing_->finish(runtime_.now(), cpuMs());
        timing_->report(out);
        char buf[64];
        std::snprintf(buf, sizeof buf, "first_frame_clock_ms=%.3f\n", firstFrameAt_);
        out << buf;
    }
    out.flush();
    return context_->platform().system().exitCode();
}

}  // namespace tandemlark::app
