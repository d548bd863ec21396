/*
 * Turns the command line into ServiceOptions, checking the form and range of every value. It
 * returns the options, a request for help, or the first error met. Flags are read in pairs, flag
 * then value: a helper splits the listen address, and parseNumber accepts a number only when the
 * whole text parses. After the loop the access text falls back to the environment, and an empty
 * access text fails the whole parse. helpText describes the same flags for --help.
 */
#include "refservice/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "refservice/Records.h"

namespace tandemlark::refservice {

namespace {

// Accepts a text only when from_chars consumes all of it: "15" parses, while " 15", "15 ", "+15"
// or "12abc" fail, and for unsigned types so does a leading minus. Callers return an error
// whenever this is false.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "HOST:PORT", "[IPV6]:PORT" or a bare "PORT".
std::optional<std::string> parseListen(const std::string& text, ServiceOptions& o) {
    std::string host = o.listenHost;
    std::string port = text;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos) return "--listen wants [ADDRESS]:PORT";
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int value = -1;
    // An empty host, as in ":8080" or "[]:80", is refused, as is a port outside 0..65535. The
    // options change only once both parts are good.
    if (host.empty() || !parseNumber(port, value) || value < 0 || value > 65535)
        return "--listen wants ADDRESS:PORT with a port from 0 to 65535";
    o.listenHost = host;
    o.listenPort = value;
    return std::nullopt;
}

}  // namespace

std::string helpText() {
    return R"(sorvan-refservice: the reference live football service (SOAP 1.1/1.2 over HTTP)

Usage: sorvan-refservice [options]

  --listen ADDR:PORT      where to listen (default 127.0.0.1:8080); port 0 picks a
                          free port. The first line on stdout is always
                          "listening on ADDR:PORT".
  --access-text TEXT      the access text every operation must carry; otherwise
                          taken from SORVAN_ACCESS_TEXT. Required; never logged.
  --current-version TEXT  what "CurrentVersion" answers (default 2.0)
  --update-link URL       what "GetUpdateLink" answers (default: this service's
                          own /download page)
  --delay-ms N            wait N milliseconds before every SOAP answer
  --fault-rate P          answer a share P (0 to 1) of SOAP calls with a fault
  --fault-operation NAME  answer every call of the operation NAME with a fault
                          (may be given more than once)
  --db PATH               a SQLite file to use (seeded when empty); default is a
                          fresh in-memory copy of the built-in seed
  --speed N               play live matches N times faster than wall time
  --seed N                what the live match reports are drawn from (default 1404)
  --connections-per-address N
                          connections one client address may hold open at once
                          (default 256; clients behind one NAT share an address)

Content (each replaces the built-in content of its kind):
  --news-feed URL_OR_FILE an RSS 2.0 or Atom feed, a file or an http(s) address;
                          give it again for more feeds. Read at start and every
                          --refresh-minutes; items are matched by their guid or id
  --photos DIR            photo albums: one album per folder of pictures in DIR
                          (JPEG, PNG, WebP), titled by the folder's name; an
                          optional captions.txt ("FILE = TITLE") titles photos
  --fixtures FILE         competitions, matches, reports, the table and clubs from
                          an editor's JSON file (format in the README); a changed
                          file is served from the next request on, a file with a
                          mistake is refused and the previous content stays
  --refresh-minutes N     how often feeds and the photo folder are read again
                          (default 15; 0: only at start)
  --help                  this text

The description is served at /uploads/dorvex/liveservice.asmx?wsdl.
)";
}

ParseResult parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env) {
    ServiceOptions o;
    bool accessGiven = false;
    // Every flag except --help and -h takes the next argument as its value, so a flag last on the
    // line is reported as unknown or missing its value before its name is checked. A repeated flag
    // overwrites its earlier value, except --fault-operation and --news-feed, which add up.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Returns as soon as it is reached; errors in flags before it still win, and everything
        // after it is ignored.
        if (flag == "--help" || flag == "-h") return ShowHelp{};
        if (i + 1 >= args.size()) return "unknown option or missing value: " + flag;
        const std::string& value = args[++i];
        if (flag == "--listen") {
            if (auto error = parseListen(value, o)) return *error;
        } else if (flag == "--access-text") {
            // Set even when empty: an explicit --access-text "" skips the environment and then
            // fails the check at the end.
            o.accessText = value;
            accessGiven = true;
        } else if (flag == "--current-version") {
            o.currentVersion = value;
        } else if (flag == "--update-link") {
            o.updateLink = value;
        } else if (flag == "--delay-ms") {
            if (!parseNumber(value, o.delayMs) || o.delayMs < 0 || o.delayMs > 600000)
                return "--delay-ms wants a whole number of milliseconds from 0 to 600000";
        } else if (flag == "--fault-rate") {
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too.
            if (!parseNumber(value, o.faultRate) || !(o.faultRate >= 0.0 && o.faultRate <= 1.0))
                return "--fault-rate wants a number from 0 to 1";
        } else if (flag == "--fault-operation") {
            // Only names in the service contract are accepted, so a misspelt operation fails at
            // start rather than never faulting.
            const bool known = std::any_of(contract().begin(), contract().end(),
                                           [&](const auto& op) { return op.def->name == value; });
            if (!known) return "--fault-operation: no operation is called " + value;
            o.faultOperations.push_back(value);
        } else if (flag == "--db") {
            o.dbPath = value;
        } else if (flag == "--speed") {
            // isfinite refuses "inf" and "nan", which from_chars accepts for doubles.
            if (!parseNumber(value, o.speed) || !std::isfinite(o.speed) || o.speed <= 0.0 ||
                o.speed > 100000.0)
                return "--speed wants a number above 0 (at most 100000)";
        } else if (flag == "--seed") {
            if (!parseNumber(value, o.seed)) return "--seed wants a whole number";
        } else if (flag == "--news-feed") {
            if (value.empty()) return "--news-feed wants a file or an http(s) address";
            o.newsFeeds.push_back(value);
        } else if (flag == "--photos") {
            if (value.empty()) return "--photos wants a folder";
            o.photosFolder = value;
        } else if (flag == "--fixtures") {
            if (value.empty()) return "--fixtures wants a file";
            o.fixturesFile = value;
        } else if (flag == "--refresh-minutes") {
            int minutes = -1;
            // 10080 minutes is one week; 0 means feeds and photos are read only at start.
            if (!parseNumber(value, minutes) || minutes < 0 || minutes > 10080)
                return "--refresh-minutes wants a whole number of minutes from 0 to 10080";
            o.refreshInterval = std::chrono::minutes(minutes);
        } else if (flag == "--connections-per-address") {
            if (!parseNumber(value, o.connectionsPerAddress) || o.connectionsPerAddress < 1 ||
                o.connectionsPerAddress > 1000000)
                return "--connections-per-address wants a whole number from 1 to 1000000";
        } else {
            return "unknown option: " + flag;
        }
    }
    // The environment is looked at only when no --access-text was given, so the command line wins.
    if (!accessGiven) {
        if (auto fromEnv = env("SORVAN_ACCESS_TEXT")) o.accessText = *fromEnv;
    }
    // An empty environment value also counts as no access text.
    if (o.accessText.empty())
        return "no access text: pass --access-text TEXT or set SORVAN_ACCESS_TEXT";
    return o;
}

}  // namespace tandemlark::refservice
