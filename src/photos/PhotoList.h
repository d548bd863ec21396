#pragma once

#include <string>
#include <vector>

#include "pages/ListBox.h"
#include "pages/Page.h"

namespace tandemlark {

// Page 7: the photo albums, one row each (thumbnail, title, number of
// photos). Thumbnails arrive one after another; 500 ms after the last one the
// list fades to full opacity and can be dragged, thrown and tapped. A tap
// asks for the album's thumbnails (page 13) with its identifier.
class PhotoList : public Page {
  public:
    PhotoList();

    // Read-only views for tests.
    const pages::ListBox& list() const { return _list; }
    platform::DisplayObjectContainer* scoreLoaderBox() const { return _list.box(); }
    platform::DisplayObjectContainer* kernelCells() const { return _list.cells(); }
    ScrollMOTION* scrollMotion() const { return _list.scroller(); }

  private:
    void init();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    void runMainMenuFunction(std::size_t row, double id);

    pages::ListBox _list;
    // The page of albums asked for: always the first.
    double _idPagePhoto = 0;
    platform::MovieClip* extraNote_mc = nullptr;
    platform::MovieClip* preloaderBar_mc = nullptr;
};

}  // namespace tandemlark
