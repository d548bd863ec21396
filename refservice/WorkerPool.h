#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tandemlark::refservice {

// Threads for the work of answering (store reads, drawing pictures): at most
// `maxThreads` at once, started when work waits and no thread is free, and
// each leaving after `idleFor` without work, so an idle service keeps none.
// Jobs run in the order they were given. Thread-safe; the destructor runs
// the jobs still waiting, then joins every thread.
class WorkerPool {
  public:
    WorkerPool(std::size_t maxThreads, std::chrono::milliseconds idleFor);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);

    // Threads alive now (working or waiting for work).
    std::size_t threads() const;
    // Blocks until at most `count` threads are alive (for tests and for
    // shutting down in order).
    void waitUntilAtMost(std::size_t count) const;

  private:
    void work();

    const std::size_t max_;
    const std::chrono::milliseconds idleFor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable left_;
    std::deque<std::function<void()>> jobs_;
    std::map<std::thread::id, std::thread> running_;
    std::vector<std::thread> finished_;  // left for idleness, joined later
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace tandemlark::refservice
