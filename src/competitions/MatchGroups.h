#pragma once

#include <vector>

#include "pages/ListPage.h"

namespace tandemlark {

// Page 3: the competition groups, one cell each with its title and icon, 20
// pixels apart in the page's panel, dragged when they are more than it
// shows. The cells fade in, then the icons load one after another (a failed
// icon does not stop the others). A tap on a cell asks for the group's live
// matches (page 9).
class MatchGroups : public ListPage {
  public:
    explicit MatchGroups(pages::Context& context);

    // Read-only views for tests.
    platform::MovieClip* kernelCells() const { return _list.box(); }
    bool iconsLoaded() const { return _list.picturesDone(); }

  private:
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;
};

}  // namespace tandemlark
