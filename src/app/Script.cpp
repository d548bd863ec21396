/*
 * Runs a session script line by line. Each line's first word is looked up in kCommands, and the
 * matching member reads its own arguments. The members send pointer, key and wheel input to the
 * session's stage, step frames, move stage time or wait for the session to settle. Each input
 * command ends with session_.frame(), so its effect lands before the next line runs. The first bad
 * line stops the run with status 2, reported with the command's usage or with the more specific
 * problem_. Otherwise the run ends with the timing report and the session's exit code.
 */
#include "app/Script.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/Session.h"
#include "app/TreeDump.h"
#include "shell/Container.h"

namespace tandemlark::app {

namespace {
// One 60 Hz frame, about 16.667 ms. drag uses it to turn a duration into a number of move steps.
constexpr double kFrameMs = 1000.0 / 60.0;
// What one script line may ask for: ten minutes of stage time, a point well
// off the stage. Anything else is a mistake in the script, not a session.
constexpr double kMaxLineMs = 600000;
constexpr double kMaxCoordinate = 100000;
// The stage-time bound that idle and until use when the line gives none.
constexpr double kDefaultWaitMs = 10000;

// Reads the next number of a line when it is finite and within [lo, hi].
bool readNumber(std::istream& in, double& v, double lo, double hi) {
    // The bounds are inclusive, and isfinite rejects infinities or NaN that the stream may read. A
    // missing or non-numeric token returns false.
    return (in >> v) && std::isfinite(v) && v >= lo && v <= hi;
}
bool point(std::istream& in, double& x, double& y) {
    return readNumber(in, x, -kMaxCoordinate, kMaxCoordinate) &&
           readNumber(in, y, -kMaxCoordinate, kMaxCoordinate);
}
// An optional last number: `v` keeps its value when there is none.
bool optionalNumber(std::istream& in, double& v, double lo, double hi) {
    // Reads a whole token first, so an empty rest of the line returns true with v unchanged
    // ("idle" waits 10000 ms). A token that is not a number in range fails, as in "idle soon".
    std::string given;
    if (!(in >> given)) return true;
    std::istringstream value(given);
    return readNumber(value, v, lo, hi);
}

// Uses default stream formatting for messages, so 10000 prints as 10000 and 2.5 as 2.5.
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

// Gives "back, escape, …, down, a letter" for the key command's error message.
std::string keyNames() {
    std::string names;
    for (const auto& [name, code] : kKeys) names += std::string(names.empty() ? "" : ", ") + name;
    return names + ", a letter";
}

// "ctrl+q", "alt+left", "escape", "27": the key's code and its modifiers.
std::optional<unsigned> keyNamed(std::string name, platform::KeyModifiers& mods) {
    // Strips the prefixes in the order ctrl, alt, shift, each at most once. "ctrl+alt+left" sets
    // ctrl and alt and leaves "left".
    for (const auto& [prefix, flag] : {std::pair{"ctrl+", &mods.ctrl}, std::pair{"alt+", &mods.alt},
                                       std::pair{"shift+", &mods.shift}}) {
        if (name.rfind(prefix, 0) == 0) *flag = true, name.erase(0, std::strlen(prefix));
    }
    // Named keys are checked first, then a single letter, which is uppercased: "q" and "Q" both
    // give 81.
    for (const auto& [known, code] : kKeys)
        if (name == known) return code;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return unsigned(std::toupper(static_cast<unsigned char>(name[0])));
    // A plain decimal code of up to nine digits reaches stoul only as digits, and its value fits
    // in unsigned. "27" gives 27, while "", "f1" or a ten-digit number give nullopt.
    if (name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(name));
}

// Formats {3, 7} as "[3, 7]" and an empty vector as "[]".
std::string list(const std::vector<double>& v) {
    std::ostringstream s;
    s << "[";
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << v[i];
    s << "]";
    return s.str();
}
}  // namespace

// The usage text is what a bad line reports when the command leaves problem_ empty. run is the
// member that reads the arguments and acts.
struct ScriptRunner::Command {
    std::string_view name;
    std::string_view usage;
    bool (ScriptRunner::*run)(std::istream& args);
};

// The bounds in these usage texts are the ones the members check.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"tap", "tap X Y", &ScriptRunner::tap},
    {"down", "down X Y", &ScriptRunner::down},
    {"move", "move X Y", &ScriptRunner::move},
    {"up", "up X Y", &ScriptRunner::up},
    {"drag", "drag X1 Y1 X2 Y2 MS (MS at most 600000)", &ScriptRunner::drag},
    {"swipe", "swipe left|right", &ScriptRunner::swipe},
    {"key", "key [ctrl+|alt+|shift+]NAME|CODE", &ScriptRunner::key},
    {"wheel", "wheel X Y NOTCHES_ACROSS NOTCHES_DOWN (-1000 to 1000)", &ScriptRunner::wheel},
    {"wait", "wait MS (0 to 600000)", &ScriptRunner::wait},
    {"idle", "idle [MS] (0 to 600000)", &ScriptRunner::idle},
    {"until", "until CLASS [MS]", &ScriptRunner::until},
    {"section", "section NAME", &ScriptRunner::section},
    {"draw", "draw", &ScriptRunner::draw},
    {"screenshot", "screenshot FILE", &ScriptRunner::screenshot},
    {"dump", "dump [FILE]", &ScriptRunner::dump},
    {"state", "state [FILE]", &ScriptRunner::state},
};

