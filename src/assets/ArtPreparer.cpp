/*
 * Runs a fixed list of drawing jobs on worker threads that share one mutex, with a condition
 * variable signalled on every state change. Each entry moves from Queued to Running to Done to
 * Taken. It can also go straight from Queued to Taken when the UI thread claims it first, and
 * workers then skip it. Workers take entries in order through the shared cursor next_. The
 * destructor sets stop_ and joins the threads.
 */
#include "assets/ArtPreparer.h"

namespace tandemlark::assets {

ArtPreparer::ArtPreparer(std::vector<Job> jobs, int threads, const platform::DrawingCache& drawings)
    : drawings_(drawings) {
    entries_.reserve(jobs.size());
    for (auto& j : jobs) {
        // For a duplicate key the first job wins and later ones are dropped.
        if (index_.count(j.key)) continue;
        index_[j.key] = entries_.size();
        entries_.push_back({std::move(j)});
    }
    // Threads start only after entries_ is fully built, so the vector never reallocates while a
    // worker holds a reference into it.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ArtPreparer::~ArtPreparer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_) t.join();
}

void ArtPreparer::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (next_ < entries_.size() && entries_[next_].state != State::Queued) ++next_;
        if (stop_ || next_ >= entries_.size()) break;
        Entry& e = entries_[next_++];
        e.state = State::Running;
        ++running_;
        // The job is copied so the drawing can run with the lock released.
        const Job job = e.job;
        lock.unlock();
        platform::DrawingCache::Found found = drawings_.find(job.svg, job.width, job.height);
        platform::DecodeResult& r = found.result;
        if (r.picture) r.picture->opaque();  // learnt here, not in a frame
        lock.lock();
        e.result = std::move(r);
        e.state = State::Done;
        ++finished_;
        changed_.notify_all();
        // A fresh drawing is written for the next start after it is handed
        // over: a frame waiting for it does not wait for the disk. The thread
        // counts as running until it is written.
        if (found.toKeep) {
            lock.unlock();
            drawings_.keep(job.svg, *found.toKeep);
            found.toKeep.reset();
            lock.lock();
        }
        --running_;
        changed_.notify_all();
    }
    changed_.notify_all();
}

std::optional<platform::DecodeResult> ArtPreparer::take(const std::string& key) {
    std::unique_lock lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    Entry& e = entries_[it->second];
    // A claim on a queued entry marks it Taken so no worker starts it, and the caller draws it
    // itself. A second take of the same key also returns nothing.
    if (e.state == State::Queued || e.state == State::Taken) {
        e.state = State::Taken;
        return std::nullopt;
    }
    // A Running entry is waited for. The result is moved out once, and the entry then stays Taken.
    changed_.wait(lock, [&] { return e.state == State::Done; });
    e.state = State::Taken;
    return std::move(e.result);
}

std::size_t ArtPreparer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void ArtPreparer::waitUntilIdle() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        if (running_ > 0) return false;
        for (std::size_t i = next_; i < entries_.size(); ++i)
            if (entries_[i].state == State::Queued) return threads_.empty() || stop_;
        return true;
    });
}

}  // namespace tandemlark::assets
