#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/ListPage.h"
#include "pages/PhotoFeed.h"
#include "platform/Event.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark {

// Page 13: the photos of one album (`_idData`) as a grid of thumbnails three
// rows high, filled column by column, nine to a page of the swipe pager. All
// thumbnails load at once; a failed one leaves only its own box empty. A tap
// on a thumbnail asks the shell to show that photo in the viewer.
class SmallPhotoList : public ListPage, public PhotoSource {
  public:
    // Where box n of the grid goes: columns of three, 155 apart, rows 140 apart.
    static constexpr double kColumnStep = 155;
    static constexpr double kRowStep = 140;
    static constexpr int kRows = 3;

    explicit SmallPhotoList(pages::Context& context);

    double currentPhotoSelected() const override { return _currentPhotoSelected; }
    const PhotoArrays& photos() const override { return _photos; }

    // Index of the tapped photo, read by the shell.
    double _currentPhotoSelected = 0;
    // Each record's album title; the first one titles the page.
    std::vector<std::string> _alboumTitle;

    // Read-only views for tests.
    ScrollSWIPE* scrollSwipe() const { return _list.pager(); }
    platform::DisplayObjectContainer* kernelCells() const { return _list.cells(); }
    // What the pager was given: the index of the last photo, photos a page.
    double lastIndex() const { return _totalCell; }
    double photosPerPage() const { return _displayPhotoPage; }

  private:
    void answered() override;
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;

    double _totalCell = 0;
    double _displayPhotoPage = 9;
    // The album's photos, shared with the viewer.
    PhotoArrays _photos;
};

}  // namespace tandemlark
