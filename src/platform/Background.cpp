/*
 * Runs jobs on one worker thread, started by the first run, and hands their finishes back to the
 * UI thread through a network-phase ticker. A job moves from queued_ to running_ to finished_
 * under mutex_. Its shared over flag, also held by its ticket, marks it cancelled or delivered,
 * and each stage drops a job once that flag is set. The busy probe reports the runtime busy while
 * any job is still pending.
 */
#include "platform/Background.h"

#include <utility>

namespace tandemlark::platform {

// The job this ticket held is cancelled before the other's is taken, so the old job's finish never
// runs.
Background::Ticket& Background::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        cancel();
        over_ = std::move(other.over_);
    }
    return *this;
}

void Background::Ticket::cancel() {
    if (over_) over_->store(true);
    over_.reset();
}

bool Background::Ticket::pending() const {
    return over_ && !over_->load();
}

Background::Background(Runtime& runtime) {
    runtime.addTicker(Phase::Network, *this, [this] { deliver(); });
    runtime.addBusyProbe(*this, [this] { return pending() > 0; });
}

Background::~Background() {
    {
        // Stop is set under the lock so the loop sees it after the job in progress; that job's
        // work completes before join returns, but its finish is never delivered.
        std::lock_guard lock(mutex_);
        stop_ = true;
        queued_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

Background::Ticket Background::run(Work work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->over = std::make_shared<std::atomic<bool>>(false);
    Ticket ticket;
    ticket.over_ = job->over;
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
        // The thread starts lazily, with the first job.
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
    return ticket;
}

std::size_t Background::pending() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& j : queued_) n += !j->over->load();
    n += running_ && !running_->over->load();
    for (const auto& j : finished_) n += !j->over->load();
    return n;
}

void Background::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
        if (stop_) return;
        running_ = std::move(queued_.front());
        queued_.pop_front();
        const std::shared_ptr<Job> job = running_;
        // A job cancelled while queued is skipped without its work being run.
        if (job->over->load()) {
            running_.reset();
            continue;
        }
        // The lock is released during work so run, pending and deliver are not held up.
        lock.unlock();
        Finish finish = job->work();
        job->work = nullptr;
        lock.lock();
        job->finish = std::move(finish);
        running_.reset();
        // A job cancelled during its work is dropped here, and its finish is released on this
        // thread.
        if (!job->over->load()) finished_.push_back(job);
    }
}

void Background::deliver() {
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // Finishes run outside the lock, so a finish may call run or cancel a ticket without
        // deadlock.
        ready.swap(finished_);
    }
    for (const auto& job : ready) {
        // A finish may cancel a job delivered after it (a page moving on).
        if (job->over->exchange(true)) continue;
        if (job->finish) job->finish();
    }
}

}  // namespace tandemlark::platform
