#pragma once

#include "pages/ListPage.h"

namespace tandemlark {

// Page 7: the photo albums, one row each (thumbnail, title, number of
// photos). Thumbnails arrive one after another; 500 ms after the last one the
// list fades to full opacity and can be dragged, thrown and tapped. A tap
// asks for the album's thumbnails (page 13) with its identifier.
class PhotoList : public ListPage {
  public:
    explicit PhotoList(pages::Context& context);

  private:
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;

    // The page of albums asked for: always the first.
    static constexpr double _idPagePhoto = 0;
};

}  // namespace tandemlark
