#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tandemlark::refservice {

// Where the service writes its log lines (one line a call, no line feed).
using LogSink = std::function<void(const std::string& line)>;

// The standard error stream, each line led by the program's name.
LogSink standardErrorLog();

// Says each kind of event once: an attack that trips a limit ten thousand
// times writes one line, not ten thousand. A line's control characters
// become spaces or "?": what it quotes cannot start another line. Later events of a kind are only
// counted. Thread-safe; the sink is called under a lock, so it must not call
// back into this object.
class OnceLog {
  public:
    explicit OnceLog(LogSink sink) : sink_(std::move(sink)) {}

    // Sends later lines elsewhere.
    void setSink(LogSink sink);

    // Writes `line` the first time `kind` happens; true when it did.
    bool note(const std::string& kind, const std::string& line);
    // How often `kind` happened.
    std::size_t count(const std::string& kind) const;
    // Writes a line as it is, every time.
    void always(const std::string& line);

  private:
    LogSink sink_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> counts_;
};

}  // namespace tandemlark::refservice
