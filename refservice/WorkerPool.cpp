/*
 * Runs posted jobs on a capped set of threads that shrinks when idle, all sharing one mutex. post
 * queues a job and starts a thread only when queued jobs outnumber idle threads and the cap
 * allows; work takes jobs from the front of the queue. A thread that waits idleFor without work
 * moves its own std::thread into finished_, because it cannot join itself, and the next post or
 * the destructor joins it. idle_ counts threads that are free or about to be, and left_ wakes
 * waitUntilAtMost when a thread leaves.
 */
#include "refservice/WorkerPool.h"

namespace tandemlark::refservice {

WorkerPool::WorkerPool(std::size_t maxThreads, std::chrono::milliseconds idleFor)
    : max_(maxThreads == 0 ? 1 : maxThreads), idleFor_(idleFor) {}

WorkerPool::~WorkerPool() {
    // Threads are taken out under the lock but joined after it is released, since each worker
    // needs the mutex to finish its remaining jobs and return.
    std::vector<std::thread> all;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [id, t] : running_) all.push_back(std::move(t));
        running_.clear();
        for (auto& t : finished_) all.push_back(std::move(t));
        finished_.clear();
    }
    wake_.notify_all();
    for (auto& t : all) t.join();
}

void WorkerPool::post(std::function<void()> job) {
    std::vector<std::thread> done;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        done.swap(finished_);
        if (idle_ < jobs_.size() && running_.size() < max_) {
            // Counted as idle before the thread starts, so a second post arriving first does not
            // start another thread for the same job.
            ++idle_;
            std::thread t([this] { work(); });
            const auto id = t.get_id();
            running_.emplace(id, std::move(t));
        }
    }
    wake_.notify_one();
    for (auto& t : done) t.join();
}

std::size_t WorkerPool::threads() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

void WorkerPool::waitUntilAtMost(std::size_t count) const {
    std::unique_lock lock(mutex_);
    left_.wait(lock, [&] { return running_.size() <= count; });
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool woken =
            wake_.wait_for(lock, idleFor_, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stopping_) return;  // the destructor joins this thread
            if (!woken) {
                // Idle for long enough: leave, and let the next post() join.
                --idle_;
                auto self = running_.find(std::this_thread::get_id());
                if (self != running_.end()) {
                    finished_.push_back(std::move(self->second));
                    running_.erase(self);
                }
                left_.notify_all();
                return;
            }
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lock.unlock();
        job();
        job = nullptr;  // what the job holds is released outside the lock
        lock.lock();
        ++idle_;
    }
}

}  // namespace tandemlark::refservice
