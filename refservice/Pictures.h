#pragma once

#include <map>
#include <memory>
#include <mutex>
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
class PictureMaker {
  public:
    explicit PictureMaker(Store& store) : store_(store) {}
    std::shared_ptr<const Picture> get(std::string_view path);

  private:
    std::shared_ptr<const Picture> make(std::string_view path);

    Store& store_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> cache_;
};

}  // namespace tandemlark::refservice
