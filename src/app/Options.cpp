#include "app/Options.h"

#include <cstdlib>
#include <fstream>

namespace tandemlark::app {

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

void fillFromEnvironment(service::Settings& s) {
    auto take = [](std::string& field, const char* name) {
        if (!field.empty()) return;
        if (const char* v = std::getenv(name)) field = v;
    };
    take(s.host, "SORVAN_SERVICE_HOST");
    take(s.accessText, "SORVAN_ACCESS_TEXT");
    take(s.makerSite, "SORVAN_MAKER_SITE");
}

// "key = value" lines; '#' starts a comment line.
std::string fillFromConfig(service::Settings& s, const std::string& path, bool required) {
    std::ifstream in(path);
    if (!in) return required ? "cannot read the config file " + path : "";
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return path + ":" + std::to_string(number) + ": expected key = value";
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        std::string* field = key == "service_host"  ? &s.host
                             : key == "access_text" ? &s.accessText
                             : key == "maker_site"  ? &s.makerSite
                                                    : nullptr;
        if (!field) return path + ":" + std::to_string(number) + ": unknown setting " + key;
        if (field->empty()) *field = value;
    }
    return "";
}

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
  --help                      show this text

Each setting comes from the command line, else the environment
(SORVAN_SERVICE_HOST, SORVAN_ACCESS_TEXT, SORVAN_MAKER_SITE), else the config
file: --config FILE, or $XDG_CONFIG_HOME/sorvan/sorvan.conf, or
~/.config/sorvan/sorvan.conf, with lines such as

  service_host = 127.0.0.1:8080
  access_text = ...
  maker_site = https://example.org/
)";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::string config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--service-host") {
            if (!value(o.settings.host)) return r;
        } else if (a == "--access-text") {
            if (!value(o.settings.accessText)) return r;
        } else if (a == "--maker-site") {
            if (!value(o.settings.makerSite)) return r;
        } else if (a == "--config") {
            if (!value(config)) return r;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
            o.headless = true;
            o.manualClock = true;
        } else {
            r.error = "unknown option " + a + " (see --help)";
            return r;
        }
    }
    if (o.help) return r;
    fillFromEnvironment(o.settings);
    const std::string path = config.empty() ? defaultConfigPath() : config;
    if (!path.empty()) {
        r.error = fillFromConfig(o.settings, path, !config.empty());
        if (!r.error.empty()) return r;
    }
    if (o.settings.host.empty()) {
        r.error =
            "no service host: give --service-host HOST[:PORT], set SORVAN_SERVICE_HOST, or put "
            "service_host in the config file (see --help)";
        return r;
    }
    if (auto bad = o.settings.hostError()) {
        r.error = "bad service host: " + *bad;
        return r;
    }
    return r;
}

}  // namespace tandemlark::app
