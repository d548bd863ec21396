#pragma once

#include <memory>

#include "pages/Page.h"
#include "widgets/PreloaderPhoto.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {

// Page 10: one club (name, logo and the text about it), asked for with the
// identifier the shell hands over. The logo is a built-in picture when the
// answer names a number, else it is downloaded. A text taller than its field
// is dragged within the field.
class FCInfo : public Page {
  public:
    explicit FCInfo(pages::Context& context);

    // Read-only views for tests.
    platform::MovieClip* listLoader() const { return listLoader_mc; }
    // The scroller of a club text taller than its field; null otherwise.
    ScrollMOTION* textScroller() const { return _textScroller; }
    const PreloaderPhoto* logoLoader() const { return _preloader.get(); }
    // The club text's field (inside the scroller when the text is taller).
    platform::TextField* clubText() const { return _clubText; }

  private:
    void DisplayResult(soap::ResultEvent& e) override;
    void showLogo(const std::string& reference);

    std::unique_ptr<PreloaderPhoto> _preloader;
    ScrollMOTION* _textScroller = nullptr;
    platform::TextField* _clubText = nullptr;
    bool _shown = false;
    platform::MovieClip* listLoader_mc;
};

}  // namespace tandemlark