// line_ counts every line, including blank and comment lines, so messages give the script file's
// own line numbers.
int ScriptRunner::run(std::istream& script) {
    std::string text;
    while (std::getline(script, text)) {
        ++line_;
        // '#' starts a comment, also after a command ("idle  # log in").
        std::istringstream in(text.substr(0, text.find('#')));
        std::string name;
        // Lines that are empty or hold only a comment are skipped.
        if (!(in >> name)) continue;
        const Command* command = nullptr;
        for (const Command& c : kCommands) {
            if (c.name == name) command = &c;
        }
        if (!command) {
            err_ << "sorvan: script line " << line_ << ": unknown command " << name << "\n";
            return 2;
        }
        // problem_ is cleared before each command, so a message from an earlier line is never
        // shown again.
        problem_.clear();
        if (!(this->*command->run)(in)) {
            err_ << "sorvan: script line " << line_ << ": "
                 << (problem_.empty() ? std::string(command->usage) : problem_) << "\n";
            return 2;
        }
        // A session that asks to exit ends the script without an error, and the remaining lines
        // are skipped.
        if (session_.context().platform().system().exitRequested()) break;
    }
    // Called on every finish. Session::reportTiming writes nothing unless frame timing is on.
    session_.reportTiming(out_);
    out_.flush();
    return session_.exitCode();
}

// Press and release go to separate frames, so the stage sees the press before the release.
bool ScriptRunner::tap(std::istream& args) {
    double x = 0, y = 0;
    if (!point(args, x, y)) return false;
    session_.stage().pointerDown(x, y);
    session_.frame();
    session_.stage().pointerUp(x, y);
    session_.frame();
    return true;
}

bool ScriptRunner::down(std::istream& args) {
    double x = 0, y = 0;
    if (!point(args, x, y)) return false;
    session_.stage().pointerDown(x, y);
    session_.frame();
    return true;
}

bool ScriptRunner::move(std::istream& args) {
    double x = 0, y = 0;
    if (!point(args, x, y)) return false;
    session_.stage().pointerMove(x, y);
    session_.frame();
    return true;
}

bool ScriptRunner::up(std::istream& args) {
    double x = 0, y = 0;
    if (!point(args, x, y)) return false;
    session_.stage().pointerUp(x, y);
    session_.frame();
    return true;
}

// The press happens before the first frame, and the release happens at the end point after a final
// frame.
bool ScriptRunner::drag(std::istream& args) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, ms = 0;
    if (!point(args, x1, y1) || !point(args, x2, y2) || !readNumber(args, ms, 0, kMaxLineMs))
        return false;
    platform::Stage& stage = session_.stage();
    stage.pointerDown(x1, y1);
    // For 100 ms, 100 / 16.667 rounds up to 6 steps; 0 ms still makes 1 step. Each step advances
    // one frame and then moves to fraction i / steps of the way, so the last step reaches (x2, y2)
    // exactly.
    const int steps = std::max(1, static_cast<int>(std::ceil(ms / kFrameMs)));
    for (int i = 1; i <= steps; ++i) {
        session_.frame();
        stage.pointerMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    }
    stage.pointerUp(x2, y2);
    session_.frame();
    return true;
}

bool ScriptRunner::swipe(std::istream& args) {
    std::string direction;
    args >> direction;
    if (direction != "left" && direction != "right") return false;
    // Any word other than left or right fails with the usage text. Left sends direction -1 and
    // right sends 1, at stage point (320, 480).
    session_.stage().swipe(320, 480, direction == "left" ? -1 : 1);
    session_.frame();
    return true;
}

