#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/Settings.h"

namespace tandemlark::app {

// What `sorvan` was asked to do.
struct Options {
    service::Settings settings;
    bool headless = false;
    std::string script;          // a scripted session to run (implies headless)
    bool manualClock = false;    // stage time steps only when told (scripts, tests)
    bool frameTiming = false;    // a script on the real clock, reporting frame times
    bool timedInWindow = false;  // frame timing drawn in a window instead of headless
    double scale = 1;            // headless: output pixels per stage pixel
    bool help = false;
};

// Reads the command line, then the environment (SORVAN_SERVICE_HOST,
// SORVAN_ACCESS_TEXT, SORVAN_MAKER_SITE), then the config file (--config, or
// $XDG_CONFIG_HOME/sorvan/sorvan.conf, or ~/.config/sorvan/sorvan.conf), each
// filling only what the earlier ones left unset. On a problem, `error` says
// what to do.
struct ParseResult {
    Options options;
    std::string error;
    // What was read differently from how it was given, to be told (the
    // service host taken from an address).
    std::vector<std::string> notes;
};
ParseResult parseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string usage();

}  // namespace tandemlark::app
