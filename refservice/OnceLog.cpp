#include "refservice/OnceLog.h"

#include <cstdio>

namespace tandemlark::refservice {

namespace {

// A line may quote what a client, a feed or a file sent: control characters
// never reach the log, so no line can pose as another.
std::string oneLine(const std::string& line) {
    std::string out = line;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n' || b == '\r' || b == '\t')
            c = ' ';
        else if (b < 0x20 || b == 0x7F)
            c = '?';
    }
    return out;
}

}  // namespace

LogSink standardErrorLog() {
    return [](const std::string& line) {
        std::fprintf(stderr, "sorvan-refservice: %s\n", line.c_str());
        std::fflush(stderr);
    };
}

void OnceLog::setSink(LogSink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

bool OnceLog::note(const std::string& kind, const std::string& line) {
    std::lock_guard lock(mutex_);
    if (counts_[kind]++ > 0) return false;
    if (sink_) sink_(oneLine(line));
    return true;
}

std::size_t OnceLog::count(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
}

void OnceLog::always(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (sink_) sink_(oneLine(line));
}

}  // namespace tandemlark::refservice
