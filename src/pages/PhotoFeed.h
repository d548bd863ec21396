#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tandemlark {

// The photos of an album as the album page lists them and the photo viewer
// shows them: the same arrays are shared, never copied.
struct PhotoArrays {
    std::shared_ptr<std::vector<std::string>> _lanscapePortrait =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> _imageTitle =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> _imageUrl =
        std::make_shared<std::vector<std::string>>();
};

// An album page that can ask for a photo to be shown.
class PhotoSource {
  public:
    virtual ~PhotoSource() = default;
    virtual double currentPhotoSelected() const = 0;
    virtual const PhotoArrays& photos() const = 0;
};

// The full-screen photo viewer hosted by the shell.
class PhotoViewer {
  public:
    virtual ~PhotoViewer() = default;
    double _currentId = 0;
    PhotoArrays feed;
    virtual void playPhoto() = 0;
    // What its buttons do, for keys: +1 the next photo (next_btn), -1 the
    // previous one (pre_btn); close as the close button does.
    virtual void stepPhoto(int direction) = 0;
    virtual void closeViewer() = 0;
};

}  // namespace tandemlark
