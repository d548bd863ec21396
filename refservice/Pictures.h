#pragma once

#include <compare>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "refservice/Store.h"

namespace tandemlark::refservice {

struct Picture {
    std::string contentType;
    std::string bytes;
};

// Draws the pictures that the records name, on first request, and keeps
// them. Paths (below /pictures/):
//   news/ID/list.jpg 110x110, news/ID/article.jpg 220x110,
//   albums/ID/POS/thumb.jpg 110x110, albums/ID/POS/large.jpg 720x480 or 480x720
//   (twice that for an oversize photo; a photo may lack either picture),
//   groups/ID/icon.png 128x128, clubs/ID/logo50.png, clubs/ID/logo80.png.
// Anything else, or an identifier the store does not know, gives nothing.
// Content from outside is served from what it was made of: a news item's
// picture as stored at import (a neutral picture while it has none), an
// album photo, a club logo or a group icon from its picture file, scaled to
// the sizes above (a large photo keeps its proportions, its longer side at
// most kLargeSide).
// Pictures are kept by what they show (a path's parsed identifiers), up to
// kCacheBytes in all, the oldest dropped first.
class PictureMaker {
  public:
    static constexpr std::size_t kCacheBytes = 32u << 20;
    static constexpr int kLargeSide = 960;
    // The largest picture file read to make a picture.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    enum class Kind { News, Album, Group, Club };

    explicit PictureMaker(Store& store) : store_(store) {}
    std::shared_ptr<const Picture> get(std::string_view path);
    // Pictures kept now.
    std::size_t cached() const;
    // Drops the kept pictures of a kind (what they were made of changed).
    void forget(Kind kind);

  private:
    struct Key {
        Kind kind;
        int id;
        int position;  // albums: the photo in the album
        int variant;   // which size of the picture
        auto operator<=>(const Key&) const = default;
    };
    static std::optional<Key> parse(std::string_view path);
    std::shared_ptr<const Picture> make(const Key& key);

    Store& store_;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const Picture>> cache_;
    std::deque<Key> order_;  // oldest first
    std::size_t bytes_ = 0;
};

}  // namespace tandemlark::refservice
