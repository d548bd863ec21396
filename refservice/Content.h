#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "refservice/Fixtures.h"
#include "refservice/NewsFeeds.h"
#include "refservice/OnceLog.h"
#include "refservice/Options.h"
#include "refservice/PhotoFolders.h"
#include "refservice/Pictures.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

// The service's content from outside: news feeds, a photo folder and an
// editor's fixtures file, as the options name them. Each source given
// replaces the built-in content of its kind; none given leaves it all.
//
// Order: load() once, then startRefreshing(); stop() (or the destructor)
// before the store, the pictures and the log go. beforeAnswer() may be
// called from any thread at any time after load().
class Content {
  public:
    Content(Store& store, PictureMaker& pictures, OnceLog& log, const ServiceOptions& options);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // Reads every source once: the feeds (the built-in news make way for
    // them, whether or not a feed can be read), the photo folder and the
    // fixtures file. Why the service cannot start: a fixtures file that
    // cannot be read or has a mistake (there is nothing before it to serve).
    std::optional<std::string> load();
    // From now on, on a thread of its own: fetches the news pictures that
    // wait, and every refreshInterval (when not 0) reads the feeds and the
    // photo folder again.
    void startRefreshing();
    // Ends the thread, a fetch under way included; returns once it has.
    void stop();

    // Before every answer: a changed fixtures file is served from this
    // answer on.
    void beforeAnswer();

    // The sources, for tests and tools; null when not given.
    NewsFeeds* feeds() { return feeds_.get(); }
    PhotoFolders* photos() { return photos_.get(); }
    FixturesFile* fixtures() { return fixtures_.get(); }

  private:
    void refreshLoop();
    void rescanPhotos();

    Store& store_;
    PictureMaker& pictures_;
    OnceLog& log_;
    std::chrono::milliseconds refreshInterval_;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<NewsFeeds> feeds_;
    std::unique_ptr<PhotoFolders> photos_;
    std::unique_ptr<FixturesFile> fixtures_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace tandemlark::refservice
