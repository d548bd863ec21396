/*
 * Turns the command line into Options, then fills the service settings it left empty from the
 * environment and then from a config file, and checks the result. parseOptions walks the arguments
 * once and stops at the first bad or conflicting flag. It returns early for --help. Only after
 * that does it read the environment and the file, so each later source fills just the fields that
 * earlier ones left empty. Origins records where the host came from, so that host errors and notes
 * can name the source.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tandemlark::app {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so "  a b \r" gives "a b" and a line
// ending in \r\n reads like one ending in \n. A blank string gives "".
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Where each setting came from, for error messages.
struct Origins {
    // Only the host's source is kept, because host notes and errors are the only messages that
    // show a setting's value. It reads "--service-host", "SORVAN_SERVICE_HOST" or "FILE:LINE".
    std::string host;
};

// Runs after the command line, so take() leaves any field already set. It returns true only when
// it filled the field, and that is the one case where the host's origin is recorded.
void fillFromEnvironment(service::Settings& s, Origins& origins) {
    auto take = [](std::string& field, const char* name) {
        if (!field.empty()) return false;
        const char* v = std::getenv(name);
        if (!v) return false;
        field = v;
        return true;
    };
    if (take(s.host, "SORVAN_SERVICE_HOST")) origins.host = "SORVAN_SERVICE_HOST";
    take(s.accessText, "SORVAN_ACCESS_TEXT");
    take(s.makerSite, "SORVAN_MAKER_SITE");
}

// The value part of a config line: a '#' after a space starts a comment, and
// one pair of matching quotes around the value is removed (a quoted value
// keeps its '#' and its edge spaces). False for an unclosed quote.
bool configValue(const std::string& raw, std::string& value) {
    std::string v = trim(raw);
    // A quoted value ends at the next quote of the same kind, and only a comment may follow it. So
    // "a # b" # note gives a # b. A value such as "a" b returns false, which the caller reports as
    // an unclosed quote.
    if (!v.empty() && (v[0] == '"' || v[0] == '\'')) {
        const auto close = v.find(v[0], 1);
        if (close == std::string::npos) return false;
        const std::string rest = trim(v.substr(close + 1));
        if (!rest.empty() && rest[0] != '#') return false;
        value = v.substr(1, close - 1);
        return true;
    }
    // Without quotes, a '#' ends the value only when a space or tab comes before it. So abc # x
    // gives abc, while abc#x stays whole. The loop starts at 1, so a value that begins with '#' is
    // kept.
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '#' && (v[i - 1] == ' ' || v[i - 1] == '\t')) {
            v = trim(v.substr(0, i));
            break;
        }
    }
    value = v;
    return true;
}

// "key = value" lines; '#' starts a comment. A file that is missing is
// skipped unless it was asked for; one that exists but cannot be read is an
// error. Messages never repeat a line's text: it may hold the access text.
std::string fillFromConfig(service::Settings& s, Origins& origins, const std::string& path,
                           bool required) {
    // With an error_code, status does not throw. A path that cannot be examined yields a status
    // that exists() treats as absent, so it takes the missing-file branch.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Only an explicit --config makes a missing file an error; the default path may simply not
    // exist.
    if (!std::filesystem::exists(status))
        return required ? "cannot read the config file " + path + ": it does not exist" : "";
    if (std::filesystem::is_directory(status)) return "the config file " + path + " is a directory";
    std::ifstream in(path);
    if (!in) return "cannot read the config file " + path + ": " + std::strerror(errno);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Every message below starts with "PATH:N: ", where N counts from 1 and includes blank and
        // comment lines.
        const std::string where = path + ":" + std::to_string(number) + ": ";
        line = trim(line);
        // The check runs after trimming, so an indented '#' line is also a comment.
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, so "a = b = c" gives key a and value "b = c".
        const auto eq = line.find('=');
        if (eq == std::string::npos) return where + "expected key = value";
        const std::string key = trim(line.substr(0, eq));
        std::string value;
        if (!configValue(line.substr(eq + 1), value))
            return where + "the value of " + key + " has an unclosed quote";
        std::string* field = key == "service_host"  ? &s.host
                             : key == "access_text" ? &s.accessText
                             : key == "maker_site"  ? &s.makerSite
                                                    : nullptr;
        if (!field)
            return where + "unknown setting \"" + key +
                   "\" (known: service_host, access_text, maker_site)";
        // Only empty fields are filled. So the command line and the environment win, and if a file
        // repeats a key, its first line counts.
        if (field->empty()) {
            *field = value;
            if (field == &s.host) origins.host = path + ":" + std::to_string(number);
        }
    }
    // bad() separates a read failure from the normal end of the file, which sets eof and fail but
    // not bad.
    if (in.bad()) return "cannot read the config file " + path;
    return "";
}

// A variable set to "" counts as unset. With neither variable set, "" tells parseOptions to read
// no file.
std::string defaultConfigPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/sorvan/sorvan.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/sorvan/sorvan.conf";
    return "";
}

}  // namespace

std::string usage() {
    return R"(Usage: sorvan [options]

Persian football news, live scores, tables, clubs and photos, from the live
SOAP service.

Options:
  --service-host HOST[:PORT]  the live service's host (no default)
  --access-text TEXT          the service access text (a secret; prefer the
                              environment or the config file)
  --maker-site URL            the web site the update window opens
  --config FILE               read settings from FILE
  --headless                  run without a window (SDL's offscreen drawing)
  --script FILE               run a scripted session headless (see README)
  --frame-timing              run the script on the real clock at 60 frames a
                              second, drawing every frame that changed, and
                              report frame times per script section
  --window                    with --frame-timing: draw in a window instead
                              of headless (start-up as a user meets it)
  --scale N                   without a window: draw N pixels per stage pixel
                              (0.5 to 4; 2 draws 1280 x 1920 screenshots)
  --help                      show this text

A value may also follow its option after '=' (--service-host=HOST); write it
so for a value that starts with "--".

Each setting comes from the command line, else the environment
(SORVAN_SERVICE_HOST, SORVAN_ACCESS_TEXT, SORVAN_MAKER_SITE), else the config
file: --config FILE, or $XDG_CONFIG_HOME/sorvan/sorvan.conf, or
~/.config/sorvan/sorvan.conf, with lines such as

  # '#' starts a comment, also after a value
  service_host = 127.0.0.1:8080
  access_text = "..."         # quotes around a value are removed
  maker_site = https://example.org/

Without a display, run with --headless, or with --script FILE for a scripted
session that writes screenshots.

Exit status: 0 done, 1 the display or the renderer failed, 2 a bad setting,
script or script line, or no display found.
)";
}

// Returns at the first error with r.options only partly filled, so r.error must be checked before
// the options are used. A later flag overwrites an earlier flag of the same kind.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    Origins origins;
    std::string config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--flag value" or "--flag=value".
        std::string flag = args[i];
        // The split applies only to arguments that start with "--". "--scale=2" gives flag
        // "--scale" and "2", while "-h=x" stays whole and is reported as unknown.
        std::optional<std::string> inline_;
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_ = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Takes the inline value, or else takes the next argument by advancing i, unless that
        // argument starts with "--". So "--script --window" fails with a hint to write
        // "--script=--window". An empty value, as in "--config=", is refused as well.
        auto value = [&](std::string& out) {
            if (inline_) {
                out = *inline_;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                out = args[++i];
            } else {
                r.error =
                    flag + " needs a value" +
                    (i + 1 < args.size() ? " (found the option " + args[i + 1] + "; write " + flag +
                                               "=VALUE for a value "
                                               "that starts with --)"
                                         : "");
                return false;
            }
            if (out.empty()) {
                r.error = flag + " needs a value";
                return false;
            }
            return true;
        };
        // True when the flag carries no "=..."; otherwise it sets the error and returns false.
        auto noValue = [&] {
            if (inline_) r.error = flag + " takes no value (given \"" + *inline_ + "\")";
            return !inline_;
        };
        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return r;
            o.help = true;
        } else if (flag == "--headless") {
            if (!noValue()) return r;
            o.headless = true;
        } else if (flag == "--service-host") {
            if (!value(o.settings.host)) return r;
            origins.host = "--service-host";
        } else if (flag == "--access-text") {
            if (!value(o.settings.accessText)) return r;
        } else if (flag == "--maker-site") {
            if (!value(o.settings.makerSite)) return r;
        } else if (flag == "--config") {
            if (!value(config)) return r;
        } else if (flag == "--script") {
            // A script implies no window and stage time. The frame-timing check below switches the
            // clock back.
            if (!value(o.script)) return r;
            o.headless = true;
            o.manualClock = true;
        } else if (flag == "--frame-timing") {
            if (!noValue()) return r;
            o.frameTiming = true;
        } else if (flag == "--window") {
            if (!noValue()) return r;
            o.timedInWindow = true;
        } else if (flag == "--scale") {
            std::string text;
            if (!value(text)) return r;
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // end at the start of the text means no number was read, and a non-NUL *end means
            // trailing text such as "2x". The negated range test also rejects NaN. "4" passes and
            // "4.5" fails.
            if (end == text.c_str() || *end != '\0' || !(v >= 0.5 && v <= 4)) {
                r.error = "--scale needs a number from 0.5 to 4 (given \"" + text + "\")";
                return r;
            }
            o.scale = v;
        } else {
            r.error = "unknown option " + flag + " (see --help)";
            return r;
        }
    }
    // The help check comes before the checks that combine flags and before the environment and
    // file are read, so --help works even with no host configured.
    if (o.help) return r;
    // These checks run after the loop, so flag order does not matter: "--scale 2 --script s"
    // passes because --script set headless.
    if (o.scale != 1 && !o.headless) {
        r.error =
            "--scale is for a run without a window (--headless or --script FILE); a "
            "window draws at its own size";
        return r;
    }
    // The script keeps its lines but runs on the real clock. --window then clears headless so a
    // window opens. The scale check uses timedInWindow because headless may still be true from
    // --script.
    if (o.frameTiming) {
        if (o.script.empty()) {
            r.error = "--frame-timing needs --script FILE";
            return r;
        }
        o.manualClock = false;
        if (o.timedInWindow && o.scale != 1) {
            r.error = "--scale is for a run without a window; --window draws at its own size";
            return r;
        }
        if (o.timedInWindow) o.headless = false;
    } else if (o.timedInWindow) {
        r.error = "--window is for --frame-timing";
        return r;
    }
    // The environment is read before the file, which gives the precedence that usage() describes.
    fillFromEnvironment(o.settings, origins);
    // A path given with --config must exist; the default path is optional.
    const std::string path = config.empty() ? defaultConfigPath() : config;
    if (!path.empty()) {
        r.error = fillFromConfig(o.settings, origins, path, !config.empty());
        if (!r.error.empty()) return r;
    }
    // There is no default host, so a missing one is an error.
    if (o.settings.host.empty()) {
        r.error =
            "no service host: give --service-host HOST[:PORT], set SORVAN_SERVICE_HOST, or put "
            "service_host in the config file (see --help)";
        return r;
    }
    // A note is not an error. It is passed on tagged with the host's source. Every source that can
    // set the host also records its origin.
    if (auto note = service::Settings::hostFromAddress(o.settings.host))
        r.notes.push_back(*note + " (from " + origins.host + ")");
    // The message quotes the host together with its source, so the user can see which setting to
    // change.
    if (auto bad = o.settings.hostError()) {
        r.error =
            "bad service host \"" + o.settings.host + "\" (from " + origins.host + "): " + *bad;
        return r;
    }
    return r;
}

}  // namespace tandemlark::app
