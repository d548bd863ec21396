#include "refservice/OnceLog.h"

#include <cstdio>

namespace tandemlark::refservice {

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
    if (sink_) sink_(line);
    return true;
}

std::size_t OnceLog::count(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
}

void OnceLog::always(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (sink_) sink_(line);
}

}  // namespace tandemlark::refservice
