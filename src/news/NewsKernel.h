#pragma once

#include <memory>

#include "pages/Page.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {

// Page 12: one article (photo, title, date, count and the full text) in a
// fixed box, asked for with the identifier the shell hands over.
class NewsKernel : public Page {
  public:
    NewsKernel();

    platform::MovieClip* listLoader() const { return listLoader_mc; }

  private:
    void init();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);

    std::unique_ptr<PreloaderPhoto> _preloader;
    platform::MovieClip* listLoader_mc = nullptr;
};

}  // namespace tandemlark
