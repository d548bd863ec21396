#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "refservice/Fetch.h"
#include "refservice/OnceLog.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

// The outcome of reading one feed once.
struct FeedRead {
    std::string address;
    std::string error;  // empty when it was read
    std::string format;
    std::size_t entries = 0;
    NewsImportCount count;
    bool ok() const { return error.empty(); }
};

// News from RSS and Atom feeds, each a file or an http(s) address. Every
// read imports the feed's items into the store (matched by their keys, so a
// feed read again adds nothing twice) and writes one log line: what it
// added, or why the feed could not be read (the news already stored stay).
// Pictures the items name are fetched afterwards (fetchPictures), made into
// the list's 110 x 110 and the article's 220 x 110 and stored.
//
// Which pictures may be fetched: an http(s) address (a host other than the
// feed's own only at a public address, see fetchAddress), or a file named
// relative to a feed file, inside that file's folder.
//
// read() and readAll() may run on any thread, but not two at once for one
// instance; fetchPictures() likewise. `stop` (which must outlive this) ends a
// fetch under way.
class NewsFeeds {
  public:
    NewsFeeds(Store& store, OnceLog& log, std::vector<std::string> addresses, FeedLimits limits,
              const std::atomic<bool>& stop);

    const std::vector<std::string>& addresses() const { return addresses_; }
    // Reads every feed once, in order.
    std::vector<FeedRead> readAll();
    FeedRead read(const std::string& address);
    // Fetches the pictures that wait, newest news first, until none waits
    // (or stop is set); returns how many were settled.
    std::size_t fetchPictures();

  private:
    struct Source {
        std::string address;  // a web address, or a file's absolute path
        bool web = false;
        std::filesystem::path folder;  // a file's folder
    };
    Source sourceOf(const std::string& address) const;
    // Where an item's picture is, resolved against its feed; empty when it
    // may not be fetched.
    std::string pictureAddress(const Source& source, const std::string& reference) const;
    FetchOutcome pictureBytes(const PendingPicture& pending) const;

    Store& store_;
    OnceLog& log_;
    std::vector<std::string> addresses_;
    FeedLimits limits_;
    const std::atomic<bool>& stop_;
    std::mutex reading_;
    std::mutex fetching_;
};

}  // namespace tandemlark::refservice
