#include "platform/PictureDecoder.h"

#include <utility>

namespace tandemlark::platform {

PictureDecoder::Ticket& PictureDecoder::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        cancel();
        over_ = std::move(other.over_);
    }
    return *this;
}

void PictureDecoder::Ticket::cancel() {
    if (over_) over_->store(true);
    over_.reset();
}

bool PictureDecoder::Ticket::pending() const {
    return over_ && !over_->load();
}

PictureDecoder::PictureDecoder(Runtime& runtime, PictureBudget& budget) : budget_(budget) {
    runtime.addTicker(Phase::Network, *this, [this] { deliver(); });
    runtime.addBusyProbe(*this, [this] { return pending() > 0; });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queued_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

PictureDecoder::Ticket PictureDecoder::decode(std::string bytes, int fitWidth, int fitHeight,
                                              std::optional<bool> turnClockwise, Done done) {
    auto job = std::make_shared<Job>();
    job->bytes = std::move(bytes);
    job->fitWidth = fitWidth;
    job->fitHeight = fitHeight;
    job->turnClockwise = turnClockwise;
    job->done = std::move(done);
    job->over = std::make_shared<std::atomic<bool>>(false);
    Ticket ticket;
    ticket.over_ = job->over;
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
    return ticket;
}

std::size_t PictureDecoder::pending() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& j : queued_) n += !j->over->load();
    n += running_ && !running_->over->load();
    for (const auto& j : finished_) n += !j->over->load();
    return n;
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
        if (stop_) return;
        running_ = std::move(queued_.front());
        queued_.pop_front();
        const std::shared_ptr<Job> job = running_;
        if (job->over->load()) {
            running_.reset();
            continue;
        }
        lock.unlock();
        DecodeResult r = decodePicture(budget_, job->bytes, job->fitWidth, job->fitHeight);
        job->bytes = std::string();
        if (r.picture) {
            // Learnt here, not in the frame that first draws it.
            r.picture->opaque();
            if (job->turnClockwise) r.picture->prepareTurned(*job->turnClockwise);
        }
        lock.lock();
        job->result = std::move(r);
        running_.reset();
        if (!job->over->load()) finished_.push_back(job);
    }
}

void PictureDecoder::deliver() {
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        ready.swap(finished_);
    }
    for (const auto& job : ready) {
        // A callback may cancel a job delivered after it (a page moving on).
        if (job->over->exchange(true)) continue;
        job->done(std::move(job->result));
    }
}

}  // namespace tandemlark::platform
