#pragma once

#include <vector>

#include "pages/ListPage.h"

namespace tandemlark {

// Page 3: the competition groups, one cell each with its title and icon, 20
// pixels apart in the page's panel. The cells fade in, then the icons load
// one after another (a failed icon does not stop the others). Lifting the
// finger over a cell asks for the group's live matches (page 9).
class MatchGroups : public ListPage {
  public:
    explicit MatchGroups(pages::Context& context);

    // Read-only views for tests.
    platform::MovieClip* kernelCells() const { return _list.box(); }
    const std::vector<platform::MovieClip*>& cells() const { return _list.rowCells(); }
    bool iconsLoaded() const { return _list.picturesDone(); }
    std::size_t iconsInChain() const { return _list.picturesInChain(); }

  private:
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;
};

}  // namespace tandemlark
