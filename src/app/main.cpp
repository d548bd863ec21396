// sorvan: the client. Opens its stage in a window (or headless), logs in to
// the live service and runs until the Back key or the window closes.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Options.h"
#include "app/Session.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    using namespace tandemlark::app;
    namespace platform = tandemlark::platform;
    platform::setProgramName("sorvan");
    // argv[0] is skipped; only the arguments are parsed.
    const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Help takes precedence over a parse error: usage is printed and the exit code is 0.
    if (parsed.options.help) {
        std::cout << usage();
        return 0;
    }
    if (!parsed.error.empty()) {
        platform::logLine(parsed.error);
        return 2;
    }
    for (const auto& note : parsed.notes) platform::logLine(note);
    const Options& options = parsed.options;
    // The script is opened before the Session is made, so an unreadable file fails before any
    // window opens.
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) {
            platform::logLine("cannot read the script " + options.script);
            return 2;
        }
    }
    Session session(options);
    if (!session.ok()) {
        const auto& why = session.windowError();
        // A missing display exits with 2 and lists the windowless ways to run; any other window
        // failure exits with 1.
        if (why.noDisplay) {
            platform::logLine(why.message +
                              ".\nSet DISPLAY (X11) or WAYLAND_DISPLAY to open a window, or run "
                              "without one:\n  --headless       the client runs, nothing is "
                              "shown\n  --script FILE    a scripted session on stage time, which "
                              "can write screenshots (see --help)");
            return 2;
        }
        platform::logLine("cannot open a window: " + why.message);
        return 1;
    }
    // A script path selects the scripted run; otherwise the client runs interactively.
    if (!options.script.empty()) return session.runScript(script, std::cout, std::cerr);
    return session.runInteractive();
}
