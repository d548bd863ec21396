#pragma once

#include <string>
#include <vector>

#include "pages/ListPage.h"

namespace tandemlark {

// Page 6: the latest news as a column of cells (photo, title, summary, date,
// count). Photos arrive one after another; 500 ms after the last one the
// list fades to full opacity and can be dragged, thrown and tapped. A tap
// asks for the article (page 12).
class NewsList : public ListPage {
  public:
    explicit NewsList(pages::Context& context);

    // Read-only views for tests.
    bool photosLoaded() const { return _list.picturesDone(); }

  private:
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;
};

}  // namespace tandemlark
