#pragma once

#include "pages/ListPage.h"

namespace tandemlark {

// Page 4: every club, one 80-pixel row each with its logo and name. The
// logos settle row by row: a logo number shows the built-in picture at once,
// an address is downloaded before the next row (a failed download does not
// stop the list). With the last logo the list can be dragged and tapped and
// fades to full opacity; a tap asks for the club's details (page 10).
class FCList : public ListPage {
  public:
    explicit FCList(pages::Context& context);

  private:
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;
};

}  // namespace tandemlark
