#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "refservice/Fetch.h"

namespace tandemlark::refservice {

// Everything the service can be told at start.
struct ServiceOptions {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8080;   // 0 picks a free port
    std::string accessText;  // secret; never logged
    std::string currentVersion = "2.0";
    std::string updateLink;  // empty: the service's own download page
    int delayMs = 0;         // added before every SOAP answer
    double faultRate = 0.0;  // share of SOAP calls answered with a fault
    // Operations whose every call is answered with a fault.
    std::vector<std::string> faultOperations;
    std::string dbPath;         // empty: a fresh in-memory store from the seed
    double speed = 1.0;         // how much faster than wall time matches play
    std::uint64_t seed = 1404;  // what the live match reports are drawn from
    int keepAliveSeconds = 5;   // how long an idle connection is kept open
    // Connections open at once from one client address (clients behind one
    // NAT share an address).
    int connectionsPerAddress = 256;

    // Content from outside; the built-in content of a kind stays unless its
    // source is given.
    std::vector<std::string> newsFeeds;  // RSS or Atom: files or http(s) addresses
    std::string photosFolder;            // a folder of album folders
    std::string fixturesFile;            // an editor's JSON file
    // How often the feeds and the photo folder are read again; 0: only at
    // start. The fixtures file is looked at before every answer.
    std::chrono::milliseconds refreshInterval = std::chrono::minutes(15);
    FeedLimits feedLimits;  // not on the command line
};

struct ShowHelp {};

// The options, a request for the help text, or why the command line is wrong.
using ParseResult = std::variant<ServiceOptions, ShowHelp, std::string>;

// Reads the command line; `env` looks up environment variables (the access
// text may come from SORVAN_ACCESS_TEXT).
ParseResult parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env);

std::string helpText();

}  // namespace tandemlark::refservice
