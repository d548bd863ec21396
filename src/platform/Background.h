#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Runtime.h"
#include "platform/Tracked.h"

namespace tandemlark::platform {

// Work that must not hold up a frame (decoding a photo, reading a large
// answer), done on one background thread, one job at a time in the order
// given. A job's work runs there and returns what is to be done with its
// outcome on the UI thread: that runs in the network phase of a later frame
// (never inside run), jobs in the order they were given. Dropping a job's
// ticket, or the whole Background, means its UI part never runs; what the
// work made for nobody is let go (possibly on the background thread, so a
// job holds nothing that must die on the UI thread).
class Background : public Tracked {
  public:
    // What a job does on the UI thread once its work is done.
    using Finish = std::function<void()>;
    // A job's work: runs on the background thread, touches nothing the UI
    // thread uses, and returns the job's finish.
    using Work = std::function<Finish()>;

    // A job on its way. Destroying or cancelling it drops the job: its
    // finish never runs, even when it is waiting for delivery.
    class Ticket {
      public:
        Ticket() = default;
        Ticket(Ticket&&) = default;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { cancel(); }

        void cancel();
        // Working or waiting for delivery.
        bool pending() const;

      private:
        friend class Background;
        std::shared_ptr<std::atomic<bool>> over_;  // cancelled or delivered
    };

    // Delivers on `runtime`, which must outlive it. The thread starts with
    // the first job.
    explicit Background(Runtime& runtime);
    // Waits for the job being worked on (dropped), drops the rest.
    ~Background() override;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    Ticket run(Work work);

    // Jobs not delivered yet (and not cancelled).
    std::size_t pending() const;

  private:
    struct Job {
        Work work;
        Finish finish;
        std::shared_ptr<std::atomic<bool>> over;
    };
    void loop();
    void deliver();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queued_;
    std::shared_ptr<Job> running_;
    std::vector<std::shared_ptr<Job>> finished_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tandemlark::platform
