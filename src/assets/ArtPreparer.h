#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/DrawingCache.h"
#include "platform/Picture.h"

namespace tandemlark::assets {

// Rasterizes drawings on background threads so that art is ready before it
// first shows (reading those kept on disk, see DrawingCache). Jobs are (key, SVG text, size), done
// in the order given. The UI thread asks for a key with take(): a finished picture is handed over,
// one in the making is waited for, one not started yet is left to the caller (so the caller never
// waits longer than one drawing). Threads stop when the preparer is destroyed (after the drawings
// they are making).
class ArtPreparer {
  public:
    struct Job {
        std::string key;
        std::string svg;
        int width = 0, height = 0;
    };

    // Drawings come from `drawings` (which must outlive the preparer).
    ArtPreparer(std::vector<Job> jobs, int threads, const platform::DrawingCache& drawings);
    ~ArtPreparer();
    ArtPreparer(const ArtPreparer&) = delete;
    ArtPreparer& operator=(const ArtPreparer&) = delete;

    // The decoded drawing of a key (waiting while it is being made); nothing
    // when the key is unknown or not started, which the caller then makes.
    std::optional<platform::DecodeResult> take(const std::string& key);

    // Jobs finished so far (for measurements and tests).
    std::size_t finished() const;
    // Blocks until no job is left to start or running (drawings kept on
    // disk written too).
    void waitUntilIdle() const;

  private:
    enum class State { Queued, Running, Done, Taken };
    struct Entry {
        Job job;
        State state = State::Queued;
        platform::DecodeResult result;
    };
    void work();

    const platform::DrawingCache& drawings_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tandemlark::assets
