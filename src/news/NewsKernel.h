#pragma once

#include <memory>

#include "pages/Page.h"
#include "widgets/PreloaderPhoto.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {

// Page 12: one article (photo, title, date, count and the full text) in a
// fixed box, asked for with the identifier the shell hands over.
class NewsKernel : public Page {
  public:
    explicit NewsKernel(pages::Context& context);

    platform::MovieClip* listLoader() const { return listLoader_mc; }
    // The article's text field (in the box, or in its scroller when the text
    // is taller than the field) and that scroller.
    platform::TextField* articleText() const { return _articleText; }
    ScrollMOTION* textScroller() const { return _textScroller; }

  private:
    void DisplayResult(soap::ResultEvent& e) override;

    std::unique_ptr<PreloaderPhoto> _preloader;
    platform::MovieClip* listLoader_mc;
    platform::TextField* _articleText = nullptr;
    ScrollMOTION* _textScroller = nullptr;
};

}  // namespace tandemlark
