#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Picture.h"
#include "platform/Runtime.h"
#include "platform/Tracked.h"

namespace tandemlark::platform {

// Decodes downloaded pictures on a background thread, so that a large photo
// never holds up a frame. Jobs are decoded one at a time, in the order given,
// exactly as decodePicture does (against the session's budget); a decoded
// picture also learns there whether it is opaque and, when asked, makes its
// turned copy (Picture::prepareTurned). Each result is handed to its callback
// on the UI thread, in the network phase of a later frame (never inside
// decode). Dropping a job's ticket, or the decoder, means its callback never
// runs; a picture decoded for nobody is let go.
class PictureDecoder : public Tracked {
  public:
    using Done = std::function<void(DecodeResult)>;

    // A job on its way. Destroying or cancelling it drops the job: its
    // callback never runs, even when its result is waiting for delivery.
    class Ticket {
      public:
        Ticket() = default;
        Ticket(Ticket&&) = default;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { cancel(); }

        void cancel();
        // Decoding or waiting for delivery.
        bool pending() const;

      private:
        friend class PictureDecoder;
        std::shared_ptr<std::atomic<bool>> over_;  // cancelled or delivered
    };

    // Delivers on `runtime` and decodes against `budget`; both must outlive
    // the decoder. The thread starts with the first job.
    PictureDecoder(Runtime& runtime, PictureBudget& budget);
    // Waits for the picture being decoded (dropped), drops the rest.
    ~PictureDecoder() override;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes `bytes` fitted to fitWidth x fitHeight pixels (0: its own
    // size); `turnClockwise`, when given, makes its turned copy that way.
    Ticket decode(std::string bytes, int fitWidth, int fitHeight, std::optional<bool> turnClockwise,
                  Done done);

    // Jobs not delivered yet (and not cancelled).
    std::size_t pending() const;

  private:
    struct Job {
        std::string bytes;
        int fitWidth = 0, fitHeight = 0;
        std::optional<bool> turnClockwise;
        Done done;
        std::shared_ptr<std::atomic<bool>> over;
        DecodeResult result;
    };
    void work();
    void deliver();

    PictureBudget& budget_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queued_;
    std::shared_ptr<Job> running_;
    std::vector<std::shared_ptr<Job>> finished_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tandemlark::platform
