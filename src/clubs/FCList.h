#pragma once

#include <string>
#include <vector>

#include "pages/ListBox.h"
#include "pages/Page.h"
#include "service/Record.h"

namespace tandemlark {

// Page 4: every club, one 80-pixel row each with its logo and name. The
// logos settle row by row: a logo number shows the built-in picture at once,
// an address is downloaded before the next row (a failed download does not
// stop the list). With the last logo the list can be dragged and tapped and
// fades to full opacity; a tap asks for the club's details (page 10).
class FCList : public Page {
  public:
    explicit FCList(pages::Context& context);

    // Read-only view for tests.
    const pages::ListBox& list() const { return _list; }

  private:
    void init();
    void DisplayResult(soap::ResultEvent& e) override;
    void loadPhotos();
    void runMainMenuFunction(std::size_t row, double id);
    pages::ListBox::Row makeRow(const service::Record& record);

    pages::ListBox _list;
    std::vector<service::Record> _records;
};

}  // namespace tandemlark