bool ScriptRunner::key(std::istream& args) {
    std::string key;
    args >> key;
    platform::KeyModifiers mods;
    const auto code = keyNamed(key, mods);
    if (!code) {
        problem_ = "key [ctrl+|alt+|shift+]NAME|CODE (names: " + keyNames() + ")";
        return false;
    }
    // Both key-down and key-up are sent before a single frame.
    session_.stage().keyDown(*code, mods);
    session_.stage().keyUp(*code, mods);
    session_.frame();
    return true;
}

bool ScriptRunner::wheel(std::istream& args) {
    double x = 0, y = 0, across = 0, down = 0;
    // "wheel 10 20 0 3" sends 0 across and -3 × kNotch down.
    if (!point(args, x, y) || !readNumber(args, across, -1000, 1000) ||
        !readNumber(args, down, -1000, 1000))
        return false;
    // As a wheel turns: notches down bring the content up.
    session_.stage().wheel(x, y, -across * platform::WheelEvent::kNotch,
                           -down * platform::WheelEvent::kNotch);
    session_.frame();
    return true;
}

bool ScriptRunner::wait(std::istream& args) {
    double ms = 0;
    // Moves stage time frame by frame whether or not the session is busy, and does not wait for
    // the network.
    if (!readNumber(args, ms, 0, kMaxLineMs)) return false;
    session_.advance(ms);
    return true;
}

bool ScriptRunner::idle(std::istream& args) {
    double ms = kDefaultWaitMs;
    // A session that exits while settling is not treated as an error.
    if (!optionalNumber(args, ms, 0, kMaxLineMs)) return false;
    // A session that does not settle in time would screenshot or tap
    // something other than the script means: it stops here.
    if (!session_.settle(ms) && !exitRequested()) {
        problem_ = "still busy after " + shortNumber(ms) + " ms of stage time";
        return false;
    }
    return true;
}

bool ScriptRunner::until(std::istream& args) {
    std::string cls;
    double ms = kDefaultWaitMs;
    // The class name is required. With no number after it, ms stays at 10000.
    if (!(args >> cls)) return false;
    args >> ms;
    platform::Stage& stage = session_.stage();
    // The condition is checked before each wait step, so a class that is already present returns
    // at once.
    if (!session_.runUntil([&] { return holdsClass(stage, cls, classNames_); }, ms) &&
        !exitRequested()) {
        problem_ = "no " + cls + " after " + shortNumber(ms) + " ms of stage time";
        return false;
    }
    return true;
}

bool ScriptRunner::exitRequested() {
    return session_.context().platform().system().exitRequested();
}

bool ScriptRunner::section(std::istream& args) {
    std::string name;
    if (!(args >> name)) return false;
    // Session::startSection records the section only when frame timing is on; otherwise this line
    // does nothing.
    session_.startSection(name);
    return true;
}

bool ScriptRunner::draw(std::istream&) {
    // Draws the stage once, whether or not anything changed since the last drawing.
    session_.renderer().draw(session_.stage());
    return true;
}

bool ScriptRunner::screenshot(std::istream& args) {
    std::string path;
    if (!(args >> path)) return false;
    // The stage is drawn first, so the file shows the stage as it is now.
    session_.renderer().draw(session_.stage());
    if (session_.renderer().screenshot(path)) return true;
    problem_ = "cannot write " + path;
    return false;
}

// With no path argument, the output goes to out_; a named file is created or truncated.
bool ScriptRunner::writeTo(std::istream& args, const std::function<void(std::ostream&)>& write) {
    std::string path;
    args >> path;
    if (path.empty()) {
        write(out_);
        return true;
    }
    std::ofstream file(path);
    if (!file) {
        problem_ = "cannot write " + path;
        return false;
    }
    write(file);
    return true;
}

bool ScriptRunner::dump(std::istream& args) {
    return writeTo(args, [&](std::ostream& to) { dumpTree(session_.stage(), to); });
}

bool ScriptRunner::state(std::istream& args) {
    return writeTo(args, [&](std::ostream& to) {
        const Container& shell = session_.shell();
        // A null page prints "none", and a page with an empty name prints "page".
        auto* page = shell.currentPage();
        to << "page=" << shell.idPage() << " data=" << shell.idData()
           << " back=" << list(shell.backList()) << " backData=" << list(shell.backListData())
           << " current=" << (page ? page->name().empty() ? "page" : page->name() : "none")
           << " time=" << session_.context().platform().now() << "\n";
    });
}

}  // namespace tandemlark::app
