/*
 * Builds only the sources whose option is set, loads them on the caller's thread, and refreshes
 * feeds and photos on a background thread. The feeds are also handed stopping_, and the mutex and
 * condition variable let stop() end the wait between refreshes at once. The fixtures file is
 * refreshed before answers. Whenever it is served, the club and group pictures are dropped from
 * the picture cache.
 */
#include "refservice/Content.h"

#include <chrono>

namespace tandemlark::refservice {

Content::Content(Store& store, PictureMaker& pictures, OnceLog& log, const ServiceOptions& options)
    : store_(store), pictures_(pictures), log_(log), refreshInterval_(options.refreshInterval) {
    if (!options.newsFeeds.empty())
        feeds_ = std::make_unique<NewsFeeds>(store, log, options.newsFeeds, options.feedLimits,
                                             stopping_);
    if (!options.photosFolder.empty())
        photos_ = std::make_unique<PhotoFolders>(store, log, options.photosFolder);
    if (!options.fixturesFile.empty()) {
        fixtures_ = std::make_unique<FixturesFile>(store, log, options.fixturesFile);
        // Logos and icons may be other pictures now.
        fixtures_->onServed([this] {
            pictures_.forget(PictureMaker::Kind::Club);
            pictures_.forget(PictureMaker::Kind::Group);
        });
    }
}

Content::~Content() {
    stop();
}

std::optional<std::string> Content::load() {
    if (feeds_) {
        store_.dropBuiltInNews();
        feeds_->readAll();
    }
    if (photos_) rescanPhotos();
    if (fixtures_) return fixtures_->refresh();
    return std::nullopt;
}

void Content::rescanPhotos() {
    // The album pictures are dropped only when a scan succeeds and reports a change.
    if (photos_->scan() && photos_->changed()) pictures_.forget(PictureMaker::Kind::Album);
}

void Content::startRefreshing() {
    // A second call does nothing. Without feeds or photos no thread starts, since fixtures are
    // refreshed only through beforeAnswer.
    if (thread_.joinable() || (!feeds_ && !photos_)) return;
    thread_ = std::thread([this] { refreshLoop(); });
}

void Content::stop() {
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex keeps the thread from checking it and then missing the
        // notify.
        stopping_.store(true);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Content::beforeAnswer() {
    if (fixtures_) fixtures_->refresh();
}

void Content::refreshLoop() {
    using namespace std::chrono;
    // Each deadline is set before that round's reading, so time spent reading counts toward the
    // next interval.
    auto next = steady_clock::now() + refreshInterval_;
    while (!stopping_.load()) {
        if (feeds_) feeds_->fetchPictures();
        std::unique_lock lock(mutex_);
        // With an interval of 0 the loop fetches pictures once and then just waits for stop.
        if (refreshInterval_.count() > 0)
            wake_.wait_until(lock, next, [this] { return stopping_.load(); });
        else
            wake_.wait(lock, [this] { return stopping_.load(); });
        lock.unlock();
        if (stopping_.load()) break;
        next = steady_clock::now() + refreshInterval_;
        if (feeds_) feeds_->readAll();
        if (photos_) rescanPhotos();
    }
}

}  // namespace tandemlark::refservice
