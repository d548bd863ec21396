#include "platform/Log.h"

#include <cstdio>

namespace tandemlark::platform {

namespace {
std::string& name() {
    static std::string n = "sorvan";
    return n;
}
}  // namespace

void setProgramName(std::string n) {
    name() = std::move(n);
}

const std::string& programName() {
    return name();
}

void logLine(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end == std::string::npos ? end : end - from);
        out += name() + ": " + line + "\n";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // One write, so lines of two sessions do not interleave within a line.
    std::fputs(out.c_str(), stderr);
}

}  // namespace tandemlark::platform
